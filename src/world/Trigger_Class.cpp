/*
 * Holds the trigger table loaded from resource records. PrepareTriggers compiles each condition
 * once before play. CheckTriggers, called with a moment, evaluates the conditions of triggers for
 * that moment for every instance listed for the trigger event, and runs the event where the result
 * counts as true.
 */
#include "world/Trigger_Class.h"

#include <memory>

#include "common/Support_Stream.h"
#include "script/Code_Error.h"
#include "script/Code_Exec.h"
#include "world/Event_Main.h"

namespace {

std::vector<std::unique_ptr<CTrigger>> g_Triggers;

}  // namespace

int32_t TriggerCount()
{
    return int32_t(g_Triggers.size());
}

bool TriggerExists(int32_t index)
{
    return index >= 0 && index < TriggerCount() && g_Triggers[size_t(index)];
}

CTrigger* TriggerGet(int32_t index)
{
    return TriggerExists(index) ? g_Triggers[size_t(index)].get() : nullptr;
}

std::string TriggerName(int32_t index)
{
    // A missing or deleted slot reads as "<Deleted>".
    return TriggerExists(index) ? g_Triggers[size_t(index)]->name : "<Deleted>";
}

int32_t TriggerIndexOfConstant(std::string_view name)
{
    for (int32_t i = 0; i < TriggerCount(); ++i)
        if (TriggerExists(i) && g_Triggers[size_t(i)]->constant_name == name) return i;
    return -1;
}

void TriggersClear()
{
    g_Triggers.clear();
}

bool LoadTriggerSlot(int32_t index, bool exists, const std::vector<uint8_t>& record)
{
    if (index < 0) return false;
    // The table grows to reach `index`, and the old trigger is dropped before reading, so a wrong
    // version leaves the slot empty.
    if (size_t(index) >= g_Triggers.size()) g_Triggers.resize(size_t(index) + 1);
    g_Triggers[size_t(index)].reset();
    if (!exists) return true;
    CStream s(record);
    if (s.ReadInteger() != TRIGGER_VERSION) return false;
    auto t = std::make_unique<CTrigger>();
    t->name = s.ReadString();
    t->condition = s.ReadString();
    t->moment = s.ReadInteger();
    t->constant_name = s.ReadString();
    g_Triggers[size_t(index)] = std::move(t);
    return true;
}

bool PrepareTriggers()
{
    for (auto& t : g_Triggers) {
        if (!t) continue;
        // The first condition that fails to compile is reported, and the remaining triggers are
        // left uncompiled.
        t->code.SetText(t->condition, false);
        if (!t->code.Compile()) {
            ReportError(CompilationErrorText(ECompileSite::TriggerCondition, t->name, LastErrorText()), true);
            return false;
        }
    }
    return true;
}

void CheckTriggers(int32_t moment)
{
    for (int32_t t = 0; t < TriggerCount(); ++t) {
        CTrigger* trigger = TriggerGet(t);
        // A trigger that no instance listens to is skipped without evaluating its condition.
        if (!trigger || trigger->moment != moment || EventList(EV_TRIGGER, t).empty()) continue;
        ForEachListedInstance(EV_TRIGGER, t, [&](CInstance* inst) {
            RValue result;
            // A failing condition is reported and the error flag is cleared, so the remaining
            // instances are still checked; the failing instance gets no event.
            if (!Execute(inst, inst, trigger->code, result)) {
                ReportError("ERROR in trigger " + trigger->name + "\r\n" + LastErrorText(), false);
                ClearErrorFlag();
                return;
            }
            // Only a real result counts: 0.4 does not fire, 0.5 and 1 do.
            if (result.IsReal() && result.real >= 0.5) PerformEvent(inst, inst, EV_TRIGGER, t);
        });
    }
}
