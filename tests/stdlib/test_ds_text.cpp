// Text forms of the containers: exact byte layouts, round trips, and texts from
// outside that are damaged or of another kind.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "stdlib/Support_Data_Structures.h"

namespace {

// Expected texts are spelled out byte by byte here rather than produced by the
// stream writer under test.
std::string Hex(const void* data, size_t n)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

std::string I32(int32_t v)
{
    unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(uint32_t(v) >> 24)};
    return Hex(b, 4);
}

std::string Real(double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    unsigned char b[8];
    for (int i = 0; i < 8; ++i) b[i] = uint8_t(bits >> (8 * i));
    return Hex(b, 8);
}

std::string Val(int32_t kind, double real, const std::string& text)
{
    return I32(kind) + Real(real) + I32(int32_t(text.size())) + Hex(text.data(), text.size());
}
std::string Num(double d)
{
    return Val(0, d, "");
}
std::string Str(const std::string& s)
{
    return Val(1, 0, s);
}

TEST(DsText, StackLayout)
{
    CDS_Stack s;
    s.Push(1.5);
    s.Push("ab");
    // Spelled out once in full so that the helpers above are checked too.
    // clang-format off
    EXPECT_EQ(s.Write(),
              "65000000" "02000000"
              "00000000" "000000000000F83F" "00000000"
              "01000000" "0000000000000000" "02000000" "6162");
    // clang-format on
}

TEST(DsText, ListLayoutKeepsBothFieldsOfEveryValue)
{
    CDS_List l;
    RValue was_text("old");
    was_text.SetReal(-2);  // the text field still holds "old"
    l.Add(was_text);
    l.Add(std::string_view("\0\xff", 2));
    EXPECT_EQ(l.Write(), I32(301) + I32(2) + Val(0, -2, "old") + Str(std::string("\0\xff", 2)));
}

TEST(DsText, QueueLayoutHoldsTheWholeItemArray)
{
    CDS_Queue q;
    q.Enqueue("x");
    q.Enqueue(2.0);
    q.Dequeue();
    std::string expected = I32(201) + I32(2) + I32(1) + I32(16) + Str("x") + Num(2);
    for (int i = 2; i < 16; ++i) expected += Num(0);
    EXPECT_EQ(q.Write(), expected);

    for (int i = 0; i < 15; ++i) q.Enqueue(double(i));  // passes the first 16 slots
    EXPECT_EQ(q.Write().substr(0, 32), I32(201) + I32(17) + I32(1) + I32(32));
}

TEST(DsText, QueueMovesItsItemsToTheFrontAfterManyDequeues)
{
    CDS_Queue q;
    for (int i = 0; i < 40; ++i) q.Enqueue(double(i));
    for (int i = 0; i < 20; ++i) q.Dequeue();
    // start 20 is not yet more than end div 2.
    EXPECT_EQ(q.Write().substr(0, 32), I32(201) + I32(40) + I32(20) + I32(48));
    q.Dequeue();
    EXPECT_EQ(q.Write().substr(0, 32), I32(201) + I32(19) + I32(0) + I32(48));
    EXPECT_EQ(q.Head().real, 21);
    EXPECT_EQ(q.Tail().real, 39);
    // Behind the moved items the array still holds what it held.
    std::string text = q.Write();
    EXPECT_EQ(text.substr(32 + 19 * 32, 32), Num(19));

    // A dead front of 16 items stays, however small the live part.
    CDS_Queue r;
    for (int i = 0; i < 20; ++i) r.Enqueue(double(i));
    for (int i = 0; i < 16; ++i) r.Dequeue();
    EXPECT_EQ(r.Write().substr(0, 32), I32(201) + I32(20) + I32(16) + I32(32));
    r.Dequeue();
    EXPECT_EQ(r.Write().substr(0, 32), I32(201) + I32(3) + I32(0) + I32(32));
}

TEST(DsText, MapPriorityAndGridLayouts)
{
    CDS_Map m;
    m.Add("k", 1.0);
    m.Add(3.0, "v");
    EXPECT_EQ(m.Write(), I32(401) + I32(2) + Num(3) + Str("k") + Str("v") + Num(1));

    CDS_Priority p;
    p.Add("a", 7.0);
    p.Add("b", 2.0);
    EXPECT_EQ(p.Write(), I32(501) + I32(2) + Num(7) + Num(2) + Str("a") + Str("b"));

    CDS_Grid g(2, 3);
    g.Apply(EGridOp::Set, 1, 0, "c");
    g.Apply(EGridOp::Set, 0, 2, 5.0);
    EXPECT_EQ(g.Write(), I32(601) + I32(2) + I32(3) + Num(0) + Num(0) + Num(5) + Str("c") + Num(0) + Num(0));
}

// One sample of every kind, filled with reals, strings with odd bytes and stale fields.
struct RSamples {
    CDS_Stack stack;
    CDS_Queue queue;
    CDS_List list;
    CDS_Map map;
    CDS_Priority priority;
    CDS_Grid grid{3, 2};

    RSamples()
    {
        RValue stale("gone");
        stale.SetReal(0.25);
        const RValue values[] = {RValue(1e300), RValue(-0.0), RValue(std::string_view("a\0b", 3)),
                                 stale,         RValue(""),   RValue("\x80\xff")};
        int i = 0;
        for (const RValue& v : values) {
            stack.Push(v);
            queue.Enqueue(v);
            list.Add(v);
            map.Add(v, double(i));
            priority.Add(v, double(-i));
            grid.Apply(EGridOp::Set, i % 3, i / 3, v);
            ++i;
        }
        queue.Dequeue();
    }
};

struct RKind {
    const char* name;
    std::string one_item_header;  // what follows the version for a single item
    std::function<std::string(RSamples&)> write;
    std::function<bool(RSamples&, std::string_view)> read;
};

const std::vector<RKind>& Kinds()
{
    static const std::vector<RKind> kinds = {
        {"stack", I32(1), [](RSamples& s) { return s.stack.Write(); },
         [](RSamples& s, std::string_view t) { return s.stack.Read(t); }},
        {"queue", I32(1) + I32(0) + I32(1), [](RSamples& s) { return s.queue.Write(); },
         [](RSamples& s, std::string_view t) { return s.queue.Read(t); }},
        {"list", I32(1), [](RSamples& s) { return s.list.Write(); },
         [](RSamples& s, std::string_view t) { return s.list.Read(t); }},
        {"map", I32(1), [](RSamples& s) { return s.map.Write(); },
         [](RSamples& s, std::string_view t) { return s.map.Read(t); }},
        {"priority", I32(1), [](RSamples& s) { return s.priority.Write(); },
         [](RSamples& s, std::string_view t) { return s.priority.Read(t); }},
        {"grid", I32(1) + I32(1), [](RSamples& s) { return s.grid.Write(); },
         [](RSamples& s, std::string_view t) { return s.grid.Read(t); }},
    };
    return kinds;
}

std::string Lower(std::string s)
{
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

TEST(DsText, EveryKindRoundTrips)
{
    RSamples filled;
    for (const RKind& k : Kinds()) {
        std::string text = k.write(filled);
        // Lower-case digits and an odd trailing character are accepted too.
        for (const std::string& form : {text, Lower(text) + "7"}) {
            RSamples fresh;
            ASSERT_TRUE(k.read(fresh, form)) << k.name;
            EXPECT_EQ(k.write(fresh), text) << k.name;
        }
    }
}

TEST(DsText, ReadBackContainersBehaveLikeTheOriginals)
{
    RSamples filled;
    CDS_Queue q;
    ASSERT_TRUE(q.Read(filled.queue.Write()));
    EXPECT_EQ(q.Size(), 5);
    EXPECT_EQ(q.Head().real, -0.0);
    q.Enqueue("after");
    EXPECT_EQ(q.Tail().str.view(), "after");

    CDS_Map m;
    ASSERT_TRUE(m.Read(filled.map.Write()));
    EXPECT_EQ(m.FindValue("").real, 4);
    EXPECT_EQ(m.FindNext(1e300).str.view(), "");

    CDS_Grid g;
    ASSERT_TRUE(g.Read(filled.grid.Write()));
    EXPECT_EQ(g.Width(), 3);
    EXPECT_EQ(g.Height(), 2);
    EXPECT_EQ(g.Get(2, 1).str.view(), "\x80\xff");
    EXPECT_EQ(g.Get(0, 1).str.view(), "gone");  // the stale text of a real survives
    EXPECT_TRUE(g.Get(0, 1).IsReal());
}

TEST(DsText, DamagedOrForeignTextsLeaveTheContainerUnchanged)
{
    RSamples filled;
    for (const RKind& k : Kinds()) {
        std::string own = k.write(filled);
        std::string version = own.substr(0, 8);
        std::vector<std::string> bad = {
            "",
            "6",
            "ZZ000000",
            version.substr(0, 6),           // cut inside the version
            version,                        // nothing after the version
            own.substr(0, own.size() - 2),  // last byte missing
            own.substr(0, own.size() / 2) + "G" + own.substr(own.size() / 2 + 1),  // not a hex digit
            version + I32(0x7fffffff) + I32(0x7fffffff) + I32(0x7fffffff),  // counts far beyond the text
            version + I32(-1) + I32(-1) + I32(-1),
            version + k.one_item_header + Val(2, 0, "") + Val(2, 0, ""),        // no such value kind
            version + k.one_item_header + I32(0) + Real(0) + I32(1000) + "41",  // text runs out
        };
        // Keys (or priorities) with no values after them.
        if (std::string(k.name) == "map" || std::string(k.name) == "priority")
            bad.push_back(version + k.one_item_header + Num(1));
        for (const RKind& other : Kinds())
            if (&other != &k) bad.push_back(other.write(filled));
        for (const std::string& text : bad) {
            RSamples target;
            std::string before = k.write(target);
            EXPECT_FALSE(k.read(target, text)) << k.name << " read " << text.substr(0, 80);
            EXPECT_EQ(k.write(target), before) << k.name << " changed by " << text.substr(0, 80);
        }
    }
}

TEST(DsText, InconsistentQueueAndGridHeadersAreRejected)
{
    const std::string queue_bad[] = {
        I32(201) + I32(1) + I32(2) + I32(2) + Num(0) + Num(0),  // start after end
        I32(201) + I32(3) + I32(0) + I32(2) + Num(0) + Num(0),  // end beyond the array
        I32(201) + I32(1) + I32(-1) + I32(2) + Num(0) + Num(0),
    };
    for (const std::string& text : queue_bad) {
        CDS_Queue q;
        q.Enqueue(1.0);
        EXPECT_FALSE(q.Read(text)) << text;
        EXPECT_EQ(q.Size(), 1);
    }
    CDS_Queue ok;
    EXPECT_TRUE(ok.Read(I32(201) + I32(2) + I32(2) + I32(2) + Num(0) + Num(0)));  // empty, at the end
    EXPECT_EQ(ok.Size(), 0);

    const std::string grid_bad[] = {
        I32(601) + I32(-1) + I32(1) + Num(0), I32(601) + I32(1) + I32(-2) + Num(0),
        I32(601) + I32(0x10000) + I32(0x10000) + Num(0),  // the product outruns the text
    };
    for (const std::string& text : grid_bad) {
        CDS_Grid g(1, 1);
        EXPECT_FALSE(g.Read(text)) << text;
        EXPECT_EQ(g.Width(), 1);
    }
}

}  // namespace
