/*
 * Checks replay determinism by running the engine binary as a child process. Each test packs a
 * game folder into a fresh temporary work directory, runs it headless through Shell with replay,
 * record, log or screenshot options, and compares what comes back: printed output, recording files
 * read with Slurp, or screenshot bytes. The first test also parses the hand-written replay and its
 * recording with ReadReplayFile and matches them entry by entry. Work directories are removed
 * before and after each test, but a failing ASSERT returns early and leaves them behind.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "io/Input_Record.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string, because
// nothing is copied.
std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a command line and gives its standard output and exit status.
int Shell(const std::string& command, std::string& out)
{
    out.clear();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    // Copies in chunks of up to 4096 bytes until fread returns 0, which happens at end of stream
    // and also on a read error.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    // pclose returns the raw wait status, so 0 means the command exited with status 0; -1 means
    // popen itself failed.
    return pclose(pipe);
}

// A game played from a hand-written replay while recording, and then played
// from that recording: both runs print the same, and the second recording is
// the first one again, message for message.
TEST(ReplayRun, RecordingOfAReplayPlaysTheSame)
{
    // The games folder lies two levels above the test data directory.
    const fs::path game_dir =
        fs::path(ORVANA_TEST_DATA).parent_path().parent_path() / "games" / "input_replay";
    const fs::path work = fs::temp_directory_path() / "orvana_io_replay_run";
    // Clearing first removes leftovers from an earlier run that stopped before its own cleanup.
    fs::remove_all(work);
    fs::create_directories(work);
    const std::string orvana = ORVANA_BINARY;
    std::string out;
    ASSERT_EQ(
        Shell(orvana + " pack '" + game_dir.string() + "' -o '" + (work / "game").string() + "' -q", out), 0);

    // Both runs share the step count and the flags, so their logs can be compared as plain text;
    // 2>&1 in each command puts stderr into the captured output.
    const std::string run = orvana + " run --headless --fast --log --steps 20 ";
    std::string first, second;
    ASSERT_EQ(Shell(run + "--replay '" + (game_dir / "input.replay").string() + "' --record '" +
                        (work / "a.replay").string() + "' '" + (work / "game").string() + "' 2>&1",
                    first),
              0)
        << first;
    ASSERT_EQ(Shell(run + "--replay '" + (work / "a.replay").string() + "' --record '" +
                        (work / "b.replay").string() + "' '" + (work / "game").string() + "' 2>&1",
                    second),
              0)
        << second;
    EXPECT_EQ(second, first);
    EXPECT_NE(first.find("game end: escape down 1"), std::string::npos) << first;
    // Recording a replay of a recording must give the same bytes again, not just equivalent
    // messages.
    EXPECT_EQ(Slurp(work / "b.replay"), Slurp(work / "a.replay"));

    RReplay original, recorded;
    std::string error;
    ASSERT_TRUE(ReadReplayFile((game_dir / "input.replay").string(), original, error)) << error;
    ASSERT_TRUE(ReadReplayFile((work / "a.replay").string(), recorded, error)) << error;
    // The recording's header must carry game id 9101 and the same seed as the hand-written replay.
    EXPECT_EQ(recorded.header.game_id, 9101);
    EXPECT_EQ(recorded.header.seed, original.header.seed);
    // Checking the size with ASSERT stops the test before the loop could index past the end of
    // recorded.entries.
    ASSERT_EQ(recorded.entries.size(), original.entries.size());
    for (size_t i = 0; i < original.entries.size(); ++i) {
        EXPECT_EQ(recorded.entries[i].pump, original.entries[i].pump) << i;
        EXPECT_EQ(recorded.entries[i].step, original.entries[i].step) << i;
        EXPECT_EQ(recorded.entries[i].message, original.entries[i].message) << i;
    }
    fs::remove_all(work);
}

// What is drawn follows the input: a recorded run and its replay show the
// same frames, and a run without the input shows another.
TEST(ReplayRun, RecordedRunReplaysToTheSameFrames)
{
    const fs::path game_dir = fs::path(ORVANA_TEST_DATA) / "replay_draw";
    const fs::path work = fs::temp_directory_path() / "orvana_io_replay_frames";
    fs::remove_all(work);
    fs::create_directories(work);
    const std::string orvana = ORVANA_BINARY;
    const std::string game = "'" + (work / "game").string() + "'";
    std::string out;
    ASSERT_EQ(Shell(orvana + " pack '" + game_dir.string() + "' -o " + game + " -q", out), 0);
    // Runs 10 steps, saves a screenshot at step 10 under work and returns its PNG bytes; if the
    // command fails, the failure is reported and the missing file reads as an empty string.
    auto run = [&](const std::string& options, const char* shot) {
        const std::string command = orvana + " run --headless --fast --steps 10 " + options +
                                    " --screenshot 10:'" + (work / shot).string() + "' " + game + " 2>&1";
        EXPECT_EQ(Shell(command, out), 0) << command << "\n" << out;
        return Slurp(work / shot);
    };
    const std::string recorded = run("--replay '" + (game_dir / "input.replay").string() + "' --record '" +
                                         (work / "session.replay").string() + "'",
                                     "recorded.png");
    const std::string replayed = run("--replay '" + (work / "session.replay").string() + "'", "replayed.png");
    // This run has no replay and a fixed seed of 7, so its frame must differ from the recorded
    // one; that shows the drawing depends on the input.
    const std::string without = run("--seed 7", "without.png");
    // Without this check, three empty screenshots would compare equal and the test would pass.
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(replayed, recorded);
    EXPECT_NE(without, recorded);
    fs::remove_all(work);
}

}  // namespace
