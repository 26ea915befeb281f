/*
 * Connects the script functions transition_define and transition_exists, and the readable and
 * writable built-in variable transition_steps, to the transition module.
 * RegisterTransitionFunctions adds the function table and the variable's getter and setter pair.
 * Both accessors ignore the instance and index they are given.
 */
#include "graphics/Function_Transition.h"

#include "graphics/Transition_Main.h"
#include "script/Function_Args.h"
#include "script/Function_Registry.h"
#include "script/Script_Main.h"
#include "script/Variable_BuiltIn.h"

namespace {

// The name is looked up among scripts, extension functions and built-ins; 1
// when found, whether or not the kind could be defined.
BUILTIN(F_TransitionDefine)
{
    const int32_t function = FindCallable(ArgText(args[1]));
    // An unknown name defines nothing and leaves the result as it came in.
    if (function < 0) return;
    TransitionDefine(ArgInt(args[0]), function, ArgText(args[1]));
    result.SetReal(1);
}

BUILTIN(F_TransitionExists)
{
    result.SetReal(TransitionExists(ArgInt(args[0])) ? 1 : 0);
}

bool GetTransitionSteps(CInstance*, int32_t, RValue& r)
{
    r.SetReal(TransitionSteps());
    return true;
}

bool SetTransitionStepsVariable(CInstance*, int32_t, const RValue& v)
{
    // The script value is turned into an integer before the transition module sees it.
    SetTransitionSteps(ValueToInt(v));
    return true;
}

const RFunctionEntry kTransitionFunctions[] = {
    {"transition_define", F_TransitionDefine, 2},
    {"transition_exists", F_TransitionExists, 1},
};

}  // namespace

void RegisterTransitionFunctions()
{
    RegisterFamily(kTransitionFunctions);
    RegisterBuiltinVariable("transition_steps", GetTransitionSteps, SetTransitionStepsVariable, true);
}
