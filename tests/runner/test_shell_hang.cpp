// A step that hangs in a loop that never ends: the player can still end the game.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "runner/shell_support.h"

namespace fs = std::filesystem;

namespace {

// The close request here is SIGTERM, which the window system layer turns into
// the same request as the window's close button. Its game end event runs, and
// the run ends normally.
TEST(HangingStep, TheCloseRequestEndsALoopThatNeverEnds)
{
    const fs::path root = fs::temp_directory_path() / "orvana_hanging_step";
    fs::remove_all(root);
    fs::create_directories(root);
    std::ofstream(root / "game.toml") << R"(format = 1
[game]
id = 9
[[object]]
name = "obj_stuck"
[[object.event]]
type = "step"
[[object.event.action]]
kind = 0
code_text = "show_debug_message('hanging'); while (true) { x += 1; }"
[[object.event]]
type = "other"
number = "game_end"
[[object.event.action]]
kind = 0
code_text = "show_debug_message('game end ran');"
[[room]]
name = "rm"
[[room.instance]]
object = "obj_stuck"
)";
    // Wait for the loop to begin, let it hang for more than a second, then ask
    // the game to close; a run still there ten seconds later is killed.
    std::ofstream(root / "stop.sh") << "cd '" << root.string() << "'\n"
                                    << "'" ORVANA_BINARY "' run --headless --log . >out.txt 2>err.txt &\n"
                                    << R"(p=$!
for i in $(seq 600); do grep -q hanging out.txt && break; sleep 0.1; done
sleep 1.5
kill -TERM $p
for i in $(seq 100); do kill -0 $p 2>/dev/null || break; sleep 0.1; done
if kill -0 $p 2>/dev/null; then kill -9 $p; echo 'still hanging' >>out.txt; fi
wait $p
echo "status $?" >>out.txt
)";
    ASSERT_EQ(std::system(("bash '" + (root / "stop.sh").string() + "'").c_str()), 0);
    EXPECT_EQ(ReadText(root / "out.txt"), "hanging\ngame end ran\nstatus 0\n") << ReadText(root / "err.txt");
    fs::remove_all(root);
}

}  // namespace
