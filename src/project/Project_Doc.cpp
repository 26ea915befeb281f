/*
 * Writes the reference pages of the built-ins for `orvana doc` and prints one reference entry as a
 * help topic. Both entry points call RegisterAllFunctions before asking the reference code for
 * pages or entries. `doc` checks that every built-in is described before it creates the folder,
 * then writes the pages one by one. A help name that is not in the reference gets a suggestion
 * drawn from command names and reference names.
 */
#include "project/Project_Doc.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "project/Project_Reference.h"
#include "runner/Runner_Command.h"
#include "runner/Runner_Families.h"
#include "runner/Runner_Suggest.h"

namespace {

// Writes `text` to `path` whole; false with the reason otherwise.
bool WriteText(const std::filesystem::path& path, const std::string& text, std::string& error)
{
    // trunc replaces an existing page; binary writes the text's line ends unchanged.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(text.data(), std::streamsize(text.size()));
    if (out) out.close();
    if (out) return true;
    // errno names the reason only because the caller sets it to zero before each call; if nothing
    // set it, a generic reason is used.
    error = "cannot write " + path.string() + ": " + (errno ? std::strerror(errno) : "the write failed");
    return false;
}

}  // namespace

int CommandDoc(const std::vector<std::string>& args)
{
    if (args.size() > 1) return CommandError("doc takes one folder, not '" + args[1] + "'");
    if (!args.empty() && !args[0].empty() && args[0][0] == '-')
        return CommandError("unknown option '" + args[0] + "'");
    const std::filesystem::path dir = args.empty() ? "docs/reference" : args[0];
    RegisterAllFunctions();
    std::vector<std::string> problems;
    const std::vector<RReferencePage> pages = ReferencePages(problems);
    // If any built-in lacks a description, no page is written, so the folder is never left with an
    // incomplete reference.
    if (!problems.empty()) {
        for (const std::string& p : problems) std::fprintf(stderr, "orvana: doc: %s\n", p.c_str());
        std::fprintf(
            stderr,
            "orvana: doc: %zu built-ins are not described; add them to src/runner/Runner_DocTables.cpp\n",
            problems.size());
        return 1;
    }
    std::error_code ec;
    // An existing folder is not an error; ec is set only on a real failure.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "orvana: cannot make the folder %s: %s\n", dir.string().c_str(),
                     ec.message().c_str());
        return 1;
    }
    // Stops at the first page that fails; pages already written stay on disk.
    for (const RReferencePage& page : pages) {
        std::string error;
        errno = 0;
        if (!WriteText(dir / page.file, page.text, error)) {
            std::fprintf(stderr, "orvana: %s\n", error.c_str());
            return 1;
        }
    }
    std::printf("doc: wrote %zu pages to %s\n", pages.size(), dir.string().c_str());
    return 0;
}

int PrintHelpTopic(const std::string& name)
{
    RegisterAllFunctions();
    const std::string entry = ReferenceEntry(name);
    if (!entry.empty()) {
        std::printf("%s", entry.c_str());
        return 0;
    }
    // The command names come first, then every reference name, as the candidates for DidYouMean.
    std::vector<std::string> names;
    for (const RCommand& c : RunnerCommands()) names.push_back(c.name);
    for (std::string& n : ReferenceNames()) names.push_back(std::move(n));
    return CommandError("no command, function, variable, constant or event is called '" + name + "'" +
                        DidYouMean(name, names) +
                        " (see `orvana --help`, or the reference in docs/reference)");
}
