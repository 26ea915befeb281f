// Feeds files to one fuzz target without a fuzzing engine, so that the
// sanitizer build can replay every seed and every past finding in the tests:
//   fuzz_driver TARGET PATH...   (a PATH is a file, or a folder read recursively)
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Fuzz_Targets.h"

namespace fs = std::filesystem;

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: fuzz_driver TARGET PATH...\ntargets:\n");
    for (const RFuzzTarget& t : FuzzTargets()) std::fprintf(stderr, "  %-12s %s\n", t.name, t.input);
    return 2;
}

void Collect(const fs::path& path, std::vector<fs::path>& files)
{
    if (fs::is_directory(path)) {
        for (const auto& entry : fs::recursive_directory_iterator(path))
            if (entry.is_regular_file()) files.push_back(entry.path());
    } else {
        files.push_back(path);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return Usage();
    const RFuzzTarget* target = FindFuzzTarget(argv[1]);
    if (!target) {
        std::fprintf(stderr, "fuzz_driver: no target '%s'\n", argv[1]);
        return Usage();
    }
    std::vector<fs::path> files;
    for (int i = 2; i < argc; ++i) {
        if (!fs::exists(argv[i])) {
            std::fprintf(stderr, "fuzz_driver: %s: no such file or folder\n", argv[i]);
            return 2;
        }
        Collect(argv[i], files);
    }
    std::sort(files.begin(), files.end());
    PrepareFuzzing();
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        // Each input is also fed cut in half, so that every seed tries a truncation too.
        target->run(bytes.data(), bytes.size());
        target->run(bytes.data(), bytes.size() / 2);
    }
    std::printf("%s: %zu inputs, whole and cut in half\n", target->name, files.size());
    return 0;
}
