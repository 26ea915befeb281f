/*
 * Maps the game's Windows-style names (drive letters, either separator, names in any case) onto
 * native paths and does the file work on them. NativePath checks each component against the disk
 * and matches case only where the exact name is missing; GamePath adds the game and drive folders,
 * which SetGameFolders sets and GameFolder and DriveFolder otherwise fill in on first use. With
 * secure writes on, GameMayWrite admits only bare names that resolve inside the game folder,
 * through IsInsideFolder's link-following check. Whole-file writes and copies go to a temporary
 * sibling that is synced and then renamed over the target, so a reader sees either the old file or
 * the new one.
 */
#include "platform/Platform_Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    // Only ASCII letters are folded; any other byte, including the bytes of UTF-8 characters, must
    // match exactly.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool LExists(const std::string& path, struct stat& st)
{
    // lstat does not follow links, so a link counts as present even when its target is missing.
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `folder` whose name equals `name` ignoring case; an exact match
// wins over a case-insensitive one, and among those the first the folder lists.
bool FindEntryIgnoringCase(const std::string& folder, std::string_view name, std::string& found)
{
    // The closedir deleter closes the folder on every return; an empty folder name means the
    // working folder.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
    if (!dir) return false;
    bool any = false;
    while (dirent* e = ::readdir(dir.get())) {
        std::string_view entry = e->d_name;
        // An exact match returns at once, so it wins even when a case-only match was listed
        // earlier; otherwise the first case-only match is kept.
        if (entry == name) {
            found = entry;
            return true;
        }
        if (!any && SameIgnoringCase(entry, name)) {
            found = entry;
            any = true;
        }
    }
    return any;
}

bool StatNative(std::string_view path, struct stat& st)
{
    // stat follows links, so the checks built on this describe a link's target.
    return ::stat(NativePath(path).c_str(), &st) == 0;
}

}  // namespace

std::string NativePath(std::string_view gamePath)
{
    std::string_view p = gamePath;
    // A leading drive such as "C:" is dropped, so "C:\Data" becomes the absolute "/Data".
    if (p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')))
        p.remove_prefix(2);

    std::string out;
    bool absolute = !p.empty() && IsSeparator(p[0]);
    if (absolute) out = "/";
    size_t i = 0;
    bool resolving = true;  // once a component is missing, nothing below it exists either
    // Runs of separators of either kind are skipped, so "a\\/b" names the same path as "a/b".
    while (i < p.size()) {
        while (i < p.size() && IsSeparator(p[i])) ++i;
        size_t start = i;
        while (i < p.size() && !IsSeparator(p[i])) ++i;
        // Only separators were left after the last name.
        if (start == i) break;
        std::string_view part = p.substr(start, i - start);
        std::string name(part);
        // "." and ".." are kept as written. When the exact name is missing, the folder built so
        // far is searched without case: "data\SAVE.DAT" with "Data/Save.dat" on disk gives
        // "Data/Save.dat"; a component with no match is kept as given and turns resolving off.
        if (resolving && part != "." && part != "..") {
            struct stat st;
            std::string exact = out + name;
            if (!LExists(exact, st)) {
                std::string found;
                if (FindEntryIgnoringCase(out, part, found))
                    name = found;
                else
                    resolving = false;
            }
        }
        out += name;
        // A '/' is added only when more text follows; trailing ones are trimmed below, which
        // leaves a bare root as "/".
        if (i < p.size()) out += '/';
    }
    // "a\b\" keeps naming the folder a/b; trailing separators carry no meaning here.
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

std::string AbsoluteNativePath(std::string_view gamePath)
{
    std::string native = NativePath(gamePath);
    if (!native.empty() && native[0] == '/') return native;
    std::string cwd = WorkingFolder();
    // An empty or "." result is the working folder itself; the next line avoids a double slash
    // when that folder is the root.
    if (native.empty() || native == ".") return cwd;
    return cwd == "/" ? "/" + native : cwd + "/" + native;
}

bool FileExists(std::string_view path)
{
    struct stat st;
    // Anything that is not a folder counts as a file, devices and sockets included.
    return StatNative(path, st) && !S_ISDIR(st.st_mode);
}

bool FolderExists(std::string_view path)
{
    struct stat st;
    return StatNative(path, st) && S_ISDIR(st.st_mode);
}

bool PathExists(std::string_view path)
{
    struct stat st;
    return StatNative(path, st);
}

bool MakeFolders(std::string_view path)
{
    std::string native = NativePath(path);
    if (native.empty()) return false;
    for (size_t i = 1; i <= native.size(); ++i) {
        // Each prefix ending before a '/', and then the whole path, is made in turn, so "a/b/c"
        // makes "a", "a/b" and "a/b/c"; i starts at 1 so the root of an absolute path is never
        // made.
        if (i < native.size() && native[i] != '/') continue;
        std::string prefix = native.substr(0, i);
        // EEXIST is accepted at every level, even for a file in the way; the final check rejects
        // that case because the whole path must end up a folder.
        if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeNewFolder(std::string_view path)
{
    std::string native = NativePath(path);
    // Unlike MakeFolders, this fails when the folder already exists or its parent is missing, and
    // the new folder is open to its owner only.
    return !native.empty() && ::mkdir(native.c_str(), 0700) == 0;
}

bool DeleteFile(std::string_view path)
{
    std::string native = NativePath(path);
    struct stat st;
    // Through lstat a link is removed itself, never its target; a folder is refused.
    if (!LExists(native, st) || S_ISDIR(st.st_mode)) return false;
    return ::unlink(native.c_str()) == 0;
}

namespace {

bool RemoveTree(const std::string& folder, const std::string& guard)
{
    // Entries are gathered and the folder closed before any recursion, so the listing does not
    // change while it is read and only one folder is open at a time.
    std::vector<std::pair<std::string, bool>> entries;  // name, is a real folder
    {
        std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
        if (!dir) return false;
        while (dirent* e = ::readdir(dir.get())) {
            std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            struct stat st;
            // lstat again: a link to a folder is recorded as a non-folder, so it is unlinked,
            // never descended.
            if (!LExists(folder + "/" + name, st)) continue;
            entries.emplace_back(name, S_ISDIR(st.st_mode));
        }
    }
    // Files are removed only where this folder's path begins with the guard's text; folders are
    // descended everywhere, and one that still holds files fails its rmdir and stays.
    bool filesAllowed = folder.compare(0, guard.size(), guard) == 0;
    for (const auto& [name, isFolder] : entries) {
        std::string child = folder + "/" + name;
        if (isFolder)
            RemoveTree(child, guard);
        else if (filesAllowed)
            ::unlink(child.c_str());
    }
    // The results of the inner calls are not checked; the answer is whether this folder itself is
    // gone.
    return ::rmdir(folder.c_str()) == 0;
}

}  // namespace

bool RemoveFolderTree(std::string_view path, std::string_view filesOnlyUnder)
{
    std::string native = NativePath(path);
    struct stat st;
    // The path must itself be a folder, not a link to one.
    if (native.empty() || !LExists(native, st) || !S_ISDIR(st.st_mode)) return false;
    std::string guard = NativePath(filesOnlyUnder);
    if (guard.empty()) return false;  // an empty guard would allow every file anywhere
    return RemoveTree(native, guard);
}

bool WriteWholeFile(std::string_view path, const uint8_t* data, size_t size)
{
    std::string native = NativePath(path);
    std::FILE* f = std::fopen(native.c_str(), "wb");
    if (!f) return false;
    // A zero size skips fwrite, so data may be null then; opening with "wb" has already emptied
    // the file.
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    // fclose runs even after a failed write, and its result counts because buffered data is
    // written out there.
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

bool ReadWholeFile(std::string_view path, std::vector<uint8_t>& bytes)
{
    std::string native = NativePath(path);
    std::FILE* f = std::fopen(native.c_str(), "rb");
    if (!f) return false;
    // bytes is cleared only after the open succeeds, so a missing file leaves it as it was.
    bytes.clear();
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    // fread returns 0 both at end of file and on error; ferror tells the two apart.
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool ReadFileRange(std::string_view path, uint64_t offset, size_t count, std::vector<uint8_t>& bytes)
{
    std::string native = NativePath(path);
    int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bytes.resize(count);
    size_t got = 0;
    bool ok = true;
    while (got < count) {
        ssize_t n = ::pread(fd, bytes.data() + got, count - got, static_cast<off_t>(offset + got));
        // pread reads at offset + got without moving any file position; EINTR retries, and a 0
        // (end of file) stops early.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    // The result is cut to what was read, so a range past the end gives fewer bytes and still
    // true; only a read error gives false.
    bytes.resize(got);
    return ok;
}

int64_t FileSize(std::string_view path)
{
    struct stat st;
    // -1 for a missing path or a folder.
    if (!StatNative(path, st) || S_ISDIR(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool ReadFirstLine(std::string_view path, std::string& line)
{
    std::string native = NativePath(path);
    struct stat st;
    if (::stat(native.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    std::FILE* f = std::fopen(native.c_str(), "rb");
    if (!f) return false;
    line.clear();
    // Reading stops at the first '\n' or '\r', so a CRLF line comes back without either; an empty
    // file gives true and an empty line.
    int c;
    while ((c = std::fgetc(f)) != EOF && c != '\n' && c != '\r') line += static_cast<char>(c);
    std::fclose(f);
    return true;
}

std::string FolderOf(std::string_view path)
{
    // Either separator counts: "a\b" gives "a", "b" gives ".", and "/b" gives "/".
    size_t cut = path.find_last_of("\\/");
    if (cut == std::string_view::npos) return ".";
    if (cut == 0) return "/";
    return std::string(path.substr(0, cut));
}

std::string FileStem(std::string_view path)
{
    size_t cut = path.find_last_of("\\/");
    std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
    size_t dot = name.rfind('.');
    // Only the last dot is cut and a leading dot is kept: "x/name.tar.gz" gives "name.tar", while
    // ".profile" stays ".profile".
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

std::string WorkingFolder()
{
    // getcwd with a null buffer allocates one, which std::free releases; a failure gives ".".
    std::unique_ptr<char, void (*)(void*)> cwd(::getcwd(nullptr, 0), std::free);
    return cwd ? std::string(cwd.get()) : std::string(".");
}

std::string SystemTempFolder()
{
#ifdef P_tmpdir
    // P_tmpdir is the temporary folder from stdio.h where the platform defines it.
    return P_tmpdir;
#else
    return "/tmp";
#endif
}

bool GetEnvironment(const char* name, std::string& value)
{
    const char* v = std::getenv(name);
    if (!v) return false;
    value = v;
    return true;
}

// ---- Names a game gives -----------------------------------------------------------------

namespace {

std::string g_gameFolder;
std::string g_driveRoot;

bool IsDriveName(std::string_view p)
{
    return p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

std::string DataHome()
{
    std::string base;
    // XDG_DATA_HOME comes first, then HOME's .local/share, and the temporary folder when neither
    // is set and non-empty.
    if (GetEnvironment("XDG_DATA_HOME", base) && !base.empty()) return base;
    if (GetEnvironment("HOME", base) && !base.empty()) return base + "/.local/share";
    return SystemTempFolder();
}

// The real path of a path that exists, following every link; false otherwise.
bool RealPath(const std::string& path, std::string& real)
{
    // realpath with a null buffer allocates its result; it fails for a missing path, a dangling
    // link or a link loop.
    std::unique_ptr<char, void (*)(void*)> r(::realpath(path.c_str(), nullptr), std::free);
    if (!r) return false;
    real = r.get();
    return true;
}

}  // namespace

void SetGameFolders(const std::string& gameFolder, const std::string& driveRoot)
{
    g_gameFolder = gameFolder;
    g_driveRoot = driveRoot;
}

const std::string& GameFolder()
{
    // Set to the working folder on the first call and then kept, so a later change of working
    // folder does not move the game folder.
    if (g_gameFolder.empty()) g_gameFolder = WorkingFolder();
    return g_gameFolder;
}

std::string DefaultDriveRoot(int32_t gameId)
{
    // Each game id gets its own folder under the data home.
    return DataHome() + "/orvana/" + std::to_string(gameId);
}

std::string DriveFolder(char letter)
{
    // With no drive root set, the root of game id 0 is used and kept.
    if (g_driveRoot.empty()) g_driveRoot = DefaultDriveRoot(0);
    // Only ASCII capitals are lowered, so 'C' and 'c' both give ".../drive_c".
    char lower = static_cast<char>(letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a' : letter);
    return g_driveRoot + "/drive_" + lower;
}

std::string GamePath(std::string_view name)
{
    // A NUL byte would cut the native name short at c_str, so such names map to the empty string.
    if (name.find('\0') != std::string_view::npos) return {};
    if (IsDriveName(name)) {
        // The drive itself always exists, as C:\ does on Windows.
        const std::string drive = DriveFolder(name[0]);
        MakeFolders(drive);
        // The rest keeps its leading separator and NativePath sorts out the mix: "D:\saves\a.sav"
        // becomes the drive_d folder plus "/saves/a.sav".
        return NativePath(drive + "/" + std::string(name.substr(2)));
    }
    // A name starting with '/' is taken as a native absolute path.
    if (!name.empty() && name[0] == '/') return NativePath(name);
    // "\x" on Windows is the root of the current drive.
    if (!name.empty() && name[0] == '\\') return GamePath("C:" + std::string(name));
    if (name.empty()) return GameFolder();
    // Anything else, such as "save.dat", is taken relative to the game folder.
    return NativePath(GameFolder() + "/" + std::string(name));
}

namespace {
bool g_secureWrites = false;
}  // namespace

void SetSecureWrites(bool on)
{
    g_secureWrites = on;
}

bool SecureWrites()
{
    return g_secureWrites;
}

bool GameMayWrite(std::string_view name)
{
    // With secure writes off, every name may be written.
    if (!g_secureWrites) return true;
    // Any separator is refused, so only names directly in the game folder pass; ".." has none and
    // is caught by the containment check, as it resolves to the game folder's parent.
    if (name.find_first_of("\\/") != std::string_view::npos) return false;
    const std::string native = GamePath(name);
    return !native.empty() && IsInsideFolder(native, GameFolder());
}

bool IsInsideFolder(const std::string& nativePath, const std::string& folder)
{
    std::string base;
    // The folder must exist and is compared by its fully resolved path.
    if (!RealPath(folder, base)) return false;
    // Walk up to the deepest part that exists, resolve it, then add the rest
    // by name, ".." included.
    std::string head =
        nativePath.empty() || nativePath[0] != '/' ? WorkingFolder() + "/" + nativePath : nativePath;
    std::vector<std::string> tail;
    std::string real;
    for (;;) {
        struct stat st;
        // The deepest part that exists is resolved with links followed: "/g/new/../x" with only
        // "/g" present stops at "/g" with the tail x, "..", new.
        if (LExists(head, st)) {
            if (!RealPath(head, real)) return false;  // a dangling link, a loop
            break;
        }
        size_t cut = head.find_last_of('/');
        if (cut == std::string::npos) return false;
        tail.push_back(head.substr(cut + 1));
        head = cut == 0 ? "/" : head.substr(0, cut);
    }
    // The tail is applied in path order and by text alone: new, then ".." dropping it, then x,
    // giving "/g/x".
    for (auto it = tail.rbegin(); it != tail.rend(); ++it) {
        if (it->empty() || *it == ".") continue;
        if (*it == "..") {
            size_t cut = real.find_last_of('/');
            real = cut == 0 || cut == std::string::npos ? "/" : real.substr(0, cut);
        } else {
            real += (real == "/" ? "" : "/") + *it;
        }
    }
    if (real == base) return true;
    // The '/' after the base stops a sibling such as "/games/ab" from passing as inside
    // "/games/a"; with the root as base, every absolute path passes.
    std::string prefix = base == "/" ? base : base + "/";
    return real.compare(0, prefix.size(), prefix) == 0;
}

bool RenamePath(const std::string& from, const std::string& to)
{
    struct stat st;
    // A missing source, or (below) a name already in use, gives false before rename is tried.
    if (!LExists(from, st)) return false;
    // link() would refuse a taken name atomically, but it cannot move folders.
    if (LExists(to, st)) return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

namespace {

// A new file beside `path` for writing it atomically; -1 on failure.
int OpenSibling(const std::string& path, std::string& temp)
{
    // mkstemp replaces the six X's in place and creates the file with owner-only access; being
    // beside the target keeps the later rename on one file system.
    temp = path + ".tmp-XXXXXX";
    return ::mkstemp(temp.data());
}

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        // write may take fewer bytes than asked, so the loop moves on by what was taken; EINTR
        // retries and a 0 counts as failure.
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Finishes a temporary file: flushed, given `mode`, renamed over `path`.
bool Commit(int fd, const std::string& temp, const std::string& path, mode_t mode, bool ok)
{
    // ok comes in from the writer, so the descriptor is still closed and the temporary file
    // removed when the write failed; fsync comes before the rename so the new data is on disk
    // before it replaces the old name.
    ok = ok && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

// Where writing `path` lands: the target of a link, and the mode a new file gets.
std::string WriteTarget(const std::string& path, mode_t& mode)
{
    std::string real;
    struct stat st;
    mode = 0666;
    // An existing file keeps its permission bits, and when it is reached through a link the real
    // file is written, so the link stays a link.
    if (::stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
        if (RealPath(path, real)) return real;
    } else {
        // umask can only be read by setting it, so it is set and at once restored; a new file gets
        // 0666 less the mask, such as 0644 under mask 022.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    return path;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    mode_t mode;
    const std::string target = WriteTarget(path, mode);
    // A folder at the target is refused before any temporary file is made.
    if (FolderExists(target)) return false;
    std::string temp;
    int fd = OpenSibling(target, temp);
    if (fd < 0) return false;
    return Commit(fd, temp, target, mode, WriteAll(fd, bytes.data(), bytes.size()));
}

bool CopyFileAtomically(const std::string& from, const std::string& to)
{
    struct stat st;
    // The source must exist and not be a folder; stat follows links, so a linked file is copied by
    // content.
    if (::stat(from.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    mode_t mode;
    const std::string target = WriteTarget(to, mode);
    std::string temp;
    int out = FolderExists(target) ? -1 : OpenSibling(target, temp);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    // The loop ends at end of file, on a read error, or when a write fails; ok records which,
    // through the assignment inside the break test.
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0 || !(ok = WriteAll(out, buffer, static_cast<size_t>(n)))) break;
    }
    ::close(in);
    // The source is already closed; Commit then closes the copy and either renames it into place
    // or removes it.
    return Commit(out, temp, target, mode, ok);
}

int32_t FileAttributeBits(const std::string& nativePath)
{
    struct stat st;
    // -1 for an empty or missing path; stat follows links.
    if (nativePath.empty() || ::stat(nativePath.c_str(), &st) != 0) return -1;
    int32_t bits = 0;
    if (::access(nativePath.c_str(), W_OK) != 0) bits |= 1;
    size_t cut = nativePath.find_last_of('/');
    std::string_view name =
        cut == std::string::npos ? nativePath : std::string_view(nativePath).substr(cut + 1);
    if (name.size() > 1 && name[0] == '.' && name != "..") bits |= 2;
    // The bits are 1 when this process cannot write the path, 2 for a dot name other than "." and
    // "..", then 16 for a folder, 32 for a regular file and 4 for anything else; a writable
    // regular file "/x/.cfg" gives 34.
    if (S_ISDIR(st.st_mode))
        bits |= 16;
    else if (S_ISREG(st.st_mode))
        bits |= 32;
    else
        bits |= 4;
    return bits;
}

bool ListFolder(const std::string& nativePath, std::vector<std::string>& names)
{
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(nativePath.c_str()), ::closedir);
    if (!dir) return false;
    names.clear();
    // Names keep readdir's order, which is not sorted; names is cleared only after the folder
    // opens.
    while (dirent* e = ::readdir(dir.get())) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    return true;
}

bool DiskSpace(const std::string& nativePath, int64_t& freeBytes, int64_t& totalBytes)
{
    std::string p = nativePath.empty() ? "." : nativePath;
    struct statvfs vfs;
    // A missing path is walked up to its nearest existing ancestor, so "/mnt/x/y" reports the file
    // system of "/mnt/x" or "/mnt"; a missing relative name with no '/' fails.
    while (::statvfs(p.c_str(), &vfs) != 0) {
        size_t cut = p.find_last_of('/');
        if (cut == std::string::npos || p == "/") return false;
        p = cut == 0 ? "/" : p.substr(0, cut);
    }
    // f_bavail is the space open to unprivileged users; both counts are in f_frsize units.
    freeBytes = static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
    totalBytes = static_cast<int64_t>(vfs.f_blocks) * static_cast<int64_t>(vfs.f_frsize);
    return true;
}

bool IsExecutableFile(const std::string& nativePath)
{
    // Only a regular file this process may execute counts; stat follows links.
    struct stat st;
    return ::stat(nativePath.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(nativePath.c_str(), X_OK) == 0;
}
