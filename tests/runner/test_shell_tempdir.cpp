/*
 * Tests how the per-run temporary folder is chosen, made, named and deleted. ChooseTempBase takes
 * the first line of tempdir.txt in the game folder. Without that file it takes the environment
 * variables temp, tmp and TMPDIR in that order, and then SystemTempFolder. MakeTempDir creates a
 * folder named ov_ttt_ plus a number below 100000 under that base, TempDir returns its path and
 * DeleteTempDir removes it. Each test gets its own root named after the test, and ScopedEnv
 * changes environment variables only for the length of a scope.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Platform_Files.h"
#include "runner/Runner_TempDir.h"
#include "stdlib/Support_Random.h"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied at once, because the pointer getenv returns may no longer be
        // valid after the setenv below.
        if (const char* old = std::getenv(name)) m_old = old;
        // A flag kept apart from m_old tells a variable set to the empty string from one that is
        // not set at all.
        m_had = std::getenv(name) != nullptr;
        // A null value removes the variable, so a test can show that a variable is unset.
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Puts back the exact earlier state: the old value if there was one, otherwise no variable.
    ~ScopedEnv()
    {
        if (m_had)
            ::setenv(m_name, m_old.c_str(), 1);
        else
            ::unsetenv(m_name);
    }

  private:
    // Only the pointer is kept, not a copy, so the name must outlive the object; string literals
    // do.
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

class TempDirTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // A root named after the test keeps tests apart, and remove_all clears anything left over
        // from an earlier run.
        root = fs::temp_directory_path() / (std::string("orvana_tempdir_") +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "game");
    }
    void TearDown() override
    {
        // DeleteTempDir runs first because a folder made in the system temp folder lies outside
        // root and would not be removed with it.
        DeleteTempDir();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // The temporary stream truncates the file, writes the text and closes at the end of the
    // statement, so each call replaces the earlier contents.
    void WriteTempDirTxt(const std::string& text) { std::ofstream(root / "game" / "tempdir.txt") << text; }
    std::string Game() const { return (root / "game").string(); }
    fs::path root;
};

TEST_F(TempDirTest, BaseFolderComesFromTheFirstLineOfTempdirTxt)
{
    // temp is set so each case shows that the file wins over the environment; even an empty file
    // gives an empty base, not /from/env.
    ScopedEnv temp("temp", "/from/env");
    struct Case {
        std::string contents;
        std::string base;
    } cases[] = {
        {"/data/scratch\nignored\n", "/data/scratch"},
        {"C:\\Scratch\r\n", "C:\\Scratch"},
        // An empty first line is an empty base: the folder is made at the root.
        {"\n/data/second", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        WriteTempDirTxt(c.contents);
        EXPECT_EQ(ChooseTempBase(Game()), c.base) << c.contents;
    }
}

TEST_F(TempDirTest, BaseFolderFallsBackThroughTheEnvironment)
{
    struct Case {
        const char* temp;
        const char* tmp;
        const char* tmpdir;
        std::string base;
    } cases[] = {
        {"/t1", "/t2", "/t3", "/t1"},
        {nullptr, "/t2", "/t3", "/t2"},
        {nullptr, nullptr, "/t3", "/t3"},
        {"", "", "", SystemTempFolder()},
        {nullptr, nullptr, nullptr, SystemTempFolder()},
    };
    for (const Case& c : cases) {
        // All three variables are set or cleared for each case and restored when the iteration
        // ends. An empty string falls through the same way an unset variable does.
        ScopedEnv a("temp", c.temp), b("tmp", c.tmp), d("TMPDIR", c.tmpdir);
        EXPECT_EQ(ChooseTempBase(Game()), c.base);
    }
}

TEST_F(TempDirTest, MadeUnderTheBaseAndDeletedWithEverythingInIt)
{
    fs::create_directories(root / "base");
    WriteTempDirTxt((root / "base").string() + "\n");
    ASSERT_TRUE(MakeTempDir(Game()));
    fs::path made = TempDir();
    EXPECT_EQ(made.parent_path(), root / "base");
    std::string name = made.filename().string();
    // rfind with position 0 only matches at the start, so this checks the ov_ttt_ prefix.
    ASSERT_EQ(name.rfind("ov_ttt_", 0), 0u) << name;
    // substr(7) skips the seven characters of ov_ttt_ and leaves the number.
    EXPECT_LT(std::stoi(name.substr(7)), 100000);
    EXPECT_TRUE(fs::is_directory(made));

    std::ofstream(made / "D3DX8.dll") << "lib";
    fs::create_directories(made / "ext" / "deeper");
    std::ofstream(made / "ext" / "deeper" / "x.dat") << "x";
    fs::create_directories(root / "outside");
    std::ofstream(root / "outside" / "keep.txt") << "keep";
    // A link out of the folder: deleting must remove the link without following it, so keep.txt
    // survives.
    fs::create_directory_symlink(root / "outside", made / "link");

    DeleteTempDir();
    EXPECT_FALSE(fs::exists(made));
    EXPECT_TRUE(fs::exists(root / "outside" / "keep.txt"));
    EXPECT_TRUE(fs::exists(root / "base"));
    // Calling DeleteTempDir twice must be harmless.
    DeleteTempDir();  // a second call finds nothing to do
}

TEST_F(TempDirTest, AnUnusableBaseFallsBackToTheSystemFolder)
{
    // Because plain is a file, plain/sub can never be created, so MakeTempDir has to fall back.
    std::ofstream(root / "plain") << "a file, so nothing can be made below it";
    WriteTempDirTxt((root / "plain" / "sub").string());
    ASSERT_TRUE(MakeTempDir(Game()));
    EXPECT_EQ(fs::path(TempDir()).parent_path(), fs::path(NativePath(SystemTempFolder())));
    EXPECT_TRUE(fs::is_directory(TempDir()));
}

TEST_F(TempDirTest, AFixedSeedRepeatsTheFolderName)
{
    fs::create_directories(root / "base");
    WriteTempDirTxt((root / "base").string());
    std::string names[2];
    for (std::string& name : names) {
        // The seed is reset before each round, and the first folder is deleted before the second
        // is made, so the same number is free again.
        UseFixedRandomSeed(12345);
        ASSERT_TRUE(MakeTempDir(Game()));
        name = TempDir();
        DeleteTempDir();
    }
    // Clock seeding is restored so that later tests do not repeat these names.
    UseClockRandomSeed();
    EXPECT_EQ(names[0], names[1]);

    // A folder of that name made by someone else is never taken over.
    fs::create_directories(names[0]);
    // A file inside shows that DeleteTempDir below leaves the other folder alone.
    std::ofstream(fs::path(names[0]) / "theirs.txt") << "theirs";
    UseFixedRandomSeed(12345);
    ASSERT_TRUE(MakeTempDir(Game()));
    UseClockRandomSeed();
    EXPECT_NE(TempDir(), names[0]);
    DeleteTempDir();
    EXPECT_TRUE(fs::exists(fs::path(names[0]) / "theirs.txt"));
}

TEST_F(TempDirTest, TemporaryFileNamesSkipExistingFiles)
{
    fs::create_directories(root / "base");
    WriteTempDirTxt((root / "base").string());
    ASSERT_TRUE(MakeTempDir(Game()));

    // The names the generator will offer next, the first two taken already.
    SetRandomSeed(777);
    // The same seed is set before these draws and again before TempFileName, so both see the same
    // sequence of numbers. With the first two names taken, the third one is expected.
    int first = RandomBelow(100000), second = RandomBelow(100000), third = RandomBelow(100000);
    std::ofstream(fs::path(TempDir()) / ("a" + std::to_string(first) + ".wav")) << "taken";
    std::ofstream(fs::path(TempDir()) / ("a" + std::to_string(second) + ".wav")) << "taken";

    SetRandomSeed(777);
    std::string name = TempFileName(".wav");
    EXPECT_EQ(name, TempDir() + "/a" + std::to_string(third) + ".wav");
    // TempFileName only returns a free name; it does not create the file.
    EXPECT_FALSE(fs::exists(name));
}

}  // namespace
