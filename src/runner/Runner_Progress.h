#pragma once

#include <functional>
#include <string>

// Progress of loading and preparing a game. Until the loading window exists,
// a terminal on standard error shows a one-line bar redrawn in place; when
// standard error is not a terminal nothing is shown.

// Reports percent (0-100) and the stage text.
void SetProgress(int percent, const std::string& text);

// Ends the progress display (the end of preparing): the line is cleared.
void CloseProgress();

// Replaces where progress goes (the loading window, or a test); an empty
// function restores the terminal bar.
using TProgressSink = std::function<void(int percent, const std::string& text)>;
void SetProgressSink(TProgressSink sink);

// Also run by CloseProgress, whatever the sink: the loading window closes.
void SetProgressClose(std::function<void()> close);

// The one-line bar as drawn on the terminal, without the carriage return.
std::string ProgressLine(int percent, const std::string& text);
