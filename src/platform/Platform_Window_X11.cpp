/*
 * Reads and writes the _MOTIF_WM_HINTS property of the X11 window behind an SDL window. X11Window
 * asks SDL for the display and window handle and fails for any other windowing subsystem, in which
 * case both public functions return false. SetMotifHints writes functions and decorations with
 * both flag bits set. ReadMotifHints returns only the fields whose flag bits are set.
 */
#include "platform/Platform_Window_X11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// The property's layout: five longs, of which the last two are unused here.
struct RMotifHints {
    // Longs because Xlib takes format-32 property data as an array of C longs, whatever the
    // platform's long width.
    unsigned long flags = 0, functions = 0, decorations = 0;
    long input_mode = 0;
    unsigned long status = 0;
};
constexpr unsigned long kHintsFunctions = 1, kHintsDecorations = 2;

bool X11Window(SDL_Window* window, Display*& display, Window& handle)
{
    if (!window) return false;
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo needs the caller's SDL version filled in before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    handle = info.info.x11.window;
    return display != nullptr;
}

}  // namespace

bool SetMotifHints(SDL_Window* window, uint32_t functions, uint32_t decorations)
{
    Display* display;
    Window handle;
    if (!X11Window(window, display, handle)) return false;
    RMotifHints hints;
    hints.flags = kHintsFunctions | kHintsDecorations;
    hints.functions = functions;
    hints.decorations = decorations;
    const Atom property = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    // The atom serves as both name and type. PropModeReplace drops any earlier hints, and XFlush
    // sends the request at once.
    XChangeProperty(display, handle, property, property, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&hints), 5);
    XFlush(display);
    return true;
}

bool ReadMotifHints(SDL_Window* window, uint32_t& functions, uint32_t& decorations)
{
    Display* display;
    Window handle;
    if (!X11Window(window, display, handle)) return false;
    // With True, an atom the server has never seen is not created; 0 then means no window can
    // carry the property.
    const Atom property = XInternAtom(display, "_MOTIF_WM_HINTS", True);
    if (property == 0) return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool read = XGetWindowProperty(display, handle, property, 0, 5, False, AnyPropertyType, &type,
                                         &format, &count, &after, &data) == Success &&
                      data && format == 32 && count >= 3;
    if (read) {
        // Format 32 properties come back as an array of longs whatever their width.
        const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
        // A field counts only when its flag bit is set: flags 2 give functions 0 and decorations
        // from values[2].
        functions = (values[0] & kHintsFunctions) ? uint32_t(values[1]) : 0;
        decorations = (values[0] & kHintsDecorations) ? uint32_t(values[2]) : 0;
    }
    // Freed whether or not the read succeeded.
    if (data) XFree(data);
    return read;
}
