/*
 * Script builtins for message and question boxes, input boxes, menus, colour and file dialogs,
 * game information and splash screens, all listed in kDialogFunctions and registered together by
 * RegisterDialogFunctions. The message_* setters write g_MessageSettings and the splash_set_*
 * setters write g_SplashSettings, so they only shape later dialogs and splashes. The builtins that
 * show something call IoClear after it returns. Under scripted dialogs the colour and file dialogs
 * take their result from NextAnswer and print a line; otherwise they ask in a window and keep the
 * typed answer.
 */
#include "io/Function_Dialog.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "io/Dialog_Answers.h"
#include "io/Dialog_Info.h"
#include "io/Dialog_Message.h"
#include "io/Dialog_Splash.h"
#include "io/IO_Main.h"
#include "io/Input_State.h"
#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Files.h"
#include "resources/Background_Class.h"
#include "resources/Sprite_Class.h"
#include "script/Code_Error.h"
#include "script/Code_Operator.h"
#include "script/Function_Args.h"
#include "script/Function_Registry.h"
#include "stdlib/Support_Format.h"

namespace {

// A text argument as the string function writes it: strings as they are,
// reals as digits.
std::string AsText(const RValue& v)
{
    // Used where a number should print as text; ArgText is used for the other text arguments.
    return v.IsString() ? std::string(v.str.view()) : RealToString(v.real);
}

// The true/false arguments of the splash functions: rounded first, true from 1.
bool SplashFlag(const RValue& v)
{
    // E.g. 1 and 2 are true, 0 and -1 false, and 0.7 rounds to 1 and is true.
    return RoundToInt32(v.real) >= 1;
}

// ---- message box -------------------------------------------------------------------------

BUILTIN(F_ShowMessage)
{
    ShowMessageBox("message", MessageText(AsText(args[0])), {"", "OK", ""});
    IoClear();
}

BUILTIN(F_ShowQuestion)
{
    // Result is 1 only when ShowMessageBox answers 1, and 0 for any other answer.
    const int32_t pressed = ShowMessageBox("question", MessageText(AsText(args[0])), {"Yes", "", "No"});
    result.SetReal(pressed == 1 ? 1 : 0);
    IoClear();
}

BUILTIN(F_ShowMessageExt)
{
    const TButtonTexts buttons = {AsText(args[1]), AsText(args[2]), AsText(args[3])};
    result.SetReal(ShowMessageBox("buttons", MessageText(AsText(args[0])), buttons));
    IoClear();
}

BUILTIN(F_GetString)
{
    // The second argument becomes the box's initial text, whether a string or a number.
    result.SetString(ShowInputBox("string", MessageText(ArgText(args[0])), AsText(args[1])));
    IoClear();
}

BUILTIN(F_GetInteger)
{
    // The rounded default both fills the box and answers when the typed text does not parse, e.g.
    // default 2.6 shows "3" and an answer "abc" gives 3.
    const int32_t fallback = RoundToInt32(args[1].real);
    const std::string answer =
        ShowInputBox("integer", MessageText(ArgText(args[0])), std::to_string(fallback));
    int32_t value = 0;
    result.SetReal(ParseDialogInteger(answer, value) ? value : fallback);
    IoClear();
}

BUILTIN(F_MessageBackground)
{
    const int32_t back = ArgInt(args[0]);
    // A missing background only raises a non-fatal error and leaves the setting as it was.
    if (!BackgroundExists(back)) {
        ShowError("Trying to set a non-existing message background", false);
        return;
    }
    g_MessageSettings.background = back;
}

BUILTIN(F_MessageButton)
{
    const int32_t sprite = ArgInt(args[0]);
    if (!SpriteExists(sprite)) {
        ShowError("Trying to set a non-existing message button", false);
        return;
    }
    // Only an existing sprite is stored; a missing one raises an error and leaves the setting.
    g_MessageSettings.button_sprite = sprite;
}

// name, size, colour, style: each replaces the font's own unless it is
// empty or negative; styles outside 0..3 keep the style.
void ChangeFont(RDialogFont& font, RValue* args)
{
    const std::string name = ArgText(args[0]);
    if (!name.empty()) font.name = name;
    const int32_t size = RoundToInt32(args[1].real);
    // Zero counts as a size and replaces the font's; only a negative value keeps it.
    if (size >= 0) font.size = size;
    const int32_t colour = RoundToInt32(args[2].real);
    if (colour >= 0) font.colour = colour;
    const int32_t style = RoundToInt32(args[3].real);
    if (style >= 0 && style <= 3) {
        // Bit 0 is bold and bit 1 italic: 3 sets both, 2 italic only, 0 clears both.
        font.bold = style & 1;
        font.italic = style & 2;
    }
}

BUILTIN(F_MessageTextFont)
{
    ChangeFont(g_MessageSettings.text_font, args);
}

BUILTIN(F_MessageButtonFont)
{
    ChangeFont(g_MessageSettings.button_font, args);
}

BUILTIN(F_MessageInputFont)
{
    ChangeFont(g_MessageSettings.input_font, args);
}

BUILTIN(F_MessageMouseColor)
{
    g_MessageSettings.mouse_colour = ArgInt(args[0]);
}

BUILTIN(F_MessageInputColor)
{
    g_MessageSettings.input_colour = ArgInt(args[0]);
}

BUILTIN(F_MessageCaption)
{
    // Compared unrounded: 0.5 and above shows the caption.
    g_MessageSettings.caption_shown = args[0].real >= 0.5;
    g_MessageSettings.caption = ArgText(args[1]);
}

BUILTIN(F_MessagePosition)
{
    const int32_t x = ArgInt(args[0]), y = ArgInt(args[1]);
    // Any negative position is stored as -1, and below, any size under 1 as -1.
    g_MessageSettings.x = x < 0 ? -1 : x;
    g_MessageSettings.y = y < 0 ? -1 : y;
}

BUILTIN(F_MessageSize)
{
    const int32_t w = ArgInt(args[0]), h = ArgInt(args[1]);
    g_MessageSettings.width = w < 1 ? -1 : w;
    g_MessageSettings.height = h < 1 ? -1 : h;
}

BUILTIN(F_MessageAlpha)
{
    // Takes a fraction of 255 and clamps it, e.g. 1.2 gives 306 and stores 255, -0.1 stores 0.
    g_MessageSettings.alpha = std::clamp(RoundToInt32(args[0].real * 255), 0, 255);
}

// ---- menus and system dialogs ------------------------------------------------------------

BUILTIN(F_ShowMenu)
{
    const int32_t chosen = ShowPopupMenu(ArgText(args[0]), true, 0, 0);
    // A negative answer means nothing was chosen, and the script's default comes back unrounded.
    result.SetReal(chosen < 0 ? args[1].real : chosen);
    IoClear();
}

BUILTIN(F_ShowMenuPos)
{
    // The positioned menu passes false with the given x and y; show_menu passes true with zeros.
    const int32_t chosen = ShowPopupMenu(ArgText(args[2]), false, ArgInt(args[0]), ArgInt(args[1]));
    result.SetReal(chosen < 0 ? args[3].real : chosen);
    IoClear();
}

BUILTIN(F_GetColor)
{
    const int32_t initial = ArgInt(args[0]);
    int32_t colour = -1;
    if (ScriptedDialogs()) {
        const std::optional<std::string> answer = NextAnswer();
        // No answer, an answer that does not parse or one outside -1..0xFFFFFF all give -1, e.g.
        // "16777216" gives -1.
        if (answer && !ParseDialogInteger(*answer, colour)) colour = -1;
        if (colour < -1 || colour > 0xFFFFFF) colour = -1;
        PrintDialogLine("color", std::to_string(initial), std::to_string(colour));
    } else {
        colour = AskColourInWindow(initial);
        KeepTypedAnswer(std::to_string(colour));
    }
    result.SetReal(colour);
    IoClear();
}

// A file or folder dialog. A scripted answer names the choice, made
// absolute against the current folder as a dialog would give it; an empty
// answer, or none, cancels.
std::string AskFile(EFileDialog kind, const std::string& what, const std::string& caption,
                    const std::string& filter, const std::string& start)
{
    std::string chosen;
    if (ScriptedDialogs()) {
        const std::optional<std::string> answer = NextAnswer();
        if (answer && !answer->empty()) {
            std::error_code ec;
            // E.g. with the current folder /game, "save/../a.txt" becomes /game/a.txt; if absolute
            // fails, the answer is kept as written.
            chosen = std::filesystem::absolute(NativePath(*answer), ec).lexically_normal().string();
            if (ec) chosen = *answer;
        }
        // Caption and filter are joined by a space only when both are present, and the start
        // folder follows in brackets.
        PrintDialogLine(
            what, caption + (caption.empty() || filter.empty() ? "" : " ") + filter + " [" + start + "]",
            chosen);
        return chosen;
    }
    chosen = AskFileInWindow(kind, caption, filter, start);
    KeepTypedAnswer(chosen);
    return chosen;
}

BUILTIN(F_GetOpenFilename)
{
    // Open and save dialogs have no caption; get_directory_alt is the only one passing one.
    result.SetString(AskFile(EFileDialog::Open, "open", "", ArgText(args[0]), ArgText(args[1])));
    IoClear();
}

BUILTIN(F_GetSaveFilename)
{
    result.SetString(AskFile(EFileDialog::Save, "save", "", ArgText(args[0]), ArgText(args[1])));
    IoClear();
}

BUILTIN(F_GetDirectory)
{
    result.SetString(AskFile(EFileDialog::Folder, "directory", "", "", ArgText(args[0])));
    IoClear();
}

BUILTIN(F_GetDirectoryAlt)
{
    result.SetString(AskFile(EFileDialog::Folder, "directory", ArgText(args[0]), "", ArgText(args[1])));
    IoClear();
}

// ---- game information --------------------------------------------------------------------

BUILTIN(F_ShowInfo)
{
    ShowGameInformation();
    IoClear();
}

BUILTIN(F_LoadInfo)
{
    // Answers 1 or 0 and shows nothing, so no IoClear follows.
    result.SetReal(LoadGameInformation(ArgText(args[0])) ? 1 : 0);
}

// ---- splash screens ----------------------------------------------------------------------

BUILTIN(F_SplashSetCaption)
{
    // A number is accepted as the caption and written as digits.
    g_SplashSettings.caption = AsText(args[0]);
}
BUILTIN(F_SplashSetFullscreen)
{
    g_SplashSettings.fullscreen = SplashFlag(args[0]);
}
BUILTIN(F_SplashSetSize)
{
    // Stored as given after rounding; nothing here checks the range.
    g_SplashSettings.width = RoundToInt32(args[0].real);
    g_SplashSettings.height = RoundToInt32(args[1].real);
}
BUILTIN(F_SplashSetPosition)
{
    g_SplashSettings.x = RoundToInt32(args[0].real);
    g_SplashSettings.y = RoundToInt32(args[1].real);
}
BUILTIN(F_SplashSetAdapt)
{
    g_SplashSettings.adapt = SplashFlag(args[0]);
}
BUILTIN(F_SplashSetBorder)
{
    g_SplashSettings.border = SplashFlag(args[0]);
}
BUILTIN(F_SplashSetTop)
{
    g_SplashSettings.top = SplashFlag(args[0]);
}
BUILTIN(F_SplashSetColor)
{
    g_SplashSettings.colour = RoundToInt32(args[0].real);
}
BUILTIN(F_SplashSetMain)
{
    g_SplashSettings.main = SplashFlag(args[0]);
}
BUILTIN(F_SplashSetScale)
{
    // Kept unrounded; FitSplash treats zero or less as fit to the panel.
    g_SplashSettings.scale = args[0].real;
}
BUILTIN(F_SplashSetCursor)
{
    g_SplashSettings.cursor = SplashFlag(args[0]);
}
BUILTIN(F_SplashSetInterrupt)
{
    g_SplashSettings.interrupt = SplashFlag(args[0]);
}
BUILTIN(F_SplashSetStopKey)
{
    g_SplashSettings.stop_key = SplashFlag(args[0]);
}
BUILTIN(F_SplashSetStopMouse)
{
    g_SplashSettings.stop_mouse = SplashFlag(args[0]);
}
BUILTIN(F_SplashSetCloseButton)
{
    g_SplashSettings.close_button = SplashFlag(args[0]);
}

void SplashImage(const RValue& file, const RValue& delay)
{
    // ShowSplashImage fails only for a missing file, so that is the only error raised here.
    if (!ShowSplashImage(ArgText(file), RoundToInt32(delay.real))) ShowError("Image file not found.", false);
    IoClear();
}

void SplashText(const RValue& file, const RValue& delay)
{
    if (!ShowSplashText(ArgText(file), RoundToInt32(delay.real))) ShowError("Text file not found.", false);
    IoClear();
}

void SplashVideo(const RValue& file, const RValue& loop)
{
    if (!ShowSplashVideo(ArgText(file), SplashFlag(loop)))
        ShowError("Video file not found (or name too long).", false);
    IoClear();
}

// show_image, show_video and show_text set full screen and main for later splashes too.
void SetFull(const RValue& full)
{
    // Full screen and main are tied: full screen clears main and windowed sets it, and both stay
    // for later splashes.
    g_SplashSettings.fullscreen = SplashFlag(full);
    g_SplashSettings.main = !g_SplashSettings.fullscreen;
}

BUILTIN(F_SplashShowImage)
{
    SplashImage(args[0], args[1]);
}
BUILTIN(F_SplashShowText)
{
    SplashText(args[0], args[1]);
}
BUILTIN(F_SplashShowVideo)
{
    SplashVideo(args[0], args[1]);
}
// The page opens in the browser, so there is nothing to wait for and the delay has no use.
BUILTIN(F_SplashShowWeb)
{
    const std::string url = AsText(args[0]);
    // Secure mode refuses with a non-fatal error and returns before anything opens, so IoClear is
    // not called.
    if (SecureMode()) return ShowError("In secure mode you cannot open the web page " + url, false);
    // The result is not used: a failure is already reported by ShowSplashWeb's own message.
    ShowSplashWeb(url);
    IoClear();
}
BUILTIN(F_ShowVideo)
{
    SetFull(args[1]);
    SplashVideo(args[0], args[2]);
}
BUILTIN(F_ShowImage)
{
    SetFull(args[1]);
    SplashImage(args[0], args[2]);
}
BUILTIN(F_ShowText)
{
    SetFull(args[1]);
    // The colour, like full screen and main, stays set for later splashes.
    g_SplashSettings.colour = RoundToInt32(args[2].real);
    SplashText(args[0], args[3]);
}

// The third field is the argument count each builtin expects, e.g. show_text reads args[0] to
// args[3]; splash_show_web takes two but reads only the first.
const RFunctionEntry kDialogFunctions[] = {
    {"show_message", F_ShowMessage, 1},
    {"show_question", F_ShowQuestion, 1},
    {"show_message_ext", F_ShowMessageExt, 4},
    {"get_string", F_GetString, 2},
    {"get_integer", F_GetInteger, 2},
    {"message_background", F_MessageBackground, 1},
    {"message_button", F_MessageButton, 1},
    {"message_text_font", F_MessageTextFont, 4},
    {"message_button_font", F_MessageButtonFont, 4},
    {"message_input_font", F_MessageInputFont, 4},
    {"message_mouse_color", F_MessageMouseColor, 1},
    {"message_input_color", F_MessageInputColor, 1},
    {"message_caption", F_MessageCaption, 2},
    {"message_position", F_MessagePosition, 2},
    {"message_size", F_MessageSize, 2},
    {"message_alpha", F_MessageAlpha, 1},
    {"show_menu", F_ShowMenu, 2},
    {"show_menu_pos", F_ShowMenuPos, 4},
    {"get_color", F_GetColor, 1},
    {"get_open_filename", F_GetOpenFilename, 2},
    {"get_save_filename", F_GetSaveFilename, 2},
    {"get_directory", F_GetDirectory, 1},
    {"get_directory_alt", F_GetDirectoryAlt, 2},
    {"show_info", F_ShowInfo, 0},
    {"load_info", F_LoadInfo, 1},
    {"splash_set_caption", F_SplashSetCaption, 1},
    {"splash_set_fullscreen", F_SplashSetFullscreen, 1},
    {"splash_set_size", F_SplashSetSize, 2},
    {"splash_set_position", F_SplashSetPosition, 2},
    {"splash_set_adapt", F_SplashSetAdapt, 1},
    {"splash_set_border", F_SplashSetBorder, 1},
    {"splash_set_top", F_SplashSetTop, 1},
    {"splash_set_color", F_SplashSetColor, 1},
    {"splash_set_main", F_SplashSetMain, 1},
    {"splash_set_scale", F_SplashSetScale, 1},
    {"splash_set_cursor", F_SplashSetCursor, 1},
    {"splash_set_interrupt", F_SplashSetInterrupt, 1},
    {"splash_set_stop_key", F_SplashSetStopKey, 1},
    {"splash_set_stop_mouse", F_SplashSetStopMouse, 1},
    {"splash_set_close_button", F_SplashSetCloseButton, 1},
    {"splash_show_image", F_SplashShowImage, 2},
    {"splash_show_text", F_SplashShowText, 2},
    {"splash_show_video", F_SplashShowVideo, 2},
    {"splash_show_web", F_SplashShowWeb, 2},
    {"show_video", F_ShowVideo, 3},
    {"show_image", F_ShowImage, 3},
    {"show_text", F_ShowText, 4},
};

}  // namespace

void RegisterDialogFunctions()
{
    RegisterFamily(kDialogFunctions);
}
