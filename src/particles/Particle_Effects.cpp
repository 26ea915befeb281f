/*
 * Builds the built-in effects from ordinary particle machinery. Two systems are made on first use,
 * one at depth 100000 and one at -100000, together with a fixed pool of particle types. Each
 * effect call then rewrites the type for its kind and size and creates particles in the chosen
 * system. Values measured in steps are scaled by a speed factor taken from the room speed and
 * frame rate, which come from function pointers installed from outside.
 */
#include "particles/Particle_Effects.h"

#include <cmath>

#include "particles/Particle_System.h"
#include "particles/Particle_Type.h"
#include "stdlib/Support_Random.h"

namespace {

// Holds the world queries as function pointers; Query substitutes a fallback for any that is null.
RParticleWorld g_world;

// Effect kinds, as the ef_* constants number them.
enum : int32_t {
    EF_EXPLOSION = 0,
    EF_RING,
    EF_ELLIPSE,
    EF_FIREWORK,
    EF_SMOKE,
    EF_SMOKEUP,
    EF_STAR,
    EF_SPARK,
    EF_FLARE,
    EF_CLOUD,
    EF_RAIN,
    EF_SNOW,
    EF_KINDS
};

struct REffectState {
    // System indices, -1 until the first effect call creates them.
    int32_t below = -1, above = -1;
    bool types_made = false;
    // Three types per kind (one per size) for the kinds that use them; the
    // explosion has a second three for its dark centre; rain and snow one each.
    int32_t types[EF_KINDS][3] = {};
    int32_t explosion_dark[3] = {};
} g_effects;

int32_t Query(int32_t (*query)(), int32_t fallback)
{
    // For a null query the fallback is used: 30 for room speed, 0 for fps, 640 × 480 for the room.
    return query ? query() : fallback;
}

int32_t Life(double steps, double f)
{
    // Step counts shrink as the factor shrinks; with f = 0.5 a life of 10 steps becomes 20,
    // rounded to the nearest integer.
    return int32_t(std::nearbyint(steps / f));
}

void MakeTypes()
{
    // Every kind gets three types, even those that only use the first, so 36 types plus 3 dark
    // ones, 39 in all, are created here.
    for (auto& kind : g_effects.types)
        for (int32_t& t : kind) t = ParticleTypeCreate();
    for (int32_t& t : g_effects.explosion_dark) t = ParticleTypeCreate();
    g_effects.types_made = true;
}

// 0 small, 1 medium, 2 large.
int32_t SizeIndex(int32_t size)
{
    // Any size other than 0 or 2 counts as medium.
    return size == 0 ? 0 : size == 2 ? 2 : 1;
}

void SetAlpha2(RParticleType& t, double start, double end)
{
    t.alpha_start = start;
    t.alpha_end = end;
    t.alpha_middle = (start + end) / 2;
}

void SetShape(RParticleType& t, int32_t shape)
{
    t.shape = shape;
    // The sprite is dropped so that drawing uses the shape just set.
    t.sprite = -1;
}

// The built-in shape numbers the effects use.
enum : int32_t {
    SHAPE_LINE = 3,
    SHAPE_STAR = 4,
    SHAPE_RING = 6,
    SHAPE_FLARE = 8,
    SHAPE_SPARK = 9,
    SHAPE_EXPLOSION = 10,
    SHAPE_SNOW = 13
};

}  // namespace

void SetParticleWorld(const RParticleWorld& world)
{
    g_world = world;
}

bool ParticleWorldInstalled()
{
    // The world counts as installed only when all four queries are present.
    return g_world.room_speed && g_world.fps && g_world.room_width && g_world.room_height;
}

double EffectSpeedFactor()
{
    const int32_t speed = Query(g_world.room_speed, 30), fps = Query(g_world.fps, 0);
    // A room speed or fps of 30 or less, including the fps fallback of 0, leaves every value
    // unscaled.
    if (speed <= 30 || fps <= 30) return 1;
    // Speed 60 at fps 60 gives a ratio of 1, so 30 / 60 = 0.5; speed 60 at fps 40 gives 1.5, so 30
    // / 40 = 0.75.
    if (double(speed) / fps < 1.2) return 30.0 / speed;
    return 30.0 / fps;
}

void EffectCreate(bool above, int32_t kind, double x, double y, int32_t size, int32_t colour)
{
    // The systems are created again whenever the remembered index no longer resolves, so a game
    // destroying them only costs a rebuild.
    if (!ParticleSystemGet(g_effects.below)) {
        g_effects.below = ParticleSystemCreate();
        ParticleSystemGet(g_effects.below)->depth = 100000;
    }
    if (!ParticleSystemGet(g_effects.above)) {
        g_effects.above = ParticleSystemCreate();
        ParticleSystemGet(g_effects.above)->depth = -100000;
    }
    if (!g_effects.types_made) MakeTypes();
    // The kind is checked only after the systems and types exist, so even an invalid kind creates
    // them.
    if (kind < 0 || kind >= EF_KINDS) return;
    CParticleSystem& system = *ParticleSystemGet(above ? g_effects.above : g_effects.below);
    const int32_t s = SizeIndex(size);
    const double f = EffectSpeedFactor();
    const int32_t index =
        g_effects.types[kind][kind == EF_FIREWORK || kind == EF_RAIN || kind == EF_SNOW ? 0 : s];
    RParticleType* type = ParticleTypeGet(index);
    // A game may destroy the effect types itself; the effect then shows nothing.
    if (!type) return;
    RParticleType& t = *type;
    const auto pick = [s](double small, double medium, double large) {
        return s == 0 ? small : s == 1 ? medium : large;
    };
    switch (kind) {
        case EF_EXPLOSION: {
            SetShape(t, SHAPE_EXPLOSION);
            t.size_min = t.size_max = pick(0.1, 0.3, 0.4);
            t.size_increment = pick(0.05, 0.1, 0.2) * f;
            t.direction_min = 0;
            t.direction_max = 360;
            t.speed_min = t.speed_max = pick(2, 4, 7) * f;
            t.speed_increment = pick(-0.1, -0.18, -0.2) * f;
            t.orientation_min = 0;
            t.orientation_max = 360;
            SetAlpha2(t, 0.6, 0);
            t.life_min = Life(pick(10, 12, 15), f);
            t.life_max = Life(pick(15, 17, 20), f);
            // The main burst is 20 particles in the caller's colour; the dark centre that follows
            // is one particle in colour 0.
            system.CreateColour(x, y, index, colour, 20);
            RParticleType* dark = ParticleTypeGet(g_effects.explosion_dark[s]);
            // Without the dark type the effect keeps its main burst and skips the centre.
            if (!dark) return;
            SetShape(*dark, SHAPE_EXPLOSION);
            dark->size_min = dark->size_max = t.size_min;
            dark->size_increment = pick(0.1, 0.2, 0.4) * f;
            dark->orientation_min = 0;
            dark->orientation_max = 360;
            SetAlpha2(*dark, 0.8, 0);
            dark->life_min = dark->life_max = Life(pick(15, 17, 20), f);
            system.CreateColour(x, y, g_effects.explosion_dark[s], 0, 1);
            return;
        }
        case EF_RING:
        case EF_ELLIPSE:
            SetShape(t, SHAPE_RING);
            t.size_min = t.size_max = 0;
            SetAlpha2(t, 1, 0);
            t.life_min = Life(pick(10, 13, 18), f);
            t.life_max = Life(pick(12, 15, 20), f);
            if (kind == EF_RING) {
                t.size_increment = pick(0.15, 0.25, 0.4) * f;
            } else {
                t.size_increment = pick(0.2, 0.35, 0.6) * f;
                t.xscale = 1;
                t.yscale = 0.5;
            }
            system.CreateColour(x, y, index, colour, 1);
            return;
        case EF_FIREWORK:
            SetShape(t, SHAPE_FLARE);
            t.size_min = 0.1;
            t.size_max = 0.2;
            t.speed_min = 0.5 * f;
            t.speed_max = pick(3, 6, 8) * f;
            t.direction_min = 0;
            t.direction_max = 360;
            SetAlpha2(t, 1, 0.4);
            t.life_min = Life(pick(15, 20, 30), f);
            t.life_max = Life(pick(25, 30, 40), f);
            t.gravity_amount = pick(0.1, 0.15, 0.17) * f;
            t.gravity_direction = 270;
            // Fireworks scale by particle count: 75, 150 or 250 by size.
            system.CreateColour(x, y, index, colour, int32_t(pick(75, 150, 250)));
            return;
        case EF_SMOKE:
        case EF_SMOKEUP: {
            SetShape(t, SHAPE_EXPLOSION);
            t.size_min = pick(0.2, 0.4, 0.4);
            t.size_max = pick(0.4, 0.7, 1);
            t.size_increment = -0.01 * f;
            SetAlpha2(t, 0.4, 0);
            t.life_min = t.life_max = Life(pick(25, 30, 50), f);
            if (kind == EF_SMOKEUP) {
                t.speed_min = pick(3, 5, 6) * f;
                t.speed_max = pick(4, 6, 7) * f;
                t.direction_min = t.direction_max = 90;
            }
            const int32_t k = int32_t(pick(10, 30, 60));
            const int32_t count = int32_t(pick(6, 11, 16));
            for (int32_t i = 0; i < count; ++i) {
                // Each puff is moved by RandomBelow(k) minus k / 2 on each axis; for a medium
                // effect k is 30, so 15 is taken off.
                const double px = x + RandomBelow(k) - k / 2;
                const double py = y + RandomBelow(k) - k / 2;
                system.CreateColour(px, py, index, colour, 1);
            }
            return;
        }
        case EF_STAR:
        case EF_SPARK:
        case EF_FLARE:
            SetShape(t, kind == EF_STAR ? SHAPE_STAR : kind == EF_SPARK ? SHAPE_SPARK : SHAPE_FLARE);
            t.size_min = pick(0.4, 0.75, 1.2);
            // The small one's maximum lies below its minimum, so all start at 0.4.
            t.size_max = pick(0.3, 0.75, 1.2);
            t.size_increment = pick(-0.02, -0.03, -0.04) * f;
            t.orientation_min = 0;
            t.orientation_max = 360;
            t.life_min = t.life_max = Life(pick(20, 25, 30), f);
            system.CreateColour(x, y, index, colour, 1);
            return;
        case EF_CLOUD:
            SetShape(t, SHAPE_EXPLOSION);
            t.size_min = t.size_max = pick(2, 4, 8);
            t.xscale = 1;
            t.yscale = 0.5;
            t.alpha_start = 0;
            t.alpha_middle = 0.3;
            t.alpha_end = 0;
            t.life_min = t.life_max = Life(100, f);
            system.CreateColour(x, y, index, colour, 1);
            return;
        case EF_RAIN:
        case EF_SNOW: {
            const bool rain = kind == EF_RAIN;
            // Rain and snow ignore the given x and y and spread over the room instead, using 640 ×
            // 480 when no room size is installed.
            const double width = Query(g_world.room_width, 640), height = Query(g_world.room_height, 480);
            SetShape(t, rain ? SHAPE_LINE : SHAPE_SNOW);
            t.size_min = rain ? 0.2 : 0.1;
            t.size_max = rain ? 0.3 : 0.25;
            t.alpha_start = t.alpha_middle = t.alpha_end = rain ? 0.4 : 0.6;
            if (rain) {
                t.orientation_min = t.orientation_max = 0;
                t.orientation_relative = true;
                t.speed_min = t.speed_max = 7 * f;
                t.direction_min = t.direction_max = 260;
            } else {
                t.orientation_min = 0;
                t.orientation_max = 360;
                t.speed_min = 2.5 * f;
                t.speed_max = 3 * f;
                t.direction_min = 240;
                t.direction_max = 300;
                t.direction_wiggle = 20;
            }
            // Life depends on room height; a 480-high room at f = 1 gives rain 96 steps and snow
            // 240.
            t.life_min = t.life_max = Life(height * (rain ? 0.2 : 0.5), f);
            const int32_t count = rain ? int32_t(pick(2, 5, 9)) : int32_t(pick(1, 3, 7));
            for (int32_t i = 0; i < count; ++i) {
                // x covers 1.2 room widths from 0, starting 60 to the left for snow; y starts
                // between RandomBelow(20) - 30 and above, at or above the top.
                const double px = RandomReal() * 1.2 * width - (rain ? 0 : 60);
                const double py = RandomBelow(20) - 30;
                system.CreateColour(px, py, index, colour, 1);
            }
            return;
        }
        default:
            return;
    }
}

void EffectsClear()
{
    // Only the particles are removed; the systems and the types stay for the next effect.
    for (int32_t index : {g_effects.below, g_effects.above})
        if (CParticleSystem* s = ParticleSystemGet(index)) s->particles.Clear();
}

void EffectsForget()
{
    // Resets the remembered indices and the types_made flag without destroying the systems or
    // types, so the next EffectCreate makes a fresh set of types.
    g_effects = REffectState{};
}
