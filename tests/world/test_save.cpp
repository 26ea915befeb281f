#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "common/Support_Stream.h"
#include "world/Room_Class.h"
#include "world/Run_Main.h"
#include "world/Save_Game.h"
#include "world_fixture.h"

namespace {

// Two rooms, the first entered; the second is made persistent and visited
// so that the store holds two room states. Game id 1234.
class SaveGames : public WorldTest {
  protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        RoomsClear();
        RoomAdd();
        RoomAdd();
        RoomGet(1)->persistent = true;
        SetRoomOrder({0, 1});
        g_WorldVariables.game_id = 1234;
        g_WorldVariables.secure_mode = false;
        thing = NewObject();
        On(thing, EV_OTHER, EV_NO_MORE_LIVES, Say("no more lives;"));
        StartRooms();
        // Named after the test: ctest runs the cases of one fixture side by side.
        path = ::testing::TempDir() + "orvana_save_test_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".sav";
        std::remove(path.c_str());
    }
    void TearDown() override
    {
        EndRooms();
        RoomsClear();
        std::remove(path.c_str());
        WorldTest::TearDown();
    }

    // A filled game: a persistent room left behind, and in the current room an
    // active instance with a variable and an alarm and an inactive one.
    void Fill()
    {
        GoToRoom(1);
        CreateInstance(thing, 7, 8);
        GoToRoom(0);
        CInstance* a = CreateInstance(thing, 1, 2);
        a->SetAlarm(3, 9);
        Run("v = 'kept'", a);
        CInstance* b = CreateInstance(thing, 3, 4);
        b->deactivated = true;
        CurrentInstances().ApplyActivation();
        CurrentRoom().tiles.push_back(RTile{.x = 5, .depth = 100, .id = 10000001});
        g_Score.score = 12;
        g_Score.lives = 0;
        g_Score.health = 40;
        Run("global.g = 'saved'");
        active_id = a->id;
        inactive_id = b->id;
        last_id = g_LastInstanceId;
    }

    // Everything Fill made, changed or replaced.
    void Spoil()
    {
        CurrentInstances().At(0)->deleted = true;
        CurrentInstances().RemoveDestroyed();
        CreateInstance(thing, 0, 0);
        CurrentRoom().tiles.clear();
        g_Score.score = 99;
        g_Score.lives = 5;
        Run("global.g = 'spoilt'");
    }

    std::vector<uint8_t> FileBytes() const
    {
        std::ifstream f(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
    void WriteBytes(const std::vector<uint8_t>& bytes) const
    {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }

    int32_t thing = -1;
    std::string path;
    int32_t active_id = 0, inactive_id = 0, last_id = 0;
};

TEST_F(SaveGames, LoadRestoresWhatWasSaved)
{
    Fill();
    ASSERT_TRUE(SaveGame(path));
    Spoil();
    ASSERT_TRUE(LoadGame(path));
    EXPECT_TRUE(s_errors.empty());

    EXPECT_EQ(CurrentRoomIndex(), 0);
    CInstanceList& list = CurrentInstances();
    ASSERT_EQ(list.Count(), 1);
    CInstance* a = list.At(0);
    EXPECT_EQ(a->id, active_id);
    EXPECT_EQ(a->GetAlarm(3), 9);
    EXPECT_EQ(Eval("v", a).str.str(), "kept");
    ASSERT_EQ(list.InactiveCount(), 1);
    EXPECT_EQ(list.InactiveAt(0)->id, inactive_id);
    EXPECT_EQ(list.FamilyCount(thing), 1);  // derived lists rebuilt
    ASSERT_EQ(CurrentRoom().tiles.size(), 1u);
    EXPECT_EQ(CurrentRoom().tiles[0].id, 10000001);
    EXPECT_EQ(CurrentRoom().tiles[0].depth, 100);
    EXPECT_EQ(g_Score.score, 12);
    EXPECT_EQ(g_Score.health, 40);
    // Lives come back without the no more lives event.
    EXPECT_EQ(g_Score.lives, 0);
    EXPECT_EQ(Out(), "");
    EXPECT_EQ(Eval("global.g").str.str(), "saved");
    EXPECT_EQ(g_LastInstanceId, last_id);

    // The persistent room visited earlier is restored too.
    const CRoom* other = RoomState(1);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(other->instances.Count(), 1);
    EXPECT_EQ(other->instances.At(0)->x, 7);
}

struct RRefusal {
    const char* what;
    void (*spoil)(std::vector<uint8_t>& bytes);
    const char* message;  // followed by the file name when it ends in a space
};

TEST_F(SaveGames, RefusedFilesChangeNothing)
{
    const RRefusal cases[] = {
        {"another version", [](std::vector<uint8_t>& b) { b[0] = 541 & 0xFF, b[1] = 541 >> 8; },
         "Cannot load game saved with other version."},
        {"another game", [](std::vector<uint8_t>& b) { b[4] ^= 1; },
         "This is a save file for a different game!"},
        {"cut short", [](std::vector<uint8_t>& b) { b.resize(b.size() / 2); },
         "Failed to load game from file "},
        {"the last id missing", [](std::vector<uint8_t>& b) { b.resize(b.size() - 2); },
         "Failed to load game from file "},
    };
    Fill();
    ASSERT_TRUE(SaveGame(path));
    const std::vector<uint8_t> good = FileBytes();
    Spoil();
    const int32_t count = CurrentInstances().Count();
    const int32_t id = CurrentInstances().At(0)->id;
    for (const RRefusal& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        c.spoil(bytes);
        WriteBytes(bytes);
        s_errors.clear();
        EXPECT_FALSE(LoadGame(path));
        std::string expected = c.message;
        if (expected.back() == ' ') expected += path;
        EXPECT_EQ(s_errors, std::vector<std::string>{expected});
        EXPECT_EQ(g_Score.score, 99);
        EXPECT_EQ(Eval("global.g").str.str(), "spoilt");
        ASSERT_EQ(CurrentInstances().Count(), count);
        EXPECT_EQ(CurrentInstances().At(0)->id, id);
    }
}

TEST_F(SaveGames, MissingFileDoesNothing)
{
    g_Score.score = 3;
    EXPECT_FALSE(LoadGame(path + ".none"));
    EXPECT_TRUE(s_errors.empty());
    EXPECT_EQ(g_Score.score, 3);
}

TEST_F(SaveGames, SecureModeRefusesFolders)
{
    g_WorldVariables.secure_mode = true;
    for (const char* sep : {"/", "\\"}) {
        const std::string name = std::string("sub") + sep + "x.sav";
        s_errors.clear();
        EXPECT_FALSE(SaveGame(name));
        EXPECT_EQ(s_errors, std::vector<std::string>{"In secure mode you cannot save game to file " + name});
    }
    // A plain name is saved (in the working folder).
    const std::string plain = "orvana_secure_test.sav";
    EXPECT_TRUE(SaveGame(plain));
    EXPECT_TRUE(LoadGame(plain));
    std::remove(plain.c_str());
}

TEST_F(SaveGames, UnwritableFileIsReported)
{
    const std::string name = path + ".dir/none/x.sav";
    EXPECT_FALSE(SaveGame(name));
    EXPECT_EQ(s_errors, std::vector<std::string>{"Failed to save game to file " + name});
}

// A disk that fills up while the game is saved (here a file size limit in a
// child process) must leave the old save whole, and the failure is reported.
TEST_F(SaveGames, AFailedSaveKeepsTheOldFile)
{
    const std::string old_text = "an older save";
    std::ofstream(path, std::ios::binary) << old_text;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64, 64};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
        const bool saved = SaveGame(path);
        _exit(!saved && s_errors == std::vector<std::string>{"Failed to save game to file " + path} ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not fail with its message";
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old_text);
}

TEST_F(SaveGames, QuickSaveName)
{
    EXPECT_EQ(QuickSaveName(), "_save1234.sav");
}

}  // namespace
