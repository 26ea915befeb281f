/*
 * Checks the particle system's Update against an independent one-particle model for 300 steps.
 * Seven particle types cover gravity, speed and direction increments, wiggles and negative
 * starting speeds. Each reference copies its particle's starting state, then both advance one step
 * at a time. Position, speed, direction and colour must agree at every step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "graphics/Draw_Colour.h"
#include "particles/Particle_System.h"
#include "particles/Particle_Type.h"
#include "stdlib/Support_Random.h"

namespace {

// Degrees to radians; directions are stored in degrees and turned into radians only for cos, sin
// and atan2.
constexpr double kRadians = std::numbers::pi / 180;

// One particle moved by the plain formulas: speed and direction turned into a
// vector and back every step that gravity acts.
struct RReference {
    double x, y, speed, direction;
    int32_t age, life, random;

    // Speed is clamped at zero before gravity acts, so a negative start speed stands still.
    // Gravity rebuilds speed and direction from the summed vector; the wiggles change only this
    // step's movement, never the stored speed or direction. y decreases for directions between 0
    // and 180, as on a screen whose y grows downwards.
    void Step(const RParticleType& t)
    {
        ++age;
        speed = std::max(0.0, speed + t.speed_increment);
        direction += t.direction_increment;
        const bool wiggles = t.speed_wiggle != 0 || t.direction_wiggle != 0;
        if (t.gravity_amount != 0) {
            const double vx = speed * std::cos(direction * kRadians) +
                              t.gravity_amount * std::cos(t.gravity_direction * kRadians);
            const double vy = -speed * std::sin(direction * kRadians) -
                              t.gravity_amount * std::sin(t.gravity_direction * kRadians);
            speed = std::sqrt(vx * vx + vy * vy);
            // Adding 360 before fmod maps atan2's range of -180 to 180 degrees into 0 to 360: with
            // vx = 0 and vy = 1 (moving down), atan2(-1, 0) is -90, which becomes 270.
            direction = std::fmod(std::atan2(-vy, vx) / kRadians + 360, 360);
            if (!wiggles) {
                x += vx;
                y += vy;
                return;
            }
        }
        const double step = speed + t.speed_wiggle * ParticleWave(20, age + 4.0 * random);
        const double heading = direction + t.direction_wiggle * ParticleWave(24, age + 3.0 * random);
        x += step * std::cos(heading * kRadians);
        y -= step * std::sin(heading * kRadians);
    }
};

// The smallest difference between two directions in degrees.
double AngleApart(double a, double b)
{
    // For example, 359 and 1 give d = 358, and the result is 2.
    const double d = std::fmod(std::fabs(a - b), 360);
    return std::min(d, 360 - d);
}

TEST(ParticleMotion, ManyStepsFollowThePlainFormulas)
{
    // Global particle state is cleared and the random seed fixed, so the speeds and directions
    // drawn at creation repeat from run to run.
    ParticleSystemDestroyAll();
    ParticleTypeDestroyAll();
    SetRandomSeed(99);
    struct RCase {
        double gravity, gravity_direction, speed_min, speed_max, speed_increment, direction_increment,
            speed_wiggle, direction_wiggle;
    };
    const RCase cases[] = {
        {0.2, 270, 4, 6, 0, 0, 0, 0},             // gravity alone
        {0.3, 200, 1, 3, 0.05, 2, 0, 0},          // gravity and increments
        {0.1, 90, 2, 4, 0, 0, 0.5, 10},           // gravity and wiggles
        {0.15, 300, -2, 3, -0.02, -1.5, 0.3, 4},  // all of them, some speeds negative at first
        {0, 270, 1, 2, -0.1, 3, 0, 0},            // no gravity: slowing to a stop, still turning
        {0, 270, -2, -1, 0, 0, 0, 0},             // negative speeds stand still
        {0, 270, 2, 3, 0.01, 0, 0.4, 6},          // no gravity, wiggles
    };
    CParticleSystem& s = *ParticleSystemGet(ParticleSystemCreate());
    std::vector<int32_t> types;
    for (const RCase& c : cases) {
        const int32_t t = ParticleTypeCreate();
        types.push_back(t);
        RParticleType& type = *ParticleTypeGet(t);
        type.gravity_amount = c.gravity;
        type.gravity_direction = c.gravity_direction;
        type.speed_min = c.speed_min;
        type.speed_max = c.speed_max;
        type.speed_increment = c.speed_increment;
        type.direction_min = 0;
        type.direction_max = 360;
        type.direction_increment = c.direction_increment;
        type.speed_wiggle = c.speed_wiggle;
        type.direction_wiggle = c.direction_wiggle;
        // A life of 500 exceeds the 300 steps, so no particle dies and index i keeps naming the
        // same particle as reference[i].
        type.life_min = type.life_max = 500;
        type.colour_kind = PCOLOUR_TWO;
        type.colour[0] = 0xFFFFFF;
        type.colour[1] = 0xFF0000;
    }
    // Runs of each type, several times over, so that the types interleave.
    for (int round = 0; round < 3; ++round)
        for (int32_t t : types) s.Create(100, 200, t, 5);
    // 3 rounds × 7 types × 5 particles gives 105 references, taken right after creation and before
    // any Update.
    std::vector<RReference> reference;
    for (size_t i = 0; i < s.particles.Count(); ++i)
        reference.push_back({s.particles.x[i], s.particles.y[i], s.particles.speed[i],
                             s.particles.direction[i], s.particles.age[i], s.particles.life[i],
                             s.particles.random[i]});

    for (int step = 1; step <= 300; ++step) {
        s.Update();
        ASSERT_EQ(s.particles.Count(), reference.size());
        for (size_t i = 0; i < reference.size(); ++i) {
            RReference& r = reference[i];
            const RParticleType& type = *ParticleTypeGet(s.particles.type[i]);
            r.Step(type);
            SCOPED_TRACE(testing::Message() << "step " << step << ", particle " << i);
            ASSERT_NEAR(s.particles.x[i], r.x, 1e-9);
            ASSERT_NEAR(s.particles.y[i], r.y, 1e-9);
            ASSERT_NEAR(s.particles.speed[i], r.speed, 1e-9);
            ASSERT_LE(AngleApart(s.particles.direction[i], r.direction), 1e-9);
            // The colour is compared exactly: it must be the merge of the two colours at the
            // fraction age / life, for example 150 / 500 = 0.3 after 150 steps.
            ASSERT_EQ(s.particles.colour[i], MergeColour(0xFFFFFF, 0xFF0000, double(r.age) / r.life));
        }
    }
}

}  // namespace
