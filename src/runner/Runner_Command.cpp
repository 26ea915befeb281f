/*
 * Routes the words of the `orvana` command line to one entry of a table of sub-commands and
 * returns that entry's exit status. RunnerMain first lets PlayOwnGameData take over when game data
 * is appended to the program, then answers `--help` and `--version`, then looks up the first word
 * in the table and passes it the remaining words. Two hooks are plain function pointers that start
 * out null: the help-topic printer and the folder game builder. They, like any AddRunnerCommand
 * call, must be set before RunnerMain runs, or `help NAME` and folder projects fall back to their
 * null behaviour.
 */
#include "runner/Runner_Command.h"

#include <cstdio>
#include <cstring>

#include "runner/Runner_Compare.h"
#include "runner/Runner_Eval.h"
#include "runner/Runner_Info.h"
#include "runner/Runner_Main.h"
#include "runner/Runner_Repl.h"
#include "runner/Runner_Suggest.h"
#include "runner/Runner_Test.h"

namespace {

// Declared ahead because the command table below refers to CommandHelp before its body appears.
int CommandHelp(const std::vector<std::string>& args);
// Null until SetHelpTopicPrinter is called, in which case `help NAME` for a non-command reports an
// unknown command instead.
THelpTopicPrinter g_help_topic = nullptr;

// Every sub-command of the tool face; each family adds its line here. Commands of
// subsystems above the runner are appended at start-up through AddRunnerCommand.
std::vector<RCommand> kCommands = {
    {"help", "orvana help [COMMAND | FUNCTION | VARIABLE | CONSTANT | EVENT]",
     "explain the commands, or one of them, or one built-in of the language", CommandHelp},
    {"run", "orvana run [options] GAME [game args...]", "play a game file (`orvana run --help`: options)",
     CommandRun},
    {"eval", "orvana eval CODE | orvana eval -f FILE|- [--script NAME=FILE]... [--instances N]",
     "run script code in an empty game and print what it shows, or an expression's value", CommandEval},
    {"repl", "orvana repl [--project DIR]",
     "type code a line at a time in one session (`:help` in it for its commands)", CommandRepl},
    {"info", "orvana info GAME", "list what a game file holds, section by section", CommandInfo},
    {"test", "orvana test PROJECT_DIR",
     "play every case in the project's tests/ folder and compare what it shows", CommandTest},
    {"compare", "orvana compare EXPECTED.png ACTUAL.png [--tolerance N] [--diff DIFF.png]",
     "compare two pictures within a tolerance (default 8 a channel)", CommandCompare},
};

// Lists every table entry, including commands appended at start-up, in table order; `%-10s` pads
// each name to ten columns so the summaries line up.
void PrintOverview()
{
    std::printf("Orvana Runner: plays and builds games of the Orvana format.\n\n");
    std::printf("usage: orvana COMMAND [ARGS...]\n\ncommands:\n");
    for (const RCommand& c : kCommands) std::printf("  %-10s %s\n", c.name, c.summary);
    std::printf(
        "\n`orvana help COMMAND` shows the options of one command; `orvana --version` the version.\n");
}

// Linear, case-sensitive exact match; with a duplicate name the earlier entry wins. The pointer
// points into kCommands, so it is only good until the next AddRunnerCommand grows the vector.
const RCommand* FindCommand(const std::string& name)
{
    for (const RCommand& c : kCommands)
        if (name == c.name) return &c;
    return nullptr;
}

// Offers a suggestion drawn from all command names, appended ones included, and exits with
// CommandError's status 2.
int UnknownCommand(const std::string& word)
{
    std::vector<std::string> names;
    for (const RCommand& c : kCommands) names.push_back(c.name);
    return CommandError("unknown command '" + word + "'" + DidYouMean(word, names) +
                        " (see `orvana --help`)");
}

// With no arguments this prints the overview and returns 0, unlike a bare `orvana`, which returns
// 2; any words after the first are ignored.
int CommandHelp(const std::vector<std::string>& args)
{
    if (args.empty()) {
        PrintOverview();
        return 0;
    }
    const RCommand* c = FindCommand(args[0]);
    // Command names are looked up before help topics, so `help run` always shows the `run` command
    // even if a built-in of the same name existed.
    if (!c) return g_help_topic ? g_help_topic(args[0]) : UnknownCommand(args[0]);
    std::printf("usage: %s\n\n%s\n", c->usage, c->summary);
    return 0;
}

}  // namespace

const std::vector<RCommand>& RunnerCommands()
{
    return kCommands;
}

void AddRunnerCommand(const RCommand& command)
{
    // Appended after the built-in entries, so the new command is listed last and loses to a
    // built-in with the same name.
    kCommands.push_back(command);
}

namespace {
TFolderGameBuilder g_folder_builder = nullptr;
}

void SetHelpTopicPrinter(THelpTopicPrinter printer)
{
    g_help_topic = printer;
}

void SetFolderGameBuilder(TFolderGameBuilder builder)
{
    g_folder_builder = builder;
}

TFolderGameBuilder FolderGameBuilder()
{
    return g_folder_builder;
}

// The same status 2 is shared by usage errors, unknown commands and unreadable input, so callers
// can tell them from a plain "no" (1).
int CommandError(const std::string& message)
{
    std::fprintf(stderr, "orvana: %s\n", message.c_str());
    return 2;
}

int RunnerMain(int argc, char** argv)
{
    // Runs before any argument parsing, so a program carrying its own game data plays it whatever
    // words it was given, and returns the status that call set.
    if (int status; PlayOwnGameData(argc, argv, status)) return status;
    std::vector<std::string> words(argv + 1, argv + argc);
    // argv[0] is skipped, so `words` holds only what the user typed.
    if (words.empty() || words[0] == "--help" || words[0] == "-h") {
        PrintOverview();
        // A bare `orvana` is treated as a usage error (status 2), while an explicit `--help` or
        // `-h` succeeds (status 0).
        return words.empty() ? 2 : 0;
    }
    if (words[0] == "--version" || words[0] == "-V") {
        std::printf("orvana %s\n", ORVANA_VERSION);
        return 0;
    }
    const RCommand* c = FindCommand(words[0]);
    if (!c) return UnknownCommand(words[0]);
    // The command's own name is removed so its handler sees only its arguments, e.g. `orvana info
    // g.game` gives CommandInfo {"g.game"}.
    words.erase(words.begin());
    return c->run(words);
}
