/*
 * Tests the dialog layer without a window. LayoutMessageBox places the parts of a message box from
 * its settings and sizes. TMessageBox, TPopupMenu, TErrorDialog and TScoreDialog are fed synthetic
 * RDialogEvents through Handle, which returns true when an event closes the dialog. After that,
 * Result, Chosen, Aborted or Name give the outcome. A message box needs Start before Handle,
 * Layout or Paint, and Start replaces the whole box state. Painted pictures are encoded as PNG and
 * checked against golden files by running the program's own compare command.
 */
#include "io/Dialog_Box.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "io/Dialog_Box_Menu.h"
#include "io/Dialog_Error_Score.h"
#include "io/Dialog_Error_Window.h"
#include "platform/Platform_Input.h"

namespace {

// `ctrl` marks shortcut keys such as Ctrl+A and Ctrl+V.
RDialogEvent Key(int32_t key, bool ctrl = false)
{
    RDialogEvent e;
    e.kind = RDialogEvent::Key;
    e.key = key;
    e.ctrl = ctrl;
    return e;
}

// One text event may carry several characters, and they are inserted in order, as "re" shows
// further down.
RDialogEvent Text(std::string text)
{
    RDialogEvent e;
    e.kind = RDialogEvent::Text;
    e.text = std::move(text);
    return e;
}

RDialogEvent Mouse(RDialogEvent::EKind kind, int32_t x, int32_t y)
{
    RDialogEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    return e;
}

// The three slots are the left, middle and right buttons. An empty text means that slot has no
// button.
RBoxState Message(std::string text, TButtonTexts buttons)
{
    RBoxState s;
    s.text = std::move(text);
    s.buttons = std::move(buttons);
    return s;
}

RBoxState Input(std::string prompt, std::string initial)
{
    // Only the middle "OK" button is shown. The initial text starts fully selected, so the first
    // typed character replaces it.
    RBoxState s = Message(std::move(prompt), {"", "OK", ""});
    s.input_shown = true;
    s.input.text = std::move(initial);
    s.input.SelectAll();
    return s;
}

// The painted picture against the golden one in tests/io/data/dialogs, compared
// as the game tests compare their frames. ORVANA_UPDATE_GOLDEN=1 writes the goldens.
void ExpectLooksLike(const RPixelImage& picture, const std::string& name)
{
    const std::string golden = std::string(ORVANA_TEST_DATA) + "/dialogs/" + name + ".png";
    // With the variable set, the picture becomes the new golden and nothing is compared.
    if (std::getenv("ORVANA_UPDATE_GOLDEN")) {
        ASSERT_TRUE(WriteWholeFile(golden, EncodePng(picture)));
        return;
    }
    // The actual picture is kept in the temp folder so a failure can be inspected next to its
    // diff.
    const std::string actual =
        (std::filesystem::temp_directory_path() / ("orvana_dialog_" + name + ".png")).string();
    ASSERT_TRUE(WriteWholeFile(actual, EncodePng(picture)));
    // The command exits with 0 when the pictures match. Its printed output is discarded, and the
    // diff image is written beside the actual file.
    const std::string command = std::string(ORVANA_BINARY) + " compare '" + golden + "' '" + actual +
                                "' --diff '" + actual + ".diff.png' > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << name << " differs: see " << actual << " and its .diff.png";
}

// The same screen size that the layout cases centre on.
constexpr int32_t kScreenW = 1024, kScreenH = 768;

}  // namespace

// ---- layout ------------------------------------------------------------------------------

TEST(DialogBoxLayout, PlacesEveryPartAsTheSettingsAndSizesSay)
{
    // A setting of -1 means automatic, and so does a width and height of 0. `label_height` is the
    // height the measured text needs.
    struct Case {
        const char* what;
        int32_t width, height, x, y;  // settings
        bool input;
        int32_t label_height;
        RBoxLayout expected;
    };
    // Background 348 wide, buttons 96 x 26, input line 21 high, screen 1024 x 768.
    const Case cases[] = {
        {"automatic",
         -1,
         -1,
         -1,
         -1,
         false,
         13,
         {348,
          87,
          {24, 16, 300, 13},
          {{{24, 45, 96, 26}, {126, 45, 96, 26}, {228, 45, 96, 26}}},
          {24, 8, 300, 21},
          338,
          340}},
        {"input line",
         -1,
         -1,
         -1,
         -1,
         true,
         13,
         {348,
          124,
          {24, 16, 300, 13},
          {{{24, 82, 96, 26}, {126, 82, 96, 26}, {228, 82, 96, 26}}},
          {24, 45, 300, 21},
          338,
          322}},
        {"size (0, 0) is automatic",
         0,
         0,
         -1,
         -1,
         false,
         26,
         {348,
          100,
          {24, 16, 300, 26},
          {{{24, 58, 96, 26}, {126, 58, 96, 26}, {228, 58, 96, 26}}},
          {24, 21, 300, 21},
          338,
          334}},
        {"fixed size and place",
         501,
         200,
         10,
         0,
         false,
         13,
         {501,
          200,
          {24, 16, 453, 13},
          {{{24, 158, 96, 26}, {202, 158, 96, 26}, {381, 158, 96, 26}}},
          {24, 121, 453, 21},
          10,
          0}},
        {"text taller than the screen",
         -1,
         -1,
         -1,
         -1,
         true,
         50000,
         {348,
          768,
          {24, 16, 300, 657},
          {{{24, 726, 96, 26}, {126, 726, 96, 26}, {228, 726, 96, 26}}},
          {24, 689, 300, 21},
          338,
          0}},
        {"wider than the screen",
         3000,
         -1,
         -1,
         -1,
         false,
         13,
         {1024,
          87,
          {24, 16, 976, 13},
          {{{24, 45, 96, 26}, {464, 45, 96, 26}, {904, 45, 96, 26}}},
          {24, 8, 976, 21},
          0,
          340}},
    };
    // Trace of "automatic": the label sits at y 16 with width 348 − 48 = 300. The buttons sit at
    // 16 + 13 + 16 = 45, giving a height of 45 + 26 + 16 = 87, x = (1024 − 348) / 2 = 338 and y =
    // (768 − 87) / 2 rounded down to 340. The buttons are 6 apart, from (300 − 3 × 96) / 2. With a
    // fixed height of 200 the buttons sit on the bottom margin at 200 − 16 − 26 = 158, and the
    // input line sits 16 above them at 121.
    for (const Case& c : cases) {
        RMessageSettings s;
        s.width = c.width;
        s.height = c.height;
        s.x = c.x;
        s.y = c.y;
        const RBoxLayout l =
            LayoutMessageBox(s, {348, 96, 26, c.label_height, 21, c.input, kScreenW, kScreenH});
        const RBoxLayout& e = c.expected;
        SCOPED_TRACE(c.what);
        EXPECT_EQ(l.width, e.width);
        EXPECT_EQ(l.height, e.height);
        EXPECT_EQ(l.label.y, e.label.y);
        EXPECT_EQ(l.label.w, e.label.w);
        EXPECT_EQ(l.label.h, e.label.h);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(l.buttons[i].x, e.buttons[i].x) << "button " << i + 1;
            EXPECT_EQ(l.buttons[i].y, e.buttons[i].y) << "button " << i + 1;
        }
        EXPECT_EQ(l.input.y, e.input.y);
        EXPECT_EQ(l.input.w, e.input.w);
        EXPECT_EQ(l.x, e.x);
        EXPECT_EQ(l.y, e.y);
    }
}

TEST(DialogBoxLayout, HundredThousandCharactersStayOnTheScreen)
{
    TMessageBox box(RMessageSettings{}, BuiltInBoxPictures(), 800, 600);
    std::string text;
    // 10000 repeats of "word word " make 100000 characters. The height is then capped at the
    // 600-pixel screen.
    for (int i = 0; i < 10000; ++i) text += "word word ";
    box.Start(Message(text, {"", "OK", ""}));
    const RBoxLayout& l = box.Layout();
    EXPECT_EQ(l.height, 600);
    EXPECT_EQ(l.width, 348);
    // The label is squeezed so it ends above the buttons instead of running under them.
    EXPECT_LE(l.label.y + l.label.h, l.buttons[1].y);
    const RPixelImage picture = box.Paint();
    EXPECT_EQ(picture.width, 348);
    EXPECT_EQ(picture.height, 600);

    // A box smaller than its margins: nothing is drawn outside it.
    RMessageSettings tiny;
    // This is smaller than the 24- and 16-pixel margins, yet the picture keeps the box's exact
    // size.
    tiny.width = 10;
    tiny.height = 5;
    TMessageBox small(tiny, BuiltInBoxPictures(), 800, 600);
    small.Start(Input("text", "input"));
    const RPixelImage little = small.Paint();
    EXPECT_EQ(little.width, 10);
    EXPECT_EQ(little.height, 5);
}

// ---- keys and mouse ----------------------------------------------------------------------

TEST(DialogBox, TheInputLineEditsAndEveryWayOfClosingKeepsItsText)
{
    TMessageBox box(RMessageSettings{}, BuiltInBoxPictures(), kScreenW, kScreenH);
    // Ctrl+V inserts whatever this function returns.
    box.SetPasteSource([] { return std::string("pasted"); });
    box.Start(Input("Name?", "player"));
    EXPECT_FALSE(box.Handle(Text("b")));  // the selected default is replaced
    EXPECT_FALSE(box.Handle(Text(" ")));  // a blank is typed, it closes nothing
    EXPECT_FALSE(box.Handle(Text("o")));
    EXPECT_EQ(box.State().input.text, "b o");
    // Trace: "b o", then Home and Delete give " o". Right moves past the space, and "x" gives "
    // xo". End and Backspace give " x". Left and "&" give " &x".
    box.Handle(Key(36 /* Home */));
    box.Handle(Key(46 /* Delete */));
    box.Handle(Key(39 /* Right */));
    box.Handle(Text("x"));
    box.Handle(Key(35 /* End */));
    box.Handle(Key(VK_BACK));
    box.Handle(Key(37 /* Left */));
    box.Handle(Text("&"));
    EXPECT_EQ(box.State().input.text, " &x");
    // Ctrl+A selects everything, and Ctrl+V replaces the selection without closing the box.
    box.Handle(Key('A', true));
    EXPECT_FALSE(box.Handle(Key('V', true)));
    EXPECT_EQ(box.State().input.text, "pasted");
    // A click at the line's left end puts the caret before the first character.
    box.Handle(Mouse(RDialogEvent::MouseDown, box.Layout().input.x + 1, box.Layout().input.y + 2));
    box.Handle(Text("re"));
    EXPECT_EQ(box.State().input.text, "repasted");
    // Escape always gives result 0, and the typed text is kept.
    EXPECT_TRUE(box.Handle(Key(VK_ESCAPE)));
    EXPECT_EQ(box.Result(), 0);
    EXPECT_EQ(box.State().input.text, "repasted");
}

TEST(DialogBox, WithoutButtonsOnlyEscapeCloses)
{
    TMessageBox box(RMessageSettings{}, BuiltInBoxPictures(), kScreenW, kScreenH);
    box.Start(Message("none", {"", "", ""}));
    // With no buttons, neither Return nor a blank picks anything.
    EXPECT_FALSE(box.Handle(Key(VK_RETURN)));
    EXPECT_FALSE(box.Handle(Text(" ")));
    EXPECT_TRUE(box.Handle(Key(VK_ESCAPE)));
    EXPECT_EQ(box.Result(), 0);
}

TEST(DialogBox, AButtonClosesTheBoxOnlyWhenPressedAndReleasedOverIt)
{
    TMessageBox box(RMessageSettings{}, BuiltInBoxPictures(), kScreenW, kScreenH);
    box.Start(Message("Pick", {"One", "Two", "Three"}));
    const RRect one = box.Layout().buttons[0], two = box.Layout().buttons[1];
    box.Handle(Mouse(RDialogEvent::MouseMove, two.x + 3, two.y + 3));
    // `over` and `pressed` number the buttons from 1, with 0 meaning none.
    EXPECT_EQ(box.State().over, 2);
    box.Handle(Mouse(RDialogEvent::MouseDown, two.x + 3, two.y + 3));
    EXPECT_EQ(box.State().pressed, 2);
    // Released over another button: nothing is chosen.
    EXPECT_FALSE(box.Handle(Mouse(RDialogEvent::MouseUp, one.x + 3, one.y + 3)));
    EXPECT_EQ(box.State().pressed, 0);
    box.Handle(Mouse(RDialogEvent::MouseDown, one.x + 3, one.y + 3));
    // The release is a pixel away from the press but still inside button one, so button one is
    // chosen.
    EXPECT_TRUE(box.Handle(Mouse(RDialogEvent::MouseUp, one.x + 4, one.y + 4)));
    EXPECT_EQ(box.Result(), 1);
}

TEST(DialogBox, ButtonTextsEndingInAmpersandHaveNoHotKeyAndStillPaint)
{
    TMessageBox box(RMessageSettings{}, BuiltInBoxPictures(), kScreenW, kScreenH);
    // A trailing ampersand marks no character, so neither "A&" nor "&" answers to a key.
    box.Start(Message("x", {"A&", "&", "&&"}));
    EXPECT_FALSE(box.Handle(Text("a")));
    EXPECT_TRUE(box.Handle(Text("&")));  // "&&" makes "&" the third button's hot key
    EXPECT_EQ(box.Result(), 3);
    EXPECT_EQ(box.Paint().width, 348);
}

TEST(DialogMenu, KeysAndMouseChooseItemsAndSkipSeparators)
{
    // '|' separates items and "-" is a separator. Chosen counts only real items, so "b" is 1.
    TPopupMenu menu(MenuItems("a|-|b"), 10, 10, kScreenW, kScreenH);
    // Two presses of Down reach "b", and the separator is never stopped on.
    menu.Handle(Key(40 /* Down */));
    menu.Handle(Key(40));
    EXPECT_TRUE(menu.Handle(Key(VK_RETURN)));
    EXPECT_EQ(menu.Chosen(), 1);

    TPopupMenu clicked(MenuItems("a|-|b"), 10, 10, kScreenW, kScreenH);
    const RRect separator = clicked.ItemRects()[1], b = clicked.ItemRects()[2];
    // Releasing over the separator neither chooses anything nor closes the menu.
    EXPECT_FALSE(clicked.Handle(Mouse(RDialogEvent::MouseUp, separator.x + 2, separator.y + 2)));
    EXPECT_TRUE(clicked.Handle(Mouse(RDialogEvent::MouseUp, b.x + 2, b.y + 2)));
    EXPECT_EQ(clicked.Chosen(), 1);

    TPopupMenu dismissed(MenuItems("a|b"), 10, 10, kScreenW, kScreenH);
    RDialogEvent elsewhere;
    elsewhere.kind = RDialogEvent::Dismiss;
    // A dismiss event closes the menu with -1, meaning nothing was chosen.
    EXPECT_TRUE(dismissed.Handle(elsewhere));
    EXPECT_EQ(dismissed.Chosen(), -1);

    // Near the screen's corner the menu opens to the left and above the point.
    TPopupMenu corner(MenuItems("a|b"), kScreenW - 2, kScreenH - 2, kScreenW, kScreenH);
    EXPECT_LT(corner.X(), kScreenW - 2);
    EXPECT_LT(corner.Y(), kScreenH - 2);
}

TEST(DialogError, IgnoreOnlyWhenAllowedAndTheViewKeepsEveryError)
{
    std::vector<std::string> history;
    // Each error is preceded by a blank line and a rule of 43 underscores, and its "\r\n" breaks
    // become separate lines.
    AppendErrorText(history, "first\r\nline two");
    AppendErrorText(history, "second");
    EXPECT_EQ(history, (std::vector<std::string>{"", std::string(43, '_'), "first", "line two", "",
                                                 std::string(43, '_'), "second"}));
    // The second argument allows Ignore. Without it, "i" does nothing and "a" aborts.
    TErrorDialog fatal(history, false);
    EXPECT_FALSE(fatal.Handle(Text("i")));
    EXPECT_TRUE(fatal.Handle(Text("a")));
    EXPECT_TRUE(fatal.Aborted());
    TErrorDialog error(history, true);
    // The error window's buttons sit at fixed places, and index 1 is Ignore.
    const RRect ignore = TErrorDialog::kButtons[1];
    error.Handle(Mouse(RDialogEvent::MouseDown, ignore.x + 5, ignore.y + 5));
    EXPECT_TRUE(error.Handle(Mouse(RDialogEvent::MouseUp, ignore.x + 5, ignore.y + 5)));
    EXPECT_FALSE(error.Aborted());
}

// ---- pictures ----------------------------------------------------------------------------

TEST(DialogPaint, DefaultBoxes)
{
    TMessageBox box(RMessageSettings{}, BuiltInBoxPictures(), kScreenW, kScreenH);
    box.Start(Message("Hello, world!\rA second line with &underlined text.", {"", "OK", ""}));
    ExpectLooksLike(box.Paint(), "one_button");
    RBoxState three =
        Message("Save the game before leaving? This text is long enough to be wrapped onto a second line.",
                {"&Yes", "&No", "&Cancel"});
    // The over and pressed values given to Start are painted as they stand, together with the
    // later move over the third button.
    three.over = 1;
    three.pressed = 1;  // the first button held down under the mouse
    box.Start(three);
    box.Handle(Mouse(RDialogEvent::MouseMove, box.Layout().buttons[2].x + 2, box.Layout().buttons[2].y + 2));
    ExpectLooksLike(box.Paint(), "three_buttons");
}

TEST(DialogPaint, RestyledBox)
{
    RMessageSettings s;
    s.text_font = {"Times New Roman", 14, 0x00FFFF, false, true};
    s.button_font = {"Courier New", 10, 0x0000FF, true, false};
    s.mouse_colour = 0x00FF00;
    s.width = 300;
    RBoxPictures pictures;
    // A background whose bottom-left colour (magenta, clear) is the window's see-through colour.
    pictures.background = BlankCanvas(60, 40, 0xFF204060u);
    FillRect(pictures.background, {0, 30, 10, 10}, 0x00FF00FFu);
    pictures.background_keyed = true;
    for (uint32_t i = 0; i < 3; ++i) {
        pictures.buttons[i] = BlankCanvas(80, 30, 0xFF000000u | (0x404040u * (i + 1)));
        FillRect(pictures.buttons[i], {0, 25, 80, 5}, 0xFFFF00FFu);  // keyed out
    }
    pictures.buttons_keyed = true;
    TMessageBox box(s, pictures, kScreenW, kScreenH);
    EXPECT_TRUE(box.Keyed());
    EXPECT_EQ(box.KeyPixel() & 0xFFFFFF, 0xFF00FFu);
    box.Start(Message("Restyled", {"Left", "", "Right"}));
    box.Handle(Mouse(RDialogEvent::MouseMove, box.Layout().buttons[2].x + 2, box.Layout().buttons[2].y + 2));
    ExpectLooksLike(box.Paint(), "restyled");
}

TEST(DialogPaint, InputBox)
{
    RMessageSettings s;
    s.input_colour = 0x602020;
    TMessageBox box(s, BuiltInBoxPictures(), kScreenW, kScreenH);
    // The first picture shows the default text selected. End clears the selection before " one" is
    // appended.
    box.Start(Input("Your name, please:", "player"));
    ExpectLooksLike(box.Paint(), "input_selected");
    box.Handle(Key(35 /* End */));
    box.Handle(Text(" one"));
    ExpectLooksLike(box.Paint(), "input_typed");
}

TEST(DialogPaint, MenuAndErrorWindow)
{
    TPopupMenu menu(MenuItems("&New game|Load game|-|Quit"), 0, 0, kScreenW, kScreenH);
    menu.Handle(Key(40 /* Down */));
    ExpectLooksLike(menu.Paint(), "menu");
    std::vector<std::string> history;
    AppendErrorText(history,
                    "ERROR in\r\naction number 1\r\nof Create Event\r\nfor object obj_player:\r\n\r\n"
                    "Unknown variable speedx");
    TErrorDialog error(history, true);
    ExpectLooksLike(error.Paint(), "error_window");
}

TEST(DialogScore, TheNewPlaceTakesTheTypedNameAndPaintsInItsColour)
{
    std::vector<RScoreRow> rows;
    // The third row, the only one with an empty name, is the new place.
    for (int32_t i = 0; i < 10; ++i) rows.push_back({i == 2 ? "" : "<nobody>", 1000 - 100 * i});
    RScoreLook look;
    TScoreDialog table(look, RPixelImage{}, rows, 3);
    // Trace: "Jo", then Backspace gives "J", then "e & Ann" gives "Je & Ann". Typing never closes
    // the table, and only Return does.
    EXPECT_FALSE(table.Handle(Text("Jo")));
    EXPECT_FALSE(table.Handle(Key(VK_BACK)));
    EXPECT_FALSE(table.Handle(Text("e & Ann")));
    EXPECT_EQ(table.Name(), "Je & Ann");
    ExpectLooksLike(table.Paint(), "highscore");
    EXPECT_TRUE(table.Handle(Key(VK_RETURN)));

    // Without a new place, typing changes nothing.
    TScoreDialog shown(look, RPixelImage{}, rows, 0);
    shown.Handle(Text("x"));
    EXPECT_EQ(shown.Name(), "");
    EXPECT_TRUE(shown.Handle(Key(VK_ESCAPE)));
}
