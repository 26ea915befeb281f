#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Platform_Clock.h"
#include "platform/Platform_Files.h"
#include "platform/Platform_Process.h"

namespace fs = std::filesystem;

namespace {

TEST(PlatformProcess, SplitCommandLineLikeAWindowsProgram)
{
    struct Case {
        const char* line;
        std::vector<std::string> words;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"a b\tc", {"a", "b", "c"}},
        {"\"two words\" three", {"two words", "three"}},
        {"say\" hi \"there", {"say hi there"}},
        {"\"\"", {""}},
        {"\"a \"\"quoted\"\" b\"", {"a \"quoted\" b"}},
        {"C:\\path\\to\\file.txt", {"C:\\path\\to\\file.txt"}},
        {"\\\"lit\\\"", {"\"lit\""}},
        {"\"end\\\\\" x", {"end\\", "x"}},
        {"; rm -rf / $(x)", {";", "rm", "-rf", "/", "$(x)"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line;
}

TEST(PlatformProcess, RunProgramWaitsInItsFolderAndNeverUsesAShell)
{
    fs::path dir = fs::temp_directory_path() / "orvana_process_test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    int polls = 0;
    // The argument reaches the program as one word: no shell sees the ';'.
    ASSERT_TRUE(RunProgram("sh", {"-c", "sleep 0.2; printf '%s' \"$0\" > out.txt", "a;b $HOME"}, dir.string(),
                           true, [&] { ++polls; }));
    std::ifstream in(dir / "out.txt");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "a;b $HOME");
    EXPECT_GT(polls, 0);

    EXPECT_FALSE(RunProgram("orvana-no-such-program", {}, "", true));
    EXPECT_FALSE(RunProgram("true", {}, (dir / "no-such-folder").string(), true));
    EXPECT_TRUE(RunProgram("true", {}, "", false));
    fs::remove_all(dir);
}

TEST(PlatformProcess, OwnExecutableIsThisTest)
{
    std::string self = OwnExecutablePath();
    EXPECT_EQ(FileStem(self), "test_platform");
    EXPECT_TRUE(FileExists(self));
}

// In a child process, so this one keeps its priority. Lowering is always
// allowed; raising back is refused to an ordinary user, and then nothing changes.
TEST(PlatformProcess, ProgramPriorityFollowsTheLevelOrStaysWhenRefused)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SetProcessPriority(-1);
        if (getpriority(PRIO_PROCESS, 0) != 5) _exit(1);
        SetProcessPriority(-3);
        if (getpriority(PRIO_PROCESS, 0) != 19) _exit(2);
        // Any level outside -3..3 is the normal priority, which only a privileged user gets back.
        SetProcessPriority(42);
        const int expected = geteuid() == 0 ? 0 : 19;
        if (getpriority(PRIO_PROCESS, 0) != expected) _exit(3);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: level -1, 2: level -3, 3: level 42";
}

TEST(PlatformClock, VirtualTimeMovesOnlyWhenTold)
{
    SetVirtualClock(true);
    EXPECT_EQ(ClockMicros(), 0);
    SleepMicros(1000000);  // returns at once, the counter moves
    EXPECT_EQ(ClockMicros(), 1000000);
    AdvanceClock(16667);
    AdvanceClock(-5);
    EXPECT_EQ(ClockMicros(), 1016667);
    EXPECT_EQ(ClockMicros(), 1016667);
    SetVirtualClock(false);

    int64_t a = ClockMicros();
    SleepMicros(2000);
    int64_t b = ClockMicros();
    EXPECT_GE(b - a, 2000);
    AdvanceClock(1000000000);  // no effect on the real clock
    EXPECT_LT(ClockMicros() - b, 1000000000);
}

}  // namespace
