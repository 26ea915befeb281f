#pragma once

#include "script/Code_Main.h"

class CInstance;

// Runs compiled code for self and other. Clears the error flag first; false
// when the code ended with an error (the last error text holds it). A program's
// result is what its return stored; an expression's its value.
bool Execute(CInstance* self, CInstance* other, CCode& code, RValue& result);
// Execute with `arguments` (16 slots) as argument0..15 while the code runs;
// the caller's slots come back afterwards, however the code ends.
bool ExecuteWithArguments(CInstance* self, CInstance* other, CCode& code, RValue* arguments, RValue& result);
// Execute; a failure goes to the non-fatal error display.
void ExecuteOrReport(CInstance* self, CInstance* other, CCode& code);
// Execute; a failure makes the result the string "ERROR".
void ExecuteForValue(CInstance* self, CInstance* other, CCode& code, RValue& result);

// Chooses the interpreter's form of every node of a freshly compiled tree
// (called by CCode::Compile).
void PrepareForExecution(CCode& code);

// A loop asks this every LOOP_CHECK_ROUNDS rounds whether the run must stop
// (the player closed the window while the step hangs in a loop that never
// ends); true ends that loop at once, as `exit` would. Installed by the runner;
// none by default.
enum : uint32_t { LOOP_CHECK_ROUNDS = 4096 };
using TLoopCheck = bool (*)();
void SetLoopCheck(TLoopCheck check);
bool LoopCheckInstalled();

// Nesting of executions (scripts calling scripts): deeper calls fail with
// "Script calls nested too deeply." instead of overflowing the stack.
enum : int32_t { MAX_EXECUTION_DEPTH = 3000 };
