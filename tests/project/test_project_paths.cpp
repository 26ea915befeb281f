/*
 * Checks how path resources move between binary game data and the text project. PathRecord builds
 * a path record field by field with CStream. GameWithPaths puts records into a game that also has
 * one room, so it can be written out. PathTable cuts one [[path]] table out of the generated
 * game.toml. The cases expect some records as TOML points and others kept as a byte record, every
 * record to read back byte for byte, hand-written tables to take defaults, and bad values to be
 * reported as game.toml:line:column.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/Support_Stream.h"
#include "project/Project_Path.h"
#include "project/Project_Read.h"
#include "project/Project_Room.h"
#include "project/Project_Write.h"

namespace {

// The field order is the record layout the tests compare against: four integer header fields, a
// point count, then x, y and speed as reals for each point. The tail is appended raw after the
// points, so a case can build a record with trailing bytes.
std::vector<uint8_t> PathRecord(int32_t version, int32_t kind, int32_t closed, int32_t precision,
                                const std::vector<RPathTextPoint>& points, const std::string& tail = "")
{
    CStream s;
    s.WriteInteger(version);
    s.WriteInteger(kind);
    s.WriteInteger(closed);
    s.WriteInteger(precision);
    s.WriteInteger(int32_t(points.size()));
    for (const RPathTextPoint& p : points) {
        s.WriteReal(p.x);
        s.WriteReal(p.y);
        s.WriteReal(p.speed);
    }
    // An empty tail adds nothing, so by default the record ends right after its last point.
    s.WriteBytes(tail.data(), tail.size());
    return s.Bytes();
}

// Each record goes in an existing slot named by its index (pth_0, pth_1, ...). One empty room,
// first in the room order, is added beside the paths.
CGameData GameWithPaths(const std::vector<std::vector<uint8_t>>& records)
{
    CGameData g;
    for (size_t i = 0; i < records.size(); ++i)
        g.paths.slots.push_back(RResourceSlot{true, "pth_" + std::to_string(i), records[i]});
    g.rooms.slots.push_back(RResourceSlot{true, "rm", EncodeRoomRecord(RRoomRecord{})});
    g.room_order = {0};
    return g;
}

// The lines of game.toml from `[[path]]` number `n` up to the next table.
std::string PathTable(const std::string& toml, size_t n)
{
    size_t at = 0;
    // Each pass finds the next [[path]] at or after at and steps one character past it. After n+1
    // passes, at is one past the start of table n; with table 0's header at offset 10, at ends as
    // 11.
    for (size_t k = 0; k <= n; ++k) at = toml.find("[[path]]", at) + 1;
    // A newline followed by '[' starts the next table header; end is npos when this is the last
    // table.
    const size_t end = toml.find("\n[", at);
    // Starting at at - 1 takes the header's first character. The length stops just before the
    // newline that precedes the next header, so the table keeps its own final newline but not the
    // blank separator line.
    return toml.substr(at - 1, end == std::string::npos ? std::string::npos : end - at + 1);
}

const double kInf = std::numeric_limits<double>::infinity();

}  // namespace

// Each case must read back to the identical record and rewrite to identical files. as_text says
// only whether the table shows the path as fields or refers to a `record = ` file.
TEST(ProjectPaths, RecordsComeBackByteForByte)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> record;
        bool as_text;
    };
    // The cases expected as bytes each hold something the text form is not given: kind 2, closed
    // stored as 5, a NaN, trailing bytes, version 531, or a truncated record. A precision of -7
    // still goes to text.
    const Case cases[] = {
        {"plain", PathRecord(530, 0, 1, 4, {{0, 0, 100}, {64, 32, 100}}), true},
        {"smooth, open, precision 8, no points", PathRecord(530, 1, 0, 8, {}), true},
        {"numbers that need every digit",
         PathRecord(530, 0, 1, 4,
                    {{0.1, -0.0, 33.333333333333336},
                     {1e300, -2.5e-310, 123456789012345678.0},
                     {9007199254740993.0, -9007199254740992.0, 0},
                     {kInf, -kInf, 1e-5}}),
         true},
        {"precision the editor never writes", PathRecord(530, 1, 1, -7, {{1, 2, 3}}), true},
        {"kind 2", PathRecord(530, 2, 1, 4, {{1, 2, 3}}), false},
        {"closed stored as 5", PathRecord(530, 0, 5, 4, {{1, 2, 3}}), false},
        {"not a number", PathRecord(530, 0, 1, 4, {{std::nan(""), 2, 3}}), false},
        {"bytes after the points", PathRecord(530, 0, 1, 4, {{1, 2, 3}}, "xy"), false},
        {"another version", PathRecord(531, 0, 1, 4, {{1, 2, 3}}), false},
        {"cut short", std::vector<uint8_t>{0x12, 0x02, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        const CGameData game = GameWithPaths({c.record});
        const RProjectFiles files = BuildProjectFiles(game);
        const std::string table = PathTable(files.at("game.toml"), 0);
        // A table without `record = ` is the text form, so the comparison is true exactly when the
        // case expects text.
        EXPECT_EQ(table.find("record = ") == std::string::npos, c.as_text) << c.what << "\n" << table;
        CGameData back;
        std::string error;
        ASSERT_TRUE(ReadProject(CMemorySource(files), back, error)) << c.what << ": " << error;
        ASSERT_EQ(back.paths.slots.size(), 1u) << c.what;
        EXPECT_EQ(back.paths.slots[0].record, c.record) << c.what << "\n" << table;
        // And the text comes back the same from the game it makes.
        EXPECT_EQ(BuildProjectFiles(back), files) << c.what;
    }
}

// Kind 1 with closed 0 shows as smooth = true and closed = false. Speed is written only where it
// differs from 100, so the first point has none.
TEST(ProjectPaths, PointsAreWrittenAsAnAuthorWouldWriteThem)
{
    const RProjectFiles files =
        BuildProjectFiles(GameWithPaths({PathRecord(530, 1, 0, 3, {{0, 0, 100}, {64.5, -32, 50}})}));
    EXPECT_EQ(PathTable(files.at("game.toml"), 0),
              "[[path]]\n"
              "name = \"pth_0\"\n"
              "smooth = true\n"
              "closed = false\n"
              "precision = 3\n"
              "points = [\n"
              "    { x = 0, y = 0 },\n"
              "    { x = 64.5, y = -32, speed = 50 },\n"
              "]\n");
    // A path written as text has no record file beside it.
    EXPECT_EQ(files.count("paths/pth_0.bin"), 0u);
}

// Path a gives only its name, and one point of b has no speed. The records therefore show kind 0,
// closed 1, precision 4 and speed 100 as the filled-in values. Keys inside a point may come in any
// order.
TEST(ProjectPaths, HandWrittenPathsUseTheDefaults)
{
    RProjectFiles files;
    files["game.toml"] =
        "[[path]]\nname = \"a\"\n"
        "[[path]]\nname = \"b\"\npoints = [{ x = 1.5, y = 2 }, { y = -3, x = 4, speed = 25.0 }]\n"
        "[[room]]\nname = \"rm\"\n";
    CGameData game;
    std::string error;
    ASSERT_TRUE(ReadProject(CMemorySource(files), game, error)) << error;
    ASSERT_EQ(game.paths.slots.size(), 2u);
    EXPECT_EQ(game.paths.slots[0].record, PathRecord(530, 0, 1, 4, {}));
    EXPECT_EQ(game.paths.slots[1].record, PathRecord(530, 0, 1, 4, {{1.5, 2, 100}, {4, -3, 25}}));
}

// The column is 1-based and points at the bad value or element. For `smooth = 1` the 1 is column
// 10. In `[{ x = 1, y = 2 }, { x = 1 }]` the second '{' is column 29. `kind` is not a path key,
// because smoothness is written as `smooth`.
TEST(ProjectPaths, BadValuesNameTheirPlace)
{
    struct Case {
        const char* toml;
        const char* error;
    };
    const Case cases[] = {
        {"[[path]]\nname = \"p\"\nsmooth = 1\n", "game.toml:3:10: `smooth` must be true or false"},
        {"[[path]]\nname = \"p\"\nprecision = 2.5\n",
         "game.toml:3:13: `precision` must be a whole number (the editor uses 0 to 8)"},
        {"[[path]]\nname = \"p\"\npoints = { x = 1 }\n",
         "game.toml:3:10: `points` must be a list of { x = ..., y = ..., speed = ... }"},
        {"[[path]]\nname = \"p\"\npoints = [{ x = 1, y = 2 }, { x = 1 }]\n",
         "game.toml:3:29: each of `points` is { x = NUMBER, y = NUMBER } with an optional `speed` (100)"},
        {"[[path]]\nname = \"p\"\npoints = [{ x = 1, y = 2, z = 3 }]\n",
         "game.toml:3:11: each of `points` is { x = NUMBER, y = NUMBER } with an optional `speed` (100)"},
        {"[[path]]\nname = \"p\"\npoints = [[1, 2]]\n",
         "game.toml:3:11: each of `points` is { x = NUMBER, y = NUMBER } with an optional `speed` (100)"},
        {"[[path]]\nname = \"p\"\nkind = 1\n", "game.toml:3:8: unknown key `kind` in path \"p\""},
    };
    for (const Case& c : cases) {
        RProjectFiles files;
        files["game.toml"] = c.toml;
        CGameData game;
        std::string error;
        EXPECT_FALSE(ReadProject(CMemorySource(files), game, error)) << c.toml;
        EXPECT_EQ(error, c.error) << c.toml;
    }
}
