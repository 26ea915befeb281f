#include "platform/Platform_Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `folder` whose name equals `name` ignoring case; an exact match
// wins over a case-insensitive one, and among those the first the folder lists.
bool FindEntryIgnoringCase(const std::string& folder, std::string_view name, std::string& found)
{
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
    if (!dir) return false;
    bool any = false;
    while (dirent* e = ::readdir(dir.get())) {
        std::string_view entry = e->d_name;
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
    return ::stat(NativePath(path).c_str(), &st) == 0;
}

}  // namespace

std::string NativePath(std::string_view gamePath)
{
    std::string_view p = gamePath;
    if (p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')))
        p.remove_prefix(2);

    std::string out;
    bool absolute = !p.empty() && IsSeparator(p[0]);
    if (absolute) out = "/";
    size_t i = 0;
    bool resolving = true;  // once a component is missing, nothing below it exists either
    while (i < p.size()) {
        while (i < p.size() && IsSeparator(p[i])) ++i;
        size_t start = i;
        while (i < p.size() && !IsSeparator(p[i])) ++i;
        if (start == i) break;
        std::string_view part = p.substr(start, i - start);
        std::string name(part);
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
    if (native.empty() || native == ".") return cwd;
    return cwd == "/" ? "/" + native : cwd + "/" + native;
}

bool FileExists(std::string_view path)
{
    struct stat st;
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
        if (i < native.size() && native[i] != '/') continue;
        std::string prefix = native.substr(0, i);
        if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeNewFolder(std::string_view path)
{
    std::string native = NativePath(path);
    return !native.empty() && ::mkdir(native.c_str(), 0700) == 0;
}

bool DeleteFile(std::string_view path)
{
    std::string native = NativePath(path);
    struct stat st;
    if (!LExists(native, st) || S_ISDIR(st.st_mode)) return false;
    return ::unlink(native.c_str()) == 0;
}

namespace {

bool RemoveTree(const std::string& folder, const std::string& guard)
{
    std::vector<std::pair<std::string, bool>> entries;  // name, is a real folder
    {
        std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
        if (!dir) return false;
        while (dirent* e = ::readdir(dir.get())) {
            std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            struct stat st;
            if (!LExists(folder + "/" + name, st)) continue;
            entries.emplace_back(name, S_ISDIR(st.st_mode));
        }
    }
    bool filesAllowed = folder.compare(0, guard.size(), guard) == 0;
    for (const auto& [name, isFolder] : entries) {
        std::string child = folder + "/" + name;
        if (isFolder)
            RemoveTree(child, guard);
        else if (filesAllowed)
            ::unlink(child.c_str());
    }
    return ::rmdir(folder.c_str()) == 0;
}

}  // namespace

bool RemoveFolderTree(std::string_view path, std::string_view filesOnlyUnder)
{
    std::string native = NativePath(path);
    struct stat st;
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
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

bool ReadWholeFile(std::string_view path, std::vector<uint8_t>& bytes)
{
    std::string native = NativePath(path);
    std::FILE* f = std::fopen(native.c_str(), "rb");
    if (!f) return false;
    bytes.clear();
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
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
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return ok;
}

int64_t FileSize(std::string_view path)
{
    struct stat st;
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
    int c;
    while ((c = std::fgetc(f)) != EOF && c != '\n' && c != '\r') line += static_cast<char>(c);
    std::fclose(f);
    return true;
}

std::string FolderOf(std::string_view path)
{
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
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

std::string WorkingFolder()
{
    std::unique_ptr<char, void (*)(void*)> cwd(::getcwd(nullptr, 0), std::free);
    return cwd ? std::string(cwd.get()) : std::string(".");
}

std::string SystemTempFolder()
{
#ifdef P_tmpdir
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
