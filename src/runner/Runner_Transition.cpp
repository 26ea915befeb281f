#include "runner/Runner_Transition.h"

#include "graphics/Transition_Main.h"
#include "script/Code_Main.h"
#include "script/Script_Main.h"
#include "world/Instance_Class.h"

namespace {

// A custom transition's function with a temporary instance as self and other;
// a name that resolved to a built-in function draws nothing.
bool CallTransition(int32_t function, RValue args[5], std::string& error)
{
    CInstance temporary;
    temporary.Create(0, -1, 0, 0);
    RValue result;
    bool ok = true;
    if (function >= EXTENSION_ID_BASE) {
        const RExtensionHooks* extensions = ExtensionHooks();
        ok = extensions && extensions->call &&
             extensions->call(function - EXTENSION_ID_BASE, &temporary, &temporary, 5, args, result);
    } else if (function >= SCRIPT_ID_BASE) {
        ok = CallScript(function - SCRIPT_ID_BASE, &temporary, &temporary, 5, args, result);
    }
    if (!ok) {
        error = LastErrorText();
        ClearErrorFlag();
    }
    return ok;
}

}  // namespace

TTransitionCall TransitionCaller()
{
    return CallTransition;
}
