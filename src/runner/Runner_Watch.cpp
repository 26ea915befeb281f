#include "runner/Runner_Watch.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/Platform_Files.h"
#include "platform/Platform_Process.h"
#include "platform/Platform_Watch.h"
#include "runner/Runner_Command.h"

namespace {

// How long an editor's burst of writes may pause and still count as one change.
constexpr int kQuietMs = 150;
// How often the watcher looks whether the game ended by itself.
constexpr int kPollMs = 250;

void Say(const std::string& line)
{
    std::fprintf(stderr, "orvana: %s\n", line.c_str());
    std::fflush(stderr);
}

// A project is packed once here (every piece of code compiled, each problem
// shown), so that one that no longer builds leaves the running game alone; the
// round builds it again for itself.
bool Builds(const std::string& self, const std::string& game)
{
    if (!FolderExists(game)) return FileExists(game);
    std::string folder = (std::filesystem::temp_directory_path() / "orvana-watch-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        Say("cannot make a temporary folder to build the project in");
        return false;
    }
    CChildProgram pack;
    std::string error;
    const bool built =
        pack.Start(self, {"pack", game, "-o", folder + "/game"}, error, true) && pack.Wait() == 0;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    if (!error.empty()) Say(error);
    return built;
}

// The name to show for a burst of changes: a file that is there (rather than
// an editor's file renamed away), and how many more there were.
std::string ChangedText(const std::string& game, std::vector<std::string> changed)
{
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    std::string shown = changed.front();
    const std::string base = (FolderExists(game) ? game : FolderOf(game)) + "/";
    for (const std::string& c : changed)
        if (FileExists(base + c)) {
            shown = c;
            break;
        }
    if (changed.size() > 1) shown += " and " + std::to_string(changed.size() - 1) + " more";
    return shown;
}

}  // namespace

int WatchAndRun(const std::string& game, const std::vector<std::string>& run_words)
{
    if (FolderExists(game) && !FolderGameBuilder())
        return CommandError("'" + game + "' is a folder, not a game file");
    CFileWatch watch;
    std::string error;
    if (!watch.Start(game, error)) return CommandError(error);
    const std::string self = OwnExecutablePath();
    std::vector<std::string> words = {"run"};
    words.insert(words.end(), run_words.begin(), run_words.end());

    Say("watching '" + game + "': the game plays again when one of its files changes (Ctrl+C ends)");
    CChildProgram round;
    bool play = true;
    for (;;) {
        if (int status = 0; round.Ended(status))
            Say("the game ended (exit status " + std::to_string(status) + "); waiting for a change");
        if (play) {
            play = false;
            if (!Builds(self, game)) {
                Say(round.Running() ? "the game goes on as it was; waiting for the next change"
                                    : "waiting for the next change");
            } else if (!round.Start(self, words, error)) {
                return CommandError(error);
            }
        }
        const std::vector<std::string> changed = watch.Wait(kPollMs, kQuietMs);
        if (changed.empty()) continue;
        Say(ChangedText(game, changed) + " changed: playing again");
        play = true;
    }
}
