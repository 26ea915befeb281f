// `orvana run --watch`: a project played again when its files change, through the
// orvana program, head-less.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/Platform_Watch.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Write(const fs::path& p, const std::string& text)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// True once `file` holds `text`; gives up after half a minute (a slow machine
// under load still gets there in seconds).
bool Eventually(const fs::path& file, const std::string& text)
{
    for (int i = 0; i < 600; ++i) {
        if (ReadText(file).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

class ShellWatchTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / (std::string("orvana_watch_") +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        // A project of one room whose creation code prints a line; --steps ends each round.
        Write(root / "project" / "game.toml",
              "format = 1\n[[room]]\nname = \"rm\"\ncreation_code = \"rooms/rm.osc\"\n");
        Write(root / "project" / "rooms" / "rm.osc", "show_debug_message('round one');\n");
    }
    void TearDown() override
    {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void StartWatching()
    {
        pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const int out = ::open((root / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open((root / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 1);
            ::dup2(err, 2);
            ::execl(ORVANA_BINARY, ORVANA_BINARY, "run", "--watch", "--headless", "--fast", "--log",
                    "--steps", "2", (root / "project").c_str(), nullptr);
            ::_exit(127);
        }
    }

    fs::path root;
    pid_t pid = -1;
};

TEST_F(ShellWatchTest, AChangedFilePlaysTheGameAgainAndABrokenOneKeepsWaiting)
{
    StartWatching();
    ASSERT_TRUE(Eventually(root / "out.txt", "round one\n")) << ReadText(root / "err.txt");
    ASSERT_TRUE(Eventually(root / "err.txt", "the game ended (exit status 0)")) << ReadText(root / "err.txt");

    // An editor's scratch file beside the code is no change.
    Write(root / "project" / "rooms" / ".rm.osc.swp", "junk");
    Write(root / "project" / "rooms" / "rm.osc", "show_debug_message('round two');\n");
    ASSERT_TRUE(Eventually(root / "out.txt", "round two\n")) << ReadText(root / "err.txt");
    EXPECT_NE(ReadText(root / "err.txt").find("rooms/rm.osc changed: playing again"), std::string::npos);
    EXPECT_EQ(ReadText(root / "err.txt").find(".swp"), std::string::npos);

    // Code that does not compile is shown with its place; no round starts.
    Write(root / "project" / "rooms" / "rm.osc", "show_debug_message('round three'\n");
    ASSERT_TRUE(Eventually(root / "err.txt", "waiting for the next change")) << ReadText(root / "err.txt");
    EXPECT_NE(ReadText(root / "err.txt").find("rm.osc:"), std::string::npos) << ReadText(root / "err.txt");
    EXPECT_EQ(ReadText(root / "out.txt").find("round three"), std::string::npos);

    // A new file in a new folder counts too, and the fixed project plays again.
    Write(root / "project" / "rooms" / "rm.osc", "show_debug_message('round four');\n");
    ASSERT_TRUE(Eventually(root / "out.txt", "round four\n")) << ReadText(root / "err.txt");
    Write(root / "project" / "notes" / "todo.txt", "later");
    ASSERT_TRUE(Eventually(root / "out.txt", "round four\nround four\n")) << ReadText(root / "err.txt");
    EXPECT_NE(ReadText(root / "err.txt").find("notes/todo.txt changed"), std::string::npos);
    EXPECT_EQ(ReadText(root / "out.txt"), "round one\nround two\nround four\nround four\n");
}

TEST(FileWatchNames, EditorScratchFilesAndHiddenNamesAreNoChange)
{
    for (const char* name : {".rm.osc.swp", "rm.osc~", "#rm.osc#", "4913", "rm.osc.tmp", ".git"})
        EXPECT_TRUE(IsScratchFileName(name)) << name;
    for (const char* name : {"rm.osc", "game.toml", "sprite.png", "notes.txt"})
        EXPECT_FALSE(IsScratchFileName(name)) << name;
}

}  // namespace
