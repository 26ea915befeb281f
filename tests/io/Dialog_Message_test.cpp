/*
 * Tests the pure helpers behind message boxes, menus and the splash picture, and the
 * scripted-answer and replay layer. The helpers cover '#' line breaks, '&' hot keys, how a key
 * maps to a button number, integer parsing for input boxes, menu numbering and fitting a splash
 * picture. The scripted test turns scripting on, fills the answer queue with SetAnswers and lets
 * each Show call take the next answer. It turns scripting off at the end so later tests do not
 * inherit it. Replay texts are built with the Format helpers and read back with ParseReplay.
 */
#include "io/Dialog_Message.h"

#include <gtest/gtest.h>

#include "io/Dialog_Answers.h"
#include "io/Dialog_Splash.h"
#include "io/Input_Record.h"

TEST(DialogMessage, TextTurnsHashesIntoLineBreaks)
{
    // An unescaped '#' becomes a carriage return, and a '#' right after a backslash stays a plain
    // '#' with the backslash dropped.
    EXPECT_EQ(MessageText("one#two"), "one\rtwo");
    EXPECT_EQ(MessageText("the \\#1 game"), "the #1 game");
    EXPECT_EQ(MessageText("#"), "\r");
    // In C++ source "a\\\\#b" is a, two backslashes, '#', b; the second backslash escapes the '#',
    // so the first backslash stays and the result is a, one backslash, '#', b.
    EXPECT_EQ(MessageText("a\\\\#b"), "a\\#b");  // only the backslash right before "#" goes
    // A text of 100000 characters with no '#' must come back unchanged, so length alone never cuts
    // the result.
    const std::string long_text(100000, 'x');
    EXPECT_EQ(MessageText(long_text), long_text);
}

TEST(DialogMessage, HotKeyIsTheCharacterAfterTheLastAmpersand)
{
    EXPECT_EQ(ButtonHotKey("&Yes"), 'Y');
    // With two markers the later one wins: 'A' after the second '&', not 'S'.
    EXPECT_EQ(ButtonHotKey("&Save &As"), 'A');
    EXPECT_EQ(ButtonHotKey("Rock &&"), '&');  // "&&": the second "&" is the last character
    EXPECT_EQ(ButtonHotKey("End&"), 0);       // a last "&" marks nothing
    EXPECT_EQ(ButtonHotKey("&"), 0);
    // An empty caption gives 0, like a lone '&', which is the value for no hot key.
    EXPECT_EQ(ButtonHotKey(""), 0);
}

TEST(DialogMessage, KeysCloseTheBoxAsTheButtonsSay)
{
    // Captions go to buttons 1, 2 and 3 by position, and the empty middle caption hides button 2.
    // The results below are therefore 1 for Yes, 3 for No, 0 for Escape or -1 for an ignored key.
    const TButtonTexts yes_no = {"&Yes", "", "&No"};
    EXPECT_EQ(MessageCharResult('n', yes_no, false), 3);
    // Hot keys match without regard to case: 'N' and 'n' both pick button 3.
    EXPECT_EQ(MessageCharResult('N', yes_no, false), 3);
    EXPECT_EQ(MessageCharResult('y', yes_no, false), 1);
    // Return (13) and a blank press the first visible button, which is button 1 here and button 2
    // in the OK box below.
    EXPECT_EQ(MessageCharResult(13, yes_no, false), 1);
    EXPECT_EQ(MessageCharResult(' ', yes_no, false), 1);
    // Escape (27) gives 0, and it does so even when no button is shown.
    EXPECT_EQ(MessageCharResult(27, yes_no, false), 0);
    EXPECT_EQ(MessageCharResult('x', yes_no, false), -1);
    // MessageCtrlKeyResult takes the letter of a Ctrl+key: Ctrl+Y matches the Yes hot key, while Q
    // matches nothing and gives -1.
    EXPECT_EQ(MessageCtrlKeyResult('Y', yes_no), 1);
    EXPECT_EQ(MessageCtrlKeyResult('Q', yes_no), -1);
    // With the input box a blank and hot keys are typed into it.
    const TButtonTexts ok = {"", "OK", ""};
    EXPECT_EQ(MessageCharResult(' ', ok, true), -1);
    // Return still closes an input box, with its only button in slot 2.
    EXPECT_EQ(MessageCharResult(13, ok, true), 2);
    // No button: only Escape closes the box.
    const TButtonTexts none = {"", "", ""};
    EXPECT_EQ(MessageCharResult(13, none, false), -1);
    EXPECT_EQ(MessageCharResult(27, none, false), 0);
    // A hot key of a hidden button does nothing.
    EXPECT_EQ(MessageCharResult('h', TButtonTexts{"", "", ""}, false), -1);
}

TEST(DialogMessage, IntegerAnswers)
{
    struct RCase {
        const char* text;
        bool ok;
        int32_t value;
    };
    // Rows cover leading blanks, signs, '$' and '0x' hexadecimal and the edges of the 32-bit
    // range. Hexadecimal FFFFFFFF wraps to -1, and decimal 2147483648, one past INT32_MAX, fails.
    // INT32_MIN itself is accepted, and a 20-digit number fails.
    const RCase cases[] = {
        {"42", true, 42},
        {"  -7", true, -7},
        {"+3", true, 3},
        {"$ff", true, 255},
        {"0x10", true, 16},
        {"$FFFFFFFF", true, -1},
        {"abc", false, 0},
        {"", false, 0},
        {"12a", false, 0},
        {"-", false, 0},
        {"2147483648", false, 0},
        {"-2147483648", true, INT32_MIN},
        {"99999999999999999999", false, 0},
    };
    for (const RCase& c : cases) {
        int32_t v = 0;
        // Each check streams the input text, so a failing row names it. The value is compared only
        // on success, so these tests set no rule for v after a failed parse.
        EXPECT_EQ(ParseDialogInteger(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(DialogMessage, MenuItemsAreNumberedSkippingSeparators)
{
    // Reduces each menu item to its text and number, so that whole lists can be compared at once.
    auto numbers = [](std::string_view text) {
        std::vector<std::pair<std::string, int32_t>> out;
        for (const RMenuItem& item : MenuItems(text)) out.emplace_back(item.text, item.number);
        return out;
    };
    using V = std::vector<std::pair<std::string, int32_t>>;
    // A '-' item is a separator with number -1 and uses up no number, so 'b' is item 1.
    EXPECT_EQ(numbers("a|-|b"), (V{{"a", 0}, {"-", -1}, {"b", 1}}));
    // An empty item before the first '|' counts as item 0, and so does any empty item between two
    // bars. A trailing '|' adds no item.
    EXPECT_EQ(numbers("|a"), (V{{"", 0}, {"a", 1}}));
    EXPECT_EQ(numbers("a|"), (V{{"a", 0}}));
    EXPECT_EQ(numbers("a||b"), (V{{"a", 0}, {"", 1}, {"b", 2}}));
    // An empty menu text has no items at all.
    EXPECT_EQ(numbers(""), V{});
}

TEST(DialogSplash, PicturesAreFittedOrScaledAndCentred)
{
    // Scale -1 fits the picture. For 100×50 in 640×480 the width limits it: 640/100 = 6.4, so the
    // height is 50×6.4 = 320, centred at y = (480-320)/2 = 80.
    const RSplashFit fitted = FitSplash(100, 50, 640, 480, -1);
    EXPECT_EQ(fitted.width, 640);
    EXPECT_EQ(fitted.height, 320);
    EXPECT_EQ(fitted.x, 0);
    EXPECT_EQ(fitted.y, 80);
    // Scale 1 keeps 100×50 and only centres it: x = (640-100)/2 = 270 and y = (480-50)/2 = 215.
    const RSplashFit natural = FitSplash(100, 50, 640, 480, 1);
    EXPECT_EQ(natural.width, 100);
    EXPECT_EQ(natural.x, 270);
    EXPECT_EQ(natural.y, 215);
}

// Scripted answers: a button by number, by hot key, Return; nothing left: Escape.
TEST(DialogAnswers, MessagesAndInputsTakeTheirAnswersInOrder)
{
    // With scripting on, the Show calls below take their answers from the queue and log each
    // exchange to stdout, which is captured for the checks at the end.
    SetScriptedDialogs(true);
    // The answers in order are: '3' is button 3 by number, 'n' is the No hot key and '' is Return,
    // button 1. 'Ann' is the input text, and '9' is a menu index that names no item.
    SetAnswers({"3", "n", "", "Ann", "9"});
    const TButtonTexts yes_no = {"&Yes", "", "&No"};
    testing::internal::CaptureStdout();
    EXPECT_EQ(ShowMessageBox("buttons", "Q", yes_no), 3);
    EXPECT_EQ(ShowMessageBox("buttons", "Q", yes_no), 3);
    EXPECT_EQ(ShowMessageBox("buttons", "Q", yes_no), 1);
    EXPECT_EQ(ShowInputBox("string", "Name?", "player"), "Ann");
    EXPECT_EQ(ShowPopupMenu("a|b", true, 0, 0), -1);  // 9 names no item
    // The queue is empty now, so the box behaves as if Escape were pressed and gives 0. The input
    // box after it keeps its default text.
    EXPECT_EQ(ShowMessageBox("buttons", "Q", yes_no), 0);
    EXPECT_EQ(ShowInputBox("string", "Name?", "player"), "player");
    const std::string out = testing::internal::GetCapturedStdout();
    // The log lists only the shown buttons, each with its number, so the hidden middle button does
    // not appear.
    EXPECT_NE(out.find("dialog buttons: Q [1 &Yes] [3 &No] -> 3\n"), std::string::npos);
    EXPECT_NE(out.find("dialog string: Name? [player] -> Ann\n"), std::string::npos);
    EXPECT_NE(out.find("dialog menu: a|b -> -1\n"), std::string::npos);
    // Scripting goes off again so later tests get unscripted dialogs.
    SetScriptedDialogs(false);
}

TEST(DialogAnswers, TheErrorWindowTakesOnlyItsOwnLines)
{
    SetAnswers({"[error] abort", "Bob", "[error] ignore"});
    // Only answers tagged '[error]' are for the error window, and 'abort' makes it abort.
    EXPECT_TRUE(NextErrorAnswerIsAbort());
    EXPECT_FALSE(NextErrorAnswerIsAbort());  // "Bob" is not for the error window
    EXPECT_EQ(NextAnswer(), "Bob");
    // '[error] ignore' is taken but is not an abort. The next call finds the queue empty and also
    // gives false.
    EXPECT_FALSE(NextErrorAnswerIsAbort());
    EXPECT_FALSE(NextErrorAnswerIsAbort());
    // Every answer has been used, so NextAnswer reports none.
    EXPECT_EQ(NextAnswer(), std::nullopt);
}

TEST(DialogAnswers, OneLineEscapesLineEnds)
{
    // CR LF, a lone CR and a lone LF each become the two characters backslash and n, so CR LF
    // counts as one line end, not two.
    EXPECT_EQ(OneLine("a\r\nb\rc\nd"), "a\\nb\\nc\\nd");
}

TEST(DialogAnswers, ReplayFilesKeepAnswersAndVersionOneStillReads)
{
    RReplayHeader header;
    // A current-version file holds a header and three answers: one with a backslash and a CR LF,
    // one absent and one empty. An end line closes it.
    std::string text = FormatReplayHeader(header) + FormatReplayAnswer(std::string("two\\lines\r\nhere")) +
                       FormatReplayAnswer(std::nullopt) + FormatReplayAnswer(std::string("")) +
                       FormatReplayEnd(3);
    RReplay replay;
    std::string error;
    // Parsing must return each answer exactly, keeping the absent answer apart from the empty one.
    ASSERT_TRUE(ParseReplay(text, replay, error)) << error;
    ASSERT_EQ(replay.answers.size(), 3u);
    EXPECT_EQ(replay.answers[0], "two\\lines\r\nhere");
    EXPECT_EQ(replay.answers[1], std::nullopt);
    EXPECT_EQ(replay.answers[2], "");

    // A version-1 file has no answer lines and still parses, giving an empty answer list.
    const std::string old =
        "orvana-replay 1\ngame 3 000102030405060708090a0b0c0d0e0f\nseed 1\nnumlock 0\nend 2\n";
    ASSERT_TRUE(ParseReplay(old, replay, error)) << error;
    EXPECT_TRUE(replay.answers.empty());
    // This drops the last 6 characters, 'end 2\n', and adds an answer line. The result is a
    // version-1 file with an answer, which is refused with its line number, 5.
    EXPECT_FALSE(ParseReplay(old.substr(0, old.size() - 6) + "answer x\nend 2\n", replay, error));
    EXPECT_EQ(error, "line 5: answers need replay format version 2");
    // In a current-version file, 'bad\q' holds an escape that fails to decode, so the error quotes
    // the whole line as damaged.
    EXPECT_FALSE(ParseReplay(FormatReplayHeader(header) + "answer bad\\q\nend 1\n", replay, error));
    EXPECT_EQ(error, "line 5: damaged answer \"answer bad\\q\"");
}
