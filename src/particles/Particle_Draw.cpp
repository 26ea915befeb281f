/*
 * Draws one particle system's particles, which are held as parallel arrays indexed alike. Each
 * particle's type is looked up once per run of equal type indices, giving a sprite with frames or
 * else a built-in shape texture. Two guards change render state only as needed and put it back
 * when drawing ends: texture interpolation, and additive blending, which is switched only when it
 * differs from one particle to the next.
 */
#include "particles/Particle_Draw.h"

#include <cmath>
#include <numbers>

#include "graphics/Draw_Main.h"
#include "graphics/Texture_Draw.h"
#include "graphics/Texture_Main.h"
#include "particles/Particle_Shapes.h"
#include "particles/Particle_System.h"
#include "resources/Draw_Resource.h"
#include "resources/Resource_Main.h"
#include "resources/Sprite_Class.h"

namespace {

// Particle angles are kept in degrees; this factor turns them into the radians passed to
// TextureDrawExt.
constexpr double kRadians = std::numbers::pi / 180;

// Texture interpolation on for the particles, back as it was afterwards.
class CInterpolationOn {
  public:
    CInterpolationOn() : m_device(DrawDevice())
    {
        // With no device the guard does nothing, and its destructor does nothing either.
        if (!m_device) return;
        m_was = m_device->States().interpolation;
        // Interpolation is switched on only if it was off, so the destructor turns off only what
        // this guard turned on.
        if (!m_was) m_device->SetInterpolation(true);
    }
    ~CInterpolationOn()
    {
        if (m_device && !m_was) m_device->SetInterpolation(false);
    }
    CInterpolationOn(const CInterpolationOn&) = delete;
    CInterpolationOn& operator=(const CInterpolationOn&) = delete;

  private:
    TPlatformDevice* m_device;
    bool m_was = false;
};

// Additive blending switched only when it changes between two particles, and
// off again at the end.
class CAdditiveBlend {
  public:
    void Set(bool on)
    {
        // Starting from off, the blend mode is set only when a particle needs a different one, so
        // a run of additive particles costs one switch.
        if (on == m_on) return;
        DrawSetBlendMode(on ? BLEND_ADD : BLEND_NORMAL);
        m_on = on;
    }
    ~CAdditiveBlend() { Set(false); }

  private:
    bool m_on = false;
};

// What one type draws with, worked out once per run of equal types.
struct RTypeLook {
    int32_t index = -1;
    const RParticleType* type = nullptr;
    int32_t sprite = -1;  // a sprite with frames, else -1
    int32_t frames = 1;
    double xorigin = PARTICLE_SHAPE_ORIGIN, yorigin = PARTICLE_SHAPE_ORIGIN;
    int32_t shape_texture = -1;
};

void LookUp(RTypeLook& look, int32_t index)
{
    // The whole look is reset first, so a sprite or shape texture from the previous type cannot
    // carry over to this one.
    look = RTypeLook{};
    look.index = index;
    look.type = ParticleTypeGet(index);
    if (!look.type) return;
    const CSprite* sprite = g_Sprites.Get(look.type->sprite);
    // A sprite with no frames counts as no sprite, and the type's shape texture is used instead.
    if (sprite && sprite->FrameCount() > 0) {
        look.sprite = look.type->sprite;
        look.frames = sprite->FrameCount();
        look.xorigin = sprite->XOrigin();
        look.yorigin = sprite->YOrigin();
    } else {
        look.shape_texture = ParticleShapeTexture(look.type->shape);
    }
}

}  // namespace

void ParticlesDraw(const RParticleArrays& p, double ox, double oy, bool old_to_new)
{
    const size_t n = p.Count();
    if (n == 0 || !DrawDevice()) return;
    CInterpolationOn interpolation;
    CAdditiveBlend blend;
    RTypeLook look;
    for (size_t k = 0; k < n; ++k) {
        // When drawing newest first the index runs backward; with 3 particles, k = 0, 1, 2 gives i
        // = 2, 1, 0.
        const size_t i = old_to_new ? k : n - 1 - k;
        // The type is looked up again only when the index changes or the last lookup failed.
        if (p.type[i] != look.index || !look.type) LookUp(look, p.type[i]);
        if (!look.type) continue;
        const RParticleType& t = *look.type;
        int32_t texture = look.shape_texture;
        if (look.sprite >= 0) {
            int32_t sub = p.start_subimage[i];
            if (t.animated)
                sub += t.stretch && p.life[i] > 0
                           ? int32_t(std::floor(double(look.frames) * p.age[i] / p.life[i]))
                           : p.age[i];
            texture = SpriteTexture(look.sprite, sub);
        }
        // A particle whose texture lookup fails is skipped rather than drawn with no texture.
        if (texture < 0) continue;
        double angle = p.angle[i];
        if (t.orientation_relative) angle += p.direction[i];
        if (t.orientation_wiggle != 0)
            angle += t.orientation_wiggle * ParticleWave(16, p.age[i] + 2.0 * p.random[i]);
        double size = p.size[i];
        if (t.size_wiggle != 0) size += t.size_wiggle * ParticleWave(16, p.age[i] + double(p.random[i]));
        blend.Set(t.additive);
        TextureDrawExt(texture, p.colour[i], p.alpha[i], angle * kRadians, p.x[i] + ox, p.y[i] + oy,
                       size * t.xscale, size * t.yscale, look.xorigin, look.yorigin);
    }
}
