/*
 * Watches a file or a folder tree with inotify, and runs one child program. CFileWatch::Start
 * opens a non-blocking inotify descriptor, and AddFolder watches the root and, for a folder, every
 * subfolder, recording each watch descriptor with its relative path in m_folders. ReadEvents maps
 * events back to relative paths, and Wait groups them into bursts. CChildProgram keeps one forked
 * child in m_pid, which Stop, Ended and Wait reset to -1 once the child is collected.
 */
#include "platform/Platform_Watch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kFileEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CREATE;

bool EndsWith(const std::string& s, const char* tail)
{
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

bool IsScratchFileName(const std::string& name)
{
    // Hidden names, editor backups ending in ~ and the listed temporary suffixes are ignored both
    // when scanning a folder and when events arrive.
    if (name.empty() || name[0] == '.' || name.back() == '~') return true;
    if (name.front() == '#' && name.back() == '#') return true;  // an editor's auto-save
    if (name == "4913") return true;                             // an editor's probe of the folder
    for (const char* tail : {".swp", ".swx", ".tmp", ".part", ".bak"})
        if (EndsWith(name, tail)) return true;
    return false;
}

CFileWatch::~CFileWatch()
{
    if (m_fd >= 0) ::close(m_fd);
}

bool CFileWatch::Start(const std::string& path, std::string& error)
{
    std::error_code ec;
    const bool folder = fs::is_directory(path, ec);
    if (!folder && !fs::exists(path, ec)) {
        error = "'" + path + "' does not exist";
        return false;
    }
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) {
        error = std::string("cannot watch files: ") + std::strerror(errno);
        return false;
    }
    if (folder) {
        m_root = path;
        AddFolder("");
    } else {
        // A saved file is often a new file renamed over the old one: watch its folder.
        const fs::path p(path);
        // For a single file, m_only names it and only its folder is watched; a bare name means the
        // current folder.
        m_root = p.has_parent_path() ? p.parent_path().string() : ".";
        m_only = p.filename().string();
        AddFolder("");
    }
    if (m_folders.empty()) {
        error = "cannot watch '" + path + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

void CFileWatch::AddFolder(const std::string& relative, std::vector<std::string>* found)
{
    const std::string full = relative.empty() ? m_root : m_root + "/" + relative;
    // IN_ONLYDIR makes the watch fail on anything but a folder. A failed watch is skipped without
    // an error, and Start notices only when no watch at all was added.
    const int wd = inotify_add_watch(m_fd, full.c_str(), kFileEvents | IN_ONLYDIR);
    if (wd < 0) return;
    m_folders.emplace_back(wd, relative);
    if (!m_only.empty()) return;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(full, ec)) {
        const std::string name = e.path().filename().string();
        if (IsScratchFileName(name)) continue;
        const std::string path = relative.empty() ? name : relative + "/" + name;
        // Subfolders recurse; files are collected only when found is given.
        if (e.is_directory(ec))
            AddFolder(path, found);
        else if (found)
            found->push_back(path);
    }
}

void CFileWatch::ReadEvents(std::vector<std::string>& changed)
{
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        // The descriptor is non-blocking, so read returns -1 once the queue is empty, which ends
        // the loop.
        if (n <= 0) return;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            const std::string name = e->len ? e->name : "";
            // Events without a name concern a watched folder itself and are skipped.
            if (name.empty() || IsScratchFileName(name)) continue;
            if (!m_only.empty() && name != m_only) continue;
            std::string folder;
            // The event's watch descriptor is looked up in m_folders to find its folder; the
            // root's relative path is empty.
            for (const auto& [wd, relative] : m_folders)
                if (wd == e->wd) folder = relative;
            const std::string path = folder.empty() ? name : folder + "/" + name;
            if (e->mask & IN_ISDIR) {
                // A new folder is watched; the files already put in it are changes, an
                // empty folder is none.
                if (e->mask & (IN_CREATE | IN_MOVED_TO)) AddFolder(path, &changed);
                continue;
            }
            // A new empty file is no change yet: its writing ends with IN_CLOSE_WRITE.
            if (e->mask == IN_CREATE) continue;
            // Anything else, such as a finished write, a move in or out, or a deletion, counts as
            // a change. The same file may appear more than once in a burst.
            changed.push_back(path);
        }
    }
}

std::vector<std::string> CFileWatch::Wait(int timeout_ms, int quiet_ms)
{
    std::vector<std::string> changed;
    if (m_fd < 0) return changed;
    pollfd p{m_fd, POLLIN, 0};
    const int64_t deadline = NowMs() + timeout_ms;
    while (changed.empty()) {
        const int64_t left = deadline - NowMs();
        // If every event read was filtered out, changed stays empty and the wait resumes with the
        // time left until the deadline.
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return changed;
        ReadEvents(changed);
    }
    // The burst goes on while events keep coming within the quiet time.
    while (::poll(&p, 1, quiet_ms) > 0) ReadEvents(changed);
    return changed;
}

bool CChildProgram::Start(const std::string& program, const std::vector<std::string>& arguments,
                          std::string& error, bool quiet)
{
    // Any earlier child is stopped first, so one object runs at most one child.
    Stop();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        error = std::string("cannot start the game: ") + std::strerror(errno);
        return false;
    }
    if (pid == 0) {
        // The game goes with the watcher, whatever ends the watcher.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent ended before prctl ran, no death signal would come, so the child quits at
        // once.
        if (::getppid() != parent) ::_exit(1);
        if (quiet) {
            // Only standard output goes to /dev/null; standard error still shows.
            const int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0) ::dup2(null, STDOUT_FILENO);
        }
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    m_pid = pid;
    return true;
}

void CChildProgram::Stop()
{
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    // After SIGTERM the child gets up to 100 checks 10 ms apart, about one second, before SIGKILL
    // and a blocking wait.
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return;
        }
        ::usleep(10000);
    }
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
}

int CChildProgram::StatusOf(int raw)
{
    // A normal exit gives its own status, and a signal gives 128 plus the signal number. So
    // SIGTERM (15) gives 143, and a failed execv in the child gives 127.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

bool CChildProgram::Ended(int& status)
{
    if (m_pid <= 0) return false;
    int raw = 0;
    // Does not block: while the child is still running, status is left untouched and the result is
    // false.
    if (::waitpid(m_pid, &raw, WNOHANG) != m_pid) return false;
    m_pid = -1;
    status = StatusOf(raw);
    return true;
}

int CChildProgram::Wait()
{
    if (m_pid <= 0) return -1;
    int raw = 0;
    // Blocks until the child ends, retrying after signal interruptions; -1 means no child was
    // running.
    while (::waitpid(m_pid, &raw, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    return StatusOf(raw);
}
