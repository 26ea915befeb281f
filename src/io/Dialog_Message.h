#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The message box: one window for the whole run that shows messages,
// questions, button choices and the one-line input box, restyled by the
// message_* functions. Its settings live here; how it is shown (a window,
// or a printed line and a scripted answer) is chosen per run.

// A font of the box: face, size in points, colour (0x00BBGGRR) and style.
struct RDialogFont {
    std::string name = "MS Sans Serif";
    int32_t size = 8;
    int32_t colour = 0xFFFFFF;
    bool bold = false, italic = false;
};

struct RMessageSettings {
    int32_t x = -1, y = -1;           // -1: centred on the screen
    int32_t width = -1, height = -1;  // below 1: automatic
    bool caption_shown = false;       // a dialog border with the caption
    std::string caption;
    int32_t alpha = 255;         // 255: no blending
    int32_t background = -1;     // background resource; -1: the built-in picture
    int32_t button_sprite = -1;  // sprite whose subimages are the buttons; -1: built-in
    RDialogFont text_font;
    RDialogFont button_font{"MS Sans Serif", 8, 0xFFFFFF, true, false};
    RDialogFont input_font;
    int32_t mouse_colour = 0xFFFFFF;  // button text under the mouse
    int32_t input_colour = 0x3C3C3C;  // input box background
};
extern RMessageSettings g_MessageSettings;
void ResetMessageSettings();

using TButtonTexts = std::array<std::string, 3>;

// The text a message shows: every "#" becomes a line break (CR), except
// "\#", which shows "#" without its backslash.
std::string MessageText(std::string_view text);

// A button's hot key: the character after the last "&" that is not the
// text's last character; 0 when there is none.
char ButtonHotKey(std::string_view text);

// A character typed in the box: the number of the button it closes the box
// with (0 for Escape), or -1 when it does nothing.
int32_t MessageCharResult(unsigned char ch, const TButtonTexts& buttons, bool input_shown);
// A key pressed with Ctrl: the button whose hot key it is, or -1.
int32_t MessageCtrlKeyResult(int32_t key, const TButtonTexts& buttons);

// get_integer's reading of an answer: optional blanks, a sign, decimal
// digits, or hexadecimal ones after "$" or "0x". False when the text is not
// such a number or it does not fit 32 bits.
bool ParseDialogInteger(std::string_view text, int32_t& value);

// A pop-up menu's items: cut at every "|" (a bar at the very end adds no
// item); "-" is a separator (number -1), the others are numbered from 0.
struct RMenuItem {
    std::string text;
    int32_t number;
};
std::vector<RMenuItem> MenuItems(std::string_view text);

// The message core: shows `text` (already converted) with the three buttons
// (an empty text hides that button) and returns the number of the button
// that closed the box, 0 for Escape.
int32_t ShowMessageBox(const std::string& kind, const std::string& text, const TButtonTexts& buttons);
// The input core: the prompt, the box filled with `initial`; returns the
// text in the box when it closed, however it was closed.
std::string ShowInputBox(const std::string& kind, const std::string& prompt, const std::string& initial);
// The pop-up menu at a screen position (or the mouse when `at_mouse`); the
// chosen item's number, or -1 when none was chosen.
int32_t ShowPopupMenu(const std::string& text, bool at_mouse, int32_t x, int32_t y);
