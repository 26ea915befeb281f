/*
 * Keeps the font table and the text state, resolves the current font with a fallback to a built-in
 * font rasterised once on first call, and makes a sheet font's texture only when a draw device
 * exists.
 */
#include "resources/Font_List.h"

#include "graphics/Texture_Main.h"

TResourceList<CFont> g_Fonts("font");
RTextState g_TextState;

CFont& DefaultFont()
{
    static CFont font = [] {
        CFont f;
        MakeDefaultFont(f);
        return f;
    }();
    return font;
}

CFont& CurrentFont()
{
    CFont* font = g_Fonts.Get(g_TextState.font);
    return font ? *font : DefaultFont();
}

bool EnsureFontTexture(CFont& font)
{
    if (font.sprite >= 0 || font.name.empty()) return false;
    if (TextureExists(font.texture)) return true;
    if (!DrawDevice()) return false;
    return font.MakeTexture();
}

bool EnsureAllFontTextures()
{
    bool ok = true;
    for (int32_t i = 0; i < g_Fonts.Count(); ++i)
        if (CFont* font = g_Fonts.Get(i); font && font->sprite < 0 && !font->name.empty())
            ok = EnsureFontTexture(*font) && ok;
    return ok;
}
