#include <cstdio>

#include "platform/Platform_Registry.h"
#include "world/Function_Highscore.h"
#include "world/Score_Table.h"
#include "world_fixture.h"

namespace {

// A registry file of the test's own; game id 1234; the default settings.
class Highscores : public WorldTest {
  protected:
    static void SetUpTestSuite()
    {
        WorldTest::SetUpTestSuite();
        RegisterHighscoreFunctions();
        static const RFunctionEntry kText[] = {{"draw_text_ext", F_FakeDrawText, 5},
                                               {"string_width", F_FakeWidth, 1}};
        RegisterFamily(kText);
    }
    // Stand-ins for the text functions: each character is 7 pixels wide, and
    // every text drawn is logged as "x,y:text;" with its other two arguments.
    static inline std::string s_drawn;
    static BUILTIN(F_FakeDrawText)
    {
        s_drawn += std::to_string(int(args[0].real)) + "," + std::to_string(int(args[1].real)) + ":" +
                   args[2].str.str() +
                   (args[3].real == -1 && args[4].real == -1 ? ";" : " (not the defaults);");
    }
    static BUILTIN(F_FakeWidth) { result.SetReal(7.0 * args[0].str.size()); }
    void SetUp() override
    {
        WorldTest::SetUp();
        // Named after the test: ctest runs the cases of one fixture side by side.
        file = ::testing::TempDir() + "orvana_score_test_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".db";
        std::remove(file.c_str());
        SetRegistryFile(file);
        g_WorldVariables.game_id = 1234;
        g_HighscoreSettings = RHighscoreSettings();
    }
    void TearDown() override
    {
        SetRegistryFile("");
        std::remove(file.c_str());
        WorldTest::TearDown();
    }
    // "name:score" for ranks 1..10, through the script functions.
    static std::string Table()
    {
        std::string t;
        for (int r = 1; r <= 10; ++r) {
            t += Eval("highscore_name(" + std::to_string(r) + ")").str.str() + ":" +
                 std::to_string(int(Eval("highscore_value(" + std::to_string(r) + ")").real));
            if (r < 10) t += " ";
        }
        return t;
    }
    std::string file;
};

TEST_F(Highscores, AddKeepsTheOrder)
{
    const std::string empty = "<nobody>:0";
    std::string nine_empty;
    for (int i = 0; i < 9; ++i) nine_empty += " " + empty;
    EXPECT_EQ(Table(), empty + nine_empty);

    Run("highscore_add('ann', 5)");
    EXPECT_EQ(Table(), "ann:5" + nine_empty);

    // A score of 0 never enters: a place needs a strictly greater score.
    Run("highscore_add('zero', 0)");
    EXPECT_EQ(Table(), "ann:5" + nine_empty);

    Run("for (i = 1; i <= 9; i += 1) highscore_add('p' + string(i), 100 - i * 10)");
    EXPECT_EQ(Table(), "p1:90 p2:80 p3:70 p4:60 p5:50 p6:40 p7:30 p8:20 p9:10 ann:5");
    // A tie goes below the entry it equals; the old tenth falls out.
    Run("highscore_add('tie', 70)");
    EXPECT_EQ(Table(), "p1:90 p2:80 p3:70 tie:70 p4:60 p5:50 p6:40 p7:30 p8:20 p9:10");
    // Not above the tenth: nothing changes.
    Run("highscore_add('low', 10)");
    EXPECT_EQ(Table(), "p1:90 p2:80 p3:70 tie:70 p4:60 p5:50 p6:40 p7:30 p8:20 p9:10");

    // Ranks outside 1..10 read as empty entries with the current nobody text.
    Run("highscore_set_strings('Best', '---', 'Esc')");
    EXPECT_EQ(Eval("highscore_value(0) + highscore_value(11)").real, 0);
    EXPECT_EQ(Eval("highscore_name(11)").str.str(), "---");

    // Cleared entries hold the nobody text of the moment they were cleared.
    Run("highscore_clear()");
    Run("highscore_set_strings('Best', 'later', 'Esc')");
    EXPECT_EQ(Eval("highscore_name(4)").str.str(), "---");
}

TEST_F(Highscores, DrawnInRowsWithTheScoreEndingAtTheRight)
{
    AddScoreEntry("ann", 50);
    AddScoreEntry("bob", 7);
    s_drawn.clear();
    // Width 199.6 and row height 10.06 round to 200 and 10; the corner to (10, 20).
    Run("draw_highscore(10.4, 20, 210, 120.6)");
    std::string expected = "10,20:ann;196,20:50;10,30:bob;203,30:7;";
    for (int r = 3; r <= 10; ++r) {
        const std::string y = std::to_string(20 + (r - 1) * 10);
        expected += "10," + y + ":<nobody>;203," + y + ":0;";
    }
    EXPECT_EQ(s_drawn, expected);
}

TEST_F(Highscores, EachGameHasItsOwnTable)
{
    EXPECT_EQ(AddScoreEntry("ann", 7), 1);
    g_WorldVariables.game_id = 99;
    EXPECT_EQ(ScoreEntryName(1), "<nobody>");
    EXPECT_EQ(AddScoreEntry("bob", 3), 1);
    g_WorldVariables.game_id = 1234;
    EXPECT_EQ(ScoreEntryName(1), "ann");
    EXPECT_EQ(ScoreEntryScore(1), 7);
    // The same entry is stored differently by the two games.
    EXPECT_NE(EncodeScoreEntry("ann", 7, 1234), EncodeScoreEntry("ann", 7, 99));
    std::string stored;
    ASSERT_TRUE(
        RegistryReadString(ERegistryRoot::CurrentUser, "\\software\\orvana\\scores\\1234", "RANK1", stored));
    EXPECT_EQ(stored, EncodeScoreEntry("ann", 7, 1234));
}

TEST_F(Highscores, Encoding)
{
    // Score 5, name "A", game id 0: bytes 5+1, 0+2 .. 0+16, 65+17 = 82.
    EXPECT_EQ(EncodeScoreEntry("A", 5, 0), "AGACADAEAFAGAHAIAJAKALAMANAOAPBAFC");
    struct RCase {
        const char* what;
        std::string name;
        int32_t score, game_id;
    } const cases[] = {
        {"plain", "ann", 12345, 1234},
        {"negative score and id", "x y", -42, -7},
        {"high bytes", "\xe9\xff", 2147483647, 255},
        {"empty name", "", 1, 1},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string name;
        int32_t score = 0;
        DecodeScoreEntry(EncodeScoreEntry(c.name, c.score, c.game_id), c.game_id, name, score);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(score, c.score);
    }
    // An odd length loses its last letter; 16 pairs or fewer hold no name.
    std::string name = "?";
    int32_t score = 0;
    DecodeScoreEntry(EncodeScoreEntry("", 9, 3) + "Q", 3, name, score);
    EXPECT_EQ(name, "");
    EXPECT_EQ(score, 9);
    // Names are cut to 240 characters so that the entry reads back.
    DecodeScoreEntry(EncodeScoreEntry(std::string(300, 'n'), 4, 3), 3, name, score);
    EXPECT_EQ(name, std::string(240, 'n'));
    EXPECT_EQ(score, 4);
}

TEST_F(Highscores, UnusableRegistryReadsEmpty)
{
    SetRegistryFile("/proc/orvana/none/registry.db");
    EXPECT_EQ(AddScoreEntry("ann", 7), 1);  // the write fails quietly
    EXPECT_EQ(ScoreEntryName(1), "<nobody>");
    EXPECT_EQ(ScoreEntryScore(1), 0);
}

}  // namespace
