/*
 * Exercises the particle module from end to end: systems stepped by Update with their emitters,
 * destroyers, deflectors, changers and attractors; particle types; the script builtins reached
 * through the function registry; the effect systems and their speed scaling; and the built-in
 * shape pictures. The fixture wipes all global particle state and reseeds the random generator
 * before each test, so the statistical checks and the seed comparison see the same random sequence
 * on every run. The early tests work on CParticleSystem and the type table directly. The later
 * ones go through Call, which invokes builtins by name the way a script would.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/Draw_Colour.h"
#include "particles/Function_Particles.h"
#include "particles/Particle_Effects.h"
#include "particles/Particle_Shapes.h"
#include "particles/Particle_System.h"
#include "particles/Particle_Type.h"
#include "script/Function_Registry.h"
#include "stdlib/Support_Random.h"

namespace {

// Every test starts with no systems, no types and a fixed seed.
class ParticleTest : public testing::Test {
  protected:
    // Systems, types and effect systems are global tables, so each test clears them first. This
    // keeps indices predictable: the effects test relies on the effect systems landing in slots 0
    // and 1.
    void SetUp() override
    {
        ParticleSystemDestroyAll();
        ParticleTypeDestroyAll();
        EffectsForget();
        // An empty world drops any callbacks an earlier test installed, such as the speed and
        // frame-rate lambdas of the effects test.
        SetParticleWorld({});
        SetRandomSeed(12345);
        // The registry outlives a single test, so the particle builtins are registered only when
        // the lookup finds no entry for them yet.
        if (FindBuiltin("part_system_create") < 0) RegisterParticleFunctions();
    }

    // Calls a builtin by name the way the script engine would. Each argument becomes a real RValue
    // in a fixed array of MAX_ARGUMENTS slots, argc counts them, and the result comes back by
    // value. An unknown name fails the test through EXPECT_GE and returns a default RValue without
    // calling anything.
    static RValue Call(const char* name, std::initializer_list<double> args)
    {
        const int32_t id = FindBuiltin(name);
        EXPECT_GE(id, 0) << name;
        RValue slots[MAX_ARGUMENTS];
        int argc = 0;
        for (double a : args) slots[argc++] = RValue(a);
        RValue result;
        if (id >= 0) BuiltinEntry(id).handler(nullptr, nullptr, argc, result, slots);
        return result;
    }

    // A system and a type; the type lives `life` steps and does not move.
    static CParticleSystem& NewSystem(int32_t& type, int32_t life = 100)
    {
        CParticleSystem& s = *ParticleSystemGet(ParticleSystemCreate());
        type = ParticleTypeCreate();
        // Equal minimum and maximum make the lifetime exact, so a test can count the updates until
        // death.
        ParticleTypeGet(type)->life_min = ParticleTypeGet(type)->life_max = life;
        return s;
    }
};

TEST_F(ParticleTest, ALifeOfOneEndsInTheNextUpdate)
{
    int32_t t;
    CParticleSystem& s = NewSystem(t, 1);
    // With life 1, the three particles are present right after Create and gone after one Update.
    s.Create(5, 5, t, 3);
    EXPECT_EQ(s.particles.Count(), 3u);
    s.Update();
    EXPECT_EQ(s.particles.Count(), 0u);
}

// A negative count is a chance, not a number. With death_number -4, each of 4000 dying particles
// has a one-in-four chance of leaving one death particle. The expected result is 1000, with a
// standard deviation near 27, so ±100 leaves a wide margin.
TEST_F(ParticleTest, NegativeNumbersMakeOneParticleByChance)
{
    int32_t t, death;
    CParticleSystem& s = NewSystem(t, 1);
    death = ParticleTypeCreate();
    // The death particles must outlive the test, so that every particle still counted is one of
    // them.
    ParticleTypeGet(death)->life_min = ParticleTypeGet(death)->life_max = 100000;
    ParticleTypeGet(t)->death_number = -4;
    ParticleTypeGet(t)->death_type = death;
    s.Create(0, 0, t, 4000);
    s.Update();
    // One in four of the dying particles leaves a death particle.
    EXPECT_NEAR(double(s.particles.Count()), 1000, 100);
    for (size_t i = 0; i < s.particles.Count(); ++i) EXPECT_EQ(s.particles.type[i], death);

    // A stream of -5 makes one particle every five updates on average.
    CParticleSystem& streaming = *ParticleSystemGet(ParticleSystemCreate());
    const int32_t e = MemberCreate(streaming.emitters);
    streaming.emitters[size_t(e)].stream_type = death;
    // Over 5000 updates, -5 expects 1000 particles: 5000 × 1/5. No life is set on this emitter's
    // type here, but the death type's long life keeps them all.
    streaming.emitters[size_t(e)].stream_number = -5;
    for (int i = 0; i < 5000; ++i) streaming.Update();
    EXPECT_NEAR(double(streaming.particles.Count()), 1000, 100);
}

TEST_F(ParticleTest, SizeStopsAtZeroAndAlphaAndColourFollowTheLife)
{
    int32_t t;
    CParticleSystem& s = NewSystem(t, 10);
    RParticleType& type = *ParticleTypeGet(t);
    // Size runs 0.25 → 0.15 → 0.05, and then would go to −0.05. The test expects it to be held at
    // 0 from there on.
    type.size_min = type.size_max = 0.25;
    type.size_increment = -0.1;
    type.alpha_start = 1;
    type.alpha_middle = 0.5;
    type.alpha_end = 0;
    type.colour_kind = PCOLOUR_THREE;
    type.colour[0] = 0x0000FF;
    type.colour[1] = 0x00FF00;
    type.colour[2] = 0xFF0000;
    s.Create(0, 0, t, 1);
    // Age 5 of a life of 10 is the midpoint, where a three-value alpha and a three-colour blend
    // both sit exactly on their middle values.
    for (int step = 1; step <= 5; ++step) s.Update();
    // Halfway: alpha at the middle value, and the second blend has begun at its start.
    EXPECT_EQ(s.particles.age[0], 5);
    EXPECT_DOUBLE_EQ(s.particles.alpha[0], 0.5);
    EXPECT_EQ(s.particles.colour[0], 0x00FF00);
    EXPECT_EQ(s.particles.size[0], 0);
    s.Update();
    EXPECT_EQ(s.particles.size[0], 0);
    // At age 6 the second half of the blend has run 1 of its 5 steps, so the fraction toward the
    // end colour is 0.2.
    EXPECT_EQ(s.particles.colour[0], MergeColour(0x00FF00, 0xFF0000, 0.2));
}

// Each life-1 particle dies every update and leaves one particle of its own type. The count
// staying at 2 shows that deaths are not re-processed within the same update.
TEST_F(ParticleTest, ATypeThatDiesIntoItselfDoesNotMultiplyOrRecurse)
{
    int32_t t;
    CParticleSystem& s = NewSystem(t, 1);
    ParticleTypeGet(t)->death_number = 1;
    ParticleTypeGet(t)->death_type = t;
    s.Create(0, 0, t, 2);
    for (int i = 0; i < 50; ++i) s.Update();
    EXPECT_EQ(s.particles.Count(), 2u);
}

TEST_F(ParticleTest, RegionsOfDestroyersEmittersAndDeflectors)
{
    int32_t t;
    CParticleSystem& s = NewSystem(t);
    // A flat emitter region still emits, on its vertical line.
    REmitter line;
    // The region reads xmin, xmax, ymin, ymax. With xmin equal to xmax, the region has zero width.
    line.region = {20, 20, 0, 100};
    s.Burst(line, t, 50);
    ASSERT_EQ(s.particles.Count(), 50u);
    for (size_t i = 0; i < 50; ++i) EXPECT_EQ(s.particles.x[i], 20);
    // ... while a destroyer with such a region does nothing.
    RDestroyer flat;
    flat.in_use = true;
    flat.region = {20, 20, 0, 100};
    s.destroyers.push_back(flat);
    s.Update();
    EXPECT_EQ(s.particles.Count(), 50u);

    // An ellipse destroyer keeps the corners of its rectangle.
    s.particles.Clear();
    s.destroyers.clear();
    // The four points are three rectangle corners and the centre (50, 50). For the ellipse over
    // 0..100, (50, 1) gives dx 0 and dy −0.98, so it falls inside and is destroyed along with the
    // centre. Only (1, 1) and (99, 99) survive, in their original order.
    for (auto [x, y] : {std::pair{1.0, 1.0}, {50.0, 50.0}, {99.0, 99.0}, {50.0, 1.0}}) s.Create(x, y, t, 1);
    RDestroyer ellipse;
    ellipse.in_use = true;
    ellipse.region = {0, 100, 0, 100};
    ellipse.shape = PS_ELLIPSE;
    s.destroyers.push_back(ellipse);
    s.Update();
    ASSERT_EQ(s.particles.Count(), 2u);
    EXPECT_EQ(s.particles.x[0], 1);
    EXPECT_EQ(s.particles.x[1], 99);
}

TEST_F(ParticleTest, EmitterShapesStayInsideTheirRegions)
{
    int32_t t;
    CParticleSystem& s = NewSystem(t);
    // 400 particles for every shape and distribution pair. dx and dy scale each position into
    // −1..1 about the region's centre, so the ellipse test is dx² + dy² ≤ 1 and the diamond test
    // is |dx| + |dy| ≤ 1. The line runs corner to corner, from (0, 0) to (200, 100), so y = x / 2.
    for (int32_t shape : {PS_RECTANGLE, PS_ELLIPSE, PS_DIAMOND, PS_LINE})
        for (int32_t distribution : {PS_LINEAR, PS_GAUSSIAN, PS_INVGAUSSIAN}) {
            s.particles.Clear();
            REmitter e;
            e.region = {0, 200, 0, 100};
            e.shape = shape;
            e.distribution = distribution;
            s.Burst(e, t, 400);
            for (size_t i = 0; i < s.particles.Count(); ++i) {
                const double x = s.particles.x[i], y = s.particles.y[i];
                const double dx = (x - 100) / 100, dy = (y - 50) / 50;
                EXPECT_TRUE(x >= 0 && x <= 200 && y >= 0 && y <= 100);
                if (shape == PS_ELLIPSE) {
                    EXPECT_LE(dx * dx + dy * dy, 1 + 1e-9);
                } else if (shape == PS_DIAMOND) {
                    EXPECT_LE(std::fabs(dx) + std::fabs(dy), 1 + 1e-9);
                } else if (shape == PS_LINE) {
                    EXPECT_NEAR(y, x / 2, 1e-9);
                }
            }
            // Gaussian gathers in the middle; the inverse one at the edges.
            int32_t middle = 0;
            // The middle band is the central half of the width, |x − 100| < 50. A uniform spread
            // puts about 200 of the 400 particles there, a Gaussian more than 300, and an inverse
            // Gaussian on a line fewer than 100.
            for (size_t i = 0; i < s.particles.Count(); ++i) middle += std::fabs(s.particles.x[i] - 100) < 50;
            if (distribution == PS_GAUSSIAN) {
                EXPECT_GT(middle, 300) << shape;
            } else if (distribution == PS_INVGAUSSIAN && shape == PS_LINE) {
                EXPECT_LT(middle, 100) << shape;
            } else if (distribution == PS_LINEAR && shape == PS_RECTANGLE) {
                EXPECT_NEAR(middle, 200, 40);
            }
        }
}

TEST_F(ParticleTest, DeflectorsChangersAndAttractors)
{
    int32_t t;
    CParticleSystem& s = NewSystem(t);
    RParticleType& type = *ParticleTypeGet(t);
    // Direction is left at its default, which the deflector check below treats as 0.
    type.speed_min = type.speed_max = 2;
    // A horizontal deflector turns direction 0 into 180 and undoes the step.
    s.Create(10, 10, t, 1);
    RDeflector d;
    d.in_use = true;
    d.kind = PS_DEFLECT_HORIZONTAL;
    d.region = {0, 100, 0, 100};
    // The expected speed 1.5 is the starting 2 less the friction of 0.5. The position 8 is 2 to
    // the left of the start at x = 10.
    d.friction = 0.5;
    s.deflectors.push_back(d);
    s.Update();
    EXPECT_EQ(s.particles.direction[0], 180);
    EXPECT_EQ(s.particles.x[0], 8);
    EXPECT_EQ(s.particles.speed[0], 1.5);
    s.deflectors.clear();

    // A motion changer takes speed and direction and keeps age, colour and size.
    const int32_t to = ParticleTypeCreate();
    RParticleType& target = *ParticleTypeGet(to);
    target.speed_min = target.speed_max = 5;
    target.direction_min = target.direction_max = 90;
    target.colour[0] = 0x123456;
    target.size_min = target.size_max = 3;
    s.particles.colour[0] = 0xABCDEF;
    RChanger c;
    c.in_use = true;
    c.region = {0, 100, 0, 100};
    c.type_from = t;
    c.type_to = to;
    c.kind = PS_CHANGE_MOTION;
    s.changers.push_back(c);
    s.Update();
    EXPECT_EQ(s.particles.type[0], to);
    EXPECT_EQ(s.particles.speed[0], 5);
    EXPECT_EQ(s.particles.direction[0], 90);
    // The changer swaps only type, speed and direction. The age of 2 counts both updates so far,
    // and colour and size stay as the particle had them, not the target type's 0x123456 and 3.
    EXPECT_EQ(s.particles.age[0], 2);
    EXPECT_EQ(s.particles.colour[0], 0xABCDEF);
    EXPECT_EQ(s.particles.size[0], 1);
    // A changer into a type that does not exist leaves the particle alone.
    s.changers[0].type_from = to;
    // Type 99 was never created in this test, so the changer must leave the particle's type
    // unchanged.
    s.changers[0].type_to = 99;
    s.Update();
    EXPECT_EQ(s.particles.type[0], to);

    // An additive attractor pulls the motion towards it for good.
    s.particles.Clear();
    s.changers.clear();
    // Creating `to` may have moved the type table: look the type up again.
    ParticleTypeGet(t)->speed_min = ParticleTypeGet(t)->speed_max = 0;
    s.Create(0, 0, t, 1);
    RAttractor a;
    a.in_use = true;
    a.x = 10;
    a.force = 1;
    a.distance = 100;
    s.attractors.push_back(a);
    // A particle at rest at 0, pulled by an attractor at x = 10 with force 1: after one update it
    // has speed 1 and has moved to x = 1.
    s.Update();
    EXPECT_DOUBLE_EQ(s.particles.x[0], 1);
    EXPECT_DOUBLE_EQ(s.particles.speed[0], 1);
    // A non-additive one moves it without changing its motion.
    s.attractors[0].additive = false;
    s.attractors[0].kind = PS_FORCE_LINEAR;
    s.Update();
    // Speed staying 1 shows the non-additive pull moved the particle without adding to its stored
    // motion.
    EXPECT_NEAR(s.particles.x[0], 2.91, 1e-12);
    EXPECT_DOUBLE_EQ(s.particles.speed[0], 1);
}

TEST_F(ParticleTest, GravityTurnsTheMotionDownwards)
{
    int32_t t;
    CParticleSystem& s = NewSystem(t);
    // With speed 0 and gravity 0.5, the first update gives speed 0.5 and the second gives 1,
    // pointing down. y = 0.5 + 1.0 = 1.5 shows gravity is added before each position step.
    ParticleTypeGet(t)->gravity_amount = 0.5;
    s.Create(0, 0, t, 1);
    s.Update();
    s.Update();
    EXPECT_DOUBLE_EQ(s.particles.speed[0], 1);
    EXPECT_NEAR(s.particles.direction[0], 270, 1e-9);
    EXPECT_NEAR(s.particles.y[0], 1.5, 1e-12);
    EXPECT_NEAR(s.particles.x[0], 0, 1e-12);
}

TEST_F(ParticleTest, TheSameSeedGivesTheSameParticles)
{
    // Builds the same streaming scene from seed 7 twice, covering random speed, wiggle, life, HSV
    // colour and Gaussian placement. More than 50 particles (100 values) make a match unlikely by
    // chance.
    auto run = [] {
        SetRandomSeed(7);
        ParticleSystemDestroyAll();
        ParticleTypeDestroyAll();
        CParticleSystem& s = *ParticleSystemGet(ParticleSystemCreate());
        const int32_t t = ParticleTypeCreate();
        RParticleType& type = *ParticleTypeGet(t);
        type.speed_min = 1;
        type.speed_max = 4;
        type.direction_max = 360;
        type.speed_wiggle = 0.5;
        type.life_min = 5;
        type.life_max = 30;
        type.colour_kind = PCOLOUR_HSV;
        type.colour[1] = type.colour[3] = type.colour[5] = 255;
        REmitter e;
        e.in_use = true;
        e.region = {0, 50, 0, 50};
        e.distribution = PS_GAUSSIAN;
        e.stream_type = t;
        e.stream_number = 7;
        s.emitters.push_back(e);
        for (int i = 0; i < 60; ++i) s.Update();
        std::vector<double> state;
        for (size_t i = 0; i < s.particles.Count(); ++i) {
            state.push_back(s.particles.x[i]);
            state.push_back(s.particles.colour[i]);
        }
        return state;
    };
    const std::vector<double> first = run();
    EXPECT_GT(first.size(), 100u);
    EXPECT_EQ(first, run());
}

TEST_F(ParticleTest, BadIndicesDoNothingAndQueriesGiveZero)
{
    EXPECT_EQ(Call("part_system_exists", {0}).real, 0);
    EXPECT_EQ(Call("part_particles_count", {-1}).real, 0);
    // Call returns every index as a double, so offsets like t + 5 and s + 3 name indices that were
    // not created.
    const double s = Call("part_system_create", {}).real;
    const double t = Call("part_type_create", {}).real;
    // Invalid types, negative and zero counts create nothing.
    for (auto [type, number] : {std::pair{t + 5, 3.0}, {-1.0, 3.0}, {t, -3.0}, {t, 0.0}})
        Call("part_particles_create", {s, 0, 0, type, number});
    EXPECT_EQ(Call("part_particles_count", {s}).real, 0);
    // Members of a missing system, and missing members of a real one.
    EXPECT_EQ(Call("part_emitter_create", {s + 3}).real, 0);
    EXPECT_EQ(Call("part_emitter_exists", {s, 0}).real, 0);
    Call("part_emitter_burst", {s, 4, t, 10});
    Call("part_emitter_region", {s + 3, 0, 0, 1, 0, 1, 0, 0});
    const double e = Call("part_emitter_create", {s}).real;
    Call("part_emitter_burst", {s, e, t + 9, 10});
    EXPECT_EQ(Call("part_particles_count", {s}).real, 0);
    Call("part_emitter_burst", {s, e, t, 10});
    EXPECT_EQ(Call("part_particles_count", {s}).real, 10);
    // A destroyed system is gone for every call, and its slot is reused.
    Call("part_system_destroy", {s});
    EXPECT_EQ(Call("part_system_exists", {s}).real, 0);
    EXPECT_EQ(Call("part_particles_count", {s}).real, 0);
    Call("part_system_update", {s});
    Call("part_system_drawit", {s});
    // Creating a system after destroying the only one reuses its index. The new system still has
    // no emitter e.
    EXPECT_EQ(Call("part_system_create", {}).real, s);
    EXPECT_EQ(Call("part_emitter_exists", {s, e}).real, 0);
    // A destroyed type no longer makes particles; the ones it made stay inert.
    Call("part_particles_create", {s, 0, 0, t, 2});
    Call("part_type_destroy", {t});
    Call("part_particles_create", {s, 0, 0, t, 2});
    Call("part_system_update", {s});
    // The two particles made before the type was destroyed are still counted after an update.
    EXPECT_EQ(Call("part_particles_count", {s}).real, 2);
    EXPECT_EQ(Call("part_type_exists", {t}).real, 0);
}

TEST_F(ParticleTest, ClearingASystemPutsEverythingBack)
{
    const double s = Call("part_system_create", {}).real;
    // Each setter moves a field off its default so that the clear below visibly resets it, while
    // the system stays in use.
    Call("part_system_depth", {s, -50});
    Call("part_system_position", {s, 10, 20});
    Call("part_system_draw_order", {s, 0});
    Call("part_system_automatic_update", {s, 0});
    Call("part_attractor_create", {s});
    Call("part_system_clear", {s});
    const CParticleSystem& sys = *ParticleSystemGet(int32_t(s));
    EXPECT_EQ(sys.depth, 0);
    EXPECT_EQ(sys.x, 0);
    EXPECT_EQ(sys.y, 0);
    EXPECT_TRUE(sys.old_to_new);
    EXPECT_TRUE(sys.automatic_update);
    EXPECT_TRUE(sys.attractors.empty());
    EXPECT_TRUE(sys.in_use);
}

TEST_F(ParticleTest, SettersFollowTheirRules)
{
    const double t = Call("part_type_create", {}).real;
    // The test expects sprite to stay −1 after this call, while the shape set next is stored as
    // given.
    Call("part_type_sprite", {t, 3, 0, 1, 1});
    Call("part_type_shape", {t, 5});
    const RParticleType& type = *ParticleTypeGet(int32_t(t));
    EXPECT_EQ(type.sprite, -1);
    EXPECT_EQ(type.shape, 5);
    // With two values, the middle alpha is their average: (1 + 0) / 2 = 0.5.
    Call("part_type_alpha2", {t, 1, 0});
    EXPECT_EQ(type.alpha_middle, 0.5);
    Call("part_type_alpha1", {t, 0.3});
    EXPECT_EQ(type.alpha_start, 0.3);
    EXPECT_EQ(type.alpha_end, 0.3);
    Call("part_type_color_rgb", {t, 10, 20, 30, 40, 50, 60});
    EXPECT_EQ(type.colour_kind, PCOLOUR_RGB);
    EXPECT_EQ(type.colour[5], 60);
    Call("part_type_color", {t, 1, 2, 3});
    EXPECT_EQ(type.colour_kind, PCOLOUR_THREE);
    Call("part_type_clear", {t});
    // Clearing resets the colour kind and life to the defaults the test expects and keeps the type
    // in use.
    EXPECT_EQ(type.colour_kind, PCOLOUR_ONE);
    EXPECT_EQ(type.life_min, 100);
    EXPECT_TRUE(type.in_use);
}

TEST_F(ParticleTest, EffectsMakeTheirSystemsAndScaleWithTheSpeed)
{
    // An unknown kind still makes both effect systems, and no particle.
    Call("effect_create_above", {12, 0, 0, 1, 0});
    // The below system gets the highest depth, 100000, and the next depth after it is −100000,
    // where the above system sits.
    const double below = ParticleSystemsHighestDepth();
    EXPECT_EQ(below, 100000);
    EXPECT_EQ(ParticleSystemsNextDepth(below), -100000);
    EXPECT_EQ(ParticleSystemGet(0)->particles.Count() + ParticleSystemGet(1)->particles.Count(), 0u);

    Call("effect_create_above", {0, 10, 10, 1, 255});  // the explosion: 20 in colour, 1 dark
    const CParticleSystem& above = *ParticleSystemGet(1);
    ASSERT_EQ(above.particles.Count(), 21u);
    EXPECT_EQ(above.particles.colour[0], 255);
    EXPECT_EQ(above.particles.colour[20], 0);

    static int32_t speed = 60, fps = 60;
    SetParticleWorld({[] { return speed; }, [] { return fps; }, nullptr, nullptr});
    // The test expects factor 0.5 at speed 60 and fps 60, 1 at fps 20, and 0.75 at speed 90 and
    // fps 40.
    EXPECT_EQ(EffectSpeedFactor(), 0.5);
    Call("effect_create_below", {6, 0, 0, 0, 255});  // the small star: life 20 / 0.5
    const CParticleSystem& below_system = *ParticleSystemGet(0);
    ASSERT_EQ(below_system.particles.Count(), 1u);
    // A life of 20 divided by the factor 0.5 gives the expected 40 steps.
    EXPECT_EQ(below_system.particles.life[0], 40);
    EXPECT_EQ(below_system.particles.size[0], 0.4);
    fps = 20;
    EXPECT_EQ(EffectSpeedFactor(), 1);
    speed = 90;
    fps = 40;
    EXPECT_DOUBLE_EQ(EffectSpeedFactor(), 0.75);

    Call("effect_clear", {});
    EXPECT_EQ(above.particles.Count(), 0u);
    // Effect systems destroyed by the game are made again by the next effect.
    Call("part_system_destroy", {1});
    // System 1 was destroyed, so the effect must make a new above system in the freed slot.
    Call("effect_create_above", {7, 0, 0, 2, 255});
    EXPECT_EQ(ParticleSystemGet(1)->particles.Count(), 1u);
}

TEST_F(ParticleTest, ShapePicturesAreDrawnAndDiffer)
{
    std::vector<std::vector<uint8_t>> seen;
    // Each picture is a 64 × 64 alpha map. Index 32 * 64 + 32 is its centre, and 61 and 56 on the
    // same row lie near the right edge, where the hollow shapes 5 and 6 must have coverage.
    for (int32_t shape = 0; shape < PARTICLE_SHAPES; ++shape) {
        const std::vector<uint8_t> alpha = ParticleShapeAlpha(shape);
        ASSERT_EQ(alpha.size(), 64u * 64u);
        // Every shape but the hollow circle and ring covers its origin, and none
        // is a copy of another.
        const bool hollow = shape == 5 || shape == 6;
        EXPECT_EQ(alpha[32 * 64 + 32] > 0, !hollow) << shape;
        EXPECT_GT(alpha[32 * 64 + 61] + alpha[32 * 64 + 56], hollow ? 100 : -1) << shape;
        for (const auto& other : seen) EXPECT_NE(alpha, other) << shape;
        seen.push_back(alpha);
    }
    // Indices outside the shape table give an empty picture.
    EXPECT_TRUE(ParticleShapeAlpha(14).empty());
    EXPECT_TRUE(ParticleShapeAlpha(-1).empty());
}

}  // namespace
