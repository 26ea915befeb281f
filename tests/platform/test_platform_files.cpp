/*
 * Tests the platform file layer, which turns game-style paths (backslashes, drive letters, any
 * letter case) into native paths and does file work through them. Each FilesTest case gets an
 * empty folder under the system temp folder, fills it with Touch, and addresses it through R()
 * using either separator. The expected results then show which path parts were matched to existing
 * entries regardless of case and which kept their spelling. The two PlatformPath tests need no
 * folder, because their paths name nothing that exists and so only the text rules apply.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Platform_Files.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder per test, removed afterwards.
class FilesTest : public ::testing::Test {
  protected:
    // The folder name combines gtest's random seed with the current test's name, so each test of
    // the fixture gets its own folder; remove_all first clears anything an earlier run with the
    // same seed left there.
    void SetUp() override
    {
        root = fs::temp_directory_path() /
               ("orvana_files_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Creates any missing parent folders, then writes text as the whole file in binary mode,
    // replacing an existing one; the temporary stream closes at the end of the statement, so the
    // bytes are on disk before the next line.
    void Touch(const fs::path& p, const std::string& text = "x")
    {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    std::string R() const { return root.string(); }
    fs::path root;
};

// Pure text conversion: backslashes become '/', a drive letter and its colon are dropped, repeated
// separators collapse and a trailing one goes, while '.' and '..' stay as written;
// "D:orvana_nowhere" stays relative and a bare "C:" becomes empty.
TEST(PlatformPath, SeparatorsAndDrivesWithoutLookup)
{
    struct Case {
        const char* game;
        const char* native;
    } cases[] = {
        {"C:\\orvana_nowhere\\x.txt", "/orvana_nowhere/x.txt"},
        {"c:/orvana_nowhere/x.txt", "/orvana_nowhere/x.txt"},
        {"orvana_nowhere\\Sub/File.Txt", "orvana_nowhere/Sub/File.Txt"},
        {"orvana_nowhere\\\\double\\", "orvana_nowhere/double"},
        {"D:orvana_nowhere", "orvana_nowhere"},
        {"\\", "/"},
        {"", ""},
        {"C:", ""},
        {"./orvana_nowhere/../x", "./orvana_nowhere/../x"},
        {"/usr/include", "/usr/include"},
    };
    for (const Case& c : cases) EXPECT_EQ(NativePath(c.game), c.native) << c.game;
}

TEST_F(FilesTest, LookupIgnoresCaseOnlyWhereTheExactNameIsMissing)
{
    Touch(root / "Data" / "Sub" / "File.TXT");
    Touch(root / "both" / "a.txt");
    Touch(root / "Both" / "b.txt");
    struct Case {
        std::string game;
        std::string native;
    } cases[] = {
        {R() + "\\data\\SUB\\file.txt", R() + "/Data/Sub/File.TXT"},
        {R() + "\\DATA\\new\\More.txt", R() + "/Data/new/More.txt"},  // missing part keeps its case
        {R() + "\\both\\a.txt", R() + "/both/a.txt"},                 // exact name wins
        {R() + "\\Both\\b.txt", R() + "/Both/b.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(NativePath(c.game), c.native) << c.game;
    EXPECT_TRUE(FileExists(R() + "\\DATA\\sub\\FILE.txt"));
    EXPECT_TRUE(FolderExists(R() + "/data/sub"));
    EXPECT_FALSE(FileExists(R() + "/data/sub"));
    EXPECT_FALSE(PathExists(R() + "/data/other"));
}

// MakeFolders accepts a trailing separator and succeeds when the folders exist under another case,
// creating no second A; it fails when a file stands where a folder is needed.
TEST_F(FilesTest, MakeFoldersDeleteFileAndWholeFiles)
{
    EXPECT_TRUE(MakeFolders(R() + "\\a\\b\\c\\"));
    EXPECT_TRUE(fs::is_directory(root / "a" / "b" / "c"));
    EXPECT_TRUE(MakeFolders(R() + "/A/B"));  // exists under another case
    EXPECT_FALSE(fs::exists(root / "A"));

    Touch(root / "plain", "x");
    EXPECT_FALSE(MakeFolders(R() + "/plain/sub"));

    const uint8_t bytes[] = {0, 1, 2, 255};
    ASSERT_TRUE(WriteWholeFile(R() + "\\A\\b\\out.bin", bytes, sizeof bytes));
    std::vector<uint8_t> back;
    ASSERT_TRUE(ReadWholeFile(R() + "/a/b/OUT.bin", back));
    EXPECT_EQ(back, std::vector<uint8_t>(bytes, bytes + 4));
    std::vector<uint8_t> part;
    ASSERT_TRUE(ReadFileRange(R() + "/a/b/out.bin", 1, 2, part));
    EXPECT_EQ(part, (std::vector<uint8_t>{1, 2}));
    ASSERT_TRUE(ReadFileRange(R() + "/a/b/out.bin", 3, 10, part));  // cut at the end
    EXPECT_EQ(part, std::vector<uint8_t>{255});
    // An offset past the end still succeeds with an empty result; only a missing file makes
    // ReadFileRange fail.
    ASSERT_TRUE(ReadFileRange(R() + "/a/b/out.bin", 100, 10, part));
    EXPECT_TRUE(part.empty());
    EXPECT_FALSE(ReadFileRange(R() + "/a/b/none.bin", 0, 1, part));
    EXPECT_EQ(FileSize(R() + "/A/B/OUT.BIN"), 4);
    EXPECT_EQ(FileSize(R() + "/a/b"), -1);
    EXPECT_EQ(FileSize(R() + "/a/b/none.bin"), -1);
    EXPECT_TRUE(WriteWholeFile(R() + "/empty", nullptr, 0));
    EXPECT_EQ(fs::file_size(root / "empty"), 0u);
    // Writing creates no missing folders, unlike the earlier write, whose folders existed under
    // another case.
    EXPECT_FALSE(WriteWholeFile(R() + "/missing/out.bin", bytes, 1));
    EXPECT_FALSE(ReadWholeFile(R() + "/missing/out.bin", back));

    EXPECT_FALSE(DeleteFile(R() + "/a/b"));  // a folder is never deleted as a file
    EXPECT_TRUE(fs::is_directory(root / "a" / "b"));
    EXPECT_TRUE(DeleteFile(R() + "\\A\\B\\OUT.BIN"));
    EXPECT_FALSE(fs::exists(root / "a" / "b" / "out.bin"));
    EXPECT_FALSE(DeleteFile(R() + "/a/b/out.bin"));
}

// The first call's guard is tree/inner, so only inner goes, with its deep files and link, while
// top.txt and tree stay and the call reports false; the second call, guarded by tree itself,
// removes everything; a missing folder or an empty guard fails and touches nothing.
TEST_F(FilesTest, RemoveFolderTreeDeletesFilesOnlyUnderTheGuard)
{
    Touch(root / "tree" / "top.txt");
    Touch(root / "tree" / "inner" / "deep" / "d.txt");
    Touch(root / "outside" / "keep.txt");
    fs::create_directory_symlink(root / "outside", root / "tree" / "inner" / "link");

    // Files of folders that do not lie under the guard stay, and so do those folders.
    EXPECT_FALSE(RemoveFolderTree(R() + "/tree", R() + "/tree/inner"));
    EXPECT_TRUE(fs::exists(root / "tree" / "top.txt"));
    EXPECT_FALSE(fs::exists(root / "tree" / "inner"));

    Touch(root / "tree" / "inner" / "x.txt");
    fs::create_directory_symlink(root / "outside", root / "tree" / "link");
    EXPECT_TRUE(RemoveFolderTree(R() + "/tree", R() + "/tree"));
    EXPECT_FALSE(fs::exists(root / "tree"));
    // A link is removed as a link; what it pointed to is untouched.
    EXPECT_TRUE(fs::exists(root / "outside" / "keep.txt"));

    EXPECT_FALSE(RemoveFolderTree(R() + "/nothing", R()));
    EXPECT_FALSE(RemoveFolderTree(R() + "/outside", ""));
    EXPECT_TRUE(fs::exists(root / "outside" / "keep.txt"));
}

// ReadFirstLine stops at the first \n, \r\n or lone \r and drops the break; with no break it
// returns the whole text. line starts as "stale", so a success that never assigned it would show.
TEST_F(FilesTest, FirstLineOfATextFile)
{
    struct Case {
        const char* contents;
        const char* line;
    } cases[] = {
        {"/some/where\nsecond\n", "/some/where"},
        {"C:\\Temp\r\nnext", "C:\\Temp"},
        {"old mac\rnext", "old mac"},
        {"no break", "no break"},
        {"\nsecond", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        Touch(root / "t.txt", c.contents);
        std::string line = "stale";
        ASSERT_TRUE(ReadFirstLine(R() + "/t.txt", line));
        EXPECT_EQ(line, c.line) << c.contents;
    }
    std::string line;
    EXPECT_FALSE(ReadFirstLine(R() + "/none.txt", line));
    EXPECT_FALSE(ReadFirstLine(R(), line));
}

// FolderOf accepts either separator and keeps the path's own spelling, giving "." for a bare name
// and "/" for a file at the root; FileStem drops only the last extension, so "My Game.v2.exe"
// keeps ".v2", and a leading dot is not an extension.
TEST(PlatformPath, FolderStemAndAbsolute)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* stem;
    } cases[] = {
        {"/games/mygame.exe", "/games", "mygame"},
        {"C:\\Games\\My Game.v2.exe", "C:\\Games", "My Game.v2"},
        {"mygame", ".", "mygame"},
        {"/mygame", "/", "mygame"},
        {"dir/.hidden", "dir", ".hidden"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(FileStem(c.path), c.stem) << c.path;
    }
    EXPECT_EQ(AbsoluteNativePath("/x\\y"), "/x/y");
    EXPECT_EQ(AbsoluteNativePath("orvana_nowhere\\y"), WorkingFolder() + "/orvana_nowhere/y");
}

}  // namespace
