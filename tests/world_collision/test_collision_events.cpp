#include <random>

#include "collision_fixture.h"
#include "resources/Path_Follow.h"

namespace {

class CollisionEventsTest : public CollisionTest {
  protected:
    // Code that logs "self.id>other.id " (ids counted from the first instance).
    static std::string Log(const std::string& tag)
    {
        return "global.out += \"" + tag +
               "\" + string(id - global.base) + \">\" + string(other.id - global.base) + \" \"";
    }
    void SetBase() { Run("global.base = " + std::to_string(g_LastInstanceId)); }
};

// Both events of a pair, p's first; a pair of one object compares each
// instance only with the later ones; an event for the other's parent is found.
TEST_F(CollisionEventsTest, EventsAndTheirOrder)
{
    const int32_t block = AddBlock(4, 4);
    const int32_t parent = NewObject(), a = NewObjectWith(block), b = NewObjectWith(block);
    ObjectGet(b)->parent = parent;
    On(a, EV_COLLISION, parent, Log("a"));
    On(b, EV_COLLISION, a, Log("b"));
    On(b, EV_COLLISION, b, Log("B"));
    BuildEventLists(0);
    SetBase();
    Add(a, 0, 0);    // 1
    Add(b, 2, 2);    // 2
    Add(b, 3, 3);    // 3
    Add(b, 100, 0);  // 4: touches nothing
    Add(b, 101, 0);  // 5
    CollisionEvents();
    EXPECT_EQ(Out(), "a1>2 b2>1 a1>3 b3>1 B2>3 B3>2 B4>5 B5>4 ");
}

struct RSolidCase {
    const char* what;
    bool solid;
    std::string event;  // run by the mover
    double x;           // where the mover ends
};

// The mover went from x = 0 to 3 this step and now overlaps a still block at 5.
TEST_F(CollisionEventsTest, SolidRule)
{
    const RSolidCase cases[] = {
        {"not solid: stays where it moved", false, "", 3},
        {"solid: back, moves again, collides again, back", true, "", 0},
        {"solid, the event stops it: stays back", true, "hspeed = 0", 0},
        {"solid, the event turns it: moves the other way", true, "hspeed = -3", -3},
    };
    for (const RSolidCase& c : cases) {
        SetUp();
        const int32_t block = AddBlock(4, 4);
        const int32_t mover = NewObjectWith(block), still = NewObjectWith(block, c.solid);
        On(mover, EV_COLLISION, still, c.event.empty() ? "global.out += 'hit '" : c.event);
        BuildEventLists(0);
        CInstance* m = Add(mover, 0, 0);
        CInstance* s = Add(still, 5, 0);
        m->SetHSpeed(3);
        m->SetPosition(3, 0);
        CollisionEvents();
        EXPECT_EQ(m->x, c.x) << c.what;
        EXPECT_EQ(s->x, 5) << c.what;
        EXPECT_EQ(m->bbox_left, int32_t(c.x)) << c.what;
        TearDown();
    }
}

// A solid collision puts the path position back with the place, and the
// repeated step along the path is undone when it collides again.
TEST_F(CollisionEventsTest, SolidRuleOnAPath)
{
    auto path = std::make_unique<CPath>();
    path->SetClosed(false);
    path->AddPoint(0, 0, 100);
    path->AddPoint(100, 0, 100);
    const int32_t index = g_Paths.Add(std::move(path));
    const int32_t block = AddBlock(4, 4);
    const int32_t mover = NewObjectWith(block), wall = NewObjectWith(block, true);
    On(mover, EV_COLLISION, wall, "global.out += 'hit '");
    BuildEventLists(0);
    CInstance* m = Add(mover, 0, 0);
    Add(wall, 6, 0);
    PathStart(*m, index, 4, PATH_END_STOP, true);
    m->SetPathPositionPrevious(m->path_position);
    PathStep(*m);
    ASSERT_EQ(m->x, 4);
    CollisionEvents();
    EXPECT_EQ(Out(), "hit ");
    EXPECT_EQ(m->x, 0);
    EXPECT_EQ(m->path_position, 0);
    g_Paths.Delete(index);
}

// Testing each pair and testing the pairs the grid leaves give the same
// events in the same order, also while events move, destroy and make
// instances and solid instances are put back.
TEST_F(CollisionEventsTest, SkippingFarPairsChangesNothing)
{
    const int32_t shape = AddSprite({"##..", "###.", ".###", "..##"});
    const int32_t a = NewObjectWith(shape), b = NewObjectWith(shape), wall = NewObjectWith(shape, true);
    On(a, EV_COLLISION, b, Log("a") + "; x += 5");
    On(a, EV_COLLISION, wall, Log("w"));
    On(b, EV_COLLISION, a, Log("b") + "; if ((id - global.base) mod 7 == 0) test_destroy()");
    On(b, EV_COLLISION, b,
       Log("B") + "; y -= 5; if ((id - global.base) mod 11 == 0) test_create(" + std::to_string(b) +
           ", x, y)");
    BuildEventLists(0);
    SetBase();
    std::mt19937 random(3);
    for (int i = 0; i < 300; ++i) {
        std::uniform_real_distribution<double> at(0, 120);
        CInstance* inst = Add(i % 10 == 0 ? wall : i % 3 ? b : a, at(random), at(random));
        inst->xprevious = inst->x - 2;
        inst->SetHSpeed(2);
    }
    const int32_t last_id = g_LastInstanceId;
    CInstanceList copy;
    copy.CopyFrom(*room);

    CollisionEvents();
    const std::string through_grid = Out();

    Run("global.out = ''");
    SetCurrentInstances(&copy);
    g_LastInstanceId = last_id;
    for (const RCollisionPair& pair : CollisionPairs()) {
        const int32_t na = copy.OwnCount(pair.a);
        for (int32_t i = 0; i < na; ++i) {
            CInstance* p = copy.OwnAt(pair.a, i);
            if (!p || p->deleted) continue;
            const int32_t nb = copy.OwnCount(pair.b);
            for (int32_t k = pair.a == pair.b ? i : 0; k < nb; ++k) {
                CInstance* q = copy.OwnAt(pair.b, k);
                if (q && !q->deleted && InstancesCollide(*p, *q, true)) HandleCollision(p, q);
            }
        }
    }
    const std::string each_with_each = Out();
    SetCurrentInstances(room.get());
    EXPECT_FALSE(through_grid.empty());
    EXPECT_EQ(through_grid, each_with_each);
    ASSERT_EQ(room->Count(), copy.Count());
    for (int32_t i = 0; i < room->Count(); ++i) {
        EXPECT_EQ(room->At(i)->x, copy.At(i)->x) << i;
        EXPECT_EQ(room->At(i)->y, copy.At(i)->y) << i;
        EXPECT_EQ(room->At(i)->deleted, copy.At(i)->deleted) << i;
    }
}

TEST_F(CollisionEventsTest, StopsWhenARoomChangeIsRequested)
{
    const int32_t block = AddBlock(4, 4);
    const int32_t a = NewObjectWith(block);
    On(a, EV_COLLISION, a, Log("a") + "; test_request_change()");
    BuildEventLists(0);
    SetBase();
    Add(a, 0, 0);
    Add(a, 1, 1);
    CollisionEvents();
    EXPECT_EQ(Out(), "a1>2 ");
}

}  // namespace
