#pragma once

#include <cstdint>
#include <vector>

// Particle types: what a particle looks like and how it changes each step.
// Types live in one table indexed from 0; a freed slot is reused by the next
// creation. A type index is valid while its slot is in use.

enum : int32_t { PARTICLE_SHAPES = 14 };

// Colour kinds: one colour, two or three over the life, channel ranges, HSV
// ranges, a random mix of two.
enum : int32_t { PCOLOUR_ONE = 0, PCOLOUR_TWO, PCOLOUR_THREE, PCOLOUR_RGB, PCOLOUR_HSV, PCOLOUR_MIX };

struct RParticleType {
    bool in_use = false;
    int32_t sprite = -1;  // -1: the built-in shape
    bool animated = true, stretch = false, random = false;
    int32_t shape = 0;
    double size_min = 1, size_max = 1, size_increment = 0, size_wiggle = 0;
    double xscale = 1, yscale = 1;
    int32_t life_min = 100, life_max = 100;
    int32_t death_type = 0, death_number = 0;
    int32_t step_type = 0, step_number = 0;
    double speed_min = 0, speed_max = 0, speed_increment = 0, speed_wiggle = 0;
    double direction_min = 0, direction_max = 0, direction_increment = 0, direction_wiggle = 0;
    double gravity_amount = 0, gravity_direction = 270;
    double orientation_min = 0, orientation_max = 0, orientation_increment = 0, orientation_wiggle = 0;
    bool orientation_relative = false;
    int32_t colour_kind = PCOLOUR_ONE;
    double colour[6] = {16777215, 16777215, 16777215, 0, 0, 0};
    double alpha_start = 1, alpha_middle = 1, alpha_end = 1;
    bool additive = false;
};

// One particle as a plain record: what a new particle starts with, and what a
// changer copies from.
struct RParticle {
    int32_t type = 0, age = 0, life = 0;
    double x = 0, y = 0;
    double speed = 0, direction = 0, angle = 0;
    int32_t colour = 0;
    double alpha = 1, size = 0;
    int32_t start_subimage = 0, random = 0;
};

int32_t ParticleTypeCreate();
void ParticleTypeDestroy(int32_t index);
bool ParticleTypeExists(int32_t index);
// The type of a valid index, else nullptr. The pointer lasts until the next creation.
RParticleType* ParticleTypeGet(int32_t index);
// Every type destroyed (tests).
void ParticleTypeDestroyAll();

// A value uniform in [a, b] from the game's generator; `a` itself, drawing
// nothing, when b <= a.
double ParticleUniform(double a, double b);
// Makes a particle of a valid type at (x, y), drawing the random numbers in
// the fixed order: speed, direction, orientation, life, colour, size, start
// subimage (random flag only), wiggle phase.
RParticle ParticleMake(const RParticleType& type, int32_t index, double x, double y);
// The colour rule: a new colour at creation (age < 1 or life < 1), a blend
// over the life for the two- and three-colour kinds, else `current` kept.
int32_t ParticleColour(const RParticleType& type, int32_t age, int32_t life, int32_t current);
// Alpha over the life: start to middle in the first half, middle to end in the second.
double ParticleAlpha(const RParticleType& type, int32_t age, int32_t life);
// The wiggle wave of period `period` at `phase`: a triangle between -1 and 1.
double ParticleWave(double period, double phase);
// How many particles a step or death number makes: n >= 1 makes n; n < 0
// makes one with probability 1/|n| (one random number drawn); 0 makes none.
int32_t ParticleCountOf(int32_t number);
