/*
 * Tests the instance script functions: activating and deactivating by object family or by id;
 * region versions that use an instance's box when it has a sprite and its position when it has
 * none; queries that pass over destroyed instances; and instance_copy. The suite registers the
 * functions once. Each test gets a 10 x 10 sprite 0 and three objects: a parent, its child and an
 * unrelated loner. TearDown clears the sprites so they do not carry into other tests.
 */
#include "world/Function_Instance.h"
#include "world_fixture.h"

namespace {

class InstanceFunctions : public WorldTest {
  protected:
    // Registration runs once for the suite, after the base setup.
    static void SetUpTestSuite()
    {
        WorldTest::SetUpTestSuite();
        RegisterInstanceFunctions();
    }
    void SetUp() override
    {
        WorldTest::SetUp();
        // Sprite 0: one 10 x 10 frame with the origin at its top left.
        PutSprite(0, 1, 10, 10, 0, 0, {0, 0, 9, 9});
        parent = NewObject();
        child = NewObject(parent);
        loner = NewObject();
    }
    void TearDown() override
    {
        g_Sprites.Clear();
        WorldTest::TearDown();
    }
    // Evaluates the call with the given self and keeps only the real part of the result.
    double Call(const std::string& call, CInstance* self = nullptr) { return Eval(call, self).real; }
    std::string Obj(int32_t o) { return std::to_string(o); }

    int32_t parent = -1, child = -1, loner = -1;
};

TEST_F(InstanceFunctions, ActivationByObjectTakesDescendants)
{
    CInstance* p = room->Add(parent, 0, 0);
    CInstance* c = room->Add(child, 0, 0);
    CInstance* l = room->Add(loner, 0, 0);
    // One call deactivates by instance id and the other by object index.
    Run("instance_deactivate_object(" + std::to_string(c->id) + ")");
    Run("instance_deactivate_object(" + Obj(loner) + ")");
    EXPECT_EQ(room->Count(), 1);
    // The parent's object brings back the child's instance, not the other one.
    Run("instance_activate_object(" + Obj(parent) + ")");
    EXPECT_EQ(room->Count(), 2);
    EXPECT_EQ(room->At(1), c);
    EXPECT_EQ(room->InactiveAt(0), l);
    // Deactivating the parent's family takes the child too.
    Run("instance_deactivate_object(" + Obj(parent) + ")");
    EXPECT_EQ(room->Count(), 0);
    Run("instance_activate_object(" + std::to_string(p->id) + ")");
    EXPECT_EQ(room->Count(), 1);
    EXPECT_EQ(room->At(0), p);
}

TEST_F(InstanceFunctions, RegionsUseTheBoxWhenThereIsOne)
{
    CInstance* boxed = room->Add(parent, 95, 0);  // box 95..104: crosses the region's edge
    boxed->SetSprite(0);
    CInstance* point = room->Add(parent, 101, 0);  // no sprite: the position is outside
    CInstance* inside = room->Add(parent, 50, 50);
    // With inside false, only instances outside the region go. The boxed instance overlaps the
    // region, so it stays active, and only the point at x 101 is taken.
    Run("instance_deactivate_region(0, 0, 100, 100, false, false)");  // those outside
    ASSERT_EQ(room->InactiveCount(), 1);
    EXPECT_EQ(room->InactiveAt(0), point);
    // With inside true, both the overlapping box and the inner instance go, leaving only the point
    // active.
    Run("instance_activate_all(); instance_deactivate_region(0, 0, 100, 100, true, false)");
    ASSERT_EQ(room->Count(), 1);
    EXPECT_EQ(room->At(0), point);
    // Activating the region inside brings both back; notme keeps the caller.
    Run("instance_activate_region(0, 0, 100, 100, true)");
    EXPECT_EQ(room->Count(), 3);
    // With notme set and inside as the caller, inside stays active and only boxed is deactivated;
    // the point, outside the region, is untouched.
    Run("instance_deactivate_region(0, 0, 100, 100, true, true)", inside);
    EXPECT_EQ(room->InactiveCount(), 1);
    EXPECT_EQ(room->InactiveAt(0), boxed);
}

TEST_F(InstanceFunctions, QueriesSkipDestroyedInstances)
{
    CInstance* a = room->Add(parent, 10, 0);
    CInstance* b = room->Add(child, 10, 0);  // as near as a: a comes first and wins
    const std::string ids = std::to_string(a->id);
    EXPECT_EQ(Call("instance_nearest(0, 0, " + Obj(parent) + ")"), a->id);
    // Both instances are 10 away from the origin, so with a tie the first one, a, wins.
    EXPECT_EQ(Call("instance_furthest(0, 0, all)"), a->id);
    EXPECT_EQ(Call("instance_exists(-1)", a), 1);
    // After a is destroyed, self (-1) no longer exists and counts 0. Its id finds no one, and
    // lookups by object move on to b.
    Run("instance_destroy()", a);
    EXPECT_EQ(Call("instance_exists(-1)", a), 0);
    EXPECT_EQ(Call("instance_number(-1)", a), 0);
    EXPECT_EQ(Call("instance_find(" + ids + ", 0)"), SELECT_NOONE);
    EXPECT_EQ(Call("instance_find(" + Obj(parent) + ", 0)"), b->id);
    EXPECT_EQ(Call("instance_nearest(0, 0, " + Obj(parent) + ")"), b->id);
    EXPECT_EQ(Call("instance_number(all)"), 1);
    // The loner has no instances, so it counts as not existing.
    EXPECT_EQ(Call("instance_exists(" + Obj(loner) + ")"), 0);
}

TEST_F(InstanceFunctions, CopyKeepsTheStateButNotTheId)
{
    On(parent, EV_CREATE, 0, Say("create;"));
    CInstance* a = room->Add(parent, 3, 4);
    Run("v = 7; alarm[2] = 5; speed = 2", a);
    // Passing false skips the create event. The copy gets a new id but keeps the variables,
    // alarms, speed and position.
    const double made = Call("instance_copy(false)", a);
    EXPECT_EQ(Out(), "");
    CInstance* copy = room->Find(int32_t(made));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->id, a->id);
    EXPECT_EQ(Eval("v", copy).real, 7);
    EXPECT_EQ(copy->GetAlarm(2), 5);
    EXPECT_EQ(copy->speed, 2);
    EXPECT_EQ(copy->x, 3);
    Call("instance_copy(true)", a);
    EXPECT_EQ(Out(), "create;");
}

}  // namespace
