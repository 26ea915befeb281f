/*
 * Sends clipboard calls to SDL's system clipboard while SDL's video part is running, and otherwise
 * to a string kept in this process; the check is made again on every call.
 */
#include "platform/Platform_Clipboard.h"

#include <SDL.h>

namespace {

// Like the system clipboard through SDL, empty text counts as no text.
std::string g_local_text;

bool SystemClipboard()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

}  // namespace

bool ClipboardHasText()
{
    if (SystemClipboard()) return SDL_HasClipboardText() == SDL_TRUE;
    return !g_local_text.empty();
}

std::string ClipboardText()
{
    if (!SystemClipboard()) return g_local_text;
    char* text = SDL_GetClipboardText();
    // SDL may return null, and the copy is freed either way.
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

void SetClipboardText(const std::string& text)
{
    if (SystemClipboard()) {
        SDL_SetClipboardText(text.c_str());
        return;
    }
    g_local_text = text;
}
