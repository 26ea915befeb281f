/*
 * Shows the error and highscore dialogs in one of three ways. A scripted run takes its answers
 * from the queued answers and writes the text out instead of showing a window. Otherwise the
 * painted window is tried first. If video or the window cannot start, a plain platform window from
 * ShowButtonsWindow or AskTextInWindow is shown instead. The error view's lines live in
 * g_error_history for the whole run, so each new error is added below the earlier ones. Outside
 * scripted runs, the answer given is recorded with KeepTypedAnswer.
 */
#include "io/Dialog_Error.h"

#include <cstdio>

#include "common/Support_Text.h"
#include "io/Dialog_Answers.h"
#include "io/Dialog_Error_Score.h"
#include "io/Dialog_Error_Window.h"
#include "io/Dialog_Message.h"
#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Window.h"
#include "resources/Background_Class.h"
#include "script/Code_Error.h"

namespace {

// What the error window's view holds: every error shown in this run.
std::vector<std::string> g_error_history;

// The painted error window; nothing when no window could be made.
std::optional<bool> RunErrorWindow(const std::string& text, bool allow_ignore)
{
    std::string error;
    // If video cannot start, the function returns before the text joins the history.
    if (!TPlatformWindow::StartVideo(false, &error)) return std::nullopt;
    AppendErrorText(g_error_history, text);
    TErrorDialog window(g_error_history, allow_ignore);
    RDialogWindowStyle style;
    style.caption_shown = true;
    style.caption = "Error Messages";
    // The window is centred on the screen, e.g. a screen 800 pixels wide gives x = (800 - 499) / 2
    // = 150.
    const int32_t x = (TPlatformWindow::ScreenWidth() - TErrorDialog::kWidth) / 2;
    const int32_t y = (TPlatformWindow::ScreenHeight() - TErrorDialog::kHeight) / 2;
    if (!RunDialogWindow(window, x, y, style)) return std::nullopt;
    return window.Aborted();
}

// The painted highscore window; nothing when no window could be made.
std::optional<std::string> RunScoreWindow(const RScoreLook& look, const std::vector<RScoreRow>& rows,
                                          int32_t new_rank)
{
    std::string error;
    if (!TPlatformWindow::StartVideo(false, &error)) return std::nullopt;
    RPixelImage background;
    // A missing or empty background resource leaves `background` empty; the score dialog takes
    // that as no picture and paints its back colour instead.
    if (const CBackground* back = BackgroundGet(look.background); back && !back->Image().Empty()) {
        const TBitmap32& image = back->Image();
        background.width = image.Width();
        background.height = image.Height();
        background.pixels.assign(image.Pixels(),
                                 image.Pixels() + size_t(image.Width()) * size_t(image.Height()));
    }
    TScoreDialog table(look, std::move(background), rows, new_rank);
    RDialogWindowStyle style;
    style.caption_shown = look.border;
    style.caption = look.caption;
    const int32_t x = (TPlatformWindow::ScreenWidth() - TScoreDialog::kWidth) / 2;
    const int32_t y = (TPlatformWindow::ScreenHeight() - TScoreDialog::kHeight) / 2;
    if (!RunDialogWindow(table, x, y, style)) return std::nullopt;
    return table.Name();
}

}  // namespace

bool ShowErrorDialog(const std::string& text, bool allow_ignore)
{
    if (ScriptedDialogs()) {
        std::string shown;
        // CR LF pairs and lone CRs each become one LF for printing.
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
            shown += text[i] == '\r' ? '\n' : text[i];
        }
        // Under --log the text is already on standard output.
        if (!ErrorsGoToStandardOutput()) {
            std::fprintf(stderr, "%s\n", GameToUtf8(shown).c_str());
            std::fflush(stderr);
        }
        const bool abort = NextErrorAnswerIsAbort();
        // When Ignore is not allowed, the run aborts whatever the answer.
        return abort || !allow_ignore;
    }
    std::optional<bool> aborted = RunErrorWindow(text, allow_ignore);
    if (!aborted) {
        const int pressed =
            ShowButtonsWindow("Error Messages", text, {"&Abort", allow_ignore ? "&Ignore" : "", ""});
        // Only a result of 2 counts as Ignore; any other result aborts.
        aborted = pressed != 2;
    }
    KeepTypedAnswer(std::string(*aborted ? "[error] abort" : "[error] ignore"));
    return *aborted;
}

std::string ShowScoreDialog(const RScoreLook& look, const std::vector<RScoreRow>& rows, int32_t new_rank)
{
    const std::string& caption = look.caption;
    std::string table;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) table += '\r';
        // The row of a new place shows "|" instead of a name, and rows are joined with CR.
        table += std::to_string(i + 1) + ". " +
                 (int32_t(i + 1) == new_rank ? std::string("|") : rows[i].name) + " " +
                 std::to_string(rows[i].score);
    }
    if (ScriptedDialogs()) {
        // Every dialog takes one answer; only a new place makes it the name.
        std::optional<std::string> answer = NextAnswer();
        // Without a new place, or with no answer left, the name is empty.
        const std::string name = new_rank >= 1 && answer ? *answer : "";
        PrintDialogLine("highscore", caption + ": " + table, new_rank >= 1 ? name : "closed");
        return name;
    }
    if (std::optional<std::string> typed = RunScoreWindow(look, rows, new_rank)) {
        const std::string name = new_rank >= 1 ? *typed : "";
        KeepTypedAnswer(new_rank >= 1 ? std::optional<std::string>(name) : std::nullopt);
        return name;
    }
    // Without a new place there is no name to ask for, so the table is only shown with an OK
    // button.
    if (new_rank < 1) {
        ShowButtonsWindow(caption, table, {"", "OK", ""});
        KeepTypedAnswer(std::nullopt);
        return "";
    }
    std::string name;
    // If the text prompt cannot be shown, the table is shown with OK instead.
    if (!AskTextInWindow(caption, table + "\r\rYour name:", "", name))
        ShowButtonsWindow(caption, table, {"", "OK", ""});
    KeepTypedAnswer(name);
    return name;
}
