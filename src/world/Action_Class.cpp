/*
 * Loads stored action records, prepares them once for running, and walks an action list for an
 * event. Load reads a versioned record and resolves its function id by name. Prepare turns
 * variable and code actions into plain code actions, compiles the code and each argument, and
 * folds constant arguments into values. Perform evaluates the arguments, then calls the function
 * by id or runs the code with the global arguments and relative flag swapped in. CWalker
 * interprets blocks, else, repeat, exit and questions recursively by index, each Run returning the
 * next index or kStop.
 */
#include "world/Action_Class.h"

#include <cmath>

#include "common/Support_Stream.h"
#include "platform/Platform_Dialogs.h"
#include "script/Code_Error.h"
#include "script/Code_Exec.h"
#include "script/Code_Instance.h"
#include "script/Function_Registry.h"
#include "script/Script_Main.h"
#include "script/Variable_Main.h"
#include "world/Event_Main.h"
#include "world/Instance_List.h"
#include "world/Object_Class.h"

// ---- Loading and preparation -------------------------------------------------------------

void CAction::Load(CStream& s)
{
    if (s.ReadInteger() != ACTION_VERSION) return;
    library_id = s.ReadInteger();
    action_id = s.ReadInteger();
    kind = s.ReadInteger();
    may_be_relative = s.ReadBoolean();
    is_question = s.ReadBoolean();
    applies = s.ReadBoolean();
    execution = s.ReadInteger();
    function_name = s.ReadString();
    code_text = s.ReadString();
    argument_count = s.ReadInteger();
    // Clamped to 0..ACTION_ARGUMENTS because every per-argument array has that many entries; a
    // stored 11 runs with 8 arguments.
    if (argument_count < 0) argument_count = 0;
    if (argument_count > ACTION_ARGUMENTS) argument_count = ACTION_ARGUMENTS;
    // Every stored kind is read so the stream stays in step, but only the first ACTION_ARGUMENTS
    // are kept; the texts below work the same way.
    const int32_t kinds = s.ReadInteger();
    for (int32_t i = 0; i < kinds; ++i) {
        const int32_t k = s.ReadInteger();
        if (i < ACTION_ARGUMENTS) argument_kinds[i] = k;
    }
    applies_to = s.ReadInteger();
    relative = s.ReadBoolean();
    const int32_t texts = s.ReadInteger();
    for (int32_t i = 0; i < texts; ++i) {
        std::string t = s.ReadString();
        if (i < ACTION_ARGUMENTS) argument_texts[i] = std::move(t);
    }
    negate = s.ReadBoolean();
    // The id is looked up for every action, but a missing one is reported only for function
    // actions, which are the only ones that call by id.
    function_id = FindCallable(function_name);
    if (execution == EXECUTE_FUNCTION && function_id < 0)
        ShowPlainMessage("Failed to locate action function " + function_name);
}

bool CAction::Prepare()
{
    // A variable action with texts "score" and "10" becomes the code "score += 10" when relative,
    // "score = 10" otherwise. argument_count drops to 0 so the texts are not compiled again as
    // arguments.
    if (kind == ACTION_VARIABLE) {
        code_text = argument_texts[0] + (relative ? " += " : " = ") + argument_texts[1];
        kind = ACTION_NORMAL;
        argument_count = 0;
    } else if (kind == ACTION_CODE) {
        code_text = argument_texts[0];
        kind = ACTION_NORMAL;
        argument_count = 0;
    }
    if (execution == EXECUTE_CODE) {
        code.SetText(code_text, false);
        if (!code.Compile()) {
            ShowError(CompilationErrorText(ECompileSite::CodeAction, "", LastErrorText()), true);
            return false;
        }
    }
    for (int32_t i = 0; i < argument_count; ++i) {
        int32_t& k = argument_kinds[i];
        const std::string& text = argument_texts[i];
        // Kinds are rewritten in place, so a second Prepare passes over arguments already folded.
        if (k == ARG_CONSTANT) continue;  // prepared before
        if (k == ARG_EITHER)
            k = !text.empty() && (text[0] == '\'' || text[0] == '"') ? ARG_EXPRESSION : ARG_STRING;
        if (k == ARG_STRING || k == ARG_FONT_STRING) {
            argument_values[i] = RValue(text);
            k = ARG_CONSTANT;
            continue;
        }
        CCode& c = argument_codes[i];
        c.SetText(text, true);
        if (!c.Compile()) {
            ShowError(CompilationErrorText(ECompileSite::ActionArgument, std::to_string(i), LastErrorText()),
                      true);
            return false;
        }
        // A constant argument is evaluated once here; its code is emptied and every later run
        // reads argument_values instead.
        if (c.Kind() == CODE_CONSTANT) {
            argument_values[i] = c.Constant();
            k = ARG_CONSTANT;
            c.SetText(std::string(), true);
        }
    }
    // Running needs only kinds, values and compiled code; swapping with an empty string frees each
    // text's memory, which clear would keep.
    for (std::string& t : argument_texts) std::string().swap(t);
    return true;
}

std::unique_ptr<CAction> CreateCodeAction(const std::string& text)
{
    // The text also goes into argument_texts[0] because Prepare rebuilds code_text from it for
    // ACTION_CODE.
    auto a = std::make_unique<CAction>();
    a->kind = ACTION_CODE;
    a->execution = EXECUTE_CODE;
    a->argument_texts[0] = text;
    a->code_text = text;
    return a;
}

void LoadActionList(CStream& stream, CActionList& list)
{
    // If Load throws, the actions already appended stay in the list and the failing one is freed
    // with its unique_ptr.
    const int32_t count = stream.ReadInteger();
    for (int32_t i = 0; i < count; ++i) {
        auto a = std::make_unique<CAction>();
        a->Load(stream);
        list.push_back(std::move(a));
    }
}

// ---- Performing ------------------------------------------------------------------------------

namespace {

// Runs code for a value; a run-time error is shown and the value stays real 0.
void RunOrReport(CInstance* self, CInstance* other, CCode& code, RValue& result)
{
    // The error is shown as non-fatal and its flag cleared before the caller goes on.
    if (!Execute(self, other, code, result)) {
        ShowError(LastErrorText(), false);
        ClearErrorFlag();
        result = RValue();
    }
}

void ProduceArgument(CInstance* self, CInstance* other, CAction& a, int32_t i, RValue& out)
{
    if (a.argument_kinds[i] == ARG_CONSTANT)
        out = a.argument_values[i];
    else
        RunOrReport(self, other, a.argument_codes[i], out);
}

void ProduceArguments(CInstance* self, CInstance* other, CAction& a, RValue* out)
{
    for (int32_t i = 0; i < a.argument_count; ++i) ProduceArgument(self, other, a, i, out[i]);
}

void CallById(int32_t id, CInstance* self, CInstance* other, int argc, RValue* args, RValue& result)
{
    // Ids are split by range and checked from the highest base down, the base subtracted to give a
    // local index. An id in no range, such as -1 from a failed lookup, does nothing and leaves
    // result as given.
    if (id >= EXTENSION_ID_BASE) {
        if (const RExtensionHooks* hooks = ExtensionHooks())
            hooks->call(id - EXTENSION_ID_BASE, self, other, argc, args, result);
    } else if (id >= SCRIPT_ID_BASE) {
        CallScript(id - SCRIPT_ID_BASE, self, other, argc, args, result);
    } else if (id >= 0 && id < BuiltinCount()) {
        BuiltinEntry(id).handler(self, other, argc, result, args);
    }
}

void Perform(CInstance* self, CInstance* other, CAction& a, RValue& result)
{
    result = RValue();
    // The relative flag counts only when the action allows relative use.
    const uint8_t relative = a.may_be_relative && a.relative ? 1 : 0;
    if (a.execution == EXECUTE_FUNCTION) {
        // Not restored after the call; built-ins read it through ActionRelative.
        g_ArgumentRelative = relative;
        RValue args[MAX_ARGUMENTS];
        ProduceArguments(self, other, a, args);
        CallById(a.function_id, self, other, a.argument_count, args, result);
    } else if (a.execution == EXECUTE_CODE) {
        // Only the first argument_count globals are saved and put back, so code running an action
        // leaves its own arguments as they were.
        RValue saved[ACTION_ARGUMENTS];
        for (int32_t i = 0; i < a.argument_count; ++i) saved[i] = g_Arguments[i];
        const uint8_t saved_relative = g_ArgumentRelative;
        g_ArgumentRelative = relative;
        ProduceArguments(self, other, a, g_Arguments);
        RunOrReport(self, other, a.code, result);
        for (int32_t i = 0; i < a.argument_count; ++i) g_Arguments[i] = saved[i];
        g_ArgumentRelative = saved_relative;
    }
}

bool Answer(CInstance* self, CInstance* other, CAction& a)
{
    RValue result;
    Perform(self, other, a, result);
    // True only for a real of at least 0.5; a string or smaller real is false, then negate flips
    // it, so real 1 with negate gives false.
    return (result.IsReal() && result.real >= 0.5) != a.negate;
}

// The applies-to option: `run` is called for each chosen self; false from it
// stops the round. Returns false when nothing could be chosen at all.
template <class F>
bool ForEachTarget(CInstance* self, CInstance* other, const CAction& a, F&& run)
{
    // Without applies-to, or with self chosen, the action runs once; other swaps the roles so
    // other becomes self.
    if (!a.applies || a.applies_to == SELECT_SELF) {
        run(self, other);
        return true;
    }
    if (a.applies_to == SELECT_OTHER) {
        run(other, self);
        return true;
    }
    // Indexes outside the checked range give false, which AskApplied turns into a false answer.
    if (a.applies_to < 0 || a.applies_to > ObjectCount()) return false;
    const int32_t object = a.applies_to;
    // At most the n instances counted before the loop are visited; null and deleted ones are
    // skipped.
    const int32_t n = CurrentInstances().FamilyCount(object);
    for (int32_t k = 0; k < n; ++k) {
        CInstance* inst = CurrentInstances().FamilyAt(object, k);
        if (!inst || inst->deleted) continue;
        if (!run(inst, other)) break;
    }
    return true;
}

bool AskApplied(CInstance* self, CInstance* other, CAction& a)
{
    // The round stops at the first false, so every instance asked must answer true; with no
    // instances at all the answer stays true.
    bool answer = true;
    if (!ForEachTarget(self, other, a, [&](CInstance* s, CInstance* o) {
            answer = Answer(s, o, a);
            return answer;
        }))
        return false;
    return answer;
}

void PerformApplied(CInstance* self, CInstance* other, CAction& a)
{
    RValue result;
    ForEachTarget(self, other, a, [&](CInstance* s, CInstance* o) {
        Perform(s, o, a, result);
        return true;
    });
}

constexpr int32_t kStop = -1;

// Run performs the action at i and everything it controls and returns the index after that unit;
// Skip returns that index without running anything. Either gives kStop to end the whole list.
class CWalker {
  public:
    CWalker(CInstance* self, CInstance* other, CActionList& list)
        : m_self(self), m_other(other), m_list(list), m_count(int32_t(list.size()))
    {
    }

    int32_t Run(int32_t i)
    {
        // Running off the end, or a room change waiting, ends the list before any further action.
        if (i < 0 || i >= m_count || RoomChangePending()) return kStop;
        g_ErrorContext.action = i;
        CAction& a = *m_list[size_t(i)];
        switch (a.kind) {
            case ACTION_END_BLOCK:
            case ACTION_ELSE:
                // An else or end met here is stepped over: a question deals with the else that
                // follows its branch, and a block consumes its own end.
                return i + 1;
            case ACTION_BEGIN_BLOCK: {
                int32_t j = i + 1;
                // A block without its end stops the whole list.
                while (j < m_count && m_list[size_t(j)]->kind != ACTION_END_BLOCK) {
                    j = Run(j);
                    if (j == kStop) return kStop;
                }
                return j < m_count ? j + 1 : kStop;
            }
            case ACTION_REPEAT: {
                // Repeat controls the next single action or block: a count of 3 runs Run(i + 1)
                // three times and goes on at the index the last run returned; below 1 the unit is
                // skipped.
                const int32_t times = RepeatCount(a);
                if (times < 1) return Skip(i + 1);
                int32_t next = kStop;
                for (int32_t t = 0; t < times; ++t) {
                    next = Run(i + 1);
                    if (next == kStop) return kStop;
                }
                return next;
            }
            case ACTION_EXIT:
                return kStop;
            default:
                break;
        }
        // True runs the controlled unit and skips any else branch; false skips the unit and runs
        // the else branch. For question, action, else, action, true runs the first action and
        // skips the second.
        if (a.is_question) {
            const bool answer = AskApplied(m_self, m_other, a);
            if (RoomChangePending()) return kStop;
            int32_t next = answer ? Run(i + 1) : Skip(i + 1);
            if (next == kStop) return kStop;
            if (next < m_count && m_list[size_t(next)]->kind == ACTION_ELSE)
                next = answer ? Skip(next + 1) : Run(next + 1);
            return next;
        }
        PerformApplied(m_self, m_other, a);
        return RoomChangePending() ? kStop : i + 1;
    }

    // Finds the end of the unit at i without running it: a block skips past its matching end, and
    // a question or repeat also skips the unit it controls.
    int32_t Skip(int32_t i) const
    {
        if (i < 0 || i >= m_count) return kStop;
        const CAction& a = *m_list[size_t(i)];
        if (a.kind == ACTION_BEGIN_BLOCK) {
            int32_t depth = 0;
            // Depth counts i's own begin, so it returns to 0 at the matching end; an unmatched
            // begin gives kStop.
            for (int32_t j = i; j < m_count; ++j) {
                const int32_t k = m_list[size_t(j)]->kind;
                depth += k == ACTION_BEGIN_BLOCK ? 1 : k == ACTION_END_BLOCK ? -1 : 0;
                if (depth == 0) return j + 1;
            }
            return kStop;
        }
        if (a.is_question || a.kind == ACTION_REPEAT) return Skip(i + 1);
        return i + 1;
    }

  private:
    // Rounds to nearest and clamps: 2.6 gives 3, anything above INT32_MAX gives INT32_MAX and
    // anything below 1 gives 0. No argument means no repeats.
    int32_t RepeatCount(CAction& a)
    {
        if (a.argument_count < 1) return 0;
        RValue v;
        ProduceArgument(m_self, m_other, a, 0, v);
        const double n = std::nearbyint(v.real);
        return n > 2147483647.0 ? INT32_MAX : n < 1 ? 0 : int32_t(n);
    }

    CInstance* m_self;
    CInstance* m_other;
    CActionList& m_list;
    int32_t m_count;
};

}  // namespace

// Runs for self alone; the applies-to option is not consulted here.
void PerformAction(CInstance* self, CInstance* other, CAction& action)
{
    RValue result;
    Perform(self, other, action, result);
}

bool AskAction(CInstance* self, CInstance* other, CAction& action)
{
    return Answer(self, other, action);
}

void RunActionList(CInstance* self, CInstance* other, CActionList& list)
{
    CWalker walker(self, other, list);
    // Each Run returns the index to continue from, so the loop ends only on kStop.
    for (int32_t i = 0; i != kStop;) i = walker.Run(i);
}

// A compile error stops at that piece and later pieces are not run; run-time errors are left to
// ExecuteOrReport and the next piece still runs.
bool RunLibraryInitCode(const std::vector<std::string>& pieces)
{
    for (const std::string& piece : pieces) {
        if (piece.empty()) continue;
        CCode code(piece, false);
        if (!code.Compile()) {
            ReportError(CompilationErrorText(ECompileSite::LibraryInit, "", LastErrorText()), true);
            return false;
        }
        // A new default instance serves each piece as both self and other, so pieces share no
        // instance variables.
        CInstance fresh;
        ExecuteOrReport(&fresh, &fresh, code);
    }
    return true;
}
