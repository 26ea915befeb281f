#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A debug script: the debug window's operations as lines of text, read from
// a file and carried out at the points where the window's commands would
// run; what the window would show is printed on standard output. The
// commands and the printed lines are described in docs/debugging.md.
class CDebugScript {
  public:
    // Reads and checks every line; false with `error` naming the line.
    bool Load(const std::string& path, std::string& error);
    // Parses script text (the same checks as Load).
    bool Parse(const std::string& text, std::string& error);
    // Carries out commands until one has to wait for the game (steps,
    // resuming, ending) or the script is done.
    void Run();
    // Commands not carried out (the game ended first).
    size_t Remaining() const { return m_commands.size() - m_next; }
    bool Finished() const { return m_next >= m_commands.size() && m_wait_until < 0; }

  private:
    struct RCommand {
        std::string name;
        std::string argument;
        int64_t number = 0;
        std::string text;  // the line as written
    };
    std::vector<RCommand> m_commands;
    size_t m_next = 0;
    int64_t m_wait_until = -1;   // `wait`: the step to reach
    bool m_report_step = false;  // say where the game is once the wait is over

    void Execute(const RCommand& command);
};
