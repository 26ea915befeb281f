/*
 * Keeps the table of scripts and resolves a callable name to one number space. Scripts get
 * SCRIPT_ID_BASE plus their index, extension functions get EXTENSION_ID_BASE plus their index, and
 * built-ins keep their registry id. Scripts are put in the table by SetScript, AddScript or
 * LoadScriptRecord. CompileScripts compiles them up front, and ScriptCodeForCall compiles any left
 * over on first use. A call copies the arguments into 16 slots and runs the compiled code. Any
 * failure stacks an "In script NAME:" line onto the last error text through StackScriptError.
 */
#include "script/Script_Main.h"

#include <memory>

#include "common/Support_Stream.h"
#include "script/Code_Error.h"
#include "script/Code_Exec.h"
#include "script/Code_Main.h"
#include "script/Function_Registry.h"
#include "script/Variable_Main.h"

namespace {

struct CScript {
    std::string name;
    CCode code;
};

// The index of a slot is the script's index. Slots may be empty, so ScriptCount counts empty slots
// as well as scripts.
std::vector<std::unique_ptr<CScript>> g_Scripts;  // nullptr: an empty slot
RExtensionHooks g_Extensions{};
bool g_HaveExtensions = false;

}  // namespace

void SetExtensionHooks(const RExtensionHooks& hooks)
{
    g_Extensions = hooks;
    // Extension lookups count as installed only when all three hooks are set; otherwise
    // ExtensionHooks returns nullptr and FindCallable skips extensions.
    g_HaveExtensions = hooks.find && hooks.argument_count && hooks.call;
}

const RExtensionHooks* ExtensionHooks()
{
    return g_HaveExtensions ? &g_Extensions : nullptr;
}

int32_t FindCallable(std::string_view name)
{
    // A script shadows an extension function or built-in of the same name, because it is searched
    // first.
    int32_t s = ScriptIndex(name);
    if (s >= 0) return SCRIPT_ID_BASE + s;
    if (g_HaveExtensions) {
        int32_t e = g_Extensions.find(name);
        if (e >= 0) return EXTENSION_ID_BASE + e;
    }
    int32_t b = FindBuiltin(name);
    return b >= 0 ? b : -1;
}

int32_t ArgumentCount(int32_t id)
{
    // Ids are tested from the highest base down. An id at or above EXTENSION_ID_BASE is never
    // treated as a script. An unknown id, or an id for an empty slot, gives -100.
    if (id >= EXTENSION_ID_BASE)
        return g_HaveExtensions ? g_Extensions.argument_count(id - EXTENSION_ID_BASE) : -100;
    if (id >= SCRIPT_ID_BASE) return ScriptExists(id - SCRIPT_ID_BASE) ? -1 : -100;
    if (id >= 0 && id < BuiltinCount()) return BuiltinEntry(id).argc;
    return -100;
}

bool ScriptExists(int32_t index)
{
    return index >= 0 && index < int32_t(g_Scripts.size()) && g_Scripts[size_t(index)];
}

std::string ScriptName(int32_t index)
{
    return ScriptExists(index) ? g_Scripts[size_t(index)]->name : "<undefined>";
}

std::string ScriptText(int32_t index)
{
    return ScriptExists(index) ? g_Scripts[size_t(index)]->code.Text() : std::string();
}

int32_t ScriptIndex(std::string_view name)
{
    for (size_t i = 0; i < g_Scripts.size(); ++i)
        if (g_Scripts[i] && g_Scripts[i]->name == name) return int32_t(i);
    return -1;
}

int32_t ScriptCount()
{
    return int32_t(g_Scripts.size());
}

void SetScript(int32_t index, bool exists, std::string name, std::string text)
{
    // A negative index is ignored. A large index grows the table, filling the gap with empty
    // slots.
    if (index < 0) return;
    if (size_t(index) >= g_Scripts.size()) g_Scripts.resize(size_t(index) + 1);
    auto& slot = g_Scripts[size_t(index)];
    // Dropping the old script first means a failed or absent entry leaves an empty slot, never
    // stale code.
    slot.reset();
    if (!exists) return;
    slot = std::make_unique<CScript>();
    slot->name = std::move(name);
    slot->code.SetText(std::move(text), false);
}

int32_t AddScript(std::string name, std::string text)
{
    int32_t index = int32_t(g_Scripts.size());
    SetScript(index, true, std::move(name), std::move(text));
    return index;
}

void ClearScripts()
{
    g_Scripts.clear();
}

bool LoadScriptRecord(int32_t index, bool exists, const std::string& name, const std::vector<uint8_t>& record,
                      std::string& error)
{
    if (!exists) {
        SetScript(index, false, {}, {});
        return true;
    }
    // CStream throws EStreamError when the record ends before the integer or string is read; that
    // error is reported as a truncated record.
    try {
        CStream s(record);
        if (s.ReadInteger() != 800) {
            error = "script " + name + ": wrong version";
            return false;
        }
        SetScript(index, true, name, s.ReadString());
        return true;
    } catch (const EStreamError&) {
        error = "script " + name + ": record is truncated";
        return false;
    }
}

bool CompileScripts()
{
    for (auto& s : g_Scripts) {
        // Empty slots and scripts already compiled are skipped, so calling this again only
        // compiles new scripts.
        if (!s || s->code.Compiled()) continue;
        if (!s->code.Compile()) {
            ReportError(CompilationErrorText(ECompileSite::Script, s->name, LastErrorText()), true);
            // Compiling stops at the first failure, leaving later scripts uncompiled.
            return false;
        }
    }
    return true;
}

CCode* ScriptCodeForCall(int32_t index, RValue& result)
{
    if (!ScriptExists(index)) return nullptr;
    CScript& script = *g_Scripts[size_t(index)];
    // A script added while the game runs compiles on first use.
    if (!script.code.Compiled() && !script.code.Compile()) {
        StackScriptError(index, result);
        return nullptr;
    }
    return &script.code;
}

void StackScriptError(int32_t index, RValue& result)
{
    result = RValue("ERROR");
    SetLastErrorText("In script " + ScriptName(index) + ":\r" + LastErrorText());
}

bool CallScriptWithSlots(int32_t index, CInstance* self, CInstance* other, RValue* slots, RValue& result)
{
    CCode* code = ScriptCodeForCall(index, result);
    if (!code) return false;
    // The result is reset before the run, so a script that sets no result returns a default RValue
    // rather than a value left from an earlier step.
    result = RValue();
    const bool ok = ExecuteWithArguments(self, other, *code, slots, result);
    if (!ok) StackScriptError(index, result);
    return ok;
}

bool CallScript(int32_t index, CInstance* self, CInstance* other, int argc, const RValue* args,
                RValue& result)
{
    RValue slots[ARGUMENT_SLOTS];
    // Arguments beyond ARGUMENT_SLOTS are dropped. Slots not passed keep their default value.
    for (int i = 0; i < argc && i < ARGUMENT_SLOTS; ++i) slots[i] = args[i];
    return CallScriptWithSlots(index, self, other, slots, result);
}
