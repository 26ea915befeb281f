#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Starting other programs and the process's own facts. Programs are started
// from an argument vector, never through a shell, so no text a game passes
// can change what gets run beyond the program it names.

// Starts `program` (looked up on PATH when it has no folder part) with the
// arguments in the working folder `folder` (empty: this process's). False when
// it cannot be started. With `wait`, returns only after the program ended,
// calling `whileWaiting` between polls (every 50 ms); a program that started
// counts as success whatever its exit status.
bool RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& folder, bool wait, const std::function<void()>& whileWaiting = {});

// Opens a file or an address with the desktop's preferred program
// (xdg-open). True when the opener accepted it.
bool OpenWithShell(const std::string& fileOrAddress, const std::string& folder);

// Splits a command line the way Windows programs receive it: blanks separate,
// double quotes group (a quote inside a quoted part is written "" or \"), a
// backslash is literal unless it escapes a quote.
std::vector<std::string> SplitCommandLine(std::string_view line);

// The full path of the running program.
std::string OwnExecutablePath();

// Raises the scheduling priority of this process: 1 somewhat, 2 more. Where
// the system refuses (an unprivileged user may not raise it) nothing changes.
void RaiseProcessPriority(int level);

// The scheduling priority a game asks for, from -3 (idle) to 3 (the most the
// system gives); any other level is the normal one. Where the system refuses
// (an unprivileged user may not raise it, nor lower it back) nothing changes.
void SetProcessPriority(int level);

// Keeps freed memory of up to tens of megabytes in the process for reuse. Each
// frame the drawing driver allocates and frees buffers of a few megabytes; left
// to the allocator's defaults, those are mapped from the system and returned
// every time, and the page faults of touching them anew cost as much as the
// drawing itself. Called once at start-up.
void KeepFreedMemoryForReuse();

// Caps the memory the process may take for its data at three quarters of the
// machine's memory (a lower cap set by the caller, e.g. `ulimit -d`, stays), so
// that a game that allocates without bound runs out of memory inside the
// process, where it ends with a message, instead of being killed by the
// system when the whole machine is full. Not under the address sanitizer,
// which maps far more than it uses. Called once at start-up.
void LimitMemoryToMachine();
