#pragma once

#include <cstdint>

// The twelve ready-made effects, drawn in two systems of their own: "below"
// everything at depth 100000 and "above" everything at depth -100000.

// What the effects need to know of the running game; the world installs it.
// Without it the room is taken as 30 steps a second and 640 × 480.
struct RParticleWorld {
    int32_t (*room_speed)() = nullptr;
    int32_t (*fps)() = nullptr;
    int32_t (*room_width)() = nullptr;
    int32_t (*room_height)() = nullptr;
};
void SetParticleWorld(const RParticleWorld& world);
bool ParticleWorldInstalled();

// Kind 0..11 (ef_*) at (x, y): size 0 small, 2 large, anything else medium.
void EffectCreate(bool above, int32_t kind, double x, double y, int32_t size, int32_t colour);
// Removes the particles of both effect systems (entering a room does this).
void EffectsClear();
// The speed factor the effects scale their motion and lives by.
double EffectSpeedFactor();
// Forgets the effect systems and types (tests, after every system and type was destroyed).
void EffectsForget();
