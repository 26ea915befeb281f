/*
 * Checks the collision geometry of instances: how the bounding box follows origin, scale, angle
 * and mask, and how the instance, point, rectangle, ellipse and line tests answer with boxes only
 * or with precise masks. It then runs the script query, position_destroy and position_change
 * functions over a small room. Sprites come from the collision fixture's helpers. Instances that
 * should stop taking part are flagged deleted instead of being removed, and several cases check
 * that a deleted instance never collides.
 */
#include "collision_fixture.h"

namespace {

// Only the four diagonal pixels are set, so two boxes can overlap without sharing a pixel.
const std::vector<std::string> kDiagonal = {"#...", ".#..", "..#.", "...#"};

class Shapes : public CollisionTest {};

struct RBoxCase {
    const char* what;
    double xscale, yscale, angle;
    // Box edges are inclusive room pixel coordinates.
    int32_t left, top, right, bottom;
};

// A 4 × 2 block with origin (1, 0) at (10, 20).
TEST_F(Shapes, BoxFollowsOriginScaleAndAngle)
{
    // For the plain case, origin 1 at x = 10 gives left 9, and 4 pixels wide give right 9 + 4 - 1
    // = 12. The 2 rows starting at y = 20 give top 20 and bottom 21.
    const int32_t o = NewObjectWith(AddBlock(4, 2, 1, 0));
    const RBoxCase cases[] = {
        {"plain", 1, 1, 0, 9, 20, 12, 21},
        {"mirrored: left and right swapped", -1, 1, 0, 6, 20, 11, 21},
        {"twice as wide", 2, 1, 0, 8, 20, 15, 21},
        {"turned a quarter", 1, 1, 90, 10, 18, 11, 21},
    };
    for (const RBoxCase& c : cases) {
        // Each case adds a fresh instance, so scale and angle do not build up across cases.
        CInstance* i = Add(o, 10, 20);
        i->SetXScale(c.xscale);
        i->SetYScale(c.yscale);
        i->SetAngle(c.angle);
        EXPECT_EQ(i->bbox_left, c.left) << c.what;
        EXPECT_EQ(i->bbox_top, c.top) << c.what;
        EXPECT_EQ(i->bbox_right, c.right) << c.what;
        EXPECT_EQ(i->bbox_bottom, c.bottom) << c.what;
    }
    // The mask sprite gives the box when there is one; a missing sprite none.
    CInstance* masked = Add(o, 0, 0);
    masked->SetMask(AddBlock(8, 8));
    // The 8 × 8 mask gives right 7, where the sprite would give 0 - 1 + 4 - 1 = 2.
    EXPECT_EQ(masked->bbox_right, 7);
    masked->SetMask(-1);
    // Slot 99 holds no sprite here, so the instance has no box.
    masked->SetSprite(99);
    EXPECT_EQ(masked->bbox_left, NO_BOX);
    EXPECT_EQ(masked->bbox_bottom, NO_BOX);
}

struct RPairCase {
    const char* what;
    double qx, qy;
    // boxes is the expected answer with precise off, precise the expected answer with it on.
    bool boxes, precise;
};

TEST_F(Shapes, InstanceAgainstInstance)
{
    const int32_t o = NewObjectWith(AddSprite(kDiagonal));
    CInstance* p = Add(o, 0, 0);
    const RPairCase cases[] = {
        {"boxes overlap, no pixel shared", 1, 0, true, false},
        {"a pixel shared", 1, 1, true, true},
        {"edges touch", 4, 0, false, false},
        {"fractional position rounds to a shared pixel", 0.6, 1.4, true, true},
    };
    for (const RPairCase& c : cases) {
        CInstance* q = Add(o, c.qx, c.qy);
        EXPECT_EQ(InstancesCollide(*p, *q, false), c.boxes) << c.what;
        EXPECT_EQ(InstancesCollide(*p, *q, true), c.precise) << c.what;
        // The precise answer must be the same with p and q swapped.
        EXPECT_EQ(InstancesCollide(*q, *p, true), c.precise) << c.what;
        q->deleted = true;
    }
    // An instance never collides with itself.
    EXPECT_FALSE(InstancesCollide(*p, *p, false));
    CInstance* twin = Add(o, 0, 0);
    twin->deleted = true;
    // A deleted instance lying exactly on p still does not collide.
    EXPECT_FALSE(InstancesCollide(*p, *twin, false));
    // Without a sprite the box is far away and nothing collides; a sprite
    // without frames has a box but no mask.
    CInstance* none = Add(NewObject(), 0, 0);
    EXPECT_FALSE(InstancesCollide(*p, *none, false));
    // A box set by hand overlaps p's box, but with no sprite there is no mask, so only the
    // box-only test succeeds.
    none->x = none->y = 0;
    none->bbox_left = none->bbox_top = 0;
    none->bbox_right = none->bbox_bottom = 3;
    EXPECT_TRUE(InstancesCollide(*p, *none, false));
    EXPECT_FALSE(InstancesCollide(*p, *none, true));
    const int32_t empty = g_Sprites.Add(std::make_unique<CSprite>());
    none->SetSprite(empty);
    // A sprite with no frames still gives no precise hit.
    EXPECT_FALSE(InstancesCollide(*p, *none, true));
}

TEST_F(Shapes, ScaledMirroredTurnedAndAnimatedMasks)
{
    CInstance* wide = Add(NewObjectWith(AddSprite({"#.", "##"})), 0, 0);
    wide->SetXScale(3);  // the left column covers room columns 0..2
    // With xscale 3 the sprite spans room columns 0..5, so with precise off (5, 1) only has to
    // fall inside that box.
    EXPECT_TRUE(PointCollides(*wide, 2, 0, true));
    EXPECT_FALSE(PointCollides(*wide, 3, 0, true));
    EXPECT_TRUE(PointCollides(*wide, 5, 1, false));

    CInstance* mirrored = Add(NewObjectWith(AddSprite({"#."})), 10, 0);
    mirrored->SetXScale(-1);
    // With xscale -1 at x = 10 the single pixel covers room column 10 and not column 9.
    EXPECT_TRUE(PointCollides(*mirrored, 10, 0, true));
    EXPECT_FALSE(PointCollides(*mirrored, 9, 0, true));

    // A 5 × 5 square turned 45 degrees about its centre: its box corners lie
    // outside it, its centre and the middle of its edges inside.
    CInstance* turned = Add(NewObjectWith(AddBlock(5, 5, 2, 2)), 10, 10);
    turned->SetAngle(45);
    EXPECT_EQ(turned->bbox_left, 7);
    EXPECT_EQ(turned->bbox_bottom, 13);
    EXPECT_TRUE(PointCollides(*turned, 10, 10, true));
    EXPECT_TRUE(PointCollides(*turned, 10, 8, true));
    EXPECT_FALSE(PointCollides(*turned, 7, 7, true));
    EXPECT_FALSE(PointCollides(*turned, 13, 13, true));

    // Separate masks: the frame is floor(image_index) modulo the count.
    CInstance* animated = Add(NewObjectWith(AddFrames({{"#."}, {".#"}}, 0, 0, MASK_PRECISE, true)), 0, 0);
    const struct {
        double image_index;
        bool left, right;
    } frames[] = {{0, true, false}, {1.7, false, true}, {-1, false, true}, {4, true, false}};
    for (const auto& f : frames) {
        animated->image_index = f.image_index;
        EXPECT_EQ(PointCollides(*animated, 0, 0, true), f.left) << f.image_index;
        EXPECT_EQ(PointCollides(*animated, 1, 0, true), f.right) << f.image_index;
    }
}

TEST_F(Shapes, Points)
{
    // The box covers columns and rows 10..13.
    CInstance* block = Add(NewObjectWith(AddBlock(4, 4)), 10, 10);
    const struct {
        double x, y;
        bool boxes, precise;
    } cases[] = {
        {10, 10, true, true},                               // the left edge is inside
        {13.9, 12, true, false},                            // inside the box, but rounds to column 14
        {14, 12, false, false},                             // right + 1 is outside
        {9.99, 12, false, false}, {12, 13.5, true, false},  // halves round to even: row 14
        {12, 12.5, true, true},                             // row 12
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PointCollides(*block, c.x, c.y, false), c.boxes) << c.x << "," << c.y;
        EXPECT_EQ(PointCollides(*block, c.x, c.y, true), c.precise) << c.x << "," << c.y;
    }
    block->deleted = true;
    // A deleted instance never contains a point, even inside its box.
    EXPECT_FALSE(PointCollides(*block, 10, 10, false));
}

TEST_F(Shapes, RectanglesEllipsesAndLines)
{
    CInstance* d = Add(NewObjectWith(AddSprite(kDiagonal)), 0, 0);
    const struct {
        const char* what;
        // All three shape tests share this signature, so the cases can call them through one
        // pointer.
        bool (*test)(const CInstance&, double, double, double, double, bool);
        double x1, y1, x2, y2;
        bool boxes, precise;
    } cases[] = {
        {"rectangle with swapped corners over empty pixels", RectangleCollides, 3, 0, 2, 1, true, false},
        {"rectangle over one set pixel", RectangleCollides, 1, 1, 1, 1, true, true},
        {"rectangle beyond the right edge", RectangleCollides, 4, 0, 9, 9, false, false},
        {"ellipse whose box meets only the box's corner", EllipseCollides, 2.5, 2.5, 30, 30, false, false},
        {"ellipse over empty pixels", EllipseCollides, 2, -2, 6, 2, true, false},
        {"ellipse over the diagonal", EllipseCollides, 2, 2, 8, 8, true, true},
        {"ellipse of zero width is a rectangle", EllipseCollides, 2, -5, 2.2, 9, true, true},
        {"line crossing the diagonal between pixels", LineCollides, 0, 3, 3, 0, true, false},
        {"line along the diagonal", LineCollides, -2, -2, 9, 9, true, true},
        {"line passing below the box", LineCollides, -10, 20, 20, -10, false, false},
        {"vertical line", LineCollides, 1, -5, 1, 10, true, true},
        {"horizontal line over empty pixels", LineCollides, 1, 0.2, 3.4, 0.4, true, false},
    };
    // Each case runs once with the box only and once with the mask.
    for (const auto& c : cases) {
        EXPECT_EQ(c.test(*d, c.x1, c.y1, c.x2, c.y2, false), c.boxes) << c.what;
        EXPECT_EQ(c.test(*d, c.x1, c.y1, c.x2, c.y2, true), c.precise) << c.what;
    }
    d->deleted = true;
    // A deleted instance fails the rectangle test even over its own box.
    EXPECT_FALSE(RectangleCollides(*d, 0, 0, 3, 3, false));
}

// The script functions over a small room: a wall (solid), two blocks of
// object `a` and self.
TEST_F(Shapes, QueryFunctions)
{
    // Every block spans 4 × 4 pixels, so self at (0, 0) has the box 0..3 and the wall at x = 20
    // starts at column 20.
    const int32_t block = AddBlock(4, 4);
    const int32_t wall = NewObjectWith(block, true), a = NewObjectWith(block);
    CInstance* w = Add(wall, 20, 0);
    CInstance* a1 = Add(a, 0, 20);
    CInstance* a2 = Add(a, 2, 20);
    CInstance* gone = Add(a, 0, 20);
    // This deleted copy lies exactly on a1, and no query ever returns it.
    gone->deleted = true;
    CInstance* self = Add(a, 0, 0);
    const std::string ids = "var w, a1, a2; w = " + std::to_string(w->id) +
                            "; a1 = " + std::to_string(a1->id) + "; a2 = " + std::to_string(a2->id) + "; ";
    // Query functions may move self to test a place, so each call must leave x and the box as they
    // were.
    auto expect = [&](const std::string& expression, double value) {
        EXPECT_EQ(Run(ids + "return " + expression, self).real, value) << expression;
        EXPECT_EQ(self->x, 0) << expression << " moves self back";
        EXPECT_EQ(self->bbox_left, 0) << expression << " puts the box back";
    };
    const std::string obj_a = std::to_string(a), obj_wall = std::to_string(wall);
    // At x = 17 self's box reaches column 20, the wall's first column; at 16 it stops at 19.
    expect("place_free(17, 0)", 0);
    expect("place_free(16, 0)", 1);
    expect("place_free(0, 18)", 1);  // the blocks of a are not solid
    expect("place_empty(0, 18)", 0);
    expect("place_meeting(17, 0, " + obj_wall + ")", 1);
    expect("place_meeting(0, 0, -1)", 0);
    // At x = 1 the box touches both a1 (0..3) and a2 (2..5), and a1 comes back; at x = 5 only a2
    // is touched.
    expect("instance_place(1, 18, " + obj_a + ") == a1", 1);
    expect("instance_place(5, 18, " + obj_a + ") == a2", 1);
    expect("instance_place(5, 18, a1)", SELECT_NOONE);
    expect("instance_position(3, 21, -3) == a1", 1);
    // With -3 as the object, self itself can be found.
    expect("instance_position(3, 2, -3) == " + std::to_string(self->id), 1);
    expect("position_empty(10, 10)", 1);
    expect("position_meeting(21, 1, w)", 1);
    expect("position_meeting(1, 1, -1)", 1);
    // The point lies on self only; setting the last flag keeps self out of the result, and
    // clearing it returns self.
    expect("collision_point(1, 1, " + obj_a + ", true, true)", SELECT_NOONE);
    expect("collision_point(1, 1, " + obj_a + ", true, false) == " + std::to_string(self->id), 1);
    expect("collision_rectangle(-5, 22, 1, 30, " + obj_a + ", false, false) == a1", 1);
    expect("collision_rectangle(-5, 22, 1, 30, a2, false, false)", SELECT_NOONE);
    expect("collision_circle(22, 2, 1, -3, true, true) == w", 1);
    expect("collision_ellipse(30, 30, 40, 40, -3, false, false)", SELECT_NOONE);
    expect("collision_line(-10, 22, 100, 22, " + obj_a + ", true, false) == a1", 1);
    expect("collision_line(-10, 22, 100, 22, " + obj_wall + ", true, false)", SELECT_NOONE);
    expect("distance_to_point(1, 2)", 0);
    // Self's box ends at (3, 3), so the point (6, 7) is 3 across and 4 down, a distance of 5.
    expect("distance_to_point(6, 7)", 5);
    // The wall's left edge 20 minus self's right edge 3 gives 17; a1's top edge 20 minus self's
    // bottom edge 3 also gives 17.
    expect("distance_to_object(" + obj_wall + ")", 17);
    expect("distance_to_object(a1)", 17);
    // When no instance matches, the distance is 1000000.
    expect("distance_to_object(-1)", 1000000);
    expect("distance_to_object(" + std::to_string(NewObject()) + ")", 1000000);
}

TEST_F(Shapes, PositionDestroyAndChange)
{
    const int32_t block = AddBlock(4, 4);
    const int32_t a = NewObjectWith(block), b = NewObjectWith(AddBlock(2, 2));
    On(a, EV_DESTROY, 0, Say("destroyed ") + " + string(x)");
    CInstance* a1 = Add(a, 0, 0);
    CInstance* a2 = Add(a, 2, 0);
    Add(a, 10, 0);
    // The point (3, 1) lies in a1 (0..3) and a2 (2..5) but not in the block at x = 10. The destroy
    // events run in list order, each reporting its own x.
    Run("position_destroy(3, 1)");
    EXPECT_EQ(Out(), "destroyed 0destroyed 2");
    EXPECT_TRUE(a1->deleted && a2->deleted);
    Run("position_change(11, 1, " + std::to_string(b) + ", false)");
    // The instance at x = 10 was added last, so it is the one that was changed.
    CInstance* changed = CurrentInstances().At(CurrentInstances().Count() - 1);
    EXPECT_EQ(changed->object_index, b);
    // The 2 × 2 block of object b at x = 10 gives right 11.
    EXPECT_EQ(changed->bbox_right, 11);
    Run("position_change(11, 1, 999, false)");
    // The unknown object is reported once through the captured error window.
    ASSERT_EQ(s_errors.size(), 1u);
    EXPECT_NE(s_errors[0].find("Asking to change into non-existing object: 999"), std::string::npos);
}

}  // namespace
