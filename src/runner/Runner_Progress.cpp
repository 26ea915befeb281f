/*
 * Shows loading progress through an installed sink, or else as a bar redrawn in place on standard
 * error when that is a terminal. g_lineShown marks a drawn terminal line, so CloseProgress erases
 * it once, and not when nothing was drawn or a sink is set.
 */
#include "runner/Runner_Progress.h"

#include <cstdio>

#include "platform/Platform_Dialogs.h"

namespace {

TProgressSink g_sink;
std::function<void()> g_close;
bool g_lineShown = false;
constexpr int kBarWidth = 30;

int Clamp(int percent)
{
    return percent < 0 ? 0 : percent > 100 ? 100 : percent;
}

}  // namespace

std::string ProgressLine(int percent, const std::string& text)
{
    percent = Clamp(percent);
    // Integer division rounds down: 55 percent fills 55*30/100 = 16 cells, leaving 14 dots.
    int filled = percent * kBarWidth / 100;
    std::string line = "[";
    line.append(static_cast<size_t>(filled), '#');
    line.append(static_cast<size_t>(kBarWidth - filled), '.');
    // The percent is clamped to 0-100, so "100%" and its terminator fit.
    char number[8];
    std::snprintf(number, sizeof number, "%3d%%", percent);
    line += "] ";
    line += number;
    line += ' ';
    line += text;
    return line;
}

void SetProgress(int percent, const std::string& text)
{
    if (g_sink) {
        g_sink(percent, text);
        return;
    }
    if (!ErrorStreamIsTerminal()) return;
    // "\033[K" clears what a longer earlier text left at the end of the line.
    std::fprintf(stderr, "\r%s\033[K", ProgressLine(percent, text).c_str());
    std::fflush(stderr);
    g_lineShown = true;
}

void CloseProgress()
{
    if (g_close) g_close();
    if (g_sink || !g_lineShown) return;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
    g_lineShown = false;
}

void SetProgressClose(std::function<void()> close)
{
    g_close = std::move(close);
}

void SetProgressSink(TProgressSink sink)
{
    g_sink = std::move(sink);
}
