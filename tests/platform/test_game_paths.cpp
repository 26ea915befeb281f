// How names written for Windows map onto this system, and where secure mode
// finds their real targets.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Platform_Files.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own tree under the temp folder, named from the random seed and the test name:
// game/Data/level1.txt, outside/secret.txt, and game/link, a symbolic link from inside the game
// folder to outside it.
class GamePaths : public ::testing::Test {
  protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() /
               ("orvana_paths_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left by an earlier run that used the same folder name.
        fs::remove_all(root);
        fs::create_directories(root / "game" / "Data");
        fs::create_directories(root / "outside");
        std::ofstream(root / "game" / "Data" / "level1.txt") << "x";
        std::ofstream(root / "outside" / "secret.txt") << "s";
        fs::create_symlink(root / "outside", root / "game" / "link");
        game = (root / "game").string();
        // The game and drive folders are process-wide state read by GamePath. TearDown resets both
        // to empty so that no later test maps names onto a deleted tree.
        SetGameFolders(game, (root / "drives").string());
    }
    void TearDown() override
    {
        SetGameFolders({}, {});
        fs::remove_all(root);
    }
    fs::path root;
    std::string game;
};

TEST_F(GamePaths, NamesMapToTheGameFolderWhateverTheirCase)
{
    const struct {
        const char* name;
        std::string expected;
    } cases[] = {
        {"Data\\Level1.TXT", game + "/Data/level1.txt"},       // existing parts found in any case
        {"data/LEVEL1.txt", game + "/Data/level1.txt"},        // either separator
        {"DATA\\New\\Save.Dat", game + "/Data/New/Save.Dat"},  // new parts keep the game's case
        {"Data\\\\level1.txt", game + "/Data/level1.txt"},     // doubled separators
        {"C:\\Games\\x.ini", (root / "drives" / "drive_c" / "Games" / "x.ini").string()},
        {"d:/y", (root / "drives" / "drive_d" / "y").string()},
        {"\\top.txt", (root / "drives" / "drive_c" / "top.txt").string()},  // root of the current drive
        {"/tmp", "/tmp"},  // names this system gives (temp_directory) stay
        {"", game},
    };
    for (const auto& c : cases) EXPECT_EQ(GamePath(c.name), c.expected) << c.name;
}

TEST_F(GamePaths, ABadNameNamesNothingOrFailsCleanly)
{
    // The explicit length keeps the embedded NUL, and such a name maps to an empty string.
    EXPECT_EQ(GamePath(std::string_view("a\0b", 3)), "");
    // A 10000-character component is longer than the file system allows, so these calls must
    // report failure rather than throw.
    const std::string longName(10000, 'a');
    EXPECT_FALSE(FileExists(GamePath(longName)));
    EXPECT_FALSE(WriteFileAtomically(GamePath(longName), "x"));
    EXPECT_FALSE(WriteFileAtomically(GamePath("Data"), "x"));  // a folder where a file is expected
    // The failed write leaves the folder in place.
    EXPECT_TRUE(fs::is_directory(root / "game" / "Data"));
}

TEST_F(GamePaths, InsideTheFolderFollowsLinksAndDotDot)
{
    const struct {
        const char* name;
        bool inside;
    } cases[] = {
        {"save.txt", true},
        {"Data/level1.txt", true},
        {"Data/../save.txt", true},
        {"../outside/secret.txt", false},
        {"..", false},
        {"link/secret.txt", false},  // through a symbolic link
        {"link/new.txt", false},
        {"Data/new/deeper/x.txt", true},
    };
    // Containment is judged on the resolved path, so .. and links count even where the last parts
    // do not exist yet, as in link/new.txt and Data/new/deeper/x.txt.
    for (const auto& c : cases) EXPECT_EQ(IsInsideFolder(game + "/" + c.name, game), c.inside) << c.name;
    fs::create_symlink(root / "outside" / "secret.txt", root / "game" / "plain.txt");
    // A link to a single file counts as outside when its target is outside, even though the link
    // itself sits in the folder.
    EXPECT_FALSE(IsInsideFolder(GamePath("plain.txt"), game));
}

TEST_F(GamePaths, AtomicWritesReplaceWholeOrNotAtAll)
{
    const std::string file = game + "/opts.ini";
    ASSERT_TRUE(WriteFileAtomically(file, "old"));
    // Narrowing the mode before the second write lets the check below show that the replacement
    // keeps the old file's permissions.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(WriteFileAtomically(file, "new"));
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "new");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // No temporary file is left beside it.
    int entries = 0;
    // A leftover temporary file would raise this count above three.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(game)) ++entries;
    EXPECT_EQ(entries, 3);  // Data, link, opts.ini
    // Through a link, the target is written and the link stays a link.
    ASSERT_TRUE(WriteFileAtomically(game + "/link/secret.txt", "changed"));
    EXPECT_TRUE(fs::is_symlink(root / "game" / "link"));
    std::ifstream s(root / "outside" / "secret.txt");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(s)), {}), "changed");
}

TEST_F(GamePaths, RenameNeverReplacesAnotherFile)
{
    const std::string a = game + "/a.txt", b = game + "/b.txt";
    ASSERT_TRUE(WriteFileAtomically(a, "A"));
    ASSERT_TRUE(WriteFileAtomically(b, "B"));
    // b already exists, so the rename fails and a stays where it was.
    EXPECT_FALSE(RenamePath(a, b));
    EXPECT_TRUE(fs::exists(a));
    EXPECT_TRUE(CopyFileAtomically(a, b));  // a copy does replace
    std::ifstream in(b);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "A");
    // A missing source makes the copy fail.
    EXPECT_FALSE(CopyFileAtomically(game + "/missing", b));
}

TEST_F(GamePaths, AttributesAndDisks)
{
    EXPECT_EQ(FileAttributeBits(game + "/Data"), 16);
    // A folder gives 16 and a plain file 32. The lowest bit is masked off so that the file check
    // holds whether or not it is set.
    EXPECT_EQ(FileAttributeBits(game + "/Data/level1.txt") & ~1, 32);
    std::ofstream(game + "/.hidden") << "";
    // A leading dot sets the bit of value 2, and a missing path gives -1.
    EXPECT_EQ(FileAttributeBits(game + "/.hidden") & 2, 2);
    EXPECT_EQ(FileAttributeBits(game + "/none"), -1);
    int64_t freeBytes = 0, total = 0;
    // DiskSpace succeeds even for a path that does not exist yet.
    ASSERT_TRUE(DiskSpace(game + "/not/yet/made", freeBytes, total));
    EXPECT_GT(total, 0);
    EXPECT_LE(freeBytes, total);
}

}  // namespace
