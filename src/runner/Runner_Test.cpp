/*
 * Implements the `test` command, which builds the project once and then plays each case folder
 * under tests/ by starting this same executable again as a child process. Each child runs in a
 * work folder of its own inside the build folder, with options taken from the case's files.
 * RunCase compares the child's exit status, standard output and saved frames with the case's
 * expectations, and gathers one newline-ended reason per mismatch. CommandTest prints those
 * reasons indented under the case name and ends with a count. A failing case copies its outputs
 * into test-failures/NAME.
 */
#include "runner/Runner_Test.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Platform_Process.h"
#include "runner/Runner_BuiltGame.h"
#include "runner/Runner_Command.h"
#include "runner/Runner_Compare.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string, because
// the stream then yields no characters.
std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Strips spaces, tabs, CR and LF from both ends, so " 20\r\n" becomes "20"; empty or all-blank
// text gives "".
std::string Trimmed(const std::string& text)
{
    const size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return "";
    return text.substr(start, text.find_last_not_of(" \t\r\n") - start + 1);
}

// Splits on the same four blank characters and drops empty pieces. The appended space flushes the
// last word, so "a  b" gives {"a", "b"}. There is no quoting, so an option value cannot hold a
// space.
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : text + " ") {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

// Runs this program with `args` in `folder`, standard output and error into files
// there; the exit status, or -1 when it did not end normally.
int RunSelf(const std::vector<std::string>& args, const fs::path& folder)
{
    // The path is resolved before fork, so the child only has to redirect and exec.
    const std::string self = OwnExecutablePath();
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        // The game's registry and data folders stay inside the case's folder.
        setenv("ORVANA_REGISTRY", (folder / "registry.db").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        const int out = open((folder / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open((folder / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Every failure in the child, including a failed execv below, ends it with 127, which the
        // parent reports as an ordinary exit status.
        if (out < 0 || err < 0 || chdir(folder.c_str()) != 0) _exit(127);
        // The re-run program's prints now land in the case folder's stdout and stderr files.
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(self.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(self.c_str(), argv.data());
        _exit(127);
    }
    int raw = 0;
    if (waitpid(child, &raw, 0) != child) return -1;
    // A child ended by a signal counts as -1, so it never matches an expected status.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The first line where `actual` and `expected` part, for the failure line.
std::string FirstDifference(const std::string& expected, const std::string& actual)
{
    size_t line = 1, e = 0, a = 0;
    while (true) {
        const size_t e_end = std::min(expected.find('\n', e), expected.size());
        const size_t a_end = std::min(actual.find('\n', a), actual.size());
        const std::string want = expected.substr(e, e_end - e), got = actual.substr(a, a_end - a);
        // Lines also count as different when one text ends on this line and the other goes on.
        if (want != got || (e_end == expected.size()) != (a_end == actual.size())) {
            if (e >= expected.size())
                return "line " + std::to_string(line) + ": more output than expected: " + got;
            if (a >= actual.size()) return "line " + std::to_string(line) + ": output ends; expected " + want;
            return "line " + std::to_string(line) + ": expected \"" + want + "\", got \"" + got + "\"";
        }
        // Both texts ended together with every line equal.
        if (e_end == expected.size()) return "";
        e = e_end + 1;
        a = a_end + 1;
        ++line;
    }
}

// Plays one case; empty when it passed, else why not (one or more lines).
std::string RunCase(const fs::path& dir, const std::string& game, const fs::path& work, const fs::path& keep)
{
    // The fixed seed and --fast make repeated runs alike; the value of --steps is pushed next.
    std::vector<std::string> args = {"run", "--headless", "--fast", "--log", "--seed", "1", "--steps"};
    // The steps file is passed trimmed but unchecked; the child parses it.
    args.push_back(fs::exists(dir / "steps") ? Trimmed(Slurp(dir / "steps")) : "10");
    if (fs::exists(dir / "input.replay"))
        args.insert(args.end(), {"--replay", (dir / "input.replay").string()});
    if (fs::exists(dir / "answers")) args.insert(args.end(), {"--answers", (dir / "answers").string()});
    if (fs::exists(dir / "options"))
        for (const std::string& w : Words(Slurp(dir / "options"))) args.push_back(w);
    std::vector<std::pair<std::string, fs::path>> screens;  // step, expected picture
    std::error_code ec;
    // The error_code form returns false rather than throwing when screens is missing.
    if (fs::is_directory(dir / "screens", ec))
        for (const auto& entry : fs::directory_iterator(dir / "screens"))
            if (entry.path().extension() == ".png")
                screens.emplace_back(entry.path().stem().string(), entry.path());
    // Steps sort as strings, so "10" comes before "9"; both the --screenshot options and the
    // report lines follow that order.
    std::sort(screens.begin(), screens.end());
    for (const auto& [step, golden] : screens)
        args.insert(args.end(), {"--screenshot", step + ":" + (work / ("shot-" + step + ".png")).string()});
    args.push_back(game);

    const int status = RunSelf(args, work);
    std::string why;
    // atoi turns a missing number into 0, the same as having no status file.
    const int expected_status =
        fs::exists(dir / "status") ? std::atoi(Trimmed(Slurp(dir / "status")).c_str()) : 0;
    if (status != expected_status)
        why += "the run ended with status " + std::to_string(status) + ", not " +
               std::to_string(expected_status) + "\n";
    if (fs::exists(dir / "expected.txt")) {
        std::string out;
        // Only the actual output loses its CR characters; expected.txt is compared as read.
        for (char c : Slurp(work / "stdout"))
            if (c != '\r') out += c;
        const std::string diff = FirstDifference(Slurp(dir / "expected.txt"), out);
        if (!diff.empty()) why += "standard output differs from expected.txt, " + diff + "\n";
    }
    for (const auto& [step, golden] : screens) {
        const fs::path shot = work / ("shot-" + step + ".png");
        if (!fs::exists(shot)) {
            why += "no frame was saved after step " + step + "\n";
            continue;
        }
        // Created before comparing, so the diff picture path handed to ComparePictures lies in an
        // existing folder.
        fs::create_directories(keep, ec);
        const RCompareResult r = ComparePictures(golden.string(), shot.string(), kDefaultTolerance,
                                                 (keep / (step + ".diff.png")).string());
        if (r.same) continue;
        fs::copy_file(shot, keep / (step + ".png"), fs::copy_options::overwrite_existing, ec);
        why += "the frame after step " + step + " differs from screens/" + step + ".png: " + r.report +
               "; the frame is kept as " + (keep / (step + ".png")).string() + "\n";
    }
    // On any failure, both output files are kept next to the frames for inspection.
    if (!why.empty()) {
        fs::create_directories(keep, ec);
        fs::copy_file(work / "stdout", keep / "stdout", fs::copy_options::overwrite_existing, ec);
        fs::copy_file(work / "stderr", keep / "stderr", fs::copy_options::overwrite_existing, ec);
    }
    return why;
}

}  // namespace

int CommandTest(const std::vector<std::string>& args)
{
    // Exactly one argument, which must not look like an option.
    if (args.size() != 1 || args[0].empty() || args[0][0] == '-')
        return CommandError("test: usage: orvana test PROJECT_DIR");
    const fs::path project = args[0];
    std::error_code ec;
    if (!fs::is_directory(project / "tests", ec))
        return CommandError("test: " + project.string() + " has no tests/ folder of cases");
    std::vector<fs::path> cases;
    // Only subfolders count as cases; sorting gives a stable run and report order.
    for (const auto& entry : fs::directory_iterator(project / "tests"))
        if (entry.is_directory()) cases.push_back(entry.path());
    std::sort(cases.begin(), cases.end());
    if (!FolderGameBuilder()) return CommandError("test: this build cannot build projects");
    CBuiltGame built;
    std::string game, error;
    if (!built.Build(project.string(), game, error)) return CommandError(error);

    int passed = 0, failed = 0;
    for (const fs::path& dir : cases) {
        const std::string name = dir.filename().string();
        // Each case gets its own folder, so registry, data and output files do not leak between
        // cases.
        const fs::path work = fs::path(built.Folder()) / ("case-" + name);
        fs::create_directories(work, ec);
        const std::string why = RunCase(dir, game, work, fs::current_path() / "test-failures" / name);
        if (why.empty()) {
            ++passed;
            continue;
        }
        ++failed;
        std::printf("FAIL %s:\n", name.c_str());
        // This relies on every reason ending in '\n', which all of RunCase's lines do; the last
        // find then stops on the final character.
        size_t start = 0;
        while (start < why.size()) {
            const size_t end = why.find('\n', start);
            std::printf("    %s\n", why.substr(start, end - start).c_str());
            start = end + 1;
        }
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    // Exit status 1 when any case failed.
    return failed ? 1 : 0;
}
