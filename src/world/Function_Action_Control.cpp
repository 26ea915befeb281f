/*
 * Implements the library's control actions as built-ins and registers them by name with their
 * argument counts. Most actions adjust their arguments and forward them to another built-in
 * through CallBuiltin, first turning relative positions into absolute ones with ActionX and
 * ActionY. A few work directly on sounds, the cursor sprite variable, random draws or the shell.
 * Question actions put a real 1 or 0 in result through Answer, so the action list can branch on
 * the answer.
 */
#include "world/Function_Action_Control.h"

#include <string>
#include <string_view>

#include "io/IO_Main.h"
#include "io/Input_State.h"
#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Files.h"
#include "platform/Platform_Process.h"
#include "script/Code_Error.h"
#include "script/Function_Args.h"
#include "script/Function_Registry.h"
#include "sound/Sound_Class.h"
#include "sound/Sound_Main.h"
#include "stdlib/Support_Random.h"
#include "world/Action_Call.h"
#include "world/Action_Support.h"
#include "world/Variable_Instance.h"

namespace {

void Answer(RValue& result, bool yes)
{
    result.SetReal(yes ? 1 : 0);
}

// ---- Questions about places and instances ------------------------------------------------

// Whether self placed at the (relative) position meets nothing: no instance at
// all when `objects` is not 0, otherwise no solid one.
bool PlaceEmpty(CInstance* self, CInstance* other, RValue* args)
{
    const RValue x = ActionX(self, args[0]), y = ActionY(self, args[1]);
    // A non-zero third argument selects place_empty, where any instance blocks; zero selects
    // place_free, where only solid ones do. The real result counts as true at 0.5 or above.
    const char* test = ArgInt(args[2]) != 0 ? "place_empty" : "place_free";
    return CallBuiltin(test, self, other, {x, y}).real >= 0.5;
}

BUILTIN(F_IfEmpty)
{
    Answer(result, PlaceEmpty(self, other, args));
}

BUILTIN(F_IfCollision)
{
    // Exactly the negation of action_if_empty, with the same arguments.
    Answer(result, !PlaceEmpty(self, other, args));
}

BUILTIN(F_If)
{
    // The argument passes through unchanged, and whoever reads the result decides what counts as
    // true.
    result = args[0];
}

BUILTIN(F_IfNumber)
{
    // The number of instances of the object in args[0] is compared with args[1] using the operator
    // code in args[2].
    const double count = CallBuiltin("instance_number", self, other, {args[0]}).real;
    Answer(result, CompareByCode(count, args[1].real, ArgInt(args[2])));
}

BUILTIN(F_IfObject)
{
    const RValue x = ActionX(self, args[1]), y = ActionY(self, args[2]);
    Answer(result, CallBuiltin("place_meeting", self, other, {x, y, args[0]}).real >= 0.5);
}

BUILTIN(F_IfAligned)
{
    result = CallBuiltin("place_snapped", self, other, {args[0], args[1]});
}

// ---- Chance, mouse and variables ---------------------------------------------------------

// One chance in `sides`: a draw below round(1000 * sides) that lands below 1000.
BUILTIN(F_IfDice)
{
    const double sides = args[0].real;
    // Zero, negative and NaN sides all fail this test and answer true without a draw.
    if (!(sides > 0)) return Answer(result, true);
    // With 6 sides the draw is below 6000, and it is true when under 1000, one time in six. With
    // 0.5 sides the bound is 500, so the answer is always true.
    Answer(result, RandomBelow(RoundToInt32(1000 * sides)) < 1000);
}

BUILTIN(F_IfMouse)
{
    const int32_t button = ArgInt(args[0]);
    // Buttons 1 to 3 count when held or pressed this step. Any other value answers true only when
    // the down check for -1 reports false.
    if (button >= 1 && button <= 3)
        return Answer(result, CheckButton(INPUT_DOWN, button) || CheckButton(INPUT_PRESSED, button));
    Answer(result, !CheckButton(INPUT_DOWN, -1));
}

bool CompareTexts(std::string_view left, std::string_view right, int32_t op)
{
    // A lexicographic comparison: op 1 means less than, op 2 means greater than, and any other op
    // means equal.
    const int c = left.compare(right);
    switch (op) {
        case 1:
            return c < 0;
        case 2:
            return c > 0;
        default:
            return c == 0;
    }
}

BUILTIN(F_IfVariable)
{
    const RValue &left = args[0], &right = args[1];
    const int32_t op = ArgInt(args[2]);
    // A string can't be compared with a real: an error is reported and the answer is false.
    if (left.IsString() != right.IsString()) {
        ShowError("Cannot compare arguments.", false);
        return Answer(result, false);
    }
    if (left.IsString()) return Answer(result, CompareTexts(left.str.view(), right.str.view(), op));
    Answer(result, CompareByCode(left.real, right.real, op));
}

// ---- Scripts and events ------------------------------------------------------------------

BUILTIN(F_ExecuteScript)
{
    // All six action arguments are forwarded: the script in args[0] and five arguments for it.
    result =
        CallBuiltin("script_execute", self, other, {args[0], args[1], args[2], args[3], args[4], args[5]});
}

BUILTIN(F_Inherited)
{
    // result is left untouched, because this action answers nothing.
    CallBuiltin("event_inherited", self, other, {});
}

// ---- Messages and windows ----------------------------------------------------------------
// The dialog built-ins clear keyboard and mouse state themselves.

BUILTIN(F_IfQuestion)
{
    result = CallBuiltin("show_question", self, other, {args[0]});
}

BUILTIN(F_Message)
{
    CallBuiltin("show_message", self, other, {args[0]});
}

BUILTIN(F_ShowInfo)
{
    CallBuiltin("show_info", self, other, {});
}

// The splash actions show until the player closes the splash.
BUILTIN(F_SplashText)
{
    CallBuiltin("splash_show_text", self, other, {args[0], RValue(0.0)});
}

BUILTIN(F_SplashImage)
{
    CallBuiltin("splash_show_image", self, other, {args[0], RValue(0.0)});
}

BUILTIN(F_ShowVideo)
{
    CallBuiltin("show_video", self, other, {args[0], args[1], args[2]});
}

BUILTIN(F_SplashVideo)
{
    CallBuiltin("splash_show_video", self, other, {args[0], args[1]});
}

BUILTIN(F_SplashWeb)
{
    CallBuiltin("splash_show_web", self, other, {args[0], args[1]});
}

// The splash settings an action offers: caption, full screen, border, in the
// game window, close button; the rest keep their values.
BUILTIN(F_SplashSettings)
{
    CallBuiltin("splash_set_caption", self, other, {args[0]});
    CallBuiltin("splash_set_fullscreen", self, other, {args[1]});
    CallBuiltin("splash_set_border", self, other, {args[2]});
    CallBuiltin("splash_set_main", self, other, {args[3]});
    CallBuiltin("splash_set_close_button", self, other, {args[4]});
}

// The cursor sprite, and the system cursor shown (cr_default) or not (cr_none).
BUILTIN(F_SetCursor)
{
    g_WorldVariables.cursor_sprite = ArgInt(args[0]);
    // A set flag passes 0 (cr_default) and a clear flag passes -1 (cr_none).
    CallBuiltin("window_set_cursor", self, other, {RValue(ArgFlag(args[1]) ? 0.0 : -1.0)});
}

// 0 switches, 1 windowed, 2 full screen; other values change nothing.
BUILTIN(F_Fullscreen)
{
    const int32_t mode = ArgInt(args[0]);
    bool full;
    if (mode == 0)
        full = CallBuiltin("window_get_fullscreen", self, other, {}).real < 0.5;
    else if (mode == 1 || mode == 2)
        full = mode == 2;
    else
        return;
    CallBuiltin("window_set_fullscreen", self, other, {RValue(full ? 1.0 : 0.0)});
}

BUILTIN(F_Snapshot)
{
    CallBuiltin("screen_save", self, other, {args[0]});
}

// A page goes to the desktop's opener only: it is never started as a program,
// whatever it names. Secure mode opens no page.
BUILTIN(F_Webpage)
{
    const std::string page = ArgText(args[0]);
    // The error message names the page that was refused.
    if (SecureMode()) return ShowError("In secure mode you cannot open the web page " + page, false);
    // A failed open shows a plain message rather than an error.
    if (!OpenWithShell(page, GameFolder())) ShowPlainMessage("Failed to display the webpage");
}

// ---- CD audio ----------------------------------------------------------------------------

BUILTIN(F_CdPlay)
{
    CallBuiltin("cd_play", self, other, {args[0], args[1]});
}
// One built-in per CD name, returning whatever that built-in returns, so cd_present and cd_playing
// give their answers.
template <const char* kName>
BUILTIN(F_Cd)
{
    result = CallBuiltin(kName, self, other, {});
}
// Named arrays are needed because a string literal can't be a template argument.
constexpr char kCdStop[] = "cd_stop", kCdPause[] = "cd_pause", kCdResume[] = "cd_resume",
               kCdPresent[] = "cd_present", kCdPlaying[] = "cd_playing";

// ---- Sound -------------------------------------------------------------------------------

CSound* SoundArg(const RValue& v)
{
    // A null result is treated below as a missing sound.
    return g_Sounds.Get(ArgInt(v));
}

BUILTIN(F_Sound)
{
    CSound* s = SoundArg(args[0]);
    if (!s) return ShowError("Trying to play non-existing sound.", false);
    SamplePlay(s->Sample(), ArgFlag(args[1]));
}

BUILTIN(F_EndSound)
{
    CSound* s = SoundArg(args[0]);
    if (!s) return ShowError("Trying to stop non-existing sound.", false);
    SampleStop(s->Sample());
}

BUILTIN(F_IfSound)
{
    CSound* s = SoundArg(args[0]);
    // A missing sound answers false without an error, unlike playing or stopping one.
    Answer(result, s && SampleIsPlaying(s->Sample()));
}

// The third field matches how many arguments each built-in reads; action_execute_script reads six,
// for example.
const RFunctionEntry kActionControlFunctions[] = {
    {"action_if_empty", F_IfEmpty, 3},
    {"action_if_collision", F_IfCollision, 3},
    {"action_if", F_If, 1},
    {"action_if_number", F_IfNumber, 3},
    {"action_if_object", F_IfObject, 3},
    {"action_if_question", F_IfQuestion, 1},
    {"action_if_dice", F_IfDice, 1},
    {"action_if_mouse", F_IfMouse, 1},
    {"action_if_aligned", F_IfAligned, 2},
    {"action_if_variable", F_IfVariable, 3},
    {"action_execute_script", F_ExecuteScript, 6},
    {"action_inherited", F_Inherited, 0},
    {"action_message", F_Message, 1},
    {"action_show_info", F_ShowInfo, 0},
    {"action_splash_text", F_SplashText, 1},
    {"action_splash_image", F_SplashImage, 1},
    {"action_show_video", F_ShowVideo, 3},
    {"action_splash_video", F_SplashVideo, 2},
    {"action_splash_web", F_SplashWeb, 2},
    {"action_splash_settings", F_SplashSettings, 5},
    {"action_webpage", F_Webpage, 1},
    {"action_set_cursor", F_SetCursor, 2},
    {"action_fullscreen", F_Fullscreen, 1},
    {"action_snapshot", F_Snapshot, 1},
    {"action_cd_play", F_CdPlay, 2},
    {"action_cd_stop", F_Cd<kCdStop>, 0},
    {"action_cd_pause", F_Cd<kCdPause>, 0},
    {"action_cd_resume", F_Cd<kCdResume>, 0},
    {"action_cd_present", F_Cd<kCdPresent>, 0},
    {"action_cd_playing", F_Cd<kCdPlaying>, 0},
    {"action_sound", F_Sound, 2},
    {"action_end_sound", F_EndSound, 1},
    {"action_if_sound", F_IfSound, 1},
};

}  // namespace

void RegisterActionControlFunctions()
{
    // Until this runs, none of the action names in the table can be called.
    RegisterFamily(kActionControlFunctions);
}
