/*
 * Tests CInstance: defaults taken from its object at creation, a bounding box that follows the
 * sprite or mask, scale and angle, coupled speed and direction setters that snap near-integers,
 * friction, gravity and movement, limits on alarms and path positions, changes of sprite,
 * animation and its end event, creating, destroying and changing instances through the room, and a
 * state record that reads back to the same bytes. Each test gets sprites 0 and 1, which differ
 * only in frame count.
 */
#include <cmath>

#include "common/Support_Stream.h"
#include "world_fixture.h"

namespace {

class Instances : public WorldTest {
  protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // Index 0 has 5 frames of 16x8 with origin (4, 2) and box (1, 0)-(14, 7);
        // index 1 has 8 frames; others do not exist.
        PutSprite(0, 5, 16, 8, 4, 2, {1, 0, 14, 7});
        PutSprite(1, 8, 16, 8, 4, 2, {1, 0, 14, 7});
    }
    void TearDown() override
    {
        g_Sprites.Clear();
        WorldTest::TearDown();
    }
};

TEST_F(Instances, CreateTakesTheObjectsDefaults)
{
    const int32_t o = NewObject();
    CObject* obj = ObjectGet(o);
    obj->sprite = 0;
    obj->depth = -5;
    obj->solid = true;
    obj->visible = false;
    obj->mask = 1;
    const int32_t before = g_LastInstanceId;
    CInstance* i = room->Add(o, 10, 20);
    // The new id is one past g_LastInstanceId.
    EXPECT_EQ(i->id, before + 1);
    EXPECT_EQ(i->sprite_index, 0);
    EXPECT_EQ(i->mask_index, 1);
    EXPECT_EQ(i->depth, -5);
    EXPECT_TRUE(i->solid);
    EXPECT_FALSE(i->visible);
    EXPECT_EQ(i->xstart, 10);
    EXPECT_EQ(i->yprevious, 20);
    EXPECT_EQ(i->gravity_direction, 270);
    EXPECT_EQ(i->image_blend, 0xFFFFFF);
    // Alarm 11 is not set, so it reads -1.
    EXPECT_EQ(i->GetAlarm(11), -1);
    // Box of sprite 1 (the mask) at (10, 20): 10 + 1 - 4 .. 10 + 14 - 4.
    EXPECT_EQ(i->bbox_left, 7);
    EXPECT_EQ(i->bbox_right, 20);
    // The vertical edges follow the same rule: 20 + 0 - 2 = 18 and 20 + 7 - 2 = 25.
    EXPECT_EQ(i->bbox_top, 18);
    EXPECT_EQ(i->bbox_bottom, 25);
}

TEST_F(Instances, BoundingBox)
{
    CInstance i;
    // Without an object or sprite, the box edges hold NO_BOX until a sprite is set.
    i.Create(1, -1, 100, 50);
    EXPECT_EQ(i.bbox_left, NO_BOX);
    EXPECT_EQ(i.bbox_bottom, NO_BOX);
    i.SetSprite(0);
    // The scale-1 case is traced as follows: left is 100 + 1 - 4 = 97 and top is 50 + 0 - 2 = 48.
    // Scale 2 doubles the offsets from the origin, so left becomes 100 + (1 - 4) * 2 = 94.
    struct Case {
        double xscale, yscale, angle;
        int32_t left, top, right, bottom;
    } cases[] = {
        {1, 1, 0, 97, 48, 110, 55},
        {2, 1, 0, 94, 48, 121, 55},
        // A negative scale mirrors the box and the edges are swapped back.
        {-1, 1, 0, 88, 48, 103, 55},
        // A quarter turn: the box's x range becomes the y range.
        {1, 1, 90, 98, 40, 105, 53},
    };
    for (const Case& c : cases) {
        i.SetXScale(c.xscale);
        i.SetYScale(c.yscale);
        i.SetAngle(c.angle);
        EXPECT_EQ(i.bbox_left, c.left) << c.xscale << " " << c.angle;
        EXPECT_EQ(i.bbox_top, c.top) << c.xscale << " " << c.angle;
        EXPECT_EQ(i.bbox_right, c.right) << c.xscale << " " << c.angle;
        EXPECT_EQ(i.bbox_bottom, c.bottom) << c.xscale << " " << c.angle;
    }
    i.SetAngle(0);
    i.SetXScale(1);
    i.SetPosition(0, 0);
    // At (0, 0) with no scale or turn, left is 0 + 1 - 4 = -3.
    EXPECT_EQ(i.bbox_left, -3);
}

TEST_F(Instances, CoupledMotionSetters)
{
    CInstance i;
    i.SetHSpeed(3);
    i.SetVSpeed(-4);
    EXPECT_DOUBLE_EQ(i.speed, 5);
    // vspeed -4 points up, so the direction is atan2(4, 3), about 53.13 degrees.
    EXPECT_NEAR(i.direction, 53.13010235, 1e-8);

    // -90 is stored as 270. The speed of 5 is kept and turned into a downward vspeed of 5.
    i.SetDirection(-90);
    EXPECT_EQ(i.direction, 270);
    EXPECT_EQ(i.hspeed, 0);
    EXPECT_EQ(i.vspeed, 5);

    CInstance j;
    j.SetSpeed(2);
    j.SetDirection(90);
    // Snapped: cos(90 degrees) * 2 would be 1.2e-16.
    EXPECT_EQ(j.hspeed, 0.0);
    EXPECT_EQ(j.vspeed, -2.0);

    struct Case {
        double h, v, direction, speed;
    } cases[] = {
        {0, 2, 270, 2},
        {0, -2, 90, 2},
        {0, 0, 0, 0},
        {-1, 0, 180, 1},
        {1, 1, 315, std::sqrt(2.0)},
        // Within 0.0001 of a whole number: snapped.
        {1e-9, -3, 90, 3},
    };
    for (const Case& c : cases) {
        CInstance k;
        k.SetHSpeed(c.h);
        k.SetVSpeed(c.v);
        EXPECT_DOUBLE_EQ(k.direction, c.direction) << c.h << "," << c.v;
        EXPECT_DOUBLE_EQ(k.speed, c.speed) << c.h << "," << c.v;
    }
    EXPECT_EQ(SnapToInteger(2.5), 2.5);
    // 2.99995 is within 0.0001 of 3 and snaps to it; 2.5 is not near a whole number and stays.
    EXPECT_EQ(SnapToInteger(2.99995), 3.0);
    EXPECT_EQ(SnapToInteger(-0.00001), 0.0);
}

TEST_F(Instances, FrictionGravityAndMoving)
{
    struct Case {
        double speed, friction, after;
    } cases[] = {{1, 3, 0}, {-1, 3, 0}, {5, 2, 3}, {-5, 2, -3}, {0, 2, 0}};
    for (const Case& c : cases) {
        CInstance i;
        i.direction = 0;
        i.SetSpeed(c.speed);
        i.friction = c.friction;
        i.ApplyFrictionAndGravity();
        EXPECT_DOUBLE_EQ(i.speed, c.after) << c.speed << " " << c.friction;
    }
    CInstance g;
    g.gravity = 0.5;
    for (int step = 1; step <= 3; ++step) {
        g.ApplyFrictionAndGravity();
        EXPECT_DOUBLE_EQ(g.vspeed, 0.5 * step);
        g.Move();
    }
    // Gravity adds 0.5 to vspeed before each move, so y reaches 0.5 + 1 + 1.5 = 3.
    EXPECT_DOUBLE_EQ(g.y, 3.0);
    EXPECT_EQ(g.direction, 270);
}

TEST_F(Instances, AlarmsAndPathPositions)
{
    CInstance i;
    i.SetAlarm(3, 7);
    // Alarm indices 12 and -1 are out of range and ignored.
    i.SetAlarm(12, 5);
    i.SetAlarm(-1, 5);
    EXPECT_EQ(i.GetAlarm(3), 7);
    EXPECT_EQ(i.GetAlarm(12), -1);
    EXPECT_EQ(i.GetAlarm(0), -1);
    // Path positions are clamped to the range 0 to 1.
    i.SetPathPosition(1.5);
    i.SetPathPositionPrevious(-0.5);
    EXPECT_EQ(i.path_position, 1);
    EXPECT_EQ(i.path_positionprevious, 0);
}

TEST_F(Instances, SpriteChangeKeepsOrResetsTheImage)
{
    struct Case {
        int32_t sprite;
        double index_after;
    } cases[] = {{0, 0}, {1, 7}, {9, 0}};
    for (const Case& c : cases) {
        CInstance i;
        i.image_index = 7;
        i.SetSprite(c.sprite);
        EXPECT_EQ(i.image_index, c.index_after) << c.sprite;
    }
    CInstance i;
    // The checked setter reports the missing sprite and leaves sprite_index at -1.
    SetSpriteChecked(&i, 9);
    ASSERT_EQ(s_errors.size(), 1u);
    EXPECT_EQ(s_errors[0], "Setting instance to non-existing sprite: 9");
    EXPECT_EQ(i.sprite_index, -1);
}

TEST_F(Instances, AnimationWrapsAndRaisesAnimationEnd)
{
    const int32_t o = NewObject();
    On(o, EV_OTHER, EV_ANIMATION_END, Say("end "));
    CInstance* i = room->Add(o, 0, 0);
    i->SetSprite(0);  // 5 frames
    i->image_speed = 2;
    for (int step = 0; step < 3; ++step) i->Animate();
    // With 5 frames, 6 wraps to 1, and animation end is raised once.
    EXPECT_EQ(i->image_index, 1);  // 2, 4, 6 -> 1
    EXPECT_EQ(Out(), "end ");

    // Without a sprite the event comes every step and the index stays.
    i->SetSprite(-1);
    i->image_index = 0;
    i->image_speed = 0.5;
    i->Animate();
    i->Animate();
    EXPECT_EQ(Out(), "end end end ");
    EXPECT_EQ(i->image_index, 1);

    // Counting down never wraps.
    i->SetSprite(0);
    i->image_index = 0;
    i->image_speed = -1;
    i->Animate();
    // Counting down to -1 neither wraps nor raises the event.
    EXPECT_EQ(i->image_index, -1);
    EXPECT_EQ(Out(), "end end end ");
}

TEST_F(Instances, CreateDestroyAndChange)
{
    const int32_t a = NewObject();
    const int32_t b = NewObject();
    ObjectGet(b)->sprite = 1;
    ObjectGet(b)->depth = 7;
    ObjectGet(b)->solid = true;
    On(a, EV_CREATE, 0, Say("a+ "));
    On(a, EV_DESTROY, 0, Say("a- "));
    On(b, EV_CREATE, 0, Say("b+ "));

    // An object that does not exist gives null and an error, and no instance is added.
    EXPECT_EQ(CreateInstance(42, 0, 0), nullptr);
    ASSERT_EQ(s_errors.size(), 1u);
    EXPECT_EQ(s_errors[0], "Creating instance for non-existing object: 42");
    EXPECT_EQ(room->Count(), 0);

    CInstance* i = CreateInstance(a, 5, 6);
    ASSERT_NE(i, nullptr);
    Run("score_kept = 12", i);
    const int32_t id = i->id;
    const int32_t counter = g_LastInstanceId;
    // With events enabled, the change runs a's destroy event and then b's create event. The old
    // instance is marked deleted, and the new one keeps the id and variables while taking b's
    // defaults. The id counter still goes up by one.
    CInstance* changed = ChangeInstance(i, b, true);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(Out(), "a+ a- b+ ");
    EXPECT_TRUE(i->deleted);
    EXPECT_EQ(changed->id, id);
    EXPECT_EQ(g_LastInstanceId, counter + 1);
    EXPECT_EQ(changed->x, 5);
    EXPECT_EQ(changed->sprite_index, 1);
    EXPECT_EQ(changed->depth, 7);
    EXPECT_TRUE(changed->solid);
    EXPECT_EQ(Eval("score_kept", changed).real, 12);
    // Searches by id find the new one, and the lists file it under b.
    EXPECT_EQ(room->Find(id), changed);
    EXPECT_EQ(room->OwnCount(b), 1);
    EXPECT_EQ(ChangeInstance(changed, -3, false), nullptr);
    EXPECT_EQ(s_errors.back(), "Asking to change into non-existing object: -3");

    DestroyInstance(changed);
    EXPECT_TRUE(changed->deleted);
    // Destroying only marks the instance deleted; RemoveDestroyed takes it out of the room.
    room->RemoveDestroyed();
    EXPECT_EQ(room->Count(), 0);
}

TEST_F(Instances, StateRecordRoundTrip)
{
    const int32_t o = NewObject();
    CInstance a;
    a.Create(100123, o, 3.5, -2);
    a.SetSprite(0);
    a.SetHSpeed(1.25);
    a.SetAlarm(11, 9);
    a.path_xstart = 17;
    a.timeline_loop = true;
    a.deactivated = true;
    a.creation_code = "x = 1";
    a.bbox_left = 1234;  // the record keeps the box as stored
    Run("v = 'text'; w[3] = 2", &a);
    CStream s;
    // The state is written, read into a new instance and written again. The read must consume the
    // whole stream, and the two records must match byte for byte.
    a.WriteState(s);
    s.Seek(0);
    CInstance b;
    b.ReadState(s);
    EXPECT_EQ(s.Position(), s.Size());
    CStream again;
    b.WriteState(again);
    EXPECT_EQ(s.Bytes(), again.Bytes());
    EXPECT_EQ(b.bbox_left, 1234);
    EXPECT_EQ(b.creation_code, "x = 1");
    EXPECT_EQ(Eval("w[3]", &b).real, 2);
}

}  // namespace
