#include "world_fixture.h"

namespace {

using Lists = WorldTest;

std::vector<int32_t> ActiveIds(const CInstanceList& l)
{
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < l.Count(); ++i) ids.push_back(l.At(i)->id);
    return ids;
}

TEST_F(Lists, InstancesCreatedDuringALoopWaitForTheNextLoop)
{
    const int32_t spawner = NewObject();
    const int32_t later = NewObject();
    // Each spawner makes one more spawner and one `later`; neither the new
    // spawner (same object, beyond the count) runs in this pass, but the
    // `later` one (an object further down the list) does.
    On(spawner, EV_STEP, 0, "test_create(0, 0, 0); test_create(1, 0, 0); global.out += 's'");
    On(later, EV_STEP, 0, Say("l"));
    room->Add(spawner, 0, 0);
    BuildEventLists(0);
    DispatchEvent(EV_STEP, 0);
    EXPECT_EQ(Out(), "sl");
    EXPECT_EQ(room->Count(), 3);
    PerformForAll(EV_STEP, 0);  // count taken once: the three existing ones only
    EXPECT_EQ(Out(), "slssl");
    EXPECT_EQ(room->Count(), 7);
}

TEST_F(Lists, DestroyedInstancesAreSkippedThenFreed)
{
    const int32_t o = NewObject();
    On(o, EV_STEP, 0, "global.out += string(x); if (x == 1) test_destroy()");
    On(o, EV_DRAW, 0, "global.out += 'd' + string(x)");
    for (int k = 0; k < 3; ++k) room->Add(o, k, 0);
    BuildEventLists(0);
    DispatchEvent(EV_STEP, 0);
    DispatchEvent(EV_DRAW, 0);
    EXPECT_EQ(Out(), "012d0d2");
    // Still in the list, and still found by position until removed.
    EXPECT_EQ(room->Count(), 3);
    EXPECT_TRUE(room->At(1)->deleted);
    const int32_t gone = room->At(1)->id;
    EXPECT_EQ(room->Find(gone), nullptr);
    EXPECT_EQ(Eval("instance_count").real, 3);
    room->RemoveDestroyed();
    EXPECT_EQ(room->Count(), 2);
    EXPECT_EQ(room->OwnCount(o), 2);
    EXPECT_EQ(room->OwnAt(o, 1)->x, 2);
    // with over all and over the object only sees live instances.
    Run("with (all) global.out += 'w'; with (0) global.out += 'v'");
    EXPECT_EQ(Out(), "012d0d2wwvv");
}

TEST_F(Lists, DeactivationDuringALoop)
{
    const int32_t o = NewObject();
    On(o, EV_STEP, 0, "global.out += string(x); if (x == 1) test_deactivate_others()");
    for (int k = 0; k < 4; ++k) room->Add(o, k, 0);
    BuildEventLists(0);
    DispatchEvent(EV_STEP, 0);
    // The running loop keeps its count of 4 but the list now holds only x 1.
    EXPECT_EQ(Out(), "01");
    EXPECT_EQ(room->Count(), 1);
    EXPECT_EQ(room->InactiveCount(), 3);

    // Activation appends in inactive-list order; deactivated ones follow in
    // active-list order.
    room->InactiveAt(1)->deactivated = false;  // x 2
    room->At(0)->deactivated = true;           // x 1
    room->ApplyActivation();
    ASSERT_EQ(room->Count(), 1);
    EXPECT_EQ(room->At(0)->x, 2);
    std::vector<double> inactive;
    for (int32_t i = 0; i < room->InactiveCount(); ++i) inactive.push_back(room->InactiveAt(i)->x);
    EXPECT_EQ(inactive, (std::vector<double>{0, 3, 1}));
    EXPECT_EQ(room->OwnCount(o), 1);
    EXPECT_EQ(Eval("instance_count").real, 1);
    // Inactive instances are not found by id.
    EXPECT_EQ(room->Find(room->InactiveAt(0)->id), nullptr);
}

TEST_F(Lists, DepthSortIsStableAndLeavesDerivedListsAlone)
{
    const int32_t o = NewObject();
    const double depths[] = {0, 5, 0, 10, 5};
    for (double d : depths) room->Add(o, 0, 0)->depth = d;
    const std::vector<int32_t> created = ActiveIds(*room);
    room->SortByDepth();
    EXPECT_EQ(ActiveIds(*room),
              (std::vector<int32_t>{created[3], created[1], created[4], created[0], created[2]}));
    for (int k = 0; k < 3; ++k) room->SortByDepth();
    EXPECT_EQ(ActiveIds(*room),
              (std::vector<int32_t>{created[3], created[1], created[4], created[0], created[2]}));
    // The own-instance list still has creation order until the next rebuild.
    EXPECT_EQ(room->OwnAt(o, 0)->id, created[0]);
    room->RebuildDerived();
    EXPECT_EQ(room->OwnAt(o, 0)->id, created[3]);
}

TEST_F(Lists, FamilyListsAndSelectors)
{
    const int32_t base = NewObject();
    const int32_t child = NewObject(base);
    const int32_t other = NewObject();
    CInstance* b = room->Add(base, 1, 0);
    CInstance* c = room->Add(child, 2, 0);
    room->Add(other, 3, 0);
    EXPECT_EQ(room->FamilyCount(base), 2);
    EXPECT_EQ(room->FamilyAt(base, 1), c);
    EXPECT_EQ(room->OwnCount(base), 1);
    EXPECT_EQ(room->FamilyCount(99), 0);
    EXPECT_EQ(room->FamilyAt(99, 0), nullptr);

    Run("with (0) global.out += string(x); (1).y = 5; global.out += string(instance_id[0] - " +
        std::to_string(b->id) + ") + string(instance_id[3]) + string(instance_id[2])");
    EXPECT_EQ(Out(), "120-4" + std::to_string(room->At(2)->id));
    EXPECT_EQ(c->y, 5);
    EXPECT_EQ(b->y, 0);
}

TEST_F(Lists, ClearAndCopy)
{
    const int32_t o = NewObject();
    room->Add(o, 1, 0);
    room->Add(o, 2, 0)->deactivated = true;
    room->ApplyActivation();
    Run("v = 3", room->At(0));
    CInstanceList copy;
    copy.CopyFrom(*room);
    ASSERT_EQ(copy.Count(), 1);
    ASSERT_EQ(copy.InactiveCount(), 1);
    EXPECT_NE(copy.At(0), room->At(0));
    EXPECT_EQ(copy.At(0)->id, room->At(0)->id);
    EXPECT_EQ(Eval("v", copy.At(0)).real, 3);
    room->Clear();
    EXPECT_EQ(room->Count(), 0);
    EXPECT_EQ(room->InactiveCount(), 0);
    EXPECT_EQ(copy.OwnCount(o), 1);
}

}  // namespace
