/*
 * Three timeline functions, each looking the timeline up by index and doing nothing when
 * TimeLineGet returns null. timeline_moment_add asks AddMoment for the slot of the step, then
 * appends a code action built from the argument text, but only if Prepare succeeds.
 */
#include "world/Function_TimeLine.h"

#include "script/Function_Args.h"
#include "script/Function_Registry.h"
#include "script/Variable_BuiltIn.h"
#include "world/TimeLine_Class.h"

namespace {

BUILTIN(F_TimelineMomentAdd)
{
    CTimeLine* line = TimeLineGet(ValueToInt(args[0]));
    if (!line) return;
    const int32_t step = ValueToInt(args[1]);
    const int32_t m = line->AddMoment(step);
    auto action = CreateCodeAction(ArgText(args[2]));
    if (action->Prepare()) line->actions[size_t(m)]->push_back(std::move(action));
}

BUILTIN(F_TimelineMomentClear)
{
    if (CTimeLine* line = TimeLineGet(ValueToInt(args[0]))) line->ClearMoment(ValueToInt(args[1]));
}

BUILTIN(F_TimelineClear)
{
    if (CTimeLine* line = TimeLineGet(ValueToInt(args[0]))) line->Clear();
}

const RFunctionEntry kTimeLineFunctions[] = {
    {"timeline_moment_add", F_TimelineMomentAdd, 3},
    {"timeline_moment_clear", F_TimelineMomentClear, 2},
    {"timeline_clear", F_TimelineClear, 1},
};

}  // namespace

void RegisterTimeLineFunctions()
{
    RegisterFamily(kTimeLineFunctions);
}
