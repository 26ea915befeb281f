/*
 * Runs the built program's info command on game files in a shell and checks its standard output,
 * error stream and exit status. Games are packed with WriteGameFile, using the program at
 * ORVANA_BINARY as the runner image.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "runner/Game_File.h"

namespace {

namespace fs = std::filesystem;

class GameInfoCommand : public ::testing::Test {
  protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("orvana_info_" + std::to_string(std::random_device{}()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    struct RResult {
        int status;
        std::string out, err;
    };

    static std::string Slurp(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    RResult Info(const std::string& game)
    {
        // Each path is single-quoted, output and errors go to files in the test folder, and input
        // comes from /dev/null. A run that did not exit normally gives status -1.
        std::string cmd = std::string("'") + ORVANA_BINARY + "' info '" + game + "' >'" +
                          (m_dir / "out").string() + "' 2>'" + (m_dir / "err").string() + "' </dev/null";
        int raw = std::system(cmd.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(m_dir / "out"), Slurp(m_dir / "err")};
    }

    fs::path m_dir;
};

TEST_F(GameInfoCommand, ListsEverySectionWithEmptySlots)
{
    CGameData d;
    d.game_id = 31337;
    d.guid[0] = 0xAB;
    d.guid[15] = 0x01;
    d.debug_mode = true;
    d.constants = {{"LIVES", "3"}};
    // Slot 1 is absent and must be listed as "(empty)".
    d.sprites.slots = {{true, "spr_player", {}}, {false, "", {}}, {true, "spr_wall", {}}};
    d.rooms.slots = {{true, "room_start", {}}};
    RIncludedFile f;
    f.file_name = "readme.txt";
    f.has_data = f.stored = true;
    f.contents = {'h', 'i'};
    d.included_files = {f};
    d.room_order = {0};
    std::string path = (m_dir / "game").string();
    std::string error;
    ASSERT_TRUE(WriteGameFile(d, ORVANA_BINARY, path, error)) << error;

    RResult r = Info(path);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The included file shows export mode 2, the default, because f never sets it.
    for (const char* line :
         {"game id: 31337\n", "guid: {AB000000-0000-0000-0000-000000000001}\n", "debug mode: yes\n",
          "constants: 1\n  LIVES = 3\n", "sprites: 3\n  0 spr_player\n  1 (empty)\n  2 spr_wall\n",
          "rooms: 1\n  0 room_start\n", "included files: 1\n  readme.txt (2 bytes stored, export mode 2)\n",
          "room order: 0\n", "sounds: 0\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\nin:\n" << r.out;
}

TEST_F(GameInfoCommand, BadFilesGiveOneLineNamingTheFile)
{
    // A short file with no marker at any probe.
    std::ofstream(m_dir / "small") << "not a game at all";
    // The program itself holds no game data, so it reads as not valid; a folder gets a message of
    // its own with a hint.
    struct {
        std::string path;
        std::string message;
    } cases[] = {
        {(m_dir / "missing").string(), "Error: Cannot read the game file."},
        {(m_dir / "small").string(), "Error: Not a valid game file."},
        {ORVANA_BINARY, "Error: Not a valid game file."},
        {m_dir.string(), "is a folder, not a game file (for a project folder: `orvana check " +
                             m_dir.string() + "`, or `orvana pack " + m_dir.string() +
                             " -o GAME` and then `orvana info GAME`)"},
    };
    for (const auto& c : cases) {
        RResult r = Info(c.path);
        EXPECT_NE(r.status, 0) << c.path;
        EXPECT_EQ(r.out, "") << c.path;
        EXPECT_EQ(r.err, "orvana: " + c.path + ": " + c.message + "\n");
    }
}

TEST_F(GameInfoCommand, CorruptGameIsReportedNotCrashedOn)
{
    CGameData d;
    d.room_order = {0};
    std::string path = (m_dir / "game").string();
    std::string error;
    ASSERT_TRUE(WriteGameFile(d, ORVANA_BINARY, path, error)) << error;
    // Cutting the last three bytes leaves the marker readable, so the load fails as corrupted with
    // exit status 2.
    fs::resize_file(path, fs::file_size(path) - 3);
    RResult r = Info(path);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "orvana: " + path + ": Failed to load the game data. File seems corrupted.\n");
}

}  // namespace
