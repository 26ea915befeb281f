/*
 * Creates textures for sprite frames and backgrounds and looks them up for drawing. The Ensure
 * functions create only the textures for which TextureExists is false and store each new handle
 * with SetTexture. SpriteTexture and BackgroundTexture call them on demand and return whatever
 * handle is stored afterwards.
 */
#include "resources/Draw_Resource.h"

#include "graphics/Texture_Main.h"
#include "resources/Background_Class.h"
#include "resources/Resource_Main.h"
#include "resources/Sprite_Class.h"

bool EnsureSpriteTextures(CSprite& sprite)
{
    bool ok = true;
    for (int32_t i = 0; i < sprite.FrameCount(); ++i) {
        // A frame whose texture still exists keeps it.
        if (TextureExists(sprite.Textures()[size_t(i)])) continue;
        const int32_t texture = TextureFromImage(sprite.Frame(i));
        sprite.SetTexture(i, texture);
        // A failure does not stop the loop: later frames still get textures, and ok stays false.
        ok = ok && texture >= 0;
    }
    return ok;
}

bool EnsureBackgroundTexture(CBackground& background)
{
    // A background of width below 1 needs no texture and counts as success.
    if (background.Width() < 1 || TextureExists(background.Texture())) return true;
    background.SetTexture(TextureFromImage(background.Image()));
    return background.Texture() >= 0;
}

bool EnsureAllResourceTextures()
{
    bool ok = true;
    for (int32_t i = 0; i < g_Sprites.Count(); ++i)
        if (CSprite* sprite = g_Sprites.Get(i)) ok = EnsureSpriteTextures(*sprite) && ok;
    for (int32_t i = 0; i < g_Backgrounds.Count(); ++i)
        if (CBackground* background = g_Backgrounds.Get(i)) ok = EnsureBackgroundTexture(*background) && ok;
    return ok;
}

int32_t SpriteTexture(int32_t sprite, int32_t subimage)
{
    CSprite* s = g_Sprites.Get(sprite);
    if (!s || s->FrameCount() == 0) return -1;
    int32_t frame = subimage % s->FrameCount();
    // Example: subimage -1 with 4 frames gives -1 % 4 = -1, wrapped to frame 3.
    if (frame < 0) frame += s->FrameCount();
    const int32_t texture = s->Textures()[size_t(frame)];
    if (TextureExists(texture)) return texture;
    EnsureSpriteTextures(*s);
    // After a failed creation this is whatever handle SetTexture stored.
    return s->Textures()[size_t(frame)];
}

int32_t BackgroundTexture(int32_t background)
{
    CBackground* b = g_Backgrounds.Get(background);
    if (!b) return -1;
    EnsureBackgroundTexture(*b);
    return b->Texture();
}
