/*
 * Starts other programs by spawning them from an argument vector, and keeps track of the ones it
 * does not wait for. RunProgram and OpenWithShell both go through Spawn, and both first call
 * ReapFinished, which collects earlier children that have since ended. A child left running is
 * pushed onto g_unreaped so that a later call collects it. The remaining functions are independent
 * process-wide settings: command-line splitting, the executable's own path, scheduling priority,
 * allocator thresholds and the data-size limit.
 */
#include "platform/Platform_Process.h"

#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <memory>

#include "platform/Platform_Files.h"

extern char** environ;

namespace {

// Programs started without waiting are reaped later, so none of them stays
// behind as a zombie for the rest of the run.
std::vector<pid_t> g_unreaped;

void ReapFinished()
{
    // An entry is dropped once waitpid reports it ended, or fails (for example, because it was
    // already collected). The index advances only past children still running, because erase
    // shifts the next entry into place.
    for (size_t i = 0; i < g_unreaped.size();) {
        int status;
        pid_t r = ::waitpid(g_unreaped[i], &status, WNOHANG);
        if (r == 0) {
            ++i;
            continue;
        }
        g_unreaped.erase(g_unreaped.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void SleepMilliseconds(long ms)
{
    // For example, 1500 ms gives {1 s, 500000000 ns}. When a signal interrupts it, nanosleep
    // writes the time left back into t, so the retry sleeps only for the rest.
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

bool Spawn(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
           pid_t& pid)
{
    // The words are copied because posix_spawnp takes non-const char*. They must outlive the call,
    // and argv must end with a null.
    std::vector<std::string> words;
    words.reserve(arguments.size() + 1);
    words.push_back(program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0) return false;
    std::string dir = folder.empty() ? std::string() : NativePath(folder);
    if (!dir.empty() && ::posix_spawn_file_actions_addchdir_np(&actions, dir.c_str()) != 0) {
        ::posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    // A bare name is left as it is so that posix_spawnp searches PATH for it; anything with a
    // separator is converted with NativePath.
    std::string path = program.find_first_of("\\/") == std::string::npos ? program : NativePath(program);
    // This C library reports a program that cannot be executed as the spawn's own failure.
    int rc = ::posix_spawnp(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    return true;
}

}  // namespace

bool RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& folder, bool wait, const std::function<void()>& whileWaiting)
{
    ReapFinished();
    pid_t pid = 0;
    if (!Spawn(program, arguments, folder, pid)) return false;
    if (!wait) {
        g_unreaped.push_back(pid);
        return true;
    }
    for (;;) {
        int status;
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        // A waitpid failure other than an interruption means the child can no longer be waited
        // for, so it counts as ended.
        if (r == pid || (r < 0 && errno != EINTR)) return true;
        if (whileWaiting) whileWaiting();
        SleepMilliseconds(50);
    }
}

bool OpenWithShell(const std::string& fileOrAddress, const std::string& folder)
{
    ReapFinished();
    pid_t pid = 0;
    std::vector<std::string> args{fileOrAddress};
    if (!Spawn("xdg-open", args, folder, pid)) return false;
    // The opener usually hands over and ends at once; its status tells whether
    // anything could open the file. One that keeps running has accepted it.
    for (int i = 0; i < 100; ++i) {
        int status;
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (r < 0 && errno != EINTR) return false;
        SleepMilliseconds(50);
    }
    // Reached after 100 polls 50 ms apart, about five seconds; the opener that is still running is
    // collected by a later ReapFinished.
    g_unreaped.push_back(pid);
    return true;
}

std::vector<std::string> SplitCommandLine(std::string_view line)
{
    std::vector<std::string> words;
    size_t i = 0, n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= n) break;
        std::string word;
        bool quoted = false;
        while (i < n) {
            char c = line[i];
            // Outside quotes a blank ends the word; inside quotes it is kept.
            if (!quoted && (c == ' ' || c == '\t')) break;
            if (c == '\\') {
                size_t slashes = 0;
                while (i < n && line[i] == '\\') {
                    ++slashes;
                    ++i;
                }
                // Backslashes in front of a quote are halved, and an odd one escapes the quote:
                // \\\" gives a backslash and a literal quote, while \\" gives a backslash and the
                // quote then toggles quoting. Backslashes anywhere else stay as written.
                if (i < n && line[i] == '"') {
                    word.append(slashes / 2, '\\');
                    if (slashes % 2 == 1) {
                        word += '"';
                        ++i;
                    }
                } else {
                    word.append(slashes, '\\');
                }
                continue;
            }
            if (c == '"') {
                // Inside quotes a doubled quote is one literal quote. Otherwise a quote only
                // toggles quoting, so "" outside quotes yields an empty word.
                if (quoted && i + 1 < n && line[i + 1] == '"') {
                    word += '"';
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            word += c;
            ++i;
        }
        words.push_back(std::move(word));
    }
    return words;
}

std::string OwnExecutablePath()
{
    std::string buffer(4096, '\0');
    // readlink adds no terminator, so the buffer is cut to the n bytes it wrote; a failure gives
    // an empty string.
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0) return std::string();
    buffer.resize(static_cast<size_t>(n));
    return buffer;
}

void RaiseProcessPriority(int level)
{
    if (level <= 0) return;
    int nice = level == 1 ? -5 : -10;
    // Refusal (EACCES/EPERM for users without the right) is expected and ignored.
    (void)::setpriority(PRIO_PROCESS, 0, nice);
}

void SetProcessPriority(int level)
{
    // Nice values from idle (19) to the highest (-20), normal 0 in the middle.
    static const int kNice[] = {19, 10, 5, 0, -5, -10, -20};
    // -3 maps to 19, 0 to 0 and 3 to -20. Levels outside -3..3 get the normal value 0.
    const int nice = level >= -3 && level <= 3 ? kNice[level + 3] : 0;
    (void)::setpriority(PRIO_PROCESS, 0, nice);
}

void KeepFreedMemoryForReuse()
{
    // Blocks below the mapping threshold come from the heap, and the heap's top is
    // given back only beyond the trim threshold.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // 32 << 20 is 32 MiB and 64 << 20 is 64 MiB.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

void LimitMemoryToMachine()
{
#if defined(__SANITIZE_ADDRESS__)
    return;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return;
#endif
#endif
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page_size = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page_size <= 0) return;
    // The page count is divided before it is multiplied by the page size. For example, 4,000,000
    // pages of 4096 bytes give 3,000,000 pages, about 12.3 GB.
    const rlim_t cap = rlim_t(pages) / 4 * 3 * rlim_t(page_size);
    rlimit limit{};
    if (::getrlimit(RLIMIT_DATA, &limit) != 0) return;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur <= cap) return;
    // The soft limit may not exceed the hard one, so the cap is lowered to rlim_max when that is
    // smaller.
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY || cap < limit.rlim_max ? cap : limit.rlim_max;
    (void)::setrlimit(RLIMIT_DATA, &limit);
}
