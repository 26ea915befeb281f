#pragma once

#include <string>
#include <vector>

#include "runner/Runner_Sources.h"

// The `orvana` command line: the tool face (sub-commands) and, when game data
// is appended to this program's own image, the game face.
int RunnerMain(int argc, char** argv);

// One sub-command of the tool face. `run` receives the words after the
// sub-command's name and returns the process exit status.
struct RCommand {
    const char* name;
    const char* usage;    // one line: "orvana NAME ARGS"
    const char* summary;  // one line for `orvana --help`
    int (*run)(const std::vector<std::string>& args);
};

// The table of sub-commands, in the order `--help` lists them.
const std::vector<RCommand>& RunnerCommands();
// Appends a command whose code lives above the runner (the text project tools), so
// the runner never links upwards; main() calls the openers before RunnerMain.
void AddRunnerCommand(const RCommand& command);

// Prints "orvana: MESSAGE" on standard error and returns the exit status 2.
int CommandError(const std::string& message);

// Builds the game file `game_path` from a project folder given to `orvana run`. The
// project tools set it at start-up, since the runner never links upwards; without it
// a folder is refused. `places` learns where each piece of code was written.
using TFolderGameBuilder = bool (*)(const std::string& folder, const std::string& game_path,
                                    RCodePlaces& places, std::string& error);
void SetFolderGameBuilder(TFolderGameBuilder builder);
TFolderGameBuilder FolderGameBuilder();

// `orvana help NAME` for a NAME that is no command: the reference entry of a built-in
// function, variable, constant or event (the event names live with the project tools,
// which set it at start-up). Returns the exit status.
using THelpTopicPrinter = int (*)(const std::string& name);
void SetHelpTopicPrinter(THelpTopicPrinter printer);
