// File management, names written for Windows, disks, the program's arguments
// and environment, and starting other programs.

#include <algorithm>
#include <cctype>

#include "io/Function_File.h"
#include "io/IO_Main.h"
#include "io/Input_Pump.h"
#include "platform/Platform_Files.h"
#include "platform/Platform_Process.h"
#include "script/Code_Error.h"
#include "script/Function_Args.h"
#include "script/Function_Registry.h"

namespace {

void Fail(const std::string& message)
{
    ShowError(message, false);
}

// True and false are returned to scripts as the reals 1 and 0.
void SetBool(RValue& result, bool on)
{
    result.SetReal(on ? 1 : 0);
}

char Lower(char c)
{
    // The char is cast to unsigned char first because std::tolower is undefined for negative
    // values other than EOF.
    return char(std::tolower(static_cast<unsigned char>(c)));
}

// ---- Files and folders ------------------------------------------------------------------

BUILTIN(F_FileExists)
{
    SetBool(result, FileExists(GamePath(ArgText(args[0]))));
}

BUILTIN(F_FileDelete)
{
    const std::string name = ArgText(args[0]), native = GamePath(name);
    if (!MayWrite(name, native)) return Fail("In Secure mode you cannot delete file " + name);
    // The result of DeleteFile is not checked, so a failed delete shows no message.
    DeleteFile(native);
}

BUILTIN(F_FileRename)
{
    const std::string from = ArgText(args[0]), to = ArgText(args[1]);
    const std::string nativeFrom = GamePath(from), nativeTo = GamePath(to);
    if (!MayWrite(from, nativeFrom) || !MayWrite(to, nativeTo))
        return Fail("In Secure mode you cannot rename file " + from + " into " + to);
    // Both names must pass MayWrite; the outcome of the rename itself is not reported.
    RenamePath(nativeFrom, nativeTo);
}

BUILTIN(F_FileCopy)
{
    const std::string from = ArgText(args[0]), to = ArgText(args[1]);
    const std::string nativeFrom = GamePath(from), nativeTo = GamePath(to);
    // Only in secure mode are there checks: the source may not have a folder part and the target
    // must pass MayWrite; outside it any copy is attempted.
    if (SecureMode() && (HasSeparator(from) || !MayWrite(to, nativeTo)))
        return Fail("In Secure mode you cannot copy file " + from + " to " + to);
    CopyFileAtomically(nativeFrom, nativeTo);
}

BUILTIN(F_DirectoryExists)
{
    SetBool(result, FolderExists(GamePath(ArgText(args[0]))));
}

BUILTIN(F_DirectoryCreate)
{
    const std::string name = ArgText(args[0]), native = GamePath(name);
    if (!MayWrite(name, native)) return Fail("In Secure mode you cannot create directory " + name);
    // An empty native path is skipped, so nothing is created when GamePath gives no path.
    if (!native.empty()) MakeFolders(native);
}

// ---- File search ------------------------------------------------------------------------

enum : int32_t { FA_HIDDEN = 2, FA_SYSFILE = 4, FA_DIRECTORY = 16 };

// Holds the matches not yet returned, sorted; NextFound removes them from the front one at a time.
std::vector<std::string> g_found;  // what the search still has to give
// Cleared by file_find_close, after which file_find_next answers "" until file_find_first starts a
// new search.
bool g_searching = false;

// Windows wildcards without regard to case: "*" any run, "?" one character;
// "*.*" matches every name, with or without a point.
bool Matches(std::string_view mask, std::string_view name)
{
    // With "*.*" turned into "*", a name without a point such as "readme" still matches.
    if (mask == "*.*") mask = "*";
    size_t m = 0, n = 0, starM = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || Lower(mask[m]) == Lower(name[n]))) {
            ++m;
            ++n;
        } else if (m < mask.size() && mask[m] == '*') {
            starM = m++;
            starN = n;
        } else if (starM != std::string_view::npos) {
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

std::string NextFound()
{
    if (!g_searching || g_found.empty()) return {};
    std::string name = std::move(g_found.front());
    g_found.erase(g_found.begin());
    return name;
}

BUILTIN(F_FileFindFirst)
{
    const std::string mask = ArgText(args[0]);
    const int32_t attr = ArgInt(args[1]);
    g_found.clear();
    g_searching = true;
    const size_t cut = mask.find_last_of("\\/");
    const std::string folder = cut == std::string::npos ? std::string() : mask.substr(0, cut + 1);
    const std::string pattern = cut == std::string::npos ? mask : mask.substr(cut + 1);
    const std::string nativeFolder = GamePath(folder);
    std::vector<std::string> names;
    // An empty native folder or a failed listing leaves g_found empty, so the first call answers
    // "".
    if (!nativeFolder.empty() && ListFolder(nativeFolder, names)) {
        // Hidden files, system files and folders come only when the mask asks for them.
        for (std::string& name : names) {
            const int32_t bits = FileAttributeBits(nativeFolder + "/" + name);
            // A name is skipped when its attributes cannot be read, or when it has a hidden,
            // system or folder bit that attr lacks: attr 0 drops every folder, while attr 16 lets
            // folders through but still drops hidden ones.
            if (bits < 0 || (bits & (FA_HIDDEN | FA_SYSFILE | FA_DIRECTORY) & ~attr) != 0) continue;
            if (Matches(pattern, name)) g_found.push_back(std::move(name));
        }
        // Sorted without regard to case, so "B.txt" comes after "a.txt".
        std::sort(g_found.begin(), g_found.end(), [](const std::string& a, const std::string& b) {
            return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                [](char x, char y) { return Lower(x) < Lower(y); });
        });
    }
    result.SetString(RString(NextFound()));
}

BUILTIN(F_FileFindNext)
{
    result.SetString(RString(NextFound()));
}

BUILTIN(F_FileFindClose)
{
    g_found.clear();
    g_searching = false;
}

BUILTIN(F_FileAttributes)
{
    const int32_t bits = FileAttributeBits(GamePath(ArgText(args[0])));
    // -1 when the attributes cannot be read; otherwise 1 when any bit asked for in the second
    // argument is set, else 0.
    result.SetReal(bits < 0 ? -1 : ((bits & ArgInt(args[1])) != 0 ? 1 : 0));
}

// ---- Names ------------------------------------------------------------------------------

// The position after the last "\", "/" or ":" (0 when there is none).
size_t NameStart(std::string_view name)
{
    // ":" counts as a separator, so "C:game.ini" has the name "game.ini".
    const size_t cut = name.find_last_of("\\/:");
    return cut == std::string_view::npos ? 0 : cut + 1;
}

// The point that starts the extension, or npos.
size_t ExtensionStart(std::string_view name)
{
    const size_t dot = name.rfind('.');
    // A point before the name's start belongs to a folder: "my.dir/file" has no extension.
    return dot == std::string_view::npos || dot < NameStart(name) ? std::string_view::npos : dot;
}

std::string Drive(std::string_view name)
{
    // A drive letter gives its first two characters, "C:" for "C:\games\a.txt".
    if (name.size() >= 2 && name[1] == ':') return std::string(name.substr(0, 2));
    // "\\server\share" is the drive of a network name.
    if (name.size() >= 2 && (name[0] == '\\' || name[0] == '/') && (name[1] == '\\' || name[1] == '/')) {
        // The drive runs to the separator after the share: "\\srv\share\f.txt" gives
        // "\\srv\share"; without that second separator, end stays npos and the whole name is
        // returned.
        size_t end = name.find_first_of("\\/", 2);
        if (end != std::string_view::npos) end = name.find_first_of("\\/", end + 1);
        return std::string(name.substr(0, end));
    }
    return {};
}

BUILTIN(F_FilenameName)
{
    const std::string n = ArgText(args[0]);
    // A name that ends in a separator gives "".
    result.SetString(RString(n.substr(NameStart(n))));
}

BUILTIN(F_FilenamePath)
{
    const std::string n = ArgText(args[0]);
    // The path keeps its trailing separator, so "C:\games\a.txt" gives "C:\games\".
    result.SetString(RString(n.substr(0, NameStart(n))));
}

// The folder without its trailing separator, except a root such as "C:\".
BUILTIN(F_FilenameDir)
{
    const std::string n = ArgText(args[0]);
    size_t end = NameStart(n);
    // The separator is dropped unless it follows ":" or another separator: "C:\games\a.txt" gives
    // "C:\games", but "C:\a.txt" keeps "C:\". end > 1 keeps n[end - 2] in range.
    if (end > 1 && (n[end - 1] == '\\' || n[end - 1] == '/') && n[end - 2] != ':' && n[end - 2] != '\\' &&
        n[end - 2] != '/')
        --end;
    result.SetString(RString(n.substr(0, end)));
}

BUILTIN(F_FilenameDrive)
{
    result.SetString(RString(Drive(ArgText(args[0]))));
}

BUILTIN(F_FilenameExt)
{
    const std::string n = ArgText(args[0]);
    const size_t dot = ExtensionStart(n);
    // The extension includes its point, ".txt" for "a.txt", and is "" when there is none.
    result.SetString(RString(dot == std::string::npos ? std::string() : n.substr(dot)));
}

BUILTIN(F_FilenameChangeExt)
{
    const std::string n = ArgText(args[0]);
    const size_t dot = ExtensionStart(n);
    // With no extension dot is npos and substr keeps the whole name, so "save" and ".bak" give
    // "save.bak", as "save.txt" does; the new extension must bring its own point.
    result.SetString(RString(n.substr(0, dot) + ArgText(args[1])));
}

// ---- Disks ------------------------------------------------------------------------------

// The folder a drive argument stands for: the game's own folder for none,
// drive C always (its folder may not exist yet), another letter only when
// its folder exists; false for anything else.
bool DriveFolderOf(int argc, const RValue* args, std::string& folder)
{
    // With no argument or an empty one the game's own folder is used.
    const std::string text = argc > 0 ? ArgText(args[0]) : std::string();
    if (text.empty()) {
        folder = GameFolder();
        return true;
    }
    // Only the first character counts, so "d:" and "D" both mean drive D.
    const char letter = char(std::toupper(static_cast<unsigned char>(text[0])));
    if (letter < 'A' || letter > 'Z') return false;
    folder = DriveFolder(letter);
    return letter == 'C' || FolderExists(folder);
}

template <bool Free>
BUILTIN(F_DiskSpace)
{
    // -1 is the answer for a refused drive or a failed query.
    result.SetReal(-1);
    std::string folder;
    int64_t freeBytes = 0, totalBytes = 0;
    if (DriveFolderOf(argc, args, folder) && DiskSpace(folder, freeBytes, totalBytes))
        result.SetReal(double(Free ? freeBytes : totalBytes));
}

// ---- Arguments and environment ----------------------------------------------------------

BUILTIN(F_ParameterCount)
{
    // The program itself is parameter 0 and not counted.
    const size_t n = GameParameters().size();
    // The check for 0 keeps n - 1 from wrapping around the unsigned size.
    result.SetReal(n == 0 ? 0 : double(n - 1));
}

BUILTIN(F_ParameterString)
{
    const int32_t n = ArgInt(args[0]);
    const auto& p = GameParameters();
    // parameter_string(0) gives the program itself; a negative or too large index gives "".
    result.SetString(RString(n >= 0 && size_t(n) < p.size() ? p[size_t(n)] : std::string()));
}

BUILTIN(F_EnvironmentGetVariable)
{
    const std::string name = ArgText(args[0]);
    std::string value;
    // An empty name or one holding a NUL is not looked up, since c_str would cut it short; the
    // answer is then "".
    if (name.find('\0') == std::string::npos && !name.empty()) GetEnvironment(name.c_str(), value);
    result.SetString(RString(value));
}

// ---- Other programs ---------------------------------------------------------------------

bool EndsWithExe(std::string_view name)
{
    // The test ignores case, so "RUN.EXE" counts; Lower leaves the point unchanged.
    return name.size() >= 4 && Lower(name[name.size() - 4]) == '.' && Lower(name[name.size() - 3]) == 'e' &&
           Lower(name[name.size() - 2]) == 'x' && Lower(name[name.size() - 1]) == 'e';
}

// Starts `program` with `arguments` split as a Windows command line would be.
// A name with a folder part, or one that exists in the game folder, is the
// game's file; any other name is looked up on PATH. A Windows program runs
// only through the launcher named by ORVANA_WINE.
bool Start(const std::string& program, const std::string& arguments, bool wait, std::string& problem)
{
    std::string target = program;
    const std::string local = GamePath(program);
    // Any other name is passed on unchanged, for the lookup the comment above describes.
    if (HasSeparator(program) || FileExists(local)) target = local;
    std::vector<std::string> words = SplitCommandLine(arguments);
    if (EndsWithExe(program)) {
        std::string launcher;
        if (!GetEnvironment("ORVANA_WINE", launcher) || launcher.empty()) {
            // The caller appends problem to its "Cannot execute" message.
            problem = " (a Windows program: set ORVANA_WINE to a launcher such as wine to run it)";
            return false;
        }
        // The launcher becomes the program to run, with the Windows program's path as its first
        // argument, ahead of the split arguments.
        words.insert(words.begin(), target);
        target = launcher;
    }
    // RunProgram is handed the game folder, the wait flag and a callback that calls
    // ProcessMessages.
    return RunProgram(target, words, GameFolder(), wait, [] { ProcessMessages(); });
}

BUILTIN(F_ExecuteProgram)
{
    const std::string program = ArgText(args[0]);
    // Secure mode refuses every program start before any name is looked at.
    if (SecureMode()) return Fail("In Secure mode you cannot execute program " + program);
    std::string problem;
    // The third argument is the wait flag passed on to Start.
    if (!Start(program, ArgText(args[1]), ArgFlag(args[2]), problem))
        Fail("Cannot execute " + program + problem);
}

bool IsAddress(std::string_view text)
{
    // "://" anywhere, or "mailto:" at the start (rfind from position 0 is a prefix test), makes
    // the text an address.
    return text.find("://") != std::string_view::npos || text.rfind("mailto:", 0) == 0;
}

// Programs are started as execute_program does; documents, folders and
// addresses go to the desktop's opener.
BUILTIN(F_ExecuteShell)
{
    const std::string program = ArgText(args[0]);
    if (SecureMode()) return Fail("In Secure mode you cannot execute program " + program);
    std::string problem;
    bool ok;
    if (IsAddress(program)) {
        ok = OpenWithShell(program, GameFolder());
    } else {
        const std::string native = GamePath(program);
        // A name ending in .exe or an executable game file is started without waiting, with the
        // second argument as its arguments.
        if (EndsWithExe(program) || IsExecutableFile(native))
            ok = Start(program, ArgText(args[1]), false, problem);
        else
            ok = PathExists(native) && OpenWithShell(native, GameFolder());
    }
    if (!ok) Fail("Cannot execute " + program + problem);
}

// disk_free and disk_size have -1 as their count and read argc themselves, taking an optional
// drive.
const RFunctionEntry kFileSystemFunctions[] = {
    {"file_exists", F_FileExists, 1},
    {"file_delete", F_FileDelete, 1},
    {"file_rename", F_FileRename, 2},
    {"file_copy", F_FileCopy, 2},
    {"directory_exists", F_DirectoryExists, 1},
    {"directory_create", F_DirectoryCreate, 1},
    {"file_find_first", F_FileFindFirst, 2},
    {"file_find_next", F_FileFindNext, 0},
    {"file_find_close", F_FileFindClose, 0},
    {"file_attributes", F_FileAttributes, 2},
    {"filename_name", F_FilenameName, 1},
    {"filename_path", F_FilenamePath, 1},
    {"filename_dir", F_FilenameDir, 1},
    {"filename_drive", F_FilenameDrive, 1},
    {"filename_ext", F_FilenameExt, 1},
    {"filename_change_ext", F_FilenameChangeExt, 2},
    {"disk_free", F_DiskSpace<true>, -1},
    {"disk_size", F_DiskSpace<false>, -1},
    {"parameter_count", F_ParameterCount, 0},
    {"parameter_string", F_ParameterString, 1},
    {"environment_get_variable", F_EnvironmentGetVariable, 1},
    {"execute_program", F_ExecuteProgram, 3},
    {"execute_shell", F_ExecuteShell, 2},
};

}  // namespace

void RegisterFileSystemFunctions()
{
    RegisterFamily(kFileSystemFunctions);
}
