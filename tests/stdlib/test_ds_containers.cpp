// The containers on their own: ordering, slot reuse and every kind's operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stdlib/Support_Data_Structures.h"

namespace {

// Restores the default tolerance around every test that may change it.
class DsContainers : public ::testing::Test {
  protected:
    void SetUp() override { ResetDataStructures(); }
    void TearDown() override { ResetDataStructures(); }
};

// A compact picture of a value for comparisons: 1.5 -> "1.5", 'ab' -> "'ab'".
std::string Show(const RValue& v)
{
    if (v.IsString()) return "'" + v.str.str() + "'";
    char buf[64];
    // Fifteen significant digits keep 1.000000001 apart from 1, which the sort tests need, and %g
    // drops trailing zeros.
    std::snprintf(buf, sizeof buf, "%.15g", v.real);
    return buf;
}

std::string ShowList(const CDS_List& l)
{
    std::string out;
    for (int32_t i = 0; i < l.Size(); ++i) out += (i ? " " : "") + Show(l.FindValue(i));
    return out;
}

TEST_F(DsContainers, CompareValuesOrdersRealsWithinToleranceThenStrings)
{
    struct Case {
        double precision;
        RValue a, b;
        int expected;
    } cases[] = {
        {1e-8, 0.1 + 0.2, 0.3, 0},
        {1e-8, 1.0, 1.0 + 5e-9, 0},
        {1e-8, 1.0, 1.0 + 5e-8, -1},
        {1e-8, 2.0, 1.0, 1},
        {1e-8, "a", "b", -1},
        {1e-8, "B", "a", -1},  // byte order, not alphabetical
        {1e-8, "ab", "a", 1},
        {1e-8, "a", "a", 0},
        {1e-8, "\xff", "a", 1},  // bytes compare unsigned
        {1e-8, 1e9, "", -1},     // every real sorts before every string
        {1e-8, "", -1e9, 1},
        {0.5, 1.0, 1.4, 0},
        // A zero tolerance still forgives a relative 1e-12 ...
        {0, 1e6, 1e6 + 1e-7, 0},
        {0, 0.1 + 0.2, 0.3, 0},
        // ... but no more.
        {0, 1.0, 1.0 + 1e-11, -1},
        {0, 0.3, 0.3 + 1e-10, -1},
    };
    // With 1e-8, 1 and 1 + 5e-9 are equal but 1 + 5e-8 is above. With 0, 1e6 and 1e6 + 1e-7 differ
    // by a relative 1e-13 and still match, while 1 + 1e-11 does not.
    for (const Case& c : cases) {
        SetDSPrecision(c.precision);
        EXPECT_EQ(CompareValues(c.a, c.b), c.expected) << Show(c.a) << " vs " << Show(c.b);
    }
}

TEST_F(DsContainers, PrecisionIsStoredAsMagnitude)
{
    EXPECT_EQ(DSPrecision(), 1e-8);
    SetDSPrecision(-0.25);
    EXPECT_EQ(DSPrecision(), 0.25);
}

TEST_F(DsContainers, TableReusesLowestFreeSlot)
{
    CDS_Table<CDS_List> t;
    EXPECT_EQ(t.Create(), 0);
    EXPECT_EQ(t.Create(), 1);
    EXPECT_EQ(t.Create(), 2);
    EXPECT_TRUE(t.Destroy(1));
    EXPECT_TRUE(t.Destroy(0));
    EXPECT_EQ(t.Find(0), nullptr);
    EXPECT_FALSE(t.Destroy(0));  // already gone
    // After 1 and 0 are freed, new tables take 0, then 1, and only then 3, because slot 2 is still
    // in use.
    EXPECT_EQ(t.Create(), 0);
    EXPECT_EQ(t.Create(), 1);
    EXPECT_EQ(t.Create(), 3);
    // Negative ids, ids past the last slot and ids beyond 32 bits all find nothing.
    for (int64_t bad : {-1L, 4L, 1L << 40}) EXPECT_EQ(t.Find(bad), nullptr) << bad;
}

TEST_F(DsContainers, EveryKindStopsGrowingAtTheElementLimit)
{
    // Lowered, so that reaching it costs little; the real limit works alike.
    const RGrowthLimits saved = g_GrowthLimits;
    g_GrowthLimits.array_elements = 100;
    CDS_Stack stack;
    CDS_Queue queue;
    CDS_List list;
    CDS_Map map;
    CDS_Priority priority;
    for (int i = 0; i < 100; ++i) {
        stack.Push(i);
        queue.Enqueue(i);
        list.Add(i);
        map.Add(i, i);
        priority.Add(i, i);
    }
    // Each kind refuses the hundred-and-first element, including an Insert into a full list and a
    // new map key.
    EXPECT_THROW(stack.Push(0.0), EGrowthLimit);
    EXPECT_THROW(queue.Enqueue(0.0), EGrowthLimit);
    EXPECT_THROW(list.Add(0.0), EGrowthLimit);
    EXPECT_THROW(list.Insert(0, 0.0), EGrowthLimit);
    EXPECT_THROW(map.Add(0.5, 0.0), EGrowthLimit);
    EXPECT_THROW(priority.Add(0.0, 0.0), EGrowthLimit);
    EXPECT_EQ(list.Size(), 100);  // nothing half-added
    EXPECT_EQ(map.Size(), 100);
    // Taking one out makes room for one again.
    queue.Dequeue();
    EXPECT_NO_THROW(queue.Enqueue(1.0));
    // Put back by hand so the lowered limit does not reach other tests.
    g_GrowthLimits = saved;
}

TEST_F(DsContainers, StackIsLastInFirstOut)
{
    CDS_Stack s;
    // An empty stack gives real 0 from both Pop and Top rather than failing.
    EXPECT_EQ(Show(s.Pop()), "0");
    EXPECT_EQ(Show(s.Top()), "0");
    s.Push(1.0);
    s.Push("two");
    EXPECT_EQ(Show(s.Top()), "'two'");
    EXPECT_EQ(s.Size(), 2);
    EXPECT_EQ(Show(s.Pop()), "'two'");
    EXPECT_EQ(Show(s.Pop()), "1");
    EXPECT_EQ(Show(s.Pop()), "0");
    EXPECT_EQ(s.Size(), 0);
}

TEST_F(DsContainers, QueueKeepsOrderAcrossCompaction)
{
    CDS_Queue q;
    EXPECT_EQ(Show(q.Dequeue()), "0");
    int next_in = 0, next_out = 0;
    // Interleaved traffic drives the head far along and through many compactions.
    for (int round = 0; round < 50; ++round) {
        // Each round adds seven and removes five, so after 50 rounds 350 went in, 250 came out and
        // 100 remain.
        for (int k = 0; k < 7; ++k) q.Enqueue(double(next_in++));
        for (int k = 0; k < 5; ++k) ASSERT_EQ(q.Dequeue().real, double(next_out++));
        ASSERT_EQ(q.Head().real, double(next_out));
        ASSERT_EQ(q.Tail().real, double(next_in - 1));
        ASSERT_EQ(q.Size(), next_in - next_out);
    }
    while (q.Size() > 0) ASSERT_EQ(q.Dequeue().real, double(next_out++));
    EXPECT_EQ(next_out, next_in);
    // Once drained, Head and Tail give 0, like an empty Dequeue.
    EXPECT_EQ(Show(q.Head()), "0");
    EXPECT_EQ(Show(q.Tail()), "0");
}

TEST_F(DsContainers, ListPositionsOutOfRangeDoNothing)
{
    CDS_List l;
    l.Add(1.0);
    l.Add(2.0);
    l.Insert(0, "a");   // front
    l.Insert(3, "z");   // end (pos == count)
    // Insert accepts positions 0 through the current count, so 3 appends here; 5 and -1 are
    // ignored.
    l.Insert(5, "no");  // beyond the end
    l.Insert(-1, "no");
    EXPECT_EQ(ShowList(l), "'a' 1 2 'z'");
    l.Replace(1, 10.0);
    // Replace and Delete need an index below the count, so 4 on a four-item list does nothing.
    l.Replace(4, "no");
    l.Replace(-1, "no");
    EXPECT_EQ(ShowList(l), "'a' 10 2 'z'");
    l.Delete(0);
    l.Delete(3);
    l.Delete(-1);
    EXPECT_EQ(ShowList(l), "10 2 'z'");
    EXPECT_EQ(Show(l.FindValue(3)), "0");
    EXPECT_EQ(Show(l.FindValue(-1)), "0");
}

TEST_F(DsContainers, ListFindIndexUsesTolerance)
{
    CDS_List l;
    l.Add("0.3");
    l.Add(0.3 + 1e-10);
    l.Add(0.1 + 0.2);
    // 0.3 + 1e-10 at index 1 is within the 1e-8 default of 0.3, so it is found before 0.1 + 0.2 at
    // index 2.
    EXPECT_EQ(l.FindIndex(0.3), 1);  // the string never matches a real
    EXPECT_EQ(l.FindIndex("0.3"), 0);
    EXPECT_EQ(l.FindIndex(0.4), -1);
    SetDSPrecision(0);
    // With zero tolerance only the relative 1e-12 allowance remains. 1e-10 away is too far, but
    // 0.1 + 0.2, about 6e-17 off, matches.
    EXPECT_EQ(l.FindIndex(0.3), 2);
}

TEST_F(DsContainers, ListSortAscendingAndDescending)
{
    CDS_List l;
    for (RValue v : {RValue("b"), RValue(3.0), RValue("B"), RValue(-1.0), RValue("a"), RValue(2.0)}) l.Add(v);
    l.Sort(true);
    // Reals ascend first, then strings in byte order, so "B" precedes "a".
    EXPECT_EQ(ShowList(l), "-1 2 3 'B' 'a' 'b'");
    l.Sort(false);
    EXPECT_EQ(ShowList(l), "'b' 'a' 'B' 3 2 -1");
}

TEST_F(DsContainers, ListSortKeepsEqualItemsAscendingAndReversesThemDescending)
{
    // 1, 1 + 1e-9 and 1 + 2e-9 are all equal within the default tolerance.
    CDS_List l;
    for (double d : {1.0, 0.0, 1.0 + 1e-9, 1.0 + 2e-9}) l.Add(d);
    l.Sort(true);
    EXPECT_EQ(ShowList(l), "0 1 1.000000001 1.000000002");
    l.Sort(false);
    // Ascending keeps the tied items in insertion order. Descending gives exactly the reverse of
    // that, so the ties come out reversed too.
    EXPECT_EQ(ShowList(l), "1.000000002 1.000000001 1 0");
}

// A scripted generator: logs each bound asked for, and answers 1 to the second
// draw and 0 to every other, so exactly one swap moves anything.
std::vector<int32_t> g_bounds;
int32_t SecondDrawIsOne(int32_t n)
{
    g_bounds.push_back(n);
    return g_bounds.size() == 2 ? 1 : 0;
}

TEST_F(DsContainers, ListShuffleDrawsTwoPositionsPerSwap)
{
    CDS_List l;
    for (const char* s : {"a", "b", "c"}) l.Add(s);
    g_bounds.clear();
    l.Shuffle(SecondDrawIsOne);
    EXPECT_EQ(ShowList(l), "'b' 'a' 'c'");
    // Three items take 3 * 8 swaps of two draws each, all bounded by the count 3. The first swap
    // draws 0 then 1 and exchanges "a" and "b"; every later swap draws 0 and 0.
    EXPECT_EQ(g_bounds, std::vector<int32_t>(3 * 8 * 2, 3));
}

TEST_F(DsContainers, MapKeepsKeysOrderedWithDuplicatesAfterOlderOnes)
{
    CDS_Map m;
    m.Add(1.0, "one");
    m.Add("a", "letter");
    m.Add(2.0, "two");
    // Keys are kept in CompareValues order, so reals 1 and 2 come before the string "a". Stepping
    // past either end gives 0.
    EXPECT_EQ(Show(m.FindFirst()), "1");
    EXPECT_EQ(Show(m.FindNext(1.0)), "2");
    EXPECT_EQ(Show(m.FindNext(2.0)), "'a'");
    EXPECT_EQ(Show(m.FindNext("a")), "0");  // nothing after the greatest key
    EXPECT_EQ(Show(m.FindLast()), "'a'");
    EXPECT_EQ(Show(m.FindPrevious(1.0)), "0");
    EXPECT_EQ(Show(m.FindPrevious("a")), "2");
    // A key not in the map still finds its neighbour: 1.5 lies after 1, so FindPrevious gives 1.
    EXPECT_EQ(Show(m.FindPrevious(1.5)), "1");

    m.Add(2.0, "second two");
    EXPECT_EQ(Show(m.FindValue(2.0)), "'two'");  // the older key comes first
    m.Delete(2.0);
    // Delete removed only the older of the two equal keys, uncovering the newer one.
    EXPECT_EQ(Show(m.FindValue(2.0)), "'second two'");
    m.Replace(2.0, "replaced");
    EXPECT_EQ(Show(m.FindValue(2.0)), "'replaced'");
    m.Replace(7.0, "absent");
    // Replace and Delete on an absent key change nothing, so the size stays 3.
    m.Delete(7.0);
    EXPECT_EQ(m.Size(), 3);
    EXPECT_TRUE(m.Exists("a"));
    // Exists compares string keys exactly, so case matters.
    EXPECT_FALSE(m.Exists("A"));
    EXPECT_EQ(Show(m.FindValue(7.0)), "0");

    CDS_Map empty;
    EXPECT_EQ(Show(empty.FindFirst()), "0");
    EXPECT_EQ(Show(empty.FindLast()), "0");
}

TEST_F(DsContainers, MapSearchesAgreeWithOrderOnLargeMaps)
{
    // Enough keys for the halving part of the searches to run; inserted in a
    // scrambled order with every key twice.
    CDS_Map m;
    const int n = 101;
    for (int pass = 0; pass < 2; ++pass)
        for (int k = 0; k < n; ++k) {
            // 37 and 101 share no factor, so k * 37 mod 101 visits each key from 0 to 100 once per
            // pass, in scrambled order. Pass 0 stores key * 10 and pass 1 stores key * 10 + 1.
            int key = (k * 37) % n;
            m.Add(double(key), double(key * 10 + pass));
        }
    ASSERT_EQ(m.Size(), 2 * n);
    for (int key = 0; key < n; ++key) {
        ASSERT_EQ(m.FindValue(double(key)).real, key * 10.0) << key;
        ASSERT_EQ(m.FindNext(double(key)).real, key + 1 < n ? key + 1.0 : 0.0) << key;
        ASSERT_EQ(m.FindPrevious(double(key)).real, key > 0 ? key - 1.0 : 0.0) << key;
        // FindNext from a point between two stored keys, such as key + 0.5, gives the next stored
        // key.
        ASSERT_EQ(m.FindNext(key + 0.5).real, key + 1 < n ? key + 1.0 : 0.0) << key;
    }
    for (int key = 0; key < n; ++key) m.Delete(double(key));
    // Each Delete took the pass-0 entry, so the pass-1 value key * 10 + 1 is what remains.
    for (int key = 0; key < n; ++key) ASSERT_EQ(m.FindValue(double(key)).real, key * 10.0 + 1) << key;
}

TEST_F(DsContainers, PriorityPicksFirstOfEqualPrioritiesAndMovesLastIntoGap)
{
    CDS_Priority p;
    EXPECT_EQ(Show(p.FindMin()), "0");
    EXPECT_EQ(Show(p.DeleteMax()), "0");
    p.Add("a", 5.0);
    p.Add("b", 1.0);
    p.Add("c", 9.0);
    p.Add("d", 1.0);
    p.Add("e", 9.0);
    // Stored order is a, b, c, d, e. Of the two lowest (priority 1), b comes first; of the two
    // highest (priority 9), c does.
    EXPECT_EQ(Show(p.FindMin()), "'b'");
    EXPECT_EQ(Show(p.FindMax()), "'c'");
    // Removing "b" puts "e" at its place, ahead of "c"; "e" is now the first 9.
    EXPECT_EQ(Show(p.DeleteMin()), "'b'");
    // After the move the stored order is a, e, c, d.
    EXPECT_EQ(Show(p.FindMax()), "'e'");
    EXPECT_EQ(Show(p.FindMin()), "'d'");

    // a is lowered to 0 in place. FindPriority gives 0 for a value that is not present, the same
    // as a real priority of 0.
    p.ChangePriority("a", 0.0);
    EXPECT_EQ(Show(p.FindPriority("a")), "0");
    EXPECT_EQ(Show(p.FindMin()), "'a'");
    EXPECT_EQ(Show(p.FindPriority("zz")), "0");
    // Removing a from the front moves d, the last item, into its place, giving d, e, c. The absent
    // zz changes nothing.
    p.DeleteValue("a");
    p.DeleteValue("zz");
    EXPECT_EQ(p.Size(), 3);
    // DeleteMin takes d from the front and moves c there, leaving c, e, so c is the first 9 that
    // DeleteMax finds.
    EXPECT_EQ(Show(p.DeleteMin()), "'d'");
    EXPECT_EQ(Show(p.DeleteMax()), "'c'");  // "c" moved ahead of "e"
    EXPECT_EQ(Show(p.DeleteMax()), "'e'");
    EXPECT_EQ(p.Size(), 0);
}

std::string ShowGrid(const CDS_Grid& g)
{
    std::string out;
    for (int32_t y = 0; y < g.Height(); ++y) {
        if (y) out += " / ";
        for (int32_t x = 0; x < g.Width(); ++x) out += (x ? " " : "") + Show(g.Get(x, y));
    }
    return out;
}

TEST_F(DsContainers, GridResizeKeepsCellsThatStillExist)
{
    CDS_Grid g(3, 2);
    g.Apply(EGridOp::Set, 0, 0, 1.0);
    g.Apply(EGridOp::Set, 2, 1, 2.0);
    g.Apply(EGridOp::Set, 1, 1, "s");
    g.Resize(2, 3);
    // The 3 by 2 grid becomes 2 by 3. (0,0) = 1 and (1,1) = "s" still fit, (2,1) is dropped, and
    // new cells are 0.
    EXPECT_EQ(ShowGrid(g), "1 0 / 0 's' / 0 0");
    // A negative width becomes 0, and reading outside the grid gives 0.
    g.Resize(-4, 2);
    EXPECT_EQ(g.Width(), 0);
    EXPECT_EQ(Show(g.Get(0, 0)), "0");
}

TEST_F(DsContainers, GridCellOperationsFollowKinds)
{
    struct Case {
        EGridOp op;
        RValue cell, operand;
        const char* expected;
    } cases[] = {
        {EGridOp::Set, 1.0, "x", "'x'"},
        {EGridOp::Add, 1.5, 2.0, "3.5"},
        {EGridOp::Add, "ab", "cd", "'abcd'"},
        {EGridOp::Add, 1.0, "s", "'s'"},  // kinds differ: the value is stored
        {EGridOp::Add, "s", 4.0, "4"},
        {EGridOp::Multiply, 1.5, 4.0, "6"},
        {EGridOp::Multiply, "s", 4.0, "'s'"},  // not two reals: unchanged
        {EGridOp::Multiply, 3.0, "s", "3"},
    };
    // Set replaces the cell. Add sums two reals, joins two strings, and otherwise stores the
    // operand. Multiply acts only on two reals and otherwise leaves the cell as it was.
    for (const Case& c : cases) {
        CDS_Grid g(1, 1);
        g.Apply(EGridOp::Set, 0, 0, c.cell);
        g.Apply(c.op, 0, 0, c.operand);
        EXPECT_EQ(Show(g.Get(0, 0)), c.expected) << Show(c.cell) << " op " << Show(c.operand);
        g.Apply(c.op, 1, 0, c.operand);  // outside: nothing, no crash
        g.Apply(c.op, 0, -1, c.operand);
    }
}

TEST_F(DsContainers, GridRegionsTakeCornersInEitherOrderAndClip)
{
    CDS_Grid g(4, 3);
    // Corners may come in any order and are clipped. On this 4-wide grid, (5,0)-(2,1) covers x
    // 2..3, y 0..1, and (-3,9)-(1,1) covers x 0..1, y 1..2.
    g.ApplyRegion(EGridOp::Set, g.Region(5, 0, 2, 1), 1.0);
    EXPECT_EQ(ShowGrid(g), "0 0 1 1 / 0 0 1 1 / 0 0 0 0");
    g.ApplyRegion(EGridOp::Add, g.Region(-3, 9, 1, 1), 5.0);
    EXPECT_EQ(ShowGrid(g), "0 0 1 1 / 5 5 1 1 / 5 5 0 0");
    g.ApplyRegion(EGridOp::Multiply, g.Region(1, 0, 2, 2), 3.0);
    EXPECT_EQ(ShowGrid(g), "0 0 3 1 / 5 15 3 1 / 5 15 0 0");
    // A region starting at x 4 lies wholly right of the grid and one ending at x -1 wholly left of
    // it, so both are empty.
    EXPECT_TRUE(g.Region(4, 0, 9, 2).Empty());
    EXPECT_TRUE(g.Region(-5, -5, -1, 2).Empty());
}

TEST_F(DsContainers, GridDiskTakesCellsWithinRadius)
{
    CDS_Grid g(5, 5);
    g.ApplyDisk(EGridOp::Set, 2, 2, 1, 1.0);
    // A cell counts when its distance from the centre is at most the radius. With radius 1, the
    // four diagonal neighbours, about 1.41 away, stay out.
    EXPECT_EQ(ShowGrid(g), "0 0 0 0 0 / 0 0 1 0 0 / 0 1 1 1 0 / 0 0 1 0 0 / 0 0 0 0 0");
    // A fractional centre and radius, clipped at the corner.
    g.Fill(0.0);
    // From (0.5,0.5), the four cells (0,0) to (1,1) lie about 0.71 away, within 1.2, while the
    // next cells out lie about 1.58 away.
    g.ApplyDisk(EGridOp::Set, 0.5, 0.5, 1.2, 7.0);
    EXPECT_EQ(ShowGrid(g), "7 7 0 0 0 / 7 7 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0");
    // A radius of 0 still takes the centre cell.
    g.ApplyDisk(EGridOp::Add, 4, 4, 0, 1.0);
    EXPECT_EQ(Show(g.Get(4, 4)), "1");
    g.ApplyDisk(EGridOp::Set, 2, 2, -3, 9.0);   // a negative radius takes nothing
    g.ApplyDisk(EGridOp::Set, 2, -10, 3, 9.0);  // wholly above the grid
    g.ApplyDisk(EGridOp::Set, 1e300, 1e300, 1, 9.0);
    EXPECT_EQ(ShowGrid(g), "7 7 0 0 0 / 7 7 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 1");
}

TEST_F(DsContainers, GridRegionFromOtherGridAndFromItself)
{
    CDS_Grid src(3, 1);
    for (int x = 0; x < 3; ++x) src.Apply(EGridOp::Set, x, 0, double(x + 1));
    CDS_Grid g(4, 2);
    g.Fill(10.0);
    // Source x -1..2 clips to 0..2. Placed at (2,1) on a 4-wide grid, only source cells 0 and 1
    // land, adding 1 and 2 to 10.
    g.ApplyGridRegion(EGridOp::Add, src, 2, 0, -1, 0, 2, 1);  // clipped source 0..2 at (2,1)
    EXPECT_EQ(ShowGrid(g), "10 10 10 10 / 10 10 11 12");

    // Overlapping moves inside one grid read every cell before overwriting it,
    // whichever way they go.
    CDS_Grid row(5, 1);
    for (int x = 0; x < 5; ++x) row.Apply(EGridOp::Set, x, 0, double(x));
    row.ApplyGridRegion(EGridOp::Set, row, 0, 0, 3, 0, 1, 0);
    // Copying x 0..3 one step right must read each cell before writing over it; copying front to
    // back in place would give 0 0 0 0 0.
    EXPECT_EQ(ShowGrid(row), "0 0 1 2 3");
    row.ApplyGridRegion(EGridOp::Set, row, 1, 0, 4, 0, 0, 0);
    EXPECT_EQ(ShowGrid(row), "0 1 2 3 3");
    CDS_Grid col(1, 4);
    for (int y = 0; y < 4; ++y) col.Apply(EGridOp::Set, 0, y, double(y));
    col.ApplyGridRegion(EGridOp::Multiply, col, 0, 0, 0, 2, 0, 1);
    // Multiplying y 1..3 by the old y 0..2 gives 1*0, 2*1, 3*2 = 0, 2, 6. That holds only if each
    // source cell is read before it is changed.
    EXPECT_EQ(ShowGrid(col), "0 / 0 / 2 / 6");
}

TEST_F(DsContainers, GridStatisticsCountRealCellsOnly)
{
    CDS_Grid g(3, 2);
    g.Fill("s");
    CDS_Grid::RStats none = g.RegionStats(g.Region(0, 0, 2, 1));
    EXPECT_EQ(none.sum, 0);
    EXPECT_EQ(none.max, -100000000);
    EXPECT_EQ(none.min, 100000000);
    // With no real cells, the sum is 0, max and min keep their starting values -1e8 and 1e8, and
    // Mean gives 0 rather than dividing by zero.
    EXPECT_EQ(none.Mean(), 0);

    g.Apply(EGridOp::Set, 0, 0, 4.0);
    g.Apply(EGridOp::Set, 1, 1, -2.0);
    g.Apply(EGridOp::Set, 2, 1, 1.0);
    CDS_Grid::RStats s = g.RegionStats(g.Region(2, 1, 0, 0));
    EXPECT_EQ(s.sum, 3);
    EXPECT_EQ(s.max, 4);
    EXPECT_EQ(s.min, -2);
    // The reversed corners cover the whole grid. The reals 4, -2 and 1 sum to 3 and average 1, and
    // the string cells are skipped.
    EXPECT_EQ(s.Mean(), 1);
    CDS_Grid::RStats d = g.DiskStats(1, 1, 1);  // (1,0), (0,1), (1,1), (2,1)
    EXPECT_EQ(d.sum, -1);
    // Of the four cells in the disk, only (1,1) = -2 and (2,1) = 1 are reals, so the sum is -1 and
    // the mean -0.5.
    EXPECT_EQ(d.Mean(), -0.5);
}

TEST_F(DsContainers, GridValueSearchScansColumnsFirst)
{
    CDS_Grid g(3, 3);
    g.Apply(EGridOp::Set, 2, 0, "v");
    g.Apply(EGridOp::Set, 1, 2, "v");
    g.Apply(EGridOp::Set, 1, 1, 0.1 + 0.2);
    int32_t x = -1, y = -1;
    ASSERT_TRUE(g.FindInRegion(g.Region(0, 0, 2, 2), "v", x, y));
    EXPECT_EQ(x, 1);
    // Each column is scanned fully before the next, so (1,2) in column 1 is found before (2,0) in
    // column 2.
    EXPECT_EQ(y, 2);
    ASSERT_TRUE(g.FindInRegion(g.Region(2, 2, 0, 0), 0.3, x, y));
    EXPECT_EQ(x, 1);
    // 0.3 matches 0.1 + 0.2 within the tolerance.
    EXPECT_EQ(y, 1);
    EXPECT_FALSE(g.FindInRegion(g.Region(2, 1, 2, 2), "v", x, y));
    ASSERT_TRUE(g.FindInDisk(2, 0, 1, "v", x, y));
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 0);
    // Both "v" cells lie 2 or more from (0,0), beyond the radius 1.5.
    EXPECT_FALSE(g.FindInDisk(0, 0, 1.5, "v", x, y));
}

TEST_F(DsContainers, GridShuffleDrawsBothXsThenBothYs)
{
    CDS_Grid g(2, 2);
    g.Apply(EGridOp::Set, 0, 0, "a");
    g.Apply(EGridOp::Set, 1, 0, "b");
    g.Apply(EGridOp::Set, 0, 1, "c");
    g.Apply(EGridOp::Set, 1, 1, "d");
    g_bounds.clear();
    g.Shuffle(SecondDrawIsOne);  // the one swap: (0,0) with (1,0)
    EXPECT_EQ(ShowGrid(g), "'b' 'a' / 'c' 'd'");
    // Four cells take 4 * 8 swaps of four draws each. Each swap draws two x positions bounded by
    // the width, then two y positions bounded by the height, so only the second x draw is 1.
    ASSERT_EQ(g_bounds.size(), 2u * 2 * 8 * 4);
    EXPECT_EQ((std::vector<int32_t>(g_bounds.begin(), g_bounds.begin() + 4)),
              (std::vector<int32_t>{2, 2, 2, 2}));

    CDS_Grid wide(3, 1);
    g_bounds.clear();
    wide.Shuffle(SecondDrawIsOne);
    // On a 3 by 1 grid the pattern shows which bound each draw uses: 3, 3 for the x positions and
    // 1, 1 for the y positions.
    EXPECT_EQ((std::vector<int32_t>(g_bounds.begin(), g_bounds.begin() + 8)),
              (std::vector<int32_t>{3, 3, 1, 1, 3, 3, 1, 1}));
}

}  // namespace
