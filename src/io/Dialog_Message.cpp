/*
 * Runs the message box, the one-line input box and the pop-up menu. In a scripted run each call
 * takes the next scripted answer, reads it the way a key press would be read, prints a dialog line
 * and returns. Otherwise RunPaintedBox shows a box drawn with the pictures and fonts of
 * g_MessageSettings, and a platform window stands in when no video window starts. Each interactive
 * result goes to KeepTypedAnswer, and the public helpers hold the rules for text, hot keys,
 * numbers and menu items.
 */
#include "io/Dialog_Message.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

#include "io/Dialog_Answers.h"
#include "io/Dialog_Box.h"
#include "io/Dialog_Box_Menu.h"
#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Window.h"
#include "resources/Background_Class.h"
#include "resources/Sprite_Class.h"

RMessageSettings g_MessageSettings;

namespace {

char Upper(char c)
{
    return char(std::toupper(static_cast<unsigned char>(c)));
}

// A scripted answer to a message: a button number, nothing for Return, or
// one character typed. What names no shown button counts as Escape.
int32_t ScriptedMessageResult(const std::string& answer, const TButtonTexts& buttons)
{
    int32_t number = -1;
    if (answer.empty()) {
        // An empty answer acts as Return and picks the first button with text, giving 1 for
        // {"&Yes", "&No", ""}.
        number = MessageCharResult(13, buttons, false);
    } else if (ParseDialogInteger(answer, number)) {
        if (number == 0) return 0;
        // A number picks its button directly; 3 with an empty third button, or 4, falls through to
        // the Escape result below.
        if (number < 1 || number > 3 || buttons[size_t(number - 1)].empty()) number = -1;
    } else if (answer.size() == 1) {
        // A single character is read as a key typed in a box without input, so a space picks the
        // first button and "n" picks "&No" as 2.
        number = MessageCharResult(static_cast<unsigned char>(answer[0]), buttons, false);
    }
    if (number < 0) {
        std::fprintf(stderr, "orvana: the dialog answer '%s' closes no button of this box; taken as Escape\n",
                     answer.c_str());
        return 0;
    }
    return number;
}

std::string DescribeButtons(const TButtonTexts& buttons)
{
    std::string out;
    // Buttons {"&Yes", "&No", ""} give " [1 &Yes] [2 &No]", because empty buttons are left out.
    for (size_t i = 0; i < buttons.size(); ++i)
        if (!buttons[i].empty()) out += " [" + std::to_string(i + 1) + " " + buttons[i] + "]";
    return out;
}

RPixelImage PictureOf(const TBitmap32& bitmap)
{
    RPixelImage picture;
    picture.width = bitmap.Width();
    picture.height = bitmap.Height();
    // Width × Height pixels are copied row after row into the picture's own vector.
    picture.pixels.assign(bitmap.Pixels(),
                          bitmap.Pixels() + size_t(bitmap.Width()) * size_t(bitmap.Height()));
    return picture;
}

bool ClearBottomLeft(const RPixelImage& picture)
{
    // A picture counts as keyed when the top byte of its bottom-left pixel is zero; an empty
    // picture never does.
    return !picture.pixels.empty() && (BottomLeftPixel(picture) >> 24) == 0;
}

// The pictures the settings name; the built-in ones where they name none
// (or a resource that has gone since).
RBoxPictures MessageBoxPictures()
{
    RBoxPictures pictures = BuiltInBoxPictures();
    // A background index with no resource, or one whose image is empty, keeps the built-in
    // picture.
    if (const CBackground* back = BackgroundGet(g_MessageSettings.background);
        back && !back->Image().Empty()) {
        pictures.background = PictureOf(back->Image());
        pictures.background_keyed = ClearBottomLeft(pictures.background);
    }
    if (const CSprite* sprite = SpriteGet(g_MessageSettings.button_sprite);
        sprite && sprite->FrameCount() > 0) {
        // A subimage the sprite lacks repeats the one before it.
        for (int32_t i = 0; i < 3; ++i)
            pictures.buttons[size_t(i)] = PictureOf(sprite->Frame(std::min(i, sprite->FrameCount() - 1)));
        // The keying of all the buttons is judged from the first subimage alone, and a one-frame
        // sprite gives all three buttons the same picture.
        pictures.buttons_keyed = ClearBottomLeft(pictures.buttons[0]);
    }
    return pictures;
}

// Shows the painted box until it closes; false when no window could be made.
bool RunPaintedBox(RBoxState state, int32_t& result, std::string& input)
{
    std::string error;
    // When it returns false, result and input are left untouched and the caller falls back to a
    // platform dialog.
    if (!TPlatformWindow::StartVideo(false, &error)) return false;
    TMessageBox box(g_MessageSettings, MessageBoxPictures(), TPlatformWindow::ScreenWidth(),
                    TPlatformWindow::ScreenHeight());
    box.Start(std::move(state));
    RDialogWindowStyle style;
    style.caption_shown = g_MessageSettings.caption_shown;
    style.caption = g_MessageSettings.caption;
    // alpha runs from 0 to 255, so 255 gives opacity 1.0 and 128 gives about 0.5.
    style.opacity = g_MessageSettings.alpha / 255.0;
    style.keyed = box.Keyed();
    style.key = box.KeyPixel();
    if (!RunDialogWindow(box, box.Layout().x, box.Layout().y, style)) return false;
    result = box.Result();
    input = box.State().input.text;
    return true;
}

}  // namespace

void ResetMessageSettings()
{
    g_MessageSettings = RMessageSettings{};
}

std::string MessageText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != '#') {
            out += c;
        } else if (!out.empty() && out.back() == '\\') {
            out.back() = '#';
        } else {
            out += '\r';
        }
    }
    return out;
}

char ButtonHotKey(std::string_view text)
{
    char key = 0;
    // The loop stops one byte short of the end and the last "&" wins: "&Yes" gives 'Y', "&A&B"
    // gives 'B' and "Yes&" gives 0.
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '&') key = text[i + 1];
    return key;
}

int32_t MessageCharResult(unsigned char ch, const TButtonTexts& buttons, bool input_shown)
{
    if (ch == 27) return 0;
    // Return picks the first button with text, and so does a space when there is no input line;
    // with no button shown they do nothing.
    if (ch == 13 || (ch == ' ' && !input_shown)) {
        for (size_t i = 0; i < buttons.size(); ++i)
            if (!buttons[i].empty()) return int32_t(i + 1);
        return -1;
    }
    // With the input line shown, no other character closes the box, so hot keys work only in boxes
    // without input.
    if (input_shown) return -1;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const char key = ButtonHotKey(buttons[i]);
        // Both sides are upper-cased, so typing "y" or "Y" selects "&Yes".
        if (!buttons[i].empty() && key != 0 && Upper(key) == Upper(char(ch))) return int32_t(i + 1);
    }
    return -1;
}

int32_t MessageCtrlKeyResult(int32_t key, const TButtonTexts& buttons)
{
    for (size_t i = 0; i < buttons.size(); ++i) {
        const char hot = ButtonHotKey(buttons[i]);
        // The key is compared with the code of the upper-cased hot key, so "&no" answers the key
        // code of "N".
        if (!buttons[i].empty() && hot != 0 && int32_t(static_cast<unsigned char>(Upper(hot))) == key)
            return int32_t(i + 1);
    }
    return -1;
}

bool ParseDialogInteger(std::string_view text, int32_t& value)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A sign or prefix with no digit after it, such as "-" or "$", is not a number, and neither is
    // a text with trailing blanks.
    if (i >= text.size()) return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int d = c >= '0' && c <= '9' ? c - '0' : -1;
        if (base == 16 && d < 0) {
            const char l = char(std::tolower(static_cast<unsigned char>(c)));
            if (l >= 'a' && l <= 'f') d = l - 'a' + 10;
        }
        if (d < 0) return false;
        v = v * base + d;
        // Hexadecimal may spell the whole 32-bit pattern ($FFFFFFFF is -1).
        if (v > (base == 16 ? 0xFFFFFFFFll : 0x80000000ll)) return false;
    }
    // Hexadecimal keeps the 32-bit pattern, so "$FFFFFFFF" gives -1 and "$80000000" gives
    // INT32_MIN before any sign is applied.
    if (base == 16) v = int64_t(int32_t(uint32_t(v)));
    if (negative) v = -v;
    // The loop lets decimal reach 2147483648 so that "-2147483648" gives INT32_MIN; the same
    // digits without a sign fail here.
    if (v > INT32_MAX || v < INT32_MIN) return false;
    value = int32_t(v);
    return true;
}

std::vector<RMenuItem> MenuItems(std::string_view text)
{
    std::vector<RMenuItem> items;
    int32_t next = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t bar = text.find('|', start);
        // With no further bar the rest of the text is the item: "Open|-|Quit" gives Open as 0, a
        // separator as -1 and Quit as 1, and an empty text gives no items.
        const std::string_view item = text.substr(start, bar == std::string_view::npos ? bar : bar - start);
        items.push_back({std::string(item), item == "-" ? -1 : next++});
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return items;
}

int32_t ShowMessageBox(const std::string& kind, const std::string& text, const TButtonTexts& buttons)
{
    int32_t result = 0;
    if (ScriptedDialogs()) {
        const std::optional<std::string> answer = NextAnswer();
        // With no scripted answer left, the box counts as closed with Escape.
        result = answer ? ScriptedMessageResult(*answer, buttons) : 0;
        PrintDialogLine(kind, text + DescribeButtons(buttons), std::to_string(result));
        return result;
    }
    RBoxState state;
    state.text = text;
    state.buttons = buttons;
    std::string unused;
    if (!RunPaintedBox(std::move(state), result, unused))
        result = ShowButtonsWindow(g_MessageSettings.caption, text, buttons);
    KeepTypedAnswer(std::to_string(result));
    return result;
}

std::string ShowInputBox(const std::string& kind, const std::string& prompt, const std::string& initial)
{
    std::string text = initial;
    if (ScriptedDialogs()) {
        if (std::optional<std::string> answer = NextAnswer()) text = *answer;
        PrintDialogLine(kind, prompt + " [" + initial + "]", text);
        return text;
    }
    RBoxState state;
    state.text = prompt;
    state.buttons = {"", "OK", ""};
    state.input_shown = true;
    state.input.text = initial;
    state.input.SelectAll();
    int32_t unused = 0;
    if (!RunPaintedBox(std::move(state), unused, text))
        AskTextInWindow(g_MessageSettings.caption, prompt, initial, text);
    KeepTypedAnswer(text);
    return text;
}

int32_t ShowPopupMenu(const std::string& text, bool at_mouse, int32_t x, int32_t y)
{
    const std::vector<RMenuItem> items = MenuItems(text);
    int32_t last = -1;
    // last is the highest item number, and it stays -1 when the menu holds only separators or no
    // items.
    for (const RMenuItem& item : items) last = std::max(last, item.number);
    int32_t chosen = -1;
    if (ScriptedDialogs()) {
        const std::optional<std::string> answer = NextAnswer();
        if (answer && !ParseDialogInteger(*answer, chosen)) chosen = -1;
        // A scripted answer that is not a number, or is above the last item, chooses nothing.
        if (chosen > last) chosen = -1;
        const std::string where = at_mouse ? "" : " at " + std::to_string(x) + "," + std::to_string(y);
        PrintDialogLine("menu", text + where, std::to_string(chosen));
        return chosen;
    }
    std::string error;
    bool shown = false;
    if (TPlatformWindow::StartVideo(false, &error)) {
        if (at_mouse) TPlatformWindow::GlobalMouse(x, y);
        TPopupMenu menu(items, x, y, TPlatformWindow::ScreenWidth(), TPlatformWindow::ScreenHeight());
        shown = RunDialogWindow(menu, menu.X(), menu.Y(), {});
        chosen = menu.Chosen();
    }
    if (!shown) {
        std::vector<std::string> choices;
        for (const RMenuItem& item : items)
            if (item.number >= 0) choices.push_back(item.text);
        chosen = ChooseFromListInWindow(g_MessageSettings.caption, choices);
    }
    KeepTypedAnswer(std::to_string(chosen));
    return chosen;
}
