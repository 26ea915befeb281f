/*
 * Implements the font_* script functions over the font table g_Fonts. A font is made either from a
 * system typeface, which is rasterised and given a texture at once, or from a sprite's frames. The
 * replace functions rewrite an existing entry through the same two helpers, which free its texture
 * first. The getters are templates over a member pointer, so one handler serves every integer or
 * boolean field and answers -1 for a missing font.
 */
#include "resources/Function_Font.h"

#include <memory>
#include <vector>

#include "graphics/Function_Draw_Args.h"
#include "resources/Font_List.h"
#include "resources/Resource_Main.h"
#include "resources/Sprite_Class.h"
#include "script/Code_Error.h"
#include "script/Function_Registry.h"

namespace {

CFont* FontArg(const RValue& v)
{
    return g_Fonts.Get(ArgInt(v));
}

// A font rasterised from a system typeface with the settings of the call's
// arguments (name, size, bold, italic, first, last).
void SetTypeface(CFont& font, const RValue* a)
{
    font.FreeTexture();
    // A name argument that is not a string leaves the name empty, and EnsureFontTexture then makes
    // no texture for the font.
    font.name = a[0].IsString() ? a[0].str.str() : std::string();
    font.size = ArgInt(a[1]);
    font.bold = ArgFlag(a[2]);
    font.italic = ArgFlag(a[3]);
    font.first = ArgInt(a[4]);
    font.last = ArgInt(a[5]);
    font.Rasterise();
    // This has an effect only for a named font without a sprite while a draw device exists.
    EnsureFontTexture(font);
}

// A font made from the sprite of the call's arguments (spr, first, prop, sep);
// false when the sprite does not exist.
bool SetFromSprite(CFont& font, const RValue* a)
{
    const int32_t index = ArgInt(a[0]);
    const CSprite* sprite = g_Sprites.Get(index);
    if (!sprite) return false;
    // SetFromSprite receives pointers to every frame of the sprite, collected before the font is
    // changed, together with the sprite index.
    std::vector<const TBitmap32*> frames;
    for (int32_t i = 0; i < sprite->FrameCount(); ++i) frames.push_back(&sprite->Frame(i));
    font.FreeTexture();
    // An empty name is what makes EnsureFontTexture skip the font.
    font.name.clear();
    font.SetFromSprite(index, frames, ArgInt(a[1]), ArgFlag(a[2]), ArgInt(a[3]));
    return true;
}

BUILTIN(F_FontExists)
{
    result.SetReal(FontArg(args[0]) ? 1 : 0);
}

BUILTIN(F_FontName)
{
    result.SetString(RString(g_Fonts.Name(ArgInt(args[0]))));
}

BUILTIN(F_FontGetFontname)
{
    const CFont* font = FontArg(args[0]);
    result.SetString(font ? RString(font->name) : RString());
}

template <int32_t CFont::*kField>
BUILTIN(F_FontGetInt)
{
    const CFont* font = FontArg(args[0]);
    // The template argument picks the field, for example &CFont::size for font_get_size.
    result.SetReal(font ? font->*kField : -1);
}

template <bool CFont::*kField>
BUILTIN(F_FontGetFlag)
{
    const CFont* font = FontArg(args[0]);
    // A flag becomes 1 or 0, and a missing font gives -1.
    result.SetReal(font ? (font->*kField ? 1 : 0) : -1);
}

BUILTIN(F_FontAdd)
{
    auto font = std::make_unique<CFont>();
    SetTypeface(*font, args);
    // The font is appended whatever Rasterise did, since nothing here checks its outcome.
    result.SetReal(g_Fonts.Add(std::move(font)));
}

BUILTIN(F_FontAddSprite)
{
    auto font = std::make_unique<CFont>();
    if (!SetFromSprite(*font, args)) {
        ShowError("Trying to create font from non-existing sprite.", false);
        return;
    }
    result.SetReal(g_Fonts.Add(std::move(font)));
}

BUILTIN(F_FontReplace)
{
    CFont* font = FontArg(args[0]);
    if (!font) {
        ShowError("Trying to replace non-existing font.", false);
        return;
    }
    // `args + 1` skips the font index, so the helper reads the same six arguments as for font_add.
    SetTypeface(*font, args + 1);
    result.SetReal(1);
}

BUILTIN(F_FontReplaceSprite)
{
    CFont* font = FontArg(args[0]);
    if (!font) {
        ShowError("Trying to replace non-existing font.", false);
        return;
    }
    if (!SetFromSprite(*font, args + 1)) {
        ShowError("Trying to replace font from non-existing sprite.", false);
        return;
    }
    result.SetReal(1);
}

BUILTIN(F_FontDelete)
{
    const int32_t index = ArgInt(args[0]);
    CFont* font = g_Fonts.Get(index);
    if (!font) {
        ShowError("Trying to delete non-existing font.", false);
        return;
    }
    // The texture is freed before the entry is deleted.
    font->FreeTexture();
    g_Fonts.Delete(index);
    result.SetReal(1);
}

const RFunctionEntry kFontFunctions[] = {
    {"font_exists", F_FontExists, 1},
    {"font_name", F_FontName, 1},
    {"font_get_name", F_FontName, 1},
    {"font_get_fontname", F_FontGetFontname, 1},
    {"font_get_size", F_FontGetInt<&CFont::size>, 1},
    {"font_get_bold", F_FontGetFlag<&CFont::bold>, 1},
    {"font_get_italic", F_FontGetFlag<&CFont::italic>, 1},
    {"font_get_first", F_FontGetInt<&CFont::first>, 1},
    {"font_get_last", F_FontGetInt<&CFont::last>, 1},
    {"font_add", F_FontAdd, 6},
    {"font_add_sprite", F_FontAddSprite, 4},
    {"font_replace", F_FontReplace, 7},
    {"font_replace_sprite", F_FontReplaceSprite, 5},
    {"font_delete", F_FontDelete, 1},
};

}  // namespace

void RegisterFontFunctions()
{
    RegisterFamily(kFontFunctions);
}
