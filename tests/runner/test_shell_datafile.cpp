/*
 * Tests the runner's included data files. LoadDataFiles replaces the list, ExportDataFile and
 * ExportAllDataFiles write each file where its export mode says, and RemoveDataFile deletes only
 * files this run wrote. The fixture gives each test a root named after it, with a working folder
 * made current and a temporary folder beside it. Because g_SecureMode is global, both SetUp and
 * TearDown turn it off.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runner/Game_Data.h"
#include "runner/Runner_DataFile.h"
#include "runner/Runner_TempDir.h"
#include "script/Code_Error.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs each test in a working folder of its own, with a temporary folder of
// the run below it and secure mode off.
class DataFileTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Anything left under this name from an earlier run is removed first.
        root = fs::temp_directory_path() / (std::string("orvana_datafile_") +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "work");
        fs::create_directories(root / "temp");
        std::ofstream(root / "tempdir.txt") << (root / "temp").string();
        oldCwd = fs::current_path();
        fs::current_path(root / "work");
        // MakeTempDir is given the root; TempDir() then gives the folder that mode 1 exports into.
        ASSERT_TRUE(MakeTempDir(root.string()));
        g_SecureMode = false;
        ResetErrorState();
    }
    void TearDown() override
    {
        g_SecureMode = false;
        DeleteTempDir();
        fs::current_path(oldCwd);
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing during teardown.
        fs::remove_all(root, ec);
    }

    // A stored file with its contents and a matching size; all other flags keep their defaults.
    static RIncludedFile Stored(const std::string& name, const std::string& text, int mode)
    {
        RIncludedFile f;
        f.file_name = name;
        f.has_data = true;
        f.stored = true;
        f.contents.assign(text.begin(), text.end());
        f.size = static_cast<int32_t>(text.size());
        f.export_mode = mode;
        return f;
    }

    fs::path root, oldCwd;
};

TEST_F(DataFileTest, ExportWritesWhereTheModeSaysAndRemoveDeletesIt)
{
    RIncludedFile third = Stored("three.txt", "3", 3);
    // Mode 3 creates the whole missing folder chain.
    third.folder = (root / "made" / "on" / "demand").string();  // none of it exists yet
    // Modes 1, 2 and 3 write to the temp folder, the working folder and the given folder; mode 0
    // writes nothing.
    LoadDataFiles({Stored("one.txt", "1", 1), Stored("two.txt", "2", 2), third, Stored("zero.txt", "0", 0)});
    ExportAllDataFiles();

    EXPECT_EQ(ReadText(fs::path(TempDir()) / "one.txt"), "1");
    EXPECT_EQ(ReadText(root / "work" / "two.txt"), "2");
    EXPECT_EQ(ReadText(root / "made" / "on" / "demand" / "three.txt"), "3");
    EXPECT_FALSE(fs::exists(root / "work" / "zero.txt"));
    // Free after export is the default: the contents are gone, mode 0 keeps its own.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(GetDataFile(i)->has_data) << i;
    EXPECT_TRUE(GetDataFile(3)->has_data);
    EXPECT_EQ(GetDataFile(3)->contents.Size(), 1u);

    // Remove reports true for all four files, including the mode 0 file, which was never written.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(RemoveDataFile(*GetDataFile(i))) << i;
    EXPECT_FALSE(fs::exists(fs::path(TempDir()) / "one.txt"));
    EXPECT_FALSE(fs::exists(root / "work" / "two.txt"));
    EXPECT_FALSE(fs::exists(root / "made" / "on" / "demand" / "three.txt"));
    EXPECT_TRUE(fs::is_directory(root / "made" / "on" / "demand"));  // only the file goes
}

TEST_F(DataFileTest, AnExistingFileIsKeptWithoutOverwriteAndNeverRemoved)
{
    // A file made before the run, under the name the game will export.
    std::ofstream(root / "work" / "save.dat") << "the player's";
    LoadDataFiles({Stored("save.dat", "the game's", 2)});
    CDataFile& f = *GetDataFile(0);
    // Without overwrite, the export fails and leaves the existing file as it was.
    EXPECT_FALSE(ExportDataFile(f));
    EXPECT_EQ(ReadText(root / "work" / "save.dat"), "the player's");
    EXPECT_FALSE(f.has_data);  // dropped even though nothing was written

    // The file was there before the run, so the end of the game leaves it.
    EXPECT_FALSE(RemoveDataFile(f));
    EXPECT_EQ(ReadText(root / "work" / "save.dat"), "the player's");

    // With overwrite the game's copy replaces it, but it still was not this run's file.
    RIncludedFile over = Stored("save.dat", "the game's", 2);
    over.overwrite = true;
    // A fresh list, whose entry has not been written yet.
    LoadDataFiles({over});
    EXPECT_TRUE(ExportDataFile(*GetDataFile(0)));
    EXPECT_EQ(ReadText(root / "work" / "save.dat"), "the game's");
    // The file was overwritten but not created by this run, so Remove still leaves it.
    EXPECT_FALSE(RemoveDataFile(*GetDataFile(0)));
    EXPECT_TRUE(fs::exists(root / "work" / "save.dat"));
}

TEST_F(DataFileTest, KeepingTheContentsAllowsWritingAgainSubjectToOverwrite)
{
    RIncludedFile keep = Stored("k.txt", "first", 2);
    keep.free_after_export = false;
    RIncludedFile keepOver = keep;
    keepOver.file_name = "o.txt";
    keepOver.overwrite = true;
    LoadDataFiles({keep, keepOver, Stored("f.txt", "freed", 2)});

    // The first exports all succeed. A second export of kept contents depends on overwrite, and
    // fails once the contents were freed.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(ExportDataFile(*GetDataFile(i))) << i;
    EXPECT_FALSE(ExportDataFile(*GetDataFile(0)));  // exists, no overwrite
    EXPECT_TRUE(ExportDataFile(*GetDataFile(1)));
    EXPECT_FALSE(ExportDataFile(*GetDataFile(2)));  // contents freed after the first export

    fs::remove(root / "work" / "f.txt");
    // With its contents freed, the file is not written again, even after the old copy is gone.
    EXPECT_FALSE(ExportDataFile(*GetDataFile(2)));
    EXPECT_FALSE(fs::exists(root / "work" / "f.txt"));

    // Files this run made stay this run's after they were written again.
    EXPECT_TRUE(RemoveDataFile(*GetDataFile(1)));
    EXPECT_FALSE(fs::exists(root / "work" / "o.txt"));
    // Already gone: nothing was deleted.
    EXPECT_FALSE(RemoveDataFile(*GetDataFile(2)));

    // Discarding drops the contents, so a write under another name fails and creates nothing.
    DiscardDataFile(*GetDataFile(0));
    EXPECT_FALSE(GetDataFile(0)->has_data);
    EXPECT_FALSE(WriteDataFile(*GetDataFile(0), "elsewhere.txt"));
    EXPECT_FALSE(fs::exists(root / "work" / "elsewhere.txt"));
}

TEST_F(DataFileTest, DataNotStoredExportsAnEmptyFileAndOddModesWriteNothing)
{
    RIncludedFile empty = Stored("empty.bin", "ignored", 2);
    // A file that is not stored exports as an empty file. A file with no data exports nothing.
    // Mode 7 fails, still frees the contents, and leaves nothing to remove.
    empty.stored = false;
    RIncludedFile none = Stored("none.bin", "x", 2);
    none.has_data = false;
    RIncludedFile odd = Stored("odd.bin", "x", 7);
    LoadDataFiles({empty, none, odd});

    EXPECT_TRUE(ExportDataFile(*GetDataFile(0)));
    EXPECT_EQ(fs::file_size(root / "work" / "empty.bin"), 0u);
    EXPECT_FALSE(ExportDataFile(*GetDataFile(1)));
    EXPECT_FALSE(fs::exists(root / "work" / "none.bin"));
    EXPECT_FALSE(ExportDataFile(*GetDataFile(2)));
    EXPECT_FALSE(GetDataFile(2)->has_data);  // freed like any other mode
    EXPECT_FALSE(RemoveDataFile(*GetDataFile(2)));

    RIncludedFile stay = Stored("stay.txt", "x", 2);
    // With remove_at_end false, Remove reports true but leaves the file in place.
    stay.remove_at_end = false;
    LoadDataFiles({stay});
    EXPECT_TRUE(ExportDataFile(*GetDataFile(0)));
    EXPECT_TRUE(RemoveDataFile(*GetDataFile(0)));
    EXPECT_TRUE(fs::exists(root / "work" / "stay.txt"));
}

TEST_F(DataFileTest, SecureModeRefusesFolderPartsAndIndicatedFolders)
{
    fs::create_directories(root / "work" / "sub");
    // A backslash path, a slash path and a mode 3 folder. Only the backslash path and the folder
    // are refused at export.
    RIncludedFile inFolder = Stored("sub\\in.txt", "x", 2);
    RIncludedFile slash = Stored("sub/in2.txt", "x", 2);
    RIncludedFile indicated = Stored("ind.txt", "x", 3);
    indicated.folder = (root / "indicated").string();
    LoadDataFiles({inFolder, slash, indicated, Stored("plain.txt", "x", 2)});

    // Exported before secure mode came on, so the refusal at the end is visible.
    ASSERT_TRUE(ExportDataFile(*GetDataFile(1)));
    g_SecureMode = true;

    struct Case {
        int index;
        std::string error;
    } refusals[] = {
        {0, "In secure mode you cannot export a data file to sub\\in.txt"},
        {2, "In secure mode you cannot export a data file to an indicated directory."},
    };
    for (const Case& c : refusals) {
        ResetErrorState();
        EXPECT_FALSE(ExportDataFile(*GetDataFile(c.index)));
        // A refusal sets g_ErrorState.last to its message.
        EXPECT_EQ(g_ErrorState.last, c.error);
        EXPECT_TRUE(GetDataFile(c.index)->has_data);  // the contents stay
    }
    EXPECT_FALSE(fs::exists(root / "work" / "sub" / "in.txt"));
    EXPECT_FALSE(fs::exists(root / "indicated"));
    EXPECT_TRUE(ExportDataFile(*GetDataFile(3)));

    // Secure mode also refuses to remove the slash-path file exported earlier. The refused folder
    // export has nothing to remove, and the plain file is deleted.
    EXPECT_FALSE(RemoveDataFile(*GetDataFile(1)));
    EXPECT_TRUE(fs::exists(root / "work" / "sub" / "in2.txt"));
    EXPECT_FALSE(RemoveDataFile(*GetDataFile(2)));
    EXPECT_TRUE(RemoveDataFile(*GetDataFile(3)));
    EXPECT_FALSE(fs::exists(root / "work" / "plain.txt"));
}

TEST_F(DataFileTest, FindIsExactAndGetIsBounded)
{
    LoadDataFiles({Stored("Data.txt", "a", 2), Stored("data.txt", "b", 2), Stored("Data.txt", "c", 2)});
    struct Case {
        const char* name;
        int index;
    } cases[] = {{"Data.txt", 0}, {"data.txt", 1}, {"DATA.TXT", -1}, {"", -1}, {"Data", -1}};
    // Matching is case-sensitive and the first of duplicate names wins, so "Data.txt" gives 0, not
    // 2; partial and empty names give -1.
    for (const Case& c : cases) EXPECT_EQ(FindDataFile(c.name), c.index) << c.name;
    EXPECT_EQ(GetDataFile(-1), nullptr);
    EXPECT_EQ(GetDataFile(3), nullptr);
    EXPECT_EQ(GetDataFile(2)->contents.Bytes(), std::vector<uint8_t>{'c'});
    // An empty list replaces the earlier one.
    LoadDataFiles({});
    EXPECT_EQ(FindDataFile("Data.txt"), -1);
    EXPECT_EQ(GetDataFile(0), nullptr);
}

}  // namespace
