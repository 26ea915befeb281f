#include <cmath>

#include "collision_fixture.h"
#include "stdlib/Support_Random.h"

namespace {

// Self is a 4 × 4 block; walls are 4 × 4 blocks, solid unless asked otherwise.
class Movement : public CollisionTest {
  protected:
    void SetUp() override
    {
        CollisionTest::SetUp();
        block = AddBlock(4, 4);
        mover = NewObjectWith(block);
        wall = NewObjectWith(block, true);
        crate = NewObjectWith(block, false);
    }
    CInstance* Self(double x, double y) { return Add(mover, x, y); }
    double Real(const std::string& expression, CInstance* self) { return Eval(expression, self).real; }

    int32_t block = -1, mover = -1, wall = -1, crate = -1;
};

TEST_F(Movement, SettingTheMotion)
{
    CInstance* s = Self(10, 0);
    Run("motion_set(-90, 2)", s);
    EXPECT_EQ(s->direction, 270);
    EXPECT_EQ(s->hspeed, 0);
    EXPECT_EQ(s->vspeed, 2);
    Run("motion_set(90, 4); motion_add(0, 3)", s);
    EXPECT_EQ(s->hspeed, 3);
    EXPECT_EQ(s->vspeed, -4);
    EXPECT_EQ(s->speed, 5);
    Run("move_towards_point(13, 4, 10)", s);
    EXPECT_EQ(s->hspeed, 6);
    EXPECT_EQ(s->vspeed, 8);
    EXPECT_EQ(s->x, 10);
}

TEST_F(Movement, SnappingAndWrapping)
{
    CInstance* s = Self(23.9, 7);
    Run("move_snap(16, 0)", s);
    EXPECT_EQ(s->x, 16);
    EXPECT_EQ(s->y, 7);
    EXPECT_EQ(s->bbox_left, 16);
    EXPECT_EQ(Real("place_snapped(16, 0)", s), 1);
    EXPECT_EQ(Real("place_snapped(16, 5)", s), 0);
    s->SetPosition(16.0005, 10);
    EXPECT_EQ(Real("place_snapped(8, 5)", s), 1);

    CurrentRoom().width = 200;
    CurrentRoom().height = 100;
    const struct {
        double x, y, margin;
        bool hor, vert;
        double wx, wy;
    } wraps[] = {
        {-1, 50, 0, true, true, 199, 50},      // margin 0: x = -1 becomes width - 1
        {-1, 50, 0, false, true, -1, 50},      // not horizontally
        {205, 105, 10, true, true, 205, 105},  // within the margins
        {215, -20, 10, true, true, -5, 100},
    };
    for (const auto& w : wraps) {
        s->SetPosition(w.x, w.y);
        Run("move_wrap(" + std::to_string(w.hor) + ", " + std::to_string(w.vert) + ", " +
                std::to_string(w.margin) + ")",
            s);
        EXPECT_EQ(s->x, w.wx) << w.x << "," << w.y;
        EXPECT_EQ(s->y, w.wy) << w.x << "," << w.y;
    }
}

// A wall at x = 20 (solid) and a crate at y = 20 (not solid).
TEST_F(Movement, ContactAndOutside)
{
    Add(wall, 20, 0);
    Add(crate, 0, 20);
    const struct {
        const char* code;
        double x, y;  // start
        double ex, ey;
    } cases[] = {
        {"move_contact_solid(0, 0)", 0, 0, 16, 0},  // up to 1000 steps
        {"move_contact_solid(0, 5)", 0, 0, 5, 0},
        {"move_contact_solid(0, 0)", 18, 0, 18, 0},     // not free: stays
        {"move_contact_solid(270, 0)", 0, 0, 0, 1000},  // the crate is not solid
        {"move_contact_all(270, 0)", 0, 0, 0, 16},
        {"move_outside_solid(180, 0)", 18, 0, 16, 0},
        {"move_outside_solid(180, 0)", 10, 0, 10, 0},  // already free
        {"move_outside_all(90, 2)", 0, 19, 0, 17},     // at most two steps
        {"move_contact(0)", 0, 0, 16, 0},
        {"move_contact(0)", 19, 0, 24, 0},  // inside the wall: out along the direction
    };
    for (const auto& c : cases) {
        CInstance* s = Self(c.x, c.y);
        Run(c.code, s);
        EXPECT_NEAR(s->x, c.ex, 1e-9) << c.code << " from " << c.x << "," << c.y;
        EXPECT_NEAR(s->y, c.ey, 1e-9) << c.code << " from " << c.x << "," << c.y;
        s->deleted = true;
    }
}

// Self at (10, 10) moving (4, 4) with walls around it.
TEST_F(Movement, SimpleBounce)
{
    const struct {
        const char* what;
        std::vector<std::pair<double, double>> walls;
        double hspeed, vspeed;
    } cases[] = {
        {"wall to the right", {{16, 10}}, -4, 4},
        {"wall below", {{10, 16}}, 4, -4},
        {"outer corner: only the diagonal blocked", {{16, 16}}, -4, -4},
        {"inner corner", {{16, 10}, {10, 16}}, -4, -4},
        {"nothing near", {{40, 40}}, 4, 4},
    };
    for (const auto& c : cases) {
        SetUp();
        for (auto [x, y] : c.walls) Add(wall, x, y);
        CInstance* s = Self(10, 10);
        s->SetHSpeed(4);
        s->SetVSpeed(4);
        Run("move_bounce_solid(false)", s);
        EXPECT_EQ(s->hspeed, c.hspeed) << c.what;
        EXPECT_EQ(s->vspeed, c.vspeed) << c.what;
        TearDown();
    }
}

TEST_F(Movement, AdvancedBounce)
{
    // Stuck in a wall: put back, and with every way free from there reversed.
    Add(wall, 6, 0);
    CInstance* s = Self(3, 0);
    s->xprevious = -20;
    s->SetDirection(0);
    s->SetSpeed(4);
    Run("move_bounce_solid(true)", s);
    EXPECT_EQ(s->x, -20);
    EXPECT_EQ(s->direction, 180);
    // Free all around: the direction stays.
    Run("move_bounce_solid(true)", s);
    EXPECT_EQ(s->direction, 180);
    // Blocked straight ahead by a crate that move_bounce_all sees and move_bounce
    // does not; the ways found free turning each way are symmetric (120 and 240
    // degrees), so the bounce reverses the direction.
    Add(crate, -26, 0);
    Run("move_bounce(true)", s);
    EXPECT_EQ(s->direction, 180);
    Run("move_bounce_all(true)", s);
    EXPECT_EQ(s->direction, 0);
}

TEST_F(Movement, RandomPlaces)
{
    CurrentRoom().width = 64;
    CurrentRoom().height = 48;
    SetRandomSeed(5);
    Add(wall, 0, 0);
    for (int i = 0; i < 20; ++i) {
        CInstance* s = Self(-100, -100);
        Run("move_random(8, 8)", s);
        EXPECT_EQ(std::fmod(s->x, 8), 0);
        EXPECT_EQ(std::fmod(s->y, 8), 0);
        EXPECT_GE(s->bbox_left, 0);
        EXPECT_LE(s->bbox_right, 64);
        EXPECT_LE(s->bbox_bottom, 48);
        EXPECT_FALSE(s->x == 0 && s->y == 0) << "placed on the wall";
        s->deleted = true;
    }
    // A box larger than the room has nowhere to go.
    CInstance* big = Add(NewObjectWith(AddBlock(100, 4)), 5, 5);
    Run("move_random(1, 1)", big);
    EXPECT_EQ(big->x, 5);
    EXPECT_EQ(big->y, 5);
}

}  // namespace
