/*
 * Helpers shared by `orvana run` and a packed game. SplitOptionWords turns the ORVANA_OPTIONS text
 * into the words ParseRunOptions reads. DisplayReady decides, before any window opens, whether a
 * windowed run can start, and when it cannot it prints one line ending with the caller's headless
 * hint. It leaves the video system started only when it returns true.
 */
#include "runner/Runner_RunOptions.h"

#include <cstdio>
#include <cstdlib>

#include "platform/Platform_Window.h"

bool SplitOptionWords(std::string_view text, std::vector<std::string>& words, std::string& error)
{
    words.clear();
    std::string word;
    bool in_word = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (in_word) words.push_back(std::move(word));
            word.clear();
            in_word = false;
            continue;
        }
        // in_word is set before quotes are handled, so an empty pair still yields a word: "a '' b"
        // gives three words, the middle one empty.
        in_word = true;
        if (c == '\\') {
            if (++i >= text.size()) {
                error = "it ends in a backslash";
                return false;
            }
            word += text[i];
        } else if (c == '\'') {
            // Single quotes allow no escapes: everything up to the next ' is copied as is.
            const size_t end = text.find('\'', i + 1);
            if (end == std::string_view::npos) {
                error = "a ' is not closed";
                return false;
            }
            word += text.substr(i + 1, end - i - 1);
            i = end;
        } else if (c == '"') {
            for (++i;; ++i) {
                if (i >= text.size()) {
                    error = "a \" is not closed";
                    return false;
                }
                if (text[i] == '"') break;
                // Inside double quotes a backslash only escapes what a shell lets it escape.
                if (text[i] == '\\' && i + 1 < text.size() &&
                    std::string_view("\"\\$`").find(text[i + 1]) != std::string_view::npos)
                    ++i;
                word += text[i];
            }
        } else {
            word += c;
        }
    }
    if (in_word) words.push_back(std::move(word));
    return true;
}

bool DisplayReady(const std::string& headless_hint)
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool have_display = (x11 && *x11) || (wayland && *wayland);
    // Without DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER the video system is not even started.
    if (!have_display && !(asked && *asked)) {
        std::fprintf(
            stderr,
            "orvana: no display to open the game window (DISPLAY and WAYLAND_DISPLAY are not set); %s\n",
            headless_hint.c_str());
        return false;
    }
    std::string error;
    if (!TPlatformWindow::StartVideo(false, &error)) {
        std::fprintf(stderr, "orvana: no display to open the game window (%s); %s\n", error.c_str(),
                     headless_hint.c_str());
        return false;
    }
    // SDL falls back to drivers that show nothing; only a user who names one gets it.
    const std::string driver = TPlatformWindow::VideoDriver();
    // An invisible driver passes only when SDL_VIDEODRIVER names exactly that driver; video is
    // stopped before failing so nothing stays open.
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        TPlatformWindow::StopVideo();
        std::fprintf(stderr,
                     "orvana: no display to open the game window (only SDL's %s driver started); %s\n",
                     driver.c_str(), headless_hint.c_str());
        return false;
    }
    return true;
}
