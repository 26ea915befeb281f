/*
 * Carries out the tool's project commands and puts them in the runner's command table. Each
 * command parses its words into RProjectArgs or reads them itself, then reads either a project
 * folder (a text project, or a split-XML one imported in memory) or a game file into a CGameData,
 * and writes a game file, a text project or a report. `pack` and `check` both gather problems
 * through AllProblems, and `pack` does not write a game that has any unless given --allow-errors.
 * RegisterProjectCommands also hands BuildFolderGame and PrintHelpTopic to the runner, which is
 * how `run FOLDER` and help topics reach this code.
 */
#include "project/Project_Command.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "common/Support_Stream.h"
#include "project/Import_Project.h"
#include "project/Project_Check.h"
#include "project/Project_Doc.h"
#include "project/Project_Read.h"
#include "project/Project_Values.h"
#include "project/Project_Write.h"
#include "runner/Game_File.h"
#include "runner/Runner_Command.h"

namespace {

// The words after the command: one operand, `-o PATH`, and the flags it allows.
struct RProjectArgs {
    // The single operand; a second word that is not an option is rejected as unexpected.
    std::string input;
    // Required by ParseArgs: parsing fails while it is still empty.
    std::string output;
    bool force = false;
    bool quiet = false;
    bool verbose = false;
    bool allow_errors = false;
    // Left empty when --seed is not given; `pack` passes it unchanged to WriteGameFile.
    std::optional<uint32_t> seed;
};

// A whole number from 0 to 4294967295.
bool ParseSeed(const std::string& text, uint32_t& seed)
{
    // At most ten digits means stoull can never overflow or throw (9999999999 fits easily), and
    // the empty check keeps stoull from throwing on "". Leading zeros are allowed, so "0000000007"
    // gives 7.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long long value = std::stoull(text);
    // Ten digits can still exceed 32 bits: "4294967296" is rejected here.
    if (value > 0xFFFFFFFFull) return false;
    seed = uint32_t(value);
    return true;
}

// `pack_flags` allows the options of `pack` alone: --allow-errors, --seed N and -v.
bool ParseArgs(const std::vector<std::string>& args, bool allow_force, RProjectArgs& out, std::string& error,
               bool pack_flags = false)
{
    // Options may come before or after the operand. An option the command does not allow falls
    // through to the unknown-option branch because it starts with '-'; for example `--force` given
    // to `pack` reports "unknown option '--force'".
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-o" || a == "--output") {
            if (i + 1 == args.size()) {
                error = a + " needs a path";
                return false;
            }
            out.output = args[++i];
        } else if (a == "--force" && allow_force) {
            out.force = true;
        } else if (a == "--allow-errors" && pack_flags) {
            out.allow_errors = true;
        } else if ((a == "-v" || a == "--verbose") && pack_flags) {
            out.verbose = true;
        } else if ((a == "--seed" || a.rfind("--seed=", 0) == 0) && pack_flags) {
            // "--seed" is six characters, so anything longer is the "--seed=N" form and its value
            // starts at index 7: "--seed=42" gives "42". "--seed=" gives an empty value, which
            // ParseSeed rejects.
            const bool joined = a.size() > 6;
            if (!joined && i + 1 == args.size()) {
                error = "--seed needs a number";
                return false;
            }
            const std::string value = joined ? a.substr(7) : args[++i];
            uint32_t seed = 0;
            if (!ParseSeed(value, seed)) {
                error = "--seed needs a whole number from 0 to 4294967295, not '" + value + "'";
                return false;
            }
            out.seed = seed;
        } else if (a == "-q" || a == "--quiet") {
            out.quiet = true;
        } else if (!a.empty() && a[0] == '-') {
            error = "unknown option '" + a + "'";
            return false;
        } else if (out.input.empty()) {
            out.input = a;
        } else {
            error = "unexpected argument '" + a + "'";
            return false;
        }
    }
    // When both are missing, the message names the input.
    if (out.input.empty() || out.output.empty()) {
        error = "missing " + std::string(out.input.empty() ? "input" : "-o OUTPUT");
        return false;
    }
    return true;
}

// A text project, or a project in the split-XML layout imported in memory first; code
// places then name the split layout's files.
bool ReadAnyProject(const std::string& dir, CGameData& data, std::string& error,
                    const TProjectProgress& progress, RCodePlaces* places = nullptr)
{
    // The error_code overload turns a folder that cannot be examined into false rather than an
    // exception. A folder with neither game.toml nor a split root also goes to ReadProject, which
    // reports its own error.
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::path(dir) / "game.toml", ec) || FindSplitRoot(dir).empty())
        return ReadProject(CFolderSource(dir), data, error, progress, places);
    RImportResult imported;
    if (!ImportSplitProject(dir, imported, error)) return false;
    if (progress) progress("split-XML project, imported in memory");
    // Without places, the imported files are read directly. With places, they are read from memory
    // and MapCodePlaces then points those places at the split layout's files.
    if (!places) return ReadProject(CImportedSource(imported), data, error, progress);
    if (!ReadProject(CMemorySource(imported.files), data, error, progress, places)) return false;
    MapCodePlaces(imported, *places);
    return true;
}

// The code that does not compile and the values the runner cannot use.
std::vector<RCheckProblem> AllProblems(const CGameData& data, const std::string& input,
                                       const RCodePlaces& places)
{
    // Compile problems come first and value problems after them, and callers print them in that
    // order.
    std::vector<RCheckProblem> problems = CheckGame(data, input, places);
    for (RCheckProblem& p : CheckValues(data, input, places)) problems.push_back(std::move(p));
    return problems;
}

std::string CountOf(size_t problems)
{
    // For example, 1 gives "1 problem" and 0 gives "0 problems".
    return std::to_string(problems) + (problems == 1 ? " problem" : " problems");
}

TProjectProgress Progress(const char* prefix, const RProjectArgs& args)
{
    // An empty function means no progress reporting; callers test it before use.
    if (args.quiet) return {};
    return [prefix](const std::string& stage) { std::printf("%s%s\n", prefix, stage.c_str()); };
}

int CommandPack(const std::vector<std::string>& words)
{
    RProjectArgs args;
    std::string error;
    if (!ParseArgs(words, false, args, error, true))
        return CommandError("pack: " + error +
                            " (usage: orvana pack DIR -o OUT [-v] [--seed N] [--allow-errors])");
    std::error_code ec;
    if (!std::filesystem::is_directory(args.input, ec))
        return CommandError(args.input + ": no such project folder");
    CGameData data;
    RCodePlaces places;
    // Reading stages are printed only with -v, while args.quiet still decides whether the final
    // "wrote" line is printed.
    RProjectArgs stages = args;
    stages.quiet = !args.verbose;
    if (!ReadAnyProject(args.input, data, error, Progress("pack: reading ", stages), &places))
        return CommandError(error);
    // Code that does not compile, or that could never run, is not shipped unnoticed.
    const std::vector<RCheckProblem> problems = AllProblems(data, args.input, places);
    // Every problem is printed before deciding whether to write, so --allow-errors still shows
    // them all.
    for (const RCheckProblem& p : problems) std::fprintf(stderr, "%s", FormatCheckProblem(p).c_str());
    if (!problems.empty() && !args.allow_errors) {
        std::fprintf(stderr,
                     "orvana: pack: %s; %s was not written (`orvana pack --allow-errors` writes it anyway)\n",
                     CountOf(problems.size()).c_str(), args.output.c_str());
        return 1;
    }
    if (!problems.empty())
        std::fprintf(stderr, "orvana: pack: %s, written anyway (--allow-errors)\n",
                     CountOf(problems.size()).c_str());
    if (args.verbose) std::printf("pack: writing %s\n", args.output.c_str());
    // The running program's own file, /proc/self/exe on Linux, is handed to WriteGameFile as the
    // source image for the game.
    if (!WriteGameFile(data, "/proc/self/exe", args.output, error, args.seed))
        return CommandError(args.output + ": " + error);
    if (!args.quiet) std::printf("pack: wrote %s\n", args.output.c_str());
    return 0;
}

int CommandImport(const std::vector<std::string>& words)
{
    RProjectArgs args;
    std::string error;
    if (!ParseArgs(words, true, args, error))
        return CommandError("import: " + error + " (usage: orvana import DIR -o PROJECT [--force])");
    RImportResult imported;
    if (!ImportSplitProject(args.input, imported, error)) return CommandError(error);
    // Read once as `pack` will, so that a project that cannot be packed is not written.
    CGameData data;
    // The data read here is thrown away; the read only has to succeed before anything is saved.
    if (!ReadProject(CImportedSource(imported), data, error)) return CommandError(error);
    if (!SaveProjectFiles(imported.files, args.output, args.force, error)) return CommandError(error);
    // The summary, then the warnings; --quiet keeps only the warnings, on standard error.
    FILE* warnings = args.quiet ? stderr : stdout;
    if (!args.quiet) {
        std::printf("import: wrote %zu files to %s\n", imported.files.size(), args.output.c_str());
        for (const std::string& line : imported.summary) std::printf("%s\n", line.c_str());
        std::printf("warnings: %zu\n", imported.warnings.size());
    }
    for (const std::string& w : imported.warnings) std::fprintf(warnings, "warning: %s\n", w.c_str());
    return 0;
}

// `orvana run FOLDER`: the project, text or split-XML, packed into `game_path`.
bool BuildFolderGame(const std::string& folder, const std::string& game_path, RCodePlaces& places,
                     std::string& error)
{
    std::error_code ec;
    // Tested here so that a plain folder gets this message instead of a missing game.toml error
    // from the text reader.
    if (!std::filesystem::exists(std::filesystem::path(folder) / "game.toml", ec) &&
        FindSplitRoot(folder).empty()) {
        error = "'" + folder +
                "' is a folder, not a game file nor a project (no game.toml or Global Game Settings.xml)";
        return false;
    }
    CGameData data;
    // The caller's places are filled, so problems in the built game can name the project's files.
    if (!ReadAnyProject(folder, data, error, {}, &places)) return false;
    if (WriteGameFile(data, "/proc/self/exe", game_path, error)) return true;
    error = game_path + ": " + error;
    return false;
}

int CommandUnpack(const std::vector<std::string>& words)
{
    RProjectArgs args;
    std::string error;
    if (!ParseArgs(words, true, args, error))
        return CommandError("unpack: " + error + " (usage: orvana unpack GAME -o DIR [--force])");
    CGameData data;
    std::vector<std::string> errors;
    const TProjectProgress progress = Progress("unpack: ", args);
    TLoadProgress load_progress;
    // The loader's integer argument is dropped. When --quiet leaves progress empty, load_progress
    // stays empty too.
    if (progress) load_progress = [&](int, const std::string& text) { progress(text); };
    // A game made by `orvana pack` is an ELF image with the data behind it, where the
    // search that a program uses for itself belongs; for any other file it starts at the
    // first position a game can use, as for a named file.
    if (!LoadGameFile(args.input, EGameImage::Own, data, errors, load_progress)) {
        std::string all;
        // All loader errors are joined with spaces into one line after the input name.
        for (const std::string& e : errors) all += (all.empty() ? "" : " ") + e;
        return CommandError(args.input + ": " + all);
    }
    const RProjectFiles files = BuildProjectFiles(data);
    if (!args.quiet) std::printf("unpack: writing %zu files to %s\n", files.size(), args.output.c_str());
    if (!SaveProjectFiles(files, args.output, args.force, error)) return CommandError(error);
    return 0;
}

// Problems go to standard output, so that they can be read or compared like any
// report; the exit status says whether there were any.
int CommandCheck(const std::vector<std::string>& words)
{
    // `check` takes exactly one operand and no options; even -q gets the usage message.
    if (words.size() != 1 || words[0].empty() || words[0][0] == '-')
        return CommandError("check: usage: orvana check PROJECT_OR_GAME");
    const std::string& input = words[0];
    std::error_code ec;
    if (!std::filesystem::exists(input, ec))
        return CommandError(input + ": no such project folder or game file");
    CGameData data;
    RCodePlaces places;
    std::string error;
    if (std::filesystem::is_directory(input, ec)) {
        if (!ReadAnyProject(input, data, error, {}, &places)) {
            // A project that cannot be read is reported on standard output as one problem, like
            // the problems found after loading.
            std::printf("%s\ncheck: 1 problem\n", error.c_str());
            return 1;
        }
    } else {
        std::vector<std::string> errors;
        // Each loader error gets its own line, but together they count as one problem.
        if (!LoadGameFile(input, EGameImage::Own, data, errors, {})) {
            for (const std::string& e : errors) std::printf("%s: %s\n", input.c_str(), e.c_str());
            std::printf("check: 1 problem\n");
            return 1;
        }
    }
    const std::vector<RCheckProblem> problems = AllProblems(data, input, places);
    for (const RCheckProblem& p : problems) std::printf("%s", FormatCheckProblem(p).c_str());
    std::printf("check: %s\n", problems.empty() ? "no problems" : CountOf(problems.size()).c_str());
    // Exit status 0 only when no problem was found.
    return problems.empty() ? 0 : 1;
}

}  // namespace

void RegisterProjectCommands()
{
    SetFolderGameBuilder(BuildFolderGame);
    SetHelpTopicPrinter(PrintHelpTopic);
    AddRunnerCommand({"pack", "orvana pack DIR -o OUT [-v | --quiet] [--seed N] [--allow-errors]",
                      "build a game from a text project (or a split-XML one); OUT runs by itself",
                      CommandPack});
    AddRunnerCommand({"unpack", "orvana unpack GAME -o DIR [--force] [--quiet]",
                      "turn a game file into a text project (--force replaces one in DIR)", CommandUnpack});
    AddRunnerCommand({"import", "orvana import DIR -o PROJECT [--force] [--quiet]",
                      "turn a project in the split-XML layout into a text project", CommandImport});
    AddRunnerCommand({"check", "orvana check PROJECT_OR_GAME",
                      "compile every piece of code of a project or game and report every problem",
                      CommandCheck});
    AddRunnerCommand({"doc", "orvana doc [DIR]",
                      "write the reference of the built-in functions, variables, constants, events and keys "
                      "(default DIR: docs/reference)",
                      CommandDoc});
}
