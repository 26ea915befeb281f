#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// The pieces of `orvana run --watch`: noticing that files change, and the game
// program that is played, stopped and played again.

// Notices the files that change under a folder (and the folders made in it
// later), or one file, through inotify.
class CFileWatch {
  public:
    CFileWatch() = default;
    CFileWatch(const CFileWatch&) = delete;
    CFileWatch& operator=(const CFileWatch&) = delete;
    ~CFileWatch();

    // False with `error` set when the path cannot be watched.
    bool Start(const std::string& path, std::string& error);
    // Waits up to `timeout_ms` for a change, then for `quiet_ms` without one, so
    // that an editor's burst of writes is one change. Returns the paths changed
    // (relative to the folder watched; the file's name for a file); empty when
    // nothing changed in time. Editors' temporary files and hidden files and
    // folders (names starting with '.') never count.
    std::vector<std::string> Wait(int timeout_ms, int quiet_ms);

  private:
    // Watches the folder and those in it; the files in them go to `found`.
    void AddFolder(const std::string& relative, std::vector<std::string>* found = nullptr);
    // The changes in one read of the descriptor, appended to `changed`.
    void ReadEvents(std::vector<std::string>& changed);

    int m_fd = -1;
    std::string m_root;                                  // the folder watched, or the file's folder
    std::string m_only;                                  // a single file watched: its name; "" for a folder
    std::vector<std::pair<int, std::string>> m_folders;  // watch descriptor, relative folder
};

// True for the names that editors write beside the files they save and for
// hidden names; such files never start a new round.
bool IsScratchFileName(const std::string& name);

// One program started from an argument vector (no shell), stopped when the
// object goes and, should this process die first, by the system.
class CChildProgram {
  public:
    CChildProgram() = default;
    CChildProgram(const CChildProgram&) = delete;
    CChildProgram& operator=(const CChildProgram&) = delete;
    ~CChildProgram() { Stop(); }

    // `quiet`: what the program writes on standard output is dropped.
    bool Start(const std::string& program, const std::vector<std::string>& arguments, std::string& error,
               bool quiet = false);
    // Waits for the program to end and returns its status as Ended gives it.
    int Wait();
    // Ends the program (SIGTERM, then SIGKILL after a second) and waits for it.
    void Stop();
    // True once the program has ended by itself; `status` its exit status (128 +
    // signal when a signal ended it).
    bool Ended(int& status);
    bool Running() const { return m_pid > 0; }

  private:
    static int StatusOf(int raw);
    pid_t m_pid = -1;
};
