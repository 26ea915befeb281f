// The system family: debug messages, the application title and the clipboard.

#include "script/Function_System.h"

#include <cmath>
#include <cstdio>

#include "platform/Platform_Clipboard.h"
#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Process.h"
#include "script/Code_Error.h"
#include "script/Code_Output.h"
#include "script/Function_Args.h"
#include "script/Function_Registry.h"

namespace {

BUILTIN(F_ShowDebugMessage)
{
    EmitDebugMessage(FormatDebugValue(args[0]));
}

BUILTIN(F_SetApplicationTitle)
{
    // The application title is what captions the game's message boxes.
    if (args[0].IsString()) SetDialogCaption(args[0].str.str());
}

// show_error(text, abort): a run-time error that the game reports itself,
// shown, logged and (with abort) ending the game as any other.
BUILTIN(F_ShowError)
{
    ShowError(ArgText(args[0]), ArgFlag(args[1]));
}

BUILTIN(F_SetProgramPriority)
{
    SetProcessPriority(ArgInt(args[0]));
}

BUILTIN(F_ClipboardHasText)
{
    result.SetReal(ClipboardHasText() ? 1 : 0);
}

BUILTIN(F_ClipboardGetText)
{
    result.SetString(RString(ClipboardText()));
}

BUILTIN(F_ClipboardSetText)
{
    SetClipboardText(args[0].str.str());
}

const RFunctionEntry kSystemFunctions[] = {
    {"show_debug_message", F_ShowDebugMessage, 1},
    {"set_application_title", F_SetApplicationTitle, 1},
    {"show_error", F_ShowError, 2},
    {"set_program_priority", F_SetProgramPriority, 1},
    {"clipboard_has_text", F_ClipboardHasText, 0},
    {"clipboard_get_text", F_ClipboardGetText, 0},
    {"clipboard_set_text", F_ClipboardSetText, 1},
};

}  // namespace

std::string FormatDebugValue(const RValue& value)
{
    if (value.IsString()) return value.str.str();
    const double r = value.real;
    char text[400];
    if (std::isfinite(r) && r == std::floor(r))
        std::snprintf(text, sizeof text, "%.0f", r + 0.0);  // + 0.0: no "-0"
    else
        std::snprintf(text, sizeof text, "%.2f", r);
    return text;
}

void RegisterSystemFunctions()
{
    RegisterFamily(kSystemFunctions);
}
