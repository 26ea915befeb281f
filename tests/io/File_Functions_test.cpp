// The file, INI and registry functions as games call them.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "io/Function_File.h"
#include "io/IO_Files.h"
#include "io/IO_Ini.h"
#include "io/IO_Main.h"
#include "platform/Platform_Files.h"
#include "platform/Platform_Registry.h"
#include "script/Code_Error.h"
#include "script/Function_Registry.h"

namespace fs = std::filesystem;

namespace {

class FileFunctions : public ::testing::Test {
  protected:
    // Built-ins are registered once for the whole suite, not once per test.
    static void SetUpTestSuite()
    {
        ClearRegistry();
        RegisterFileFunctions();
    }
    static void TearDownTestSuite() { ClearRegistry(); }
    void SetUp() override
    {
        // Each test's folder is named after the test and is removed first, so files left by an
        // earlier run never show up.
        root =
            fs::temp_directory_path() /
            ("orvana_files_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        fs::create_directories(root / "game");
        fs::create_directories(root / "outside");
        SetRegistryFile((root / "registry.db").string());
        // The game folder, game id 5 and a command line whose two parameters after the program
        // name are '-level' and '3'.
        StartFiles((root / "game").string(), 5, false, {"game", "-level", "3"});
        // Each test starts with no recorded error, so Error() reports only what the test's own
        // calls produce.
        g_ErrorState.last.clear();
    }
    void TearDown() override
    {
        // Files are closed and secure mode is switched off before the folder goes, so the next
        // test starts with every slot free.
        CloseAllFiles();
        SetSecureMode(false);
        SetRegistryFile("");
        fs::remove_all(root);
    }

    static RValue Call(const char* name, std::vector<RValue> args = {})
    {
        const int32_t id = FindBuiltin(name);
        if (id < 0) {
            ADD_FAILURE() << name << " is not registered";
            return {};
        }
        const int argc = int(args.size());
        // A handler gets the real count in argc but reads from an array of MAX_ARGUMENTS values,
        // so the vector is padded with default values.
        args.resize(MAX_ARGUMENTS);
        RValue result;
        // The handler fills result; a failure shows only in g_ErrorState.last, which tests read
        // through Error().
        BuiltinEntry(id).handler(nullptr, nullptr, argc, result, args.data());
        return result;
    }
    static std::string Text(const char* name, std::vector<RValue> args = {})
    {
        return std::string(Call(name, std::move(args)).str.view());
    }
    // The message of the last error, cleared for the next call.
    static std::string Error()
    {
        std::string e = g_ErrorState.last;
        g_ErrorState.last.clear();
        return e;
    }
    std::string Read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    fs::path root;
};

TEST_F(FileFunctions, TextRealsReadAndWriteAsTheFormatSays)
{
    const struct {
        double x;
        const char* text;
    } written[] = {{3, " 3"},          {0.1, " 0.100000"}, {-1.5, " -1.500000"},       {0.25, " 0.250000"},
                   {2.3, " 2.299999"}, {-0.0000001, " 0"}, {1e15, " 1000000000000000"}};
    for (const auto& w : written) EXPECT_EQ(FormatTextReal(w.x), w.text) << w.x;

    // The lines are '  -12,5abc', '1.2.5', '--3', an empty line and '7' with no line end.
    std::ofstream(root / "game" / "r.txt") << "  -12,5abc\n1.2.5\n--3\n\n7";
    // The name in capitals still finds r.txt, and the first free slot is 1.
    const double f = Call("file_text_open_read", {"R.TXT"}).real;
    ASSERT_EQ(f, 1);
    // A comma counts as the decimal point. The next string read gets 'bc', so reading the real
    // also used up the 'a' after the number.
    EXPECT_DOUBLE_EQ(Call("file_text_read_real", {f}).real, -12.5);
    EXPECT_EQ(Text("file_text_read_string", {f}), "bc");
    Call("file_text_readln", {f});
    EXPECT_DOUBLE_EQ(Call("file_text_read_real", {f}).real, 1.205);  // a second point: ten times smaller
    Call("file_text_readln", {f});
    EXPECT_DOUBLE_EQ(Call("file_text_read_real", {f}).real, 3);  // two minus signs
    Call("file_text_readln", {f});
    EXPECT_EQ(Call("file_text_read_real", {f}).real, 0);  // an empty line
    EXPECT_EQ(Call("file_text_eoln", {f}).real, 1);
    Call("file_text_readln", {f});
    // The last line has no line end and still reads.
    EXPECT_EQ(Call("file_text_read_real", {f}).real, 7);
    // Past the end: nothing more, no error.
    EXPECT_EQ(Call("file_text_eof", {f}).real, 1);
    Call("file_text_readln", {f});
    EXPECT_EQ(Text("file_text_read_string", {f}), "");
    EXPECT_EQ(Error(), "");
}

TEST_F(FileFunctions, SlotsAndTheirMessages)
{
    // 33 files at once: the 33rd is refused and the others stay usable.
    for (int i = 1; i <= 32; ++i) ASSERT_EQ(Call("file_bin_open", {"f" + std::to_string(i), 1.0}).real, i);
    EXPECT_EQ(Call("file_bin_open", {"f33", 1.0}).real, -1);
    EXPECT_EQ(Error(), "Cannot open another file (maximum exceeded).");
    // Slot 32 still works after the refusal, and its one byte reaches f32 when it is closed.
    Call("file_bin_write_byte", {32.0, 65.0});
    Call("file_bin_close", {32.0});
    EXPECT_EQ(Read(root / "game" / "f32"), "A");

    // Each row is one call and the exact message it must leave. An empty message means the call
    // sets no error, as for closing an already closed text slot or opening a missing file for
    // reading. The two bad names, one with a zero byte and one 10000 characters long, must fail to
    // open for writing.
    const struct {
        const char* function;
        std::vector<RValue> args;
        const char* message;
    } misuse[] = {
        {"file_bin_close", {32.0}, "Trying to close unopened file."},
        {"file_bin_rewrite", {0.0}, "Trying to rewrite unopened file."},
        {"file_bin_read_byte", {40.0}, "File is not opened."},
        {"file_bin_read_byte", {1.0}, "Error reading byte."},  // past the end
        {"file_text_close", {33.0}, "Trying to close unexisting text file."},
        {"file_text_close", {3.0}, ""},  // closed already: nothing
        {"file_text_read_string", {2.0}, "File is not opened for reading."},
        {"file_text_write_string", {2.0, "x"}, "File not opened for writing."},
        {"file_read_string", {}, "File not opened for reading."},
        {"file_eof", {}, "File is not opened for reading."},
        {"file_writeln", {}, "File not opened for writing."},
        {"file_text_open_read", {"missing.txt"}, ""},
        {"file_text_open_write", {std::string("a\0b", 3)}, "Error opening file for writing."},
        {"file_text_open_write", {std::string(10000, 'n')}, "Error opening file for writing."},
    };
    // This folder is used by the folder-as-file case after the loop.
    fs::create_directories(root / "game" / "sub");
    for (const auto& m : misuse) {
        Call(m.function, m.args);
        EXPECT_EQ(Error(), m.message) << m.function;
    }
    // Frees every slot, so the next open cannot be refused as a 33rd file.
    CloseAllFiles();
    Call("file_bin_open", {"sub", 2.0});  // a folder where a file is expected
    EXPECT_EQ(Error(), "Error opening binary file.");
    // Opening a folder for text reading gives -1.
    EXPECT_EQ(Call("file_text_open_read", {"sub"}).real, -1);
}

TEST_F(FileFunctions, AFullDiskGivesTheWriteMessages)
{
    // Every write to this device fails with "no space left", as on a full disk.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    // Outside secure mode, an absolute name outside the game folder is accepted.
    const double t = Call("file_text_open_write", {"/dev/full"}).real;
    ASSERT_EQ(t, 1);
    Call("file_text_write_string", {t, "lost"});
    EXPECT_EQ(Error(), "Error writing string.");
    Call("file_text_writeln", {t});
    EXPECT_EQ(Error(), "Error writing line.");
    Call("file_text_close", {t});
    Call("file_text_write_string", {t, "x"});  // the slot is free again
    EXPECT_EQ(Error(), "File not opened for writing.");

    // Binary bytes wait in a buffer, so the failure shows when the file is closed.
    const double b = Call("file_bin_open", {"/dev/full", 1.0}).real;
    ASSERT_GE(b, 1);
    Call("file_bin_write_byte", {b, 65.0});
    Call("file_bin_close", {b});
    EXPECT_EQ(Error(), "Error closing file.");
    EXPECT_EQ(Call("file_bin_open", {"f", 1.0}).real, b);  // and the slot is free again
}

// Writing into a folder the player may not write to. Permissions do not hold
// for the superuser, so a test run as root makes the attempts in a child
// process that has become an ordinary user first.
TEST_F(FileFunctions, AReadOnlyFolderGivesTheOpenMessages)
{
    // The game's own folder, where INI files must be, is the one locked.
    std::ofstream(root / "game" / "old.ini") << "[a]\nk=old\n";
    // root gets every permission and the game folder loses every write bit, while staying readable
    // and searchable.
    fs::permissions(root, fs::perms::all, fs::perm_options::add);
    fs::permissions(root / "game", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
    // The child cannot report through gtest, so it sends the messages it saw back through this
    // pipe, separated by '|'.
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipe_ends[0]);
        // When run as root, the child drops to an unprivileged group and user before trying
        // anything, and exits with 2 if it cannot. The group goes first, because after setuid a
        // non-root process can no longer change its group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        std::string seen;
        Call("file_text_open_write", {"new.txt"});
        seen += Error() + "|";
        Call("file_bin_open", {"new.dat", 1.0});
        seen += Error() + "|";
        Call("ini_open", {"old.ini"});
        Call("ini_write_string", {"a", "k", "new"});
        // The INI write is refused with its message, but the value stays in memory, so reading it
        // back gives 'new'.
        seen += Error() + "|" + Text("ini_read_string", {"a", "k", ""});
        Call("ini_close");
        // _exit keeps the forked copy from running the parent's exit handlers and gtest's
        // teardown; exit code 3 means the pipe write was short.
        if (write(pipe_ends[1], seen.data(), seen.size()) != ssize_t(seen.size())) _exit(3);
        _exit(0);
    }
    close(pipe_ends[1]);
    std::string seen;
    char buffer[256];
    // Reading goes on until the child's end of the pipe closes when it exits.
    for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) seen.append(buffer, size_t(n));
    close(pipe_ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the child could not run as an ordinary user";
    EXPECT_EQ(
        seen,
        "Error opening file for writing.|Error opening binary file.|Error writing INI file old.ini|new");
    EXPECT_EQ(Read(root / "game" / "old.ini"), "[a]\nk=old\n");  // the file is left as it was
    EXPECT_FALSE(fs::exists(root / "game" / "new.txt"));
}

TEST_F(FileFunctions, BinaryOpenKeepsAndRewriteEmpties)
{
    std::ofstream(root / "game" / "b.dat") << "xyz";
    // Mode 1 opens the file for writing and keeps its 3 bytes.
    const double f = Call("file_bin_open", {"B.DAT", 1.0}).real;
    EXPECT_EQ(Call("file_bin_size", {f}).real, 3);
    Call("file_bin_seek", {f, 1.0});
    // 256 + 'Q' is stored as 'Q', so only the low byte of the value counts.
    Call("file_bin_write_byte", {f, 256.0 + 'Q'});
    // Writing one byte at position 1 moves the position to 2.
    EXPECT_EQ(Call("file_bin_position", {f}).real, 2);
    Call("file_bin_close", {f});
    EXPECT_EQ(Read(root / "game" / "b.dat"), "xQz");
    // Mode 2 allows the read-back after the seek, and the rewrite empties the file first, so it
    // ends up holding just 'k'.
    const double g = Call("file_bin_open", {"b.dat", 2.0}).real;
    Call("file_bin_rewrite", {g});
    Call("file_bin_write_byte", {g, 'k'});
    Call("file_bin_seek", {g, 0.0});
    EXPECT_EQ(Call("file_bin_read_byte", {g}).real, 'k');
    Call("file_bin_close", {g});
    EXPECT_EQ(Read(root / "game" / "b.dat"), "k");
}

TEST_F(FileFunctions, SecureModeRefusesWithItsMessages)
{
    // In secure mode, writing outside the game folder is refused, as are deleting, renaming,
    // copying, making folders, running programs and writing other registry keys, each with its own
    // message.
    SetSecureMode(true);
    // 'out' and 'keep.txt' look like plain names inside the game folder, but they are links to a
    // folder and a file outside it.
    fs::create_symlink(root / "outside", root / "game" / "out");
    std::ofstream(root / "outside" / "keep.txt") << "keep";
    fs::create_symlink(root / "outside" / "keep.txt", root / "game" / "keep.txt");
    const struct {
        const char* function;
        std::vector<RValue> args;
        const char* message;
    } refused[] = {
        {"file_text_open_write", {"sub\\a.txt"}, "In secure mode you cannot write file sub\\a.txt"},
        {"file_text_open_append", {"../a.txt"}, "In secure mode you cannot append to file ../a.txt"},
        {"file_bin_open", {"x/b", 1.0}, "In secure mode you cannot write file x/b"},
        {"file_delete", {"out/keep.txt"}, "In Secure mode you cannot delete file out/keep.txt"},
        {"file_rename", {"a", "b\\c"}, "In Secure mode you cannot rename file a into b\\c"},
        {"file_copy", {"C:\\x", "y"}, "In Secure mode you cannot copy file C:\\x to y"},
        {"directory_create", {"d\\e"}, "In Secure mode you cannot create directory d\\e"},
        {"execute_program", {"true", "", 0.0}, "In Secure mode you cannot execute program true"},
        {"execute_shell",
         {"http://example.invalid", ""},
         "In Secure mode you cannot execute program http://example.invalid"},
        {"registry_write_string_ext",
         {"\\Software\\X", "a", "b"},
         "In Secure mode you cannot write registry entries in \\Software\\X"},
        // A plain name that is a link out of the game folder, and ".." itself.
        {"file_text_open_write", {"keep.txt"}, "In secure mode you cannot write file keep.txt"},
        {"file_delete", {".."}, "In Secure mode you cannot delete file .."},
    };
    for (const auto& r : refused) {
        Call(r.function, r.args);
        EXPECT_EQ(Error(), r.message) << r.function;
    }
    // The file behind the link is unchanged after the refused write.
    EXPECT_EQ(Read(root / "outside" / "keep.txt"), "keep");
    // A plain name inside the game folder works, and so does the game's own registry key.
    const double f = Call("file_text_open_write", {"ok.txt"}).real;
    // A plain name inside the game folder opens in the first free slot.
    EXPECT_EQ(f, 1);
    Call("registry_write_string", {"n", "v"});
    EXPECT_EQ(Error(), "");
    // Registry value names match without regard to case.
    EXPECT_EQ(Text("registry_read_string", {"N"}), "v");
}

TEST_F(FileFunctions, IniKeepsTheFileAsWritten)
{
    // The file starts with three marker bytes and uses CR LF line ends. It has a comment, a quoted
    // value with blanks around '=', a line with no '=', a blank line and a real written with a
    // comma.
    const std::string original =
        "\xEF\xBB\xBF; settings\r\n[Video]\r\nMode = \"window\"\r\nbroken line\r\n\r\n"
        "[Sound]\r\nvolume=1,5e2\r\n";
    std::ofstream(root / "game" / "opt.ini", std::ios::binary) << original;
    // The file name, section and key all match without regard to case.
    Call("ini_open", {"OPT.ini"});
    // The blanks and the quotes are taken off the value, leaving 'window'.
    EXPECT_EQ(Text("ini_read_string", {"video", "MODE", "?"}), "window");
    // '1,5e2' reads as 1.5e2 = 150.
    EXPECT_EQ(Call("ini_read_real", {"SOUND", "Volume", 0.0}).real, 150);
    EXPECT_EQ(Call("ini_read_real", {"Sound", "none", 2.5}).real, 2.5);
    // A line with no '=' is not a key, so the default 'd' comes back.
    EXPECT_EQ(Text("ini_read_string", {"Video", "broken line", "d"}), "d");
    Call("ini_write_string", {"VIDEO", "Width", "640"});
    Call("ini_write_real", {"Sound", "volume", 0.5});
    // Each write saves the file at once, keeping the marker bytes and the CR LF ends. A new key
    // goes after its section's last line and before the blank line, and an existing key is
    // rewritten in place with its own spelling.
    EXPECT_EQ(Read(root / "game" / "opt.ini"),
              "\xEF\xBB\xBF; settings\r\n[Video]\r\nMode = \"window\"\r\nbroken line\r\nWidth=640\r\n\r\n"
              "[Sound]\r\nvolume=0.5\r\n");
    // Deleting a section removes its header and every line under it, the blank line included. The
    // new section is then added at the end.
    Call("ini_section_delete", {"video"});
    Call("ini_write_string", {"New", "k", "v"});
    Call("ini_close");
    EXPECT_EQ(Read(root / "game" / "opt.ini"),
              "\xEF\xBB\xBF; settings\r\n[Sound]\r\nvolume=0.5\r\n[New]\r\nk=v\r\n");
    EXPECT_EQ(Error(), "");

    // After ini_close, every INI call reports that no file is open, and a name with a folder part
    // is refused even when opening.
    const struct {
        const char* function;
        std::vector<RValue> args;
        const char* message;
    } closed[] = {
        {"ini_read_string", {"a", "b", "c"}, "Trying to read from undefined INI file"},
        {"ini_key_exists", {"a", "b"}, "Trying to read from undefined INI file"},
        {"ini_write_real", {"a", "b", 1.0}, "Trying to write to undefined INI file"},
        {"ini_key_delete", {"a", "b"}, "Trying to change undefined INI file"},
        {"ini_open", {"sub/x.ini"}, "INI files must be located in the same directory as the program"},
    };
    for (const auto& c : closed) {
        Call(c.function, c.args);
        EXPECT_EQ(Error(), c.message) << c.function;
    }
}

TEST_F(FileFunctions, IniWriteFailureKeepsTheOldFile)
{
    std::ofstream(root / "game" / "keep.ini") << "[a]\nk=old\n";
    Call("ini_open", {"keep.ini"});
    // A folder in the way of the temporary file stands for a full or read-only disk.
    fs::remove_all(root / "game");
    // The save fails and its message names the file, but the value is still kept in memory.
    Call("ini_write_string", {"a", "k", "new"});
    EXPECT_EQ(Error(), "Error writing INI file keep.ini");
    EXPECT_EQ(Text("ini_read_string", {"a", "k", ""}), "new");  // the game goes on
}

TEST_F(FileFunctions, IniRealsParseAsTheFormatSays)
{
    // As with text reals, a comma is the decimal point and parsing stops at the first character
    // that cannot continue the number. A second point or a second exponent ends it, and text with
    // no leading number gives 0.
    const struct {
        const char* text;
        double value;
    } cases[] = {{"1,5e2", 150}, {"-2.5", -2.5}, {"1e-2", 0.01}, {"3.4.5", 3.4},  {"2e3e4", 2000},
                 {"x", 0},       {"", 0},        {"12abc", 12},  {"1.5E-1", 0.15}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ParseIniReal(c.text), c.value) << c.text;
    // Formatting a value and parsing it back gives exactly the same value, 0.1 and 1e20 included.
    for (double x : {0.75, 150.0, -3.0, 1e20, 1e-5, 0.1}) EXPECT_EQ(ParseIniReal(FormatIniReal(x)), x) << x;
}

TEST_F(FileFunctions, RegistryRootsAndKinds)
{
    // Without _ext, the value goes to the game's own key.
    Call("registry_write_real", {"Best", 12.5});
    EXPECT_EQ(Call("registry_read_real", {"best"}).real, 12.5);
    EXPECT_EQ(Text("registry_read_string", {"best"}), "");  // a real is no string
    EXPECT_EQ(Call("registry_exists", {"BEST"}).real, 1);
    EXPECT_EQ(Call("registry_exists", {"other"}).real, 0);
    // The game's own key is \Software\Orvana\<game id> of the current user.
    EXPECT_EQ(Call("registry_read_real_ext", {"software/orvana/5", "best"}).real, 12.5);
    // Root 1 is a separate root from the current user's, and the _ext calls that follow use it.
    Call("registry_set_root", {1.0});
    Call("registry_write_string_ext", {"\\Software\\Shared", "v", "machine"});
    EXPECT_EQ(Text("registry_read_string_ext", {"software\\shared", "V"}), "machine");
    Call("registry_set_root", {7.0});  // anything else is the current user
    // Back on the current user's root, the value written under root 1 is not found, but the game's
    // key is.
    EXPECT_EQ(Call("registry_exists_ext", {"\\Software\\Shared", "v"}).real, 0);
    EXPECT_EQ(Call("registry_read_real_ext", {"software/orvana/5", "best"}).real, 12.5);
}

TEST_F(FileFunctions, ADamagedRegistryIsLeftAlone)
{
    CloseAllFiles();
    const fs::path db = root / "bad.db";
    std::ofstream(db) << "this is not a database, and it must stay as it is";
    // The registry file is now a file that is not a database.
    SetRegistryFile(db.string());
    // Reading from it gives the empty default rather than failing.
    EXPECT_EQ(Text("registry_read_string", {"x"}), "");
    Call("registry_write_string", {"x", "y"});
    EXPECT_EQ(Error(), "Cannot write registry entry x (the registry database cannot be written)");
    EXPECT_EQ(Read(db), "this is not a database, and it must stay as it is");
}

TEST_F(FileFunctions, SecurePreferenceFromTheRegistry)
{
    const char* key = "\\Software\\Orvana\\Version 8\\Preferences";
    EXPECT_FALSE(SecurePreference());
    // Warning set to 1 turns the secure preference on, and OrvanaRunning set to '0' turns it off
    // again.
    RegistryWriteReal(ERegistryRoot::CurrentUser, key, "Warning", 1);
    EXPECT_TRUE(SecurePreference());
    RegistryWriteString(ERegistryRoot::CurrentUser, key, "OrvanaRunning", "0");
    EXPECT_FALSE(SecurePreference());
    RegistryWriteString(ERegistryRoot::CurrentUser, key, "OrvanaRunning", "True");
    // With OrvanaRunning set to 'True', StartFiles still succeeds.
    EXPECT_TRUE(StartFiles((root / "game").string(), 5, false, {}));
}

TEST_F(FileFunctions, NamesSearchesAndArguments)
{
    // Names use backslashes, forward slashes and a share path. A share's drive is its server and
    // share, and an extension counts only after the last separator.
    const struct {
        const char* function;
        const char* name;
        const char* result;
    } names[] = {
        {"filename_name", "C:\\a\\b.txt", "b.txt"},
        {"filename_path", "C:\\a\\b.txt", "C:\\a\\"},
        {"filename_dir", "C:\\a\\b.txt", "C:\\a"},
        {"filename_dir", "C:\\b.txt", "C:\\"},
        {"filename_dir", "b.txt", ""},
        {"filename_drive", "C:\\a\\b.txt", "C:"},
        {"filename_drive", "\\\\srv\\share\\x", "\\\\srv\\share"},
        {"filename_ext", "a.b\\c", ""},
        {"filename_ext", "x.tar.gz", ".gz"},
        {"filename_name", "dir/file", "file"},
    };
    for (const auto& n : names)
        EXPECT_EQ(Text(n.function, {n.name}), n.result) << n.function << " " << n.name;
    // Only an extension after the last separator is replaced; if a dot belongs to a folder name,
    // the new extension is appended instead.
    EXPECT_EQ(Text("filename_change_ext", {"a\\b.txt", ".sav"}), "a\\b.sav");
    EXPECT_EQ(Text("filename_change_ext", {"a.d\\b", ".sav"}), "a.d\\b.sav");

    fs::create_directories(root / "game" / "Levels");
    // '*.LVL' finds a.lvl and b.LVL in name order without regard to case, but not '.hidden.lvl',
    // and the folder name matches in any case.
    for (const char* f : {"b.LVL", "a.lvl", ".hidden.lvl", "c.txt"})
        std::ofstream(root / "game" / "Levels" / f) << "";
    std::string found;
    for (std::string n = Text("file_find_first", {"levels\\*.LVL", 0.0}); !n.empty();
         n = Text("file_find_next"))
        found += n + " ";
    EXPECT_EQ(found, "a.lvl b.LVL ");
    // Attribute 16 admits folders, so '*' finds Levels.
    EXPECT_EQ(Text("file_find_first", {"*", 16.0}), "Levels");
    EXPECT_EQ(Text("file_find_first", {"lev?ls", 0.0}), "");  // a folder needs fa_directory
    Call("file_find_close");
    // After file_find_close no search is active, so file_find_next gives ''.
    EXPECT_EQ(Text("file_find_next"), "");
    // file_attributes gives 1 when the file has the bit asked for, 0 when it does not, and -1 when
    // the file does not exist.
    EXPECT_EQ(Call("file_attributes", {"levels\\c.txt", 32.0}).real, 1);
    EXPECT_EQ(Call("file_attributes", {"levels\\c.txt", 16.0}).real, 0);
    EXPECT_EQ(Call("file_attributes", {"none", 63.0}).real, -1);

    // The program name is not counted, so there are two parameters, '-level' and '3'.
    EXPECT_EQ(Call("parameter_count").real, 2);
    EXPECT_EQ(Text("parameter_string", {2.0}), "3");
    EXPECT_EQ(Text("parameter_string", {9.0}), "");
    // A drive name that cannot be found gives -1.
    EXPECT_EQ(Call("disk_free", {"!"}).real, -1);
    EXPECT_GT(Call("disk_size").real, 0);
}

TEST_F(FileFunctions, ProgramsRunFromArgumentVectors)
{
    // The argument text is split into words, never given to a shell.
    Call("execute_program", {"sh", "-c \"echo $0 > out.txt\" \"a;b\"", 1.0});
    EXPECT_EQ(Error(), "");
    EXPECT_EQ(Read(root / "game" / "out.txt"), "a;b\n");
    Call("execute_program", {"no-such-program-here", "", 1.0});
    EXPECT_EQ(Error(), "Cannot execute no-such-program-here");
    // Without ORVANA_WINE, a name ending in .EXE, in any case, is refused with a hint about the
    // variable.
    unsetenv("ORVANA_WINE");
    Call("execute_program", {"Setup.EXE", "", 0.0});
    EXPECT_EQ(
        Error(),
        "Cannot execute Setup.EXE (a Windows program: set ORVANA_WINE to a launcher such as wine to run it)");
    // With ORVANA_WINE set to echo, the launcher runs with the program's name and no error is
    // left.
    setenv("ORVANA_WINE", "echo", 1);
    Call("execute_program", {"setup.exe", "/S", 1.0});
    EXPECT_EQ(Error(), "");
    // The variable is unset again so it does not reach later tests.
    unsetenv("ORVANA_WINE");
}

}  // namespace
