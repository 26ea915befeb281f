#include "platform/Platform_Dialogs.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

std::string g_caption = "Orvana";
bool g_headless = false;

bool DisplayAvailable()
{
    if (g_headless) return false;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) return false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

void ShowPlainMessage(const std::string& text)
{
    if (DisplayAvailable() &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, g_caption.c_str(), text.c_str(), nullptr) == 0)
        return;
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

void SetDialogCaption(const std::string& caption)
{
    g_caption = caption;
}

void SetDialogsHeadless(bool headless)
{
    g_headless = headless;
}

bool ErrorStreamIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}
