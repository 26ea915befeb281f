/*
 * Draws text by letting LayoutText place each glyph and drawing one textured quad per glyph. A
 * sprite font draws the subimage for the glyph's code, counted from the font's first character; a
 * sheet font draws the glyph's rectangle from the font texture. Both public functions pass an
 * RTint to Draw. In gradient mode each glyph's corner colours come from where the glyph sits
 * within its line.
 */
#include "resources/Font_Draw.h"

#include <cmath>

#include "graphics/Draw_Colour.h"
#include "graphics/Font_Class.h"
#include "graphics/Texture_Draw.h"
#include "graphics/Texture_Main.h"
#include "resources/Draw_Resource.h"
#include "resources/Font_List.h"
#include "resources/Resource_Main.h"
#include "resources/Sprite_Class.h"

namespace {

// Corner colours: c1 to c2 across the top, c4 to c3 across the bottom; without a gradient only c1
// is read.
struct RTint {
    bool gradient = false;
    int32_t c1 = 0, c2 = 0, c3 = 0, c4 = 0;
    double alpha = 1;
};

void Draw(CFont& font, std::string_view text, const RTextPlacement& p, const RTint& tint)
{
    // The angle is given in degrees.
    const double angle = p.angle * M_PI / 180.0;
    const CSprite* sprite = nullptr;
    int32_t sheet = -1;
    if (font.sprite >= 0) {
        sprite = g_Sprites.Get(font.sprite);
        if (!sprite) return;
    } else {
        // Measuring needs no texture, so fonts get theirs only when drawn.
        if (!EnsureFontTexture(font)) return;
        sheet = font.texture;
    }
    const double ca = std::cos(angle), sa = std::sin(angle);
    LayoutText(font, text, p, [&](const RPlacedGlyph& g) {
        int32_t texture = sheet;
        // For sprite fonts left and top stay 0, so the whole frame is drawn.
        double left = 0, top = 0, width = 0, height = 0, x = g.x, y = g.y;
        if (sprite) {
            // As a sprite is drawn: its origin lands on the glyph's place.
            texture = SpriteTexture(font.sprite, g.code - font.First());
            width = sprite->Width();
            height = sprite->Height();
            const double ox = sprite->XOrigin() * p.xscale, oy = sprite->YOrigin() * p.yscale;
            // The scaled origin is rotated with the glyph: at angle 0 this is simply x -= ox and y
            // -= oy.
            x -= ox * ca + oy * sa;
            y -= -ox * sa + oy * ca;
        } else {
            const RGlyph& glyph = font.glyphs[g.code];
            left = glyph.x;
            top = glyph.y;
            width = glyph.width;
            height = glyph.height;
        }
        if (!tint.gradient) {
            TextureDrawPartExt(texture, tint.c1, tint.alpha, angle, left, top, width, height, x, y, p.xscale,
                               p.yscale);
            return;
        }
        // A line width of 0 is taken as 1 to avoid dividing by zero.
        const double w = g.line_width > 0 ? g.line_width : 1;
        // Example: pen 30, advance 10, line width 100 give from 0.3 and to 0.4, so the glyph shows
        // that slice of the line's gradient.
        const double from = g.pen / w, to = (g.pen + g.advance) / w;
        // The four colours go round the glyph from its top-left corner: top at from and to, then
        // bottom at to and from.
        TextureDrawGeneral(texture, MergeColour(tint.c1, tint.c2, from), MergeColour(tint.c1, tint.c2, to),
                           MergeColour(tint.c4, tint.c3, to), MergeColour(tint.c4, tint.c3, from), tint.alpha,
                           angle, left, top, width, height, x, y, p.xscale, p.yscale);
    });
}

}  // namespace

void DrawText(CFont& font, std::string_view text, const RTextPlacement& placement, int32_t colour,
              double alpha)
{
    // With gradient off, Draw reads only c1.
    Draw(font, text, placement, {false, colour, colour, colour, colour, alpha});
}

void DrawTextGradient(CFont& font, std::string_view text, const RTextPlacement& placement, int32_t c1,
                      int32_t c2, int32_t c3, int32_t c4, double alpha)
{
    Draw(font, text, placement, {true, c1, c2, c3, c4, alpha});
}
