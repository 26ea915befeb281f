#pragma once

#include <string>
#include <string_view>
#include <vector>

// What `orvana run` and a packed game read besides their command line.

// Splits ORVANA_OPTIONS into words the way a shell splits a command line, with no
// expansion: blanks separate words; 'single quotes' keep everything literally;
// "double quotes" keep everything but a backslash before " \ $ or `; outside quotes
// a backslash keeps the next character. False with `error` set when a quote is
// not closed or the text ends in a backslash.
bool SplitOptionWords(std::string_view text, std::vector<std::string>& words, std::string& error);

// A run with a window needs a display. False after printing one line that says
// so (and how to run without one) when there is none: neither DISPLAY nor
// WAYLAND_DISPLAY is set, the video system does not start, or it could only
// start its invisible drivers that nobody asked for in SDL_VIDEODRIVER.
// `headless_hint` is how the user asks for a head-less run from where they are.
bool DisplayReady(const std::string& headless_hint);
