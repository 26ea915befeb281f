/*
 * Keeps a process-wide vector of particle types addressed by slot index, plus helpers that turn a
 * type into a new particle and give its colour and alpha over its life. ParticleTypeGet maps an
 * index to a pointer or nullptr, and Destroy and Exists go through it. Every random draw uses the
 * game's generator, so the order of calls in ParticleMake decides which number each field gets.
 */
#include "particles/Particle_Type.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "graphics/Draw_Colour.h"
#include "stdlib/Support_Random.h"

namespace {

std::vector<RParticleType> g_types;

int32_t RoundHalfEven(double v)
{
    // Under the default rounding mode ties go to the even integer: 2.5 gives 2, 3.5 gives 4.
    return int32_t(std::nearbyint(v));
}

}  // namespace

int32_t ParticleTypeCreate()
{
    // Takes the lowest free slot: with slots 0 to 2 made and 1 destroyed, the next creation
    // returns 1.
    size_t slot = 0;
    while (slot < g_types.size() && g_types[slot].in_use) ++slot;
    if (slot == g_types.size()) g_types.emplace_back();
    g_types[slot] = RParticleType{};
    g_types[slot].in_use = true;
    return int32_t(slot);
}

void ParticleTypeDestroy(int32_t index)
{
    if (RParticleType* t = ParticleTypeGet(index)) t->in_use = false;
}

bool ParticleTypeExists(int32_t index)
{
    return ParticleTypeGet(index) != nullptr;
}

RParticleType* ParticleTypeGet(int32_t index)
{
    if (index < 0 || size_t(index) >= g_types.size() || !g_types[size_t(index)].in_use) return nullptr;
    return &g_types[size_t(index)];
}

void ParticleTypeDestroyAll()
{
    g_types.clear();
}

double ParticleUniform(double a, double b)
{
    // Returning early draws no random number, so a fixed value leaves the generator's sequence
    // unchanged.
    if (b <= a) return a;
    return a + RandomReal() * (b - a);
}

int32_t ParticleColour(const RParticleType& t, int32_t age, int32_t life, int32_t current)
{
    const auto c = [&](int i) { return int32_t(int64_t(t.colour[i])); };
    if (age < 1 || life < 1) {
        switch (t.colour_kind) {
            case PCOLOUR_RGB: {
                const int32_t r = RoundHalfEven(ParticleUniform(t.colour[0], t.colour[1]));
                const int32_t g = RoundHalfEven(ParticleUniform(t.colour[2], t.colour[3]));
                const int32_t b = RoundHalfEven(ParticleUniform(t.colour[4], t.colour[5]));
                // Red sits in the low byte: r 255, g 0, b 0 packs to 0xFF.
                return int32_t(uint32_t(r & 0xFF) | uint32_t(g & 0xFF) << 8 | uint32_t(b & 0xFF) << 16);
            }
            case PCOLOUR_HSV: {
                const int32_t h = RoundHalfEven(ParticleUniform(t.colour[0], t.colour[1]));
                const int32_t s = RoundHalfEven(ParticleUniform(t.colour[2], t.colour[3]));
                const int32_t v = RoundHalfEven(ParticleUniform(t.colour[4], t.colour[5]));
                return int32_t(int64_t(MakeColourHsv(h, s, v)));
            }
            case PCOLOUR_MIX:
                return MergeColour(c(0), c(1), RandomReal());
            default:
                return c(0);
        }
    }
    if (t.colour_kind == PCOLOUR_TWO) return MergeColour(c(0), c(1), double(age) / life);
    if (t.colour_kind == PCOLOUR_THREE) {
        // f runs from 0 to 2 over the life: at age 25 of 100 it is 0.5, halfway from the first
        // colour to the second; from the midpoint on it blends the second into the third.
        const double f = std::min(2.0, 2.0 * age / life);
        return f < 1 ? MergeColour(c(0), c(1), f) : MergeColour(c(1), c(2), f - 1);
    }
    return current;
}

double ParticleAlpha(const RParticleType& t, int32_t age, int32_t life)
{
    // A life under 1 gives f of 1, the middle alpha. At age 75 of 100, f is 1.5: half middle, half
    // end.
    const double f = life < 1 ? 1.0 : 2.0 * age / life;
    if (f < 1) return (1 - f) * t.alpha_start + f * t.alpha_middle;
    return (2 - f) * t.alpha_middle + (f - 1) * t.alpha_end;
}

double ParticleWave(double period, double phase)
{
    // With period 8, phase 0 gives -1, phase 2 gives 0, phase 4 gives 1 and phase 6 falls back to
    // 0.
    double q = std::fmod(phase, period) / (period / 4);
    if (q > 2) q = 4 - q;
    return q - 1;
}

int32_t ParticleCountOf(int32_t number)
{
    if (number >= 1) return number;
    // Negating INT32_MIN would overflow, so that case uses INT32_MAX.
    if (number < 0) return RandomBelow(number == INT32_MIN ? INT32_MAX : -number) == 0 ? 1 : 0;
    return 0;
}

RParticle ParticleMake(const RParticleType& t, int32_t index, double x, double y)
{
    RParticle p;
    p.type = index;
    p.x = x;
    p.y = y;
    p.speed = ParticleUniform(t.speed_min, t.speed_max);
    p.direction = ParticleUniform(t.direction_min, t.direction_max);
    p.angle = ParticleUniform(t.orientation_min, t.orientation_max);
    p.life = RoundHalfEven(ParticleUniform(t.life_min, t.life_max));
    p.age = 0;
    // Age 0 takes the creation branch, which returns for every colour kind, so the 0 passed as the
    // current colour is never used.
    p.colour = ParticleColour(t, 0, p.life, 0);
    p.alpha = t.alpha_start;
    p.size = ParticleUniform(t.size_min, t.size_max);
    p.start_subimage = t.random ? RandomBelow(10000) : 0;
    p.random = RandomBelow(100000);
    return p;
}
