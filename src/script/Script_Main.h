#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/Code_Value.h"

class CInstance;

enum : int32_t { SCRIPT_ID_BASE = 100000, EXTENSION_ID_BASE = 500000 };

// ---- Callables ---------------------------------------------------------------

// Scripts first, then extension functions, then built-in functions; the id or -1.
int32_t FindCallable(std::string_view name);
// A built-in's count, -1 for scripts, an extension's declared count, -100 for
// an id outside the tables.
int32_t ArgumentCount(int32_t id);

// Extension functions (ids 500000 + index), installed by the extension packages.
struct RExtensionHooks {
    int32_t (*find)(std::string_view name);  // index or -1
    int32_t (*argument_count)(int32_t index);
    bool (*call)(int32_t index, CInstance* self, CInstance* other, int argc, RValue* args, RValue& result);
};
void SetExtensionHooks(const RExtensionHooks& hooks);
const RExtensionHooks* ExtensionHooks();

// ---- Script table --------------------------------------------------------------

bool ScriptExists(int32_t index);
std::string ScriptName(int32_t index);       // "<undefined>" when missing
int32_t ScriptIndex(std::string_view name);  // -1 when none
int32_t ScriptCount();
std::string ScriptText(int32_t index);  // "" when missing
// Puts a script at an index (growing the table); an empty slot when !exists.
void SetScript(int32_t index, bool exists, std::string name, std::string text);
// Appends a script; its index.
int32_t AddScript(std::string name, std::string text);
void ClearScripts();
// One slot of the scripts section: the record after the name is int32 800 and
// the code text. False (with a message) on a wrong version or short record.
bool LoadScriptRecord(int32_t index, bool exists, const std::string& name, const std::vector<uint8_t>& record,
                      std::string& error);

// Compiles every script in index order; the first failure is reported as a
// fatal error ("COMPILATION ERROR in Script: " + name + CR + text).
bool CompileScripts();

// Runs a script with its own argument slots; a failure stacks an
// "In script NAME:" line on the last error text and makes the result "ERROR".
bool CallScript(int32_t index, CInstance* self, CInstance* other, int argc, const RValue* args,
                RValue& result);
// The same with the callee's 16 argument slots ready (unused ones real 0);
// the script may change them.
bool CallScriptWithSlots(int32_t index, CInstance* self, CInstance* other, RValue* slots, RValue& result);

// For the interpreter's own script calls: the script's compiled code, or
// nullptr when the call fails before running (no such script: no message; a
// compile error: its text, stacked, and `result` "ERROR").
class CCode;
CCode* ScriptCodeForCall(int32_t index, RValue& result);
// After a failed run: `result` becomes "ERROR" and the last error text gets
// the "In script NAME:" line.
void StackScriptError(int32_t index, RValue& result);
