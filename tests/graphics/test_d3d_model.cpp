#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/D3D_Model.h"
#include "graphics/D3D_Primitive.h"

namespace {

// Builds a command of the given kind from at most ten values; the rest keep their defaults, which
// the writer prints as 0.0000.
RModelCommand Command(int32_t kind, std::initializer_list<double> values)
{
    RModelCommand c;
    c.kind = kind;
    int i = 0;
    for (double v : values) c.values[i++] = v;
    return c;
}

}  // namespace

TEST(ModelFile, WritesFourDecimalsWithCrLf)
{
    const std::vector<RModelCommand> commands = {Command(0, {4}), Command(3, {1, 2.5, -3.12345, 255, 0.5}),
                                                 Command(1, {})};
    EXPECT_EQ(ModelWrite(commands),
              "100\r\n3\r\n"
              "0 4.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000\r\n"
              "3 1.0000 2.5000 -3.1235 255.0000 0.5000 0.0000 0.0000 0.0000 0.0000 0.0000\r\n"
              "1 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000\r\n");
}

// Reading back keeps four decimals: 0.123456 becomes 0.1235 and −7.77777 becomes −7.7778. Writing
// what was read gives the same text, so values stay stable once written.
TEST(ModelFile, RoundTripKeepsFourDecimals)
{
    const std::vector<RModelCommand> commands = {Command(11, {0.123456, -7.77777, 1e6, 3, 4, 5, 1, 2, 1, 24}),
                                                 Command(99, {-0.00001})};
    std::vector<RModelCommand> read;
    ASSERT_TRUE(ModelRead(ModelWrite(commands), read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].kind, 11);
    EXPECT_EQ(read[1].kind, 99) << "unknown kinds are kept; drawing skips them";
    for (size_t c = 0; c < 2; ++c)
        for (int i = 0; i < 10; ++i)
            EXPECT_DOUBLE_EQ(read[c].values[i], std::round(commands[c].values[i] * 10000) / 10000)
                << "command " << c << " value " << i;
    // A second round trip gives the same text.
    EXPECT_EQ(ModelWrite(read), ModelWrite(commands));
}

// The count column shows that commands read before an error are kept. Example: a huge count reads
// its one line, then fails on the missing second. A count that does not fit 32 bits fails before
// any command, while a negative count succeeds with none.
TEST(ModelFile, BadInput)
{
    const std::string line = "2 1 2 3 0 0 0 0 0 0 0\r\n";
    struct Case {
        const char* what;
        std::string text;
        bool ok;
        size_t commands;  // read before the end or the error
    };
    const Case cases[] = {
        {"empty file", "", false, 0},
        {"another version", "101\r\n1\r\n" + line, false, 0},
        {"version with trailing text", "100abc\r\n1\r\n" + line, false, 0},
        {"no count", "100\r\n", false, 0},
        {"truncated command", "100\r\n2\r\n" + line + "2 1 2 3 0", false, 1},
        {"fewer lines than counted", "100\r\n3\r\n" + line + line, false, 2},
        {"huge count", "100\r\n2000000000\r\n" + line, false, 1},
        {"count beyond 32 bits", "100\r\n99999999999\r\n" + line, false, 0},
        {"not a number", "100\r\n1\r\n2 1 2 nan 0 0 0 0 0 0 0\r\n", false, 0},
        {"infinity", "100\r\n1\r\n2 1 2 inf 0 0 0 0 0 0 0\r\n", false, 0},
        {"too large for a double", "100\r\n1\r\n2 1 2 1e999 0 0 0 0 0 0 0\r\n", false, 0},
        {"text for a kind", "100\r\n1\r\nblock 1 2 3 0 0 0 0 0 0 0\r\n", false, 0},
        {"real for a kind", "100\r\n1\r\n2.5 1 2 3 0 0 0 0 0 0 0\r\n", false, 0},
        {"negative count", "100\r\n-4\r\n" + line, true, 0},
        {"rest of a line ignored", "100 model\r\n1 command\r\n2 1 2 3 0 0 0 0 0 0 0 extra\r\n", true, 1},
        {"values across lines, LF only", "100\n1\n2 1 2\n3 0 0 0 0 0 0 0\n", true, 1},
        {"unknown command", "100\r\n1\r\n77 1 2 3 0 0 0 0 0 0 0\r\n", true, 1},
    };
    for (const Case& c : cases) {
        // A dummy command shows ModelRead empties the vector first, since failing cases expect 0
        // or only the commands actually parsed.
        std::vector<RModelCommand> read = {Command(5, {})};
        EXPECT_EQ(ModelRead(c.text, read), c.ok) << c.what;
        EXPECT_EQ(read.size(), c.commands) << c.what;
    }
}

// Slots are numbered from 0, and a destroyed slot is the one the next create takes.
TEST(ModelTable, SlotsAreReusedAndBadIndexesIgnored)
{
    ModelDestroyAll();
    const int32_t a = ModelCreate(), b = ModelCreate();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    ModelAdd(a, Command(2, {1, 2, 3}));
    ModelDestroy(a);
    EXPECT_FALSE(ModelExists(a));
    EXPECT_EQ(ModelCreate(), a) << "the first empty slot is taken";
    EXPECT_TRUE(ModelCommands(a)->empty()) << "a new model starts empty";
    // −1 is below the table, 2 is one past its last slot, and 1000 is far beyond. Changes to these
    // are ignored, load and save return false, and no command list is given.
    for (int32_t bad : {-1, 2, 1000}) {
        ModelAdd(bad, Command(2, {}));
        ModelClear(bad);
        ModelDestroy(bad);
        EXPECT_FALSE(ModelLoad(bad, "nowhere.d3d"));
        EXPECT_FALSE(ModelSave(bad, "nowhere.d3d"));
        EXPECT_EQ(ModelCommands(bad), nullptr);
    }
    ModelDestroyAll();
}

TEST(ModelTable, LoadAndSaveFiles)
{
    ModelDestroyAll();
    const int32_t m = ModelCreate();
    ModelAdd(m, Command(10, {0, 0, 0, 1.5, 2.25, 3.125, 1, 1}));
    // 3.125 has at most four decimals, so it survives the round trip exactly.
    const std::string path = testing::TempDir() + "model_test.d3d";
    ASSERT_TRUE(ModelSave(m, path));
    const int32_t n = ModelCreate();
    ModelAdd(n, Command(1, {}));
    ASSERT_TRUE(ModelLoad(n, path));
    ASSERT_EQ(ModelCommands(n)->size(), 1u) << "loading replaces the commands";
    EXPECT_EQ((*ModelCommands(n))[0].values[5], 3.125);
    EXPECT_FALSE(ModelLoad(n, path + ".missing"));
    // The load clears the model before failing to open the file, so its one command is gone.
    EXPECT_TRUE(ModelCommands(n)->empty()) << "a failed load leaves the model empty";
    EXPECT_FALSE(ModelSave(m, testing::TempDir() + "no/such/folder/model.d3d"));
    ModelDestroyAll();
}

// The step count is clamped: 2 builds the same as 3, and 1000 the same as 128. A cylinder of 8
// steps is one strip of 18 = 2 × (8 + 1) vertices; closed, its first primitive is a top of 10.
// Ellipsoids are expected to have (steps + 1) / 2 rings in integer division, each first ring 2 ×
// (steps + 1) vertices.
TEST(Solids, StepsAndShapes)
{
    auto build = [](ESolid kind, int32_t steps, bool closed = false, double x2 = 10, double y2 = 10) {
        RSolid s;
        s.kind = kind;
        s.x2 = x2, s.y2 = y2, s.z2 = 10;
        s.steps = steps;
        s.closed = closed;
        std::vector<RPrimitive> out;
        BuildSolid(s, 0xFFFFFFFF, out);
        return out;
    };
    // Compares only kinds, vertex counts and x and y, which is enough to tell the step counts
    // apart.
    auto same = [](const std::vector<RPrimitive>& a, const std::vector<RPrimitive>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i].kind != b[i].kind || a[i].vertices.size() != b[i].vertices.size()) return false;
            for (size_t j = 0; j < a[i].vertices.size(); ++j)
                if (a[i].vertices[j].x != b[i].vertices[j].x || a[i].vertices[j].y != b[i].vertices[j].y)
                    return false;
        }
        return true;
    };
    EXPECT_TRUE(same(build(ESolid::Cylinder, 2), build(ESolid::Cylinder, 3)));
    EXPECT_TRUE(same(build(ESolid::Cylinder, 1000), build(ESolid::Cylinder, 128)));
    EXPECT_FALSE(same(build(ESolid::Cylinder, 4), build(ESolid::Cylinder, 3)));

    struct Case {
        const char* what;
        std::vector<RPrimitive> primitives;
        size_t count;
        size_t first_vertices;
    };
    const Case cases[] = {
        {"block: six fans of four", build(ESolid::Block, 0), 6, 4},
        {"open cylinder: one strip", build(ESolid::Cylinder, 8), 1, 18},
        {"closed cylinder: top, side, bottom", build(ESolid::Cylinder, 8, true), 3, 10},
        {"open cone", build(ESolid::Cone, 8), 1, 18},
        {"closed cone: side and bottom", build(ESolid::Cone, 8, true), 2, 18},
        {"ellipsoid of 3 steps: 2 rings", build(ESolid::Ellipsoid, 3), 2, 8},
        {"ellipsoid of 4 steps: 2 rings", build(ESolid::Ellipsoid, 4), 2, 10},
        {"ellipsoid of 5 steps: 3 rings", build(ESolid::Ellipsoid, 5), 3, 12},
        {"wall", build(ESolid::Wall, 0), 1, 4},
        {"wall of no length", build(ESolid::Wall, 0, false, 0, 0), 0, 0},
        {"floor", build(ESolid::Floor, 0), 1, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.primitives.size(), c.count) << c.what;
        if (!c.primitives.empty()) {
            EXPECT_EQ(c.primitives[0].vertices.size(), c.first_vertices) << c.what;
        }
    }
}

TEST(Primitives, CountsAndVertexLimit)
{
    const int32_t kinds[] = {0, 1, 2, 3, 4, 5, 6, 7};
    const int32_t want[] = {0, 7, 3, 6, 2, 5, 5, 0};
    // For 7 vertices: kinds 0 and 7 give none, 1 gives 7, 2 gives 3, 3 gives 6, 4 gives 2, and 5
    // and 6 give 5.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(PrimitiveCount(kinds[i], 7), want[i]) << "kind " << kinds[i];
    EXPECT_LE(PrimitiveCount(5, 1), 0) << "too few vertices draw nothing";

    CPrimitiveBuilder builder;
    builder.Begin(1, -1);
    // Vertices past kPrimitiveMaxVertices are dropped.
    for (int i = 0; i < kPrimitiveMaxVertices + 5; ++i) builder.Add(RVertexN{});
    EXPECT_EQ(builder.Current().vertices.size(), size_t(kPrimitiveMaxVertices));
    // Begin starts an empty primitive and records the texture it is given.
    builder.Begin(4, 3);
    EXPECT_TRUE(builder.Current().vertices.empty());
    EXPECT_EQ(builder.Texture(), 3);
}

TEST(ModelFile, EveryTruncationFailsCleanly)
{
    const std::vector<RModelCommand> commands = {
        Command(0, {5}), Command(9, {1, 2, 3, 0, 0, -1, 0.5, 0.25, 255, 1}), Command(1, {})};
    const std::string text = ModelWrite(commands);
    // A cut inside the last value's digits still reads a number, so only cuts
    // before the last command's final blank must fail.
    const size_t last_value = text.rfind(' ');
    // Each prefix of the written text is read into a fresh vector, and no read may yield more
    // commands than were written.
    for (size_t cut = 0; cut < text.size(); ++cut) {
        std::vector<RModelCommand> read;
        const bool ok = ModelRead(text.substr(0, cut), read);
        if (cut <= last_value) {
            EXPECT_FALSE(ok) << "cut at " << cut;
        }
        EXPECT_LE(read.size(), commands.size()) << "cut at " << cut;
    }
}
