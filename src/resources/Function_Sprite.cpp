/*
 * Implements the sprite_* script builtins on top of the global sprite table g_Sprites, and
 * registers them as one family through RegisterSpriteFunctions. Each builtin turns its first
 * argument into a sprite pointer through SpriteArg. A missing sprite either gives -1 or 0 as the
 * result, or reports a non-fatal ShowError and leaves the table alone. The builtins that change a
 * sprite's frames (alpha, added frames, replace, assign, merge, delete) call DropSpriteTextures
 * first, so textures made for the old pixels are freed. New sprites are built or loaded off to the
 * side and only then appended with g_Sprites.Add.
 */
#include "resources/Function_Sprite.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "graphics/Display_Device.h"
#include "graphics/Save_Secure.h"
#include "graphics/Surface_Main.h"
#include "graphics/Texture_Main.h"
#include "resources/Resource_Main.h"
#include "script/Code_Error.h"
#include "script/Function_Args.h"
#include "script/Function_Registry.h"
#include "script/Variable_BuiltIn.h"

// The save check comes first, so a refused name writes nothing and gives false. The last four
// characters are lowercased and compared: "Shot.PNG" gives ".png" and is saved as PNG. "a.bmp",
// "a.jpg" and a name shorter than four characters get an empty or other tail and are saved as a
// 32-bit BMP.
bool SavePictureByExtension(const TBitmap32& picture, const std::string& file_name)
{
    if (!PictureSaveAllowed(file_name)) return false;
    std::string tail = file_name.size() >= 4 ? file_name.substr(file_name.size() - 4) : std::string();
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return tail == ".png" ? picture.SavePng(file_name) : picture.SaveBmp(file_name, 32);
}

void DropSpriteTextures(CSprite& sprite)
{
    // The id list is copied up front, so the SetTexture writes inside the loop cannot change what
    // is being iterated.
    const std::vector<int32_t> textures = sprite.Textures();
    for (size_t i = 0; i < textures.size(); ++i) {
        // A slot of -1 has no texture; resetting freed slots to -1 means a second call frees
        // nothing twice.
        if (textures[i] < 0) continue;
        TextureFree(textures[i]);
        sprite.SetTexture(int32_t(i), -1);
    }
}

namespace {

// Gives null for any index the table holds no sprite for; every caller below tests that before
// dereferencing.
CSprite* SpriteArg(const RValue& v)
{
    return g_Sprites.Get(ArgInt(v));
}

// ---- Reading ----------------------------------------------------------------------------

BUILTIN(F_SpriteExists)
{
    result.SetReal(SpriteArg(args[0]) ? 1 : 0);
}

// Registered as both sprite_name and sprite_get_name. It reads the name by raw index and skips the
// SpriteArg existence test that the other readers use.
BUILTIN(F_SpriteName)
{
    result.SetString(RString(g_Sprites.Name(ArgInt(args[0]))));
}

// A numeric property of an existing sprite; -1 for one that does not exist.
template <double (*Get)(const CSprite&)>
BUILTIN(F_SpriteGet)
{
    const CSprite* s = SpriteArg(args[0]);
    result.SetReal(s ? Get(*s) : -1);
}

// Each property is a plain function so it can serve as the F_SpriteGet template argument; the
// integer values widen to double on return.
double FrameCountOf(const CSprite& s)
{
    return s.FrameCount();
}
double WidthOf(const CSprite& s)
{
    return s.Width();
}
double HeightOf(const CSprite& s)
{
    return s.Height();
}
double XOriginOf(const CSprite& s)
{
    return s.XOrigin();
}
double YOriginOf(const CSprite& s)
{
    return s.YOrigin();
}
double BoxLeft(const CSprite& s)
{
    return s.BoundingBox().left;
}
double BoxRight(const CSprite& s)
{
    return s.BoundingBox().right;
}
double BoxTop(const CSprite& s)
{
    return s.BoundingBox().top;
}
double BoxBottom(const CSprite& s)
{
    return s.BoundingBox().bottom;
}

// ---- Changing ---------------------------------------------------------------------------

BUILTIN(F_SpriteSetOffset)
{
    // An unknown sprite is ignored silently here, unlike the setters below that report an error.
    if (CSprite* s = SpriteArg(args[0])) s->SetOrigin(ArgInt(args[1]), ArgInt(args[2]));
}

BUILTIN(F_SpriteSetAlphaFromSprite)
{
    CSprite* s = SpriteArg(args[0]);
    const CSprite* q = SpriteArg(args[1]);
    // If either sprite is missing, nothing happens and no error is shown. Only the target's
    // textures are dropped, because the source q is only read.
    if (!s || !q) return;
    DropSpriteTextures(*s);
    s->SetAlphaFrom(*q);
}

BUILTIN(F_SpriteCollisionMask)
{
    CSprite* s = SpriteArg(args[0]);
    if (!s) {
        ShowError("Trying to set collision mode for non-existing sprite.", false);
        return;
    }
    // Argument order: sprite, a flag, an int, the four box values in args 3 to 6, then two more
    // ints, nine in all as the table entry says.
    const RPixelBox box{ArgInt(args[3]), ArgInt(args[4]), ArgInt(args[5]), ArgInt(args[6])};
    s->SetCollisionMask(ArgFlag(args[1]), ArgInt(args[2]), box, ArgInt(args[7]), ArgInt(args[8]));
}

// ---- Capturing --------------------------------------------------------------------------

// The new sprite is appended before the capture: a capture that yields nothing
// still leaves an (empty) sprite, whose index is returned.
int32_t CreateFromCapture(bool captured, TBitmap32 picture, bool removeback, bool smooth, int32_t xorig,
                          int32_t yorig)
{
    auto sprite = std::make_unique<CSprite>();
    // A failed capture or an empty picture skips CreateFromBitmap, so the appended sprite has no
    // frames.
    if (captured && !picture.Empty())
        sprite->CreateFromBitmap(std::move(picture), removeback, smooth, xorig, yorig);
    return g_Sprites.Add(std::move(sprite));
}

BUILTIN(F_SpriteCreateFromScreen)
{
    TBitmap32 picture;
    // CaptureArea takes four integer area arguments, fills picture and reports success. Its flag
    // decides whether the new sprite gets a frame.
    const bool captured =
        CaptureArea(ArgInt(args[0]), ArgInt(args[1]), ArgInt(args[2]), ArgInt(args[3]), picture);
    result.SetReal(CreateFromCapture(captured, std::move(picture), ArgFlag(args[4]), ArgFlag(args[5]),
                                     ArgInt(args[6]), ArgInt(args[7])));
}

BUILTIN(F_SpriteCreateFromSurface)
{
    // SurfaceToImage gives no success flag, so true is passed and an empty bitmap is the only
    // failure signal that CreateFromCapture tests.
    TBitmap32 picture =
        SurfaceToImage(ArgInt(args[0]), ArgInt(args[1]), ArgInt(args[2]), ArgInt(args[3]), ArgInt(args[4]));
    result.SetReal(CreateFromCapture(true, std::move(picture), ArgFlag(args[5]), ArgFlag(args[6]),
                                     ArgInt(args[7]), ArgInt(args[8])));
}

void AddCapturedFrame(CSprite& s, TBitmap32 picture, bool removeback, bool smooth)
{
    // An empty picture neither adds a frame nor drops textures, so a failed capture leaves the
    // sprite exactly as it was.
    if (picture.Empty()) return;
    DropSpriteTextures(s);
    s.AddFrame(std::move(picture), removeback, smooth);
}

BUILTIN(F_SpriteAddFromScreen)
{
    CSprite* s = SpriteArg(args[0]);
    if (!s) {
        ShowError("Trying to add to non-existing sprite.", false);
        return;
    }
    TBitmap32 picture;
    // A failed capture adds nothing and shows no error.
    if (CaptureArea(ArgInt(args[1]), ArgInt(args[2]), ArgInt(args[3]), ArgInt(args[4]), picture))
        AddCapturedFrame(*s, std::move(picture), ArgFlag(args[5]), ArgFlag(args[6]));
}

BUILTIN(F_SpriteAddFromSurface)
{
    CSprite* s = SpriteArg(args[0]);
    if (!s) {
        ShowError("Trying to add to non-existing sprite.", false);
        return;
    }
    AddCapturedFrame(
        *s,
        SurfaceToImage(ArgInt(args[1]), ArgInt(args[2]), ArgInt(args[3]), ArgInt(args[4]), ArgInt(args[5])),
        ArgFlag(args[6]), ArgFlag(args[7]));
}

// ---- Files ------------------------------------------------------------------------------

// Loading into a fresh sprite and appending only on success gives the slot the
// same index the next add would get: a failed add leaves no trace.
BUILTIN(F_SpriteAdd)
{
    auto s = std::make_unique<CSprite>();
    if (!s->LoadFromImageFile(ArgText(args[0]), ArgInt(args[1]), ArgFlag(args[2]), ArgFlag(args[3]),
                              ArgInt(args[4]), ArgInt(args[5]))) {
        // Nothing was appended, so -1 is the only sign of failure and the table is unchanged.
        result.SetReal(-1);
        return;
    }
    result.SetReal(g_Sprites.Add(std::move(s)));
}

BUILTIN(F_SpriteAddSprite)
{
    auto s = std::make_unique<CSprite>();
    if (!s->LoadFromSpriteFile(ArgText(args[0]))) {
        result.SetReal(-1);
        return;
    }
    result.SetReal(g_Sprites.Add(std::move(s)));
}

BUILTIN(F_SpriteReplace)
{
    CSprite* s = SpriteArg(args[0]);
    if (!s) {
        ShowError("Trying to replace non-existing sprite.", false);
        return;
    }
    // Loading into a local first means a failed load returns before the target's textures or
    // frames are touched.
    CSprite loaded;
    if (!loaded.LoadFromImageFile(ArgText(args[1]), ArgInt(args[2]), ArgFlag(args[3]), ArgFlag(args[4]),
                                  ArgInt(args[5]), ArgInt(args[6])))
        return;
    // Textures are dropped before CopyFrom overwrites the frames; after that, the old ids would
    // still be held but would no longer match the frames.
    DropSpriteTextures(*s);
    s->CopyFrom(loaded);
    result.SetReal(1);
}

BUILTIN(F_SpriteReplaceSprite)
{
    CSprite* s = SpriteArg(args[0]);
    if (!s) {
        ShowError("Trying to replace non-existing sprite.", false);
        return;
    }
    CSprite loaded;
    if (!loaded.LoadFromSpriteFile(ArgText(args[1]))) return;
    DropSpriteTextures(*s);
    s->CopyFrom(loaded);
    result.SetReal(1);
}

BUILTIN(F_SpriteSave)
{
    const CSprite* s = SpriteArg(args[0]);
    if (!s) {
        ShowError("Trying to save non-existing sprite bitmap.", false);
        return;
    }
    const std::string name = ArgText(args[2]);
    if (name.empty()) {
        ShowError("Trying to save sprite bitmap to empty image file name.", false);
        return;
    }
    // The frame is checked only after both error checks. An out-of-range frame, such as 3 on a
    // 3-frame sprite, returns silently, and the save result is not reported.
    const int32_t frame = ArgInt(args[1]);
    if (frame < 0 || frame >= s->FrameCount()) return;
    SavePictureByExtension(s->Frame(frame), name);
}

BUILTIN(F_SpriteSaveStrip)
{
    const CSprite* s = SpriteArg(args[0]);
    if (!s) {
        ShowError("Trying to save non-existing sprite bitmap.", false);
        return;
    }
    const std::string name = ArgText(args[1]);
    if (name.empty()) {
        ShowError("Trying to save sprite bitmap to empty image file name.", false);
        return;
    }
    // An empty sprite or a refused name returns without error, before a zero-width strip is
    // allocated.
    if (s->FrameCount() == 0 || !PictureSaveAllowed(name)) return;
    const int32_t w = s->Width(), h = s->Height();
    TBitmap32 strip(w * s->FrameCount(), h);
    // Frames are laid side by side, frame i at x = i*w. Three 32x16 frames give a 96x16 strip with
    // frame 2 starting at x = 64. Each frame is assumed to be the sprite's width and height.
    for (int32_t i = 0; i < s->FrameCount(); ++i) strip.CopyRect(i * w, 0, s->Frame(i), 0, 0, w, h);
    // Always written as PNG, whatever the name's extension.
    strip.SavePng(name);
}

// ---- The list ---------------------------------------------------------------------------

BUILTIN(F_SpriteDelete)
{
    const int32_t ind = ArgInt(args[0]);
    CSprite* s = g_Sprites.Get(ind);
    if (!s) {
        ShowError("Trying to delete non-existing sprite.", false);
        return;
    }
    // Textures are freed while the sprite can still be reached through s, before the table slot is
    // deleted.
    DropSpriteTextures(*s);
    g_Sprites.Delete(ind);
    result.SetReal(1);
}

// Copies go through CopyFrom so that no two sprites share a texture id.
std::unique_ptr<CSprite> CopyOf(const CSprite& s)
{
    auto copy = std::make_unique<CSprite>();
    copy->CopyFrom(s);
    return copy;
}

BUILTIN(F_SpriteDuplicate)
{
    const CSprite* s = SpriteArg(args[0]);
    if (!s) {
        ShowError("Trying to duplicate non-existing sprite.", false);
        return;
    }
    result.SetReal(g_Sprites.Add(CopyOf(*s)));
}

BUILTIN(F_SpriteAssign)
{
    const int32_t ind = ArgInt(args[0]);
    const CSprite* from = SpriteArg(args[1]);
    // The target index must lie inside the table's range even if its slot is empty. Only the
    // source has to exist.
    if (!from || ind < 0 || ind >= g_Sprites.Count()) {
        ShowError("Error assigning a sprite.", false);
        return;
    }
    if (CSprite* to = g_Sprites.Get(ind)) {
        // Assigning a sprite to itself returns at once. Otherwise its textures would be dropped
        // and it would be copied from itself.
        if (to == from) return;
        DropSpriteTextures(*to);
        to->CopyFrom(*from);
        return;
    }
    // An in-range slot with no sprite gets a fresh copy and a generated name: index 4 becomes
    // "__newsprite4".
    g_Sprites.Set(ind, CopyOf(*from), "__newsprite" + std::to_string(ind));
}

BUILTIN(F_SpriteMerge)
{
    CSprite* to = SpriteArg(args[0]);
    if (!to) {
        ShowError("Trying to merge to non-existing sprite.", false);
        return;
    }
    const CSprite* from = SpriteArg(args[1]);
    if (!from) {
        ShowError("Trying to merge from non-existing sprite.", false);
        return;
    }
    // Only the target's textures are dropped; the source is read by MergeFrom and stays unchanged.
    DropSpriteTextures(*to);
    to->MergeFrom(*from);
}

// Each entry holds the script name, the handler and the argument count. The counts must match the
// highest args index a handler reads plus one.
const RFunctionEntry kSpriteFunctions[] = {
    {"sprite_exists", F_SpriteExists, 1},
    {"sprite_name", F_SpriteName, 1},
    {"sprite_get_name", F_SpriteName, 1},
    {"sprite_get_number", F_SpriteGet<FrameCountOf>, 1},
    {"sprite_get_width", F_SpriteGet<WidthOf>, 1},
    {"sprite_get_height", F_SpriteGet<HeightOf>, 1},
    {"sprite_get_xoffset", F_SpriteGet<XOriginOf>, 1},
    {"sprite_get_yoffset", F_SpriteGet<YOriginOf>, 1},
    {"sprite_get_bbox_left", F_SpriteGet<BoxLeft>, 1},
    {"sprite_get_bbox_right", F_SpriteGet<BoxRight>, 1},
    {"sprite_get_bbox_top", F_SpriteGet<BoxTop>, 1},
    {"sprite_get_bbox_bottom", F_SpriteGet<BoxBottom>, 1},
    {"sprite_set_offset", F_SpriteSetOffset, 3},
    {"sprite_set_alpha_from_sprite", F_SpriteSetAlphaFromSprite, 2},
    {"sprite_create_from_screen", F_SpriteCreateFromScreen, 8},
    {"sprite_add_from_screen", F_SpriteAddFromScreen, 7},
    {"sprite_create_from_surface", F_SpriteCreateFromSurface, 9},
    {"sprite_add_from_surface", F_SpriteAddFromSurface, 8},
    {"sprite_add", F_SpriteAdd, 6},
    {"sprite_add_sprite", F_SpriteAddSprite, 1},
    {"sprite_replace", F_SpriteReplace, 7},
    {"sprite_replace_sprite", F_SpriteReplaceSprite, 2},
    {"sprite_delete", F_SpriteDelete, 1},
    {"sprite_duplicate", F_SpriteDuplicate, 1},
    {"sprite_assign", F_SpriteAssign, 2},
    {"sprite_merge", F_SpriteMerge, 2},
    {"sprite_save", F_SpriteSave, 3},
    {"sprite_save_strip", F_SpriteSaveStrip, 2},
    {"sprite_collision_mask", F_SpriteCollisionMask, 9},
};

}  // namespace

void RegisterSpriteFunctions()
{
    RegisterFamily(kSpriteFunctions);
}
