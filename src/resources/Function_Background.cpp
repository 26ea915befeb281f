/*
 * Implements the background_* script functions over the background table g_Backgrounds: reading
 * the name and size, making backgrounds from colours, gradients, the screen, surfaces and files,
 * and replacing, saving, duplicating, assigning and deleting them. A change to a background's
 * pixels first frees its texture and sets the id to -1, and copies also start at -1, so that two
 * entries never hold the same texture id. A lookup that finds nothing is reported through
 * ShowError, and the handler returns without setting the result. The table at the end maps each
 * script name and argument count to its handler, and RegisterBackgroundFunctions hands that table
 * to the registry.
 */
#include "resources/Function_Background.h"

#include <memory>
#include <string>

#include "graphics/Display_Device.h"
#include "graphics/Surface_Main.h"
#include "graphics/Texture_Main.h"
#include "resources/Function_Sprite.h"
#include "resources/Resource_Main.h"
#include "script/Code_Error.h"
#include "script/Function_Args.h"
#include "script/Function_Registry.h"
#include "script/Variable_BuiltIn.h"

namespace {

// Returns null when the index names no background; each caller in this file tests for that before
// using the pointer.
CBackground* BackgroundArg(const RValue& v)
{
    return g_Backgrounds.Get(ArgInt(v));
}

// A changed background gets a new texture on first use; the old one is freed
// here rather than left in the table.
void DropTexture(CBackground& b)
{
    // A negative id means there is no texture to free; the -1 set afterwards marks the background
    // as needing a new texture.
    if (b.Texture() < 0) return;
    TextureFree(b.Texture());
    b.SetTexture(-1);
}

// Copies never share the texture id of their source.
std::unique_ptr<CBackground> CopyOf(const CBackground& b)
{
    auto copy = std::make_unique<CBackground>(b);
    copy->SetTexture(-1);
    return copy;
}

void ReplaceContent(CBackground& b, const CBackground& with)
{
    // The old texture is freed before the assignment, which overwrites the id. The id is reset
    // afterwards because `with` can carry its own texture id, and that id must not be shared.
    DropTexture(b);
    b = with;
    b.SetTexture(-1);
}

// ---- Reading ----------------------------------------------------------------------------

BUILTIN(F_BackgroundExists)
{
    // Any index that names no background gives 0.
    result.SetReal(BackgroundArg(args[0]) ? 1 : 0);
}

BUILTIN(F_BackgroundName)
{
    result.SetString(RString(g_Backgrounds.Name(ArgInt(args[0]))));
}

BUILTIN(F_BackgroundGetWidth)
{
    const CBackground* b = BackgroundArg(args[0]);
    // -1 marks a missing background, so it cannot be confused with a real size of 0.
    result.SetReal(b ? b->Width() : -1);
}

BUILTIN(F_BackgroundGetHeight)
{
    const CBackground* b = BackgroundArg(args[0]);
    result.SetReal(b ? b->Height() : -1);
}

// ---- Making -----------------------------------------------------------------------------

BUILTIN(F_BackgroundSetAlphaFromBackground)
{
    CBackground* b = BackgroundArg(args[0]);
    const CBackground* q = BackgroundArg(args[1]);
    if (!b || !q) return;
    // The texture is dropped first because the alpha change alters the pixels that the old texture
    // was made from.
    DropTexture(*b);
    b->SetAlphaFrom(*q);
}

// The background is appended before its picture is set: a capture that yields
// nothing still leaves an (empty) background, whose index is returned.
int32_t AddFromPicture(TBitmap32 picture, bool removeback, bool smooth)
{
    auto b = std::make_unique<CBackground>();
    if (!picture.Empty()) b->SetFromBitmap(std::move(picture), removeback, smooth);
    return g_Backgrounds.Add(std::move(b));
}

BUILTIN(F_BackgroundCreateFromScreen)
{
    TBitmap32 picture;
    // A failed capture frees the picture, so AddFromPicture finds it empty and still appends an
    // empty background whose index is returned.
    if (!CaptureArea(ArgInt(args[0]), ArgInt(args[1]), ArgInt(args[2]), ArgInt(args[3]), picture))
        picture.Free();
    result.SetReal(AddFromPicture(std::move(picture), ArgFlag(args[4]), ArgFlag(args[5])));
}

BUILTIN(F_BackgroundCreateFromSurface)
{
    TBitmap32 picture =
        SurfaceToImage(ArgInt(args[0]), ArgInt(args[1]), ArgInt(args[2]), ArgInt(args[3]), ArgInt(args[4]));
    // An empty image from SurfaceToImage takes the same path as a failed screen capture.
    result.SetReal(AddFromPicture(std::move(picture), ArgFlag(args[5]), ArgFlag(args[6])));
}

BUILTIN(F_BackgroundCreateColor)
{
    auto b = std::make_unique<CBackground>();
    b->SetPlainColour(ArgInt(args[0]), ArgInt(args[1]), ArgInt(args[2]));
    result.SetReal(g_Backgrounds.Add(std::move(b)));
}

BUILTIN(F_BackgroundCreateGradient)
{
    auto b = std::make_unique<CBackground>();
    b->SetGradient(ArgInt(args[0]), ArgInt(args[1]), ArgInt(args[2]), ArgInt(args[3]), ArgInt(args[4]));
    result.SetReal(g_Backgrounds.Add(std::move(b)));
}

// ---- Files ------------------------------------------------------------------------------

// Appended only once loaded, so that a failed add leaves the next index free.
BUILTIN(F_BackgroundAdd)
{
    auto b = std::make_unique<CBackground>();
    if (!b->LoadFromImageFile(ArgText(args[0]), ArgFlag(args[1]), ArgFlag(args[2]))) {
        // The unique_ptr frees the unloaded background, and -1 tells the script that nothing was
        // added.
        result.SetReal(-1);
        return;
    }
    result.SetReal(g_Backgrounds.Add(std::move(b)));
}

BUILTIN(F_BackgroundAddBackground)
{
    auto b = std::make_unique<CBackground>();
    if (!b->LoadFromBackgroundFile(ArgText(args[0]))) {
        result.SetReal(-1);
        return;
    }
    result.SetReal(g_Backgrounds.Add(std::move(b)));
}

BUILTIN(F_BackgroundReplace)
{
    CBackground* b = BackgroundArg(args[0]);
    if (!b) {
        ShowError("Trying to replace non-existing background.", false);
        return;
    }
    // The file is loaded into a temporary first, so a failed load leaves the existing background,
    // its texture and the unset result untouched.
    CBackground loaded;
    if (!loaded.LoadFromImageFile(ArgText(args[1]), ArgFlag(args[2]), ArgFlag(args[3]))) return;
    ReplaceContent(*b, loaded);
    result.SetReal(1);
}

BUILTIN(F_BackgroundReplaceBackground)
{
    CBackground* b = BackgroundArg(args[0]);
    if (!b) {
        ShowError("Trying to replace non-existing background.", false);
        return;
    }
    CBackground loaded;
    // The same steps as background_replace, but reading a background file.
    if (!loaded.LoadFromBackgroundFile(ArgText(args[1]))) return;
    ReplaceContent(*b, loaded);
    result.SetReal(1);
}

BUILTIN(F_BackgroundSave)
{
    const CBackground* b = BackgroundArg(args[0]);
    if (!b) {
        ShowError("Trying to save non-existing background bitmap.", false);
        return;
    }
    const std::string name = ArgText(args[1]);
    // An empty file name is refused with its own message before any save is attempted.
    if (name.empty()) {
        ShowError("Trying to save background bitmap to empty image file name.", false);
        return;
    }
    // SavePictureByExtension picks the format from the name; the script result is not set on this
    // path.
    SavePictureByExtension(b->Image(), name);
}

// ---- The list ---------------------------------------------------------------------------

BUILTIN(F_BackgroundDelete)
{
    const int32_t ind = ArgInt(args[0]);
    CBackground* b = g_Backgrounds.Get(ind);
    if (!b) {
        ShowError("Trying to delete non-existing background.", false);
        return;
    }
    // The texture is freed before Delete, so its id does not outlive the background it belonged
    // to.
    DropTexture(*b);
    g_Backgrounds.Delete(ind);
    result.SetReal(1);
}

BUILTIN(F_BackgroundDuplicate)
{
    const CBackground* b = BackgroundArg(args[0]);
    if (!b) {
        ShowError("Trying to duplicate non-existing background.", false);
        return;
    }
    // The copy gets a new index and no texture of its own, so it builds one the first time it is
    // drawn.
    result.SetReal(g_Backgrounds.Add(CopyOf(*b)));
}

BUILTIN(F_BackgroundAssign)
{
    const int32_t ind = ArgInt(args[0]);
    const CBackground* from = BackgroundArg(args[1]);
    // ind must already lie inside the table, so assigning never grows it. An out-of-range index is
    // reported just like a missing source.
    if (!from || ind < 0 || ind >= g_Backgrounds.Count()) {
        ShowError("Error assigning a background.", false);
        return;
    }
    if (CBackground* to = g_Backgrounds.Get(ind)) {
        // An existing target takes the content in place. Assigning a background to itself is
        // skipped, because ReplaceContent would free the texture and then copy the object onto
        // itself.
        if (to != from) ReplaceContent(*to, *from);
        return;
    }
    // An empty slot inside the range is filled with a copy under a generated name; for example,
    // index 7 becomes "__newbackground7".
    g_Backgrounds.Set(ind, CopyOf(*from), "__newbackground" + std::to_string(ind));
}

// Each entry pairs a script name with its handler and argument count; background_name and
// background_get_name share one handler.
const RFunctionEntry kBackgroundFunctions[] = {
    {"background_exists", F_BackgroundExists, 1},
    {"background_name", F_BackgroundName, 1},
    {"background_get_name", F_BackgroundName, 1},
    {"background_get_width", F_BackgroundGetWidth, 1},
    {"background_get_height", F_BackgroundGetHeight, 1},
    {"background_set_alpha_from_background", F_BackgroundSetAlphaFromBackground, 2},
    {"background_create_from_screen", F_BackgroundCreateFromScreen, 6},
    {"background_create_from_surface", F_BackgroundCreateFromSurface, 7},
    {"background_create_color", F_BackgroundCreateColor, 3},
    {"background_create_gradient", F_BackgroundCreateGradient, 5},
    {"background_add", F_BackgroundAdd, 3},
    {"background_add_background", F_BackgroundAddBackground, 1},
    {"background_replace", F_BackgroundReplace, 4},
    {"background_replace_background", F_BackgroundReplaceBackground, 2},
    {"background_delete", F_BackgroundDelete, 1},
    {"background_duplicate", F_BackgroundDuplicate, 1},
    {"background_assign", F_BackgroundAssign, 2},
    {"background_save", F_BackgroundSave, 2},
};

}  // namespace

void RegisterBackgroundFunctions()
{
    RegisterFamily(kBackgroundFunctions);
}
