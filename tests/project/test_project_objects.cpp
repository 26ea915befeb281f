/*
 * Tests object and time line records: encoding and decoding them, and carrying them through the
 * text project form built by BuildProjectFiles and read back by ReadProject. GameWith wraps a
 * sample object and a time line into a minimal game, and the tests compare decoded records, chosen
 * lines of the written game.toml, the set of file names, and the game data after a full round
 * trip. Byte strings the decoder rejects must still pass through a project unchanged. Further
 * cases check the messages for hand-written mistakes and that event numbers may be written as
 * names and are written back as those names.
 */
#include <gtest/gtest.h>

#include "project/Project_Object.h"
#include "project/Project_Read.h"
#include "project/Project_Write.h"

namespace {

// A question that calls a function with arguments, applied to object 0, then a code
// action: the two shapes of action that games hold most.
RObjectRecord SampleObject()
{
    // parent = 0 and applies_to = 0 point at slot 0 of the game that GameWith builds, obj_base, so
    // the written project can show them by name.
    RObjectRecord o;
    o.sprite = 3;
    o.solid = true;
    o.depth = -5;
    o.parent = 0;
    RActionRecord question;
    question.kind = 0;
    question.execution = 1;
    question.function = "action_if_variable";
    question.question = true;
    question.negate = true;
    question.argument_count = 3;
    // Eight argument slots are always filled, though argument_count says only the first three are
    // used.
    question.argument_kinds = {0, 0, 2, 0, 0, 0, 0, 0};
    question.arguments = {"x", "10", "'a'", "", "", "", "", ""};
    question.applies_to = 0;
    RActionRecord code;
    // A default action with text in its first argument is treated here as a code action; the CR LF
    // line break and the non-ASCII byte test that its text is kept byte for byte.
    code.arguments[0] = "x += 1;\r\ny = \"caf\xe9\";";
    // Type 3, number 1 is written before type 4 and then type 3, number 0, so the decoder's
    // grouping by type can be seen.
    o.events.push_back({3, 1, {question, code}});
    o.events.push_back({4, 0, {}});  // a collision with object 0, without actions
    o.events.push_back({3, 0, {code}});
    return o;
}

CGameData GameWith(const RObjectRecord& object, const RTimeLineRecord& line)
{
    CGameData game;
    // Slot 0 is an empty object for references to name, slot 1 holds the object under test, and
    // slot 2 is a slot with nothing in it, which must also survive the round trip.
    game.objects.slots.push_back({true, "obj_base", EncodeObjectRecord(RObjectRecord{})});
    game.objects.slots.push_back({true, "obj_ball", EncodeObjectRecord(object)});
    game.objects.slots.push_back({false, "", {}});
    game.time_lines.slots.push_back({true, "tl_main", EncodeTimeLineRecord(line)});
    game.rooms.slots.push_back({true, "rm", {}});
    // One room in the order is enough for ReadProject to accept the project.
    game.room_order = {0};
    return game;
}

TEST(ProjectObjects, RecordsDecodeToWhatWasEncoded)
{
    const RObjectRecord o = SampleObject();
    RObjectRecord back;
    ASSERT_TRUE(DecodeObjectRecord(EncodeObjectRecord(o), back));
    EXPECT_EQ(back.sprite, 3);
    EXPECT_EQ(back.parent, 0);
    // Events come back grouped by type, in the order written within a type.
    ASSERT_EQ(back.events.size(), 3u);
    // Both type 3 events come first and keep their written order, number 1 then 0; the collision
    // event of type 4 follows.
    EXPECT_EQ(back.events[0].number, 1);
    EXPECT_EQ(back.events[1].number, 0);
    EXPECT_EQ(back.events[2].type, 4);
    EXPECT_EQ(back.events[0].actions[0], o.events[0].actions[0]);

    RTimeLineRecord line;
    // Steps 7 then 2: decoding keeps the stored order instead of sorting.
    line.moments = {{7, {RActionRecord{}}}, {2, {}}};  // kept as stored, out of order
    RTimeLineRecord line_back;
    ASSERT_TRUE(DecodeTimeLineRecord(EncodeTimeLineRecord(line), line_back));
    ASSERT_EQ(line_back.moments.size(), 2u);
    EXPECT_EQ(line_back.moments[0].step, 7);
}

TEST(ProjectObjects, RecordsThatWouldChangeStayBytes)
{
    const std::vector<uint8_t> good = EncodeObjectRecord(SampleObject());
    struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"solid stored as 2",
         [&] {
             auto b = good;
             // The decoder takes a value other than 0 or 1 as not a flag.
             b[8] = 2;  // version, sprite, then the solid flag
             return b;
         }()},
        {"a byte after the end",
         [&] {
             auto b = good;
             b.push_back(0);
             return b;
         }()},
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 3)},
        {"another object version",
         [&] {
             auto b = good;
             b[0] = 0x2F;
             return b;
         }()},
    };
    for (const auto& c : cases) {
        RObjectRecord o;
        // Each damaged byte string must be rejected rather than decoded into a record that would
        // encode differently.
        EXPECT_FALSE(DecodeObjectRecord(c.bytes, o)) << c.what;
    }
    // Through a project such a record goes back unchanged.
    CGameData game = GameWith(SampleObject(), {});
    // Puts the rejected "solid stored as 2" bytes in place of obj_ball's record; the round trip
    // must reproduce them exactly.
    game.objects.slots[1].record = cases[0].bytes;
    const RProjectFiles files = BuildProjectFiles(game);
    CGameData again;
    std::string error;
    ASSERT_TRUE(ReadProject(CMemorySource(files), again, error)) << error;
    EXPECT_EQ(again.objects, game.objects);
}

TEST(ProjectObjects, TextProjectKeepsObjectsAndTimeLinesByteForByte)
{
    RTimeLineRecord line;
    RActionRecord code;
    code.arguments[0] = "show_debug_message('moment')";
    line.moments = {{0, {code}}, {5, {code, code}}};
    const CGameData game = GameWith(SampleObject(), line);
    const RProjectFiles files = BuildProjectFiles(game);
    // Code actions are code files; references read by name.
    EXPECT_EQ(files.count("objects/obj_ball/step_1_1.osc"), 1u);
    EXPECT_EQ(files.count("time_lines/tl_main/step_5_1.osc"), 1u);
    const std::string& toml = files.at("game.toml");
    EXPECT_NE(toml.find("parent = \"obj_base\""), std::string::npos) << toml;
    EXPECT_NE(toml.find("applies_to = \"obj_base\""), std::string::npos) << toml;
    // A collision event's number is another object's index, so it too is written as that object's
    // name.
    EXPECT_NE(toml.find("type = \"collision\"\nnumber = \"obj_base\""), std::string::npos) << toml;

    CGameData again;
    std::string error;
    ASSERT_TRUE(ReadProject(CMemorySource(files), again, error)) << error;
    EXPECT_EQ(again.objects, game.objects);
    EXPECT_EQ(again.time_lines, game.time_lines);
    // Writing the read-back game gives the same files, so the text form is stable after one round
    // trip.
    EXPECT_EQ(BuildProjectFiles(again), files);
}

// A library action as the tool stores it: its library and id, the function it calls,
// a string and an expression argument, relative ticked, applied to other.
TEST(ProjectObjects, LibraryActionIsWrittenAsReadableTextAndComesBack)
{
    RActionRecord move;
    move.library_id = 1;
    move.action_id = 101;
    move.kind = 0;
    move.execution = 1;
    move.function = "action_move";
    move.may_be_relative = true;
    move.relative = true;
    move.applies_to = -2;
    move.argument_count = 2;
    move.argument_kinds = {1, 0, 0, 0, 0, 0, 0, 0};
    move.arguments = {"000010000", "speed + 1", "", "", "", "", "", ""};
    RObjectRecord o;
    o.events.push_back({0, 0, {move}});
    const CGameData game = GameWith(o, {});
    const RProjectFiles files = BuildProjectFiles(game);
    const std::string& toml = files.at("game.toml");
    // Only the part from the action table onward is searched, so matching lines from other tables
    // do not count.
    const std::string action = toml.substr(toml.find("[[object.event.action]]"));
    for (const char* line : {"action_id = 101", "kind = 0", "execution = 1", "function = \"action_move\"",
                             "applies_to = -2", "may_be_relative = true", "relative = true",
                             "argument_count = 2", "\"000010000\"", "\"speed + 1\""})
        EXPECT_NE(action.find(line), std::string::npos) << line << " missing from\n" << action;
    // No code file: the action is text in game.toml alone.
    for (const auto& [name, contents] : files) EXPECT_EQ(name.find(".osc"), std::string::npos) << name;

    CGameData again;
    std::string error;
    ASSERT_TRUE(ReadProject(CMemorySource(files), again, error)) << error;
    EXPECT_EQ(again.objects, game.objects);
    RObjectRecord back;
    ASSERT_TRUE(DecodeObjectRecord(again.objects.slots[1].record, back));
    ASSERT_EQ(back.events.size(), 1u);
    // Decoding the read-back record gives every field of the original action, not only the same
    // bytes.
    EXPECT_EQ(back.events[0].actions[0], move);
}

TEST(ProjectObjects, HandWrittenMistakesAreNamed)
{
    struct {
        const char* toml;
        const char* message;
    } cases[] = {
        {"[[object]]\nname = \"o\"\n[[object.event]]\ntype = \"stepp\"\n", "unknown event type \"stepp\""},
        {"[[object]]\nname = \"o\"\n[[object.event]]\nnumber = 1\n", "an event needs its `type`"},
        {"[[object]]\nname = \"o\"\nparent = \"obj_none\"\n",
         "names the object \"obj_none\", which does not exist"},
        {"[[object]]\nname = \"o\"\n[[object.event]]\ntype = 0\n[[object.event.action]]\nkind = 0\ncolour = "
         "1\n",
         "unknown key `colour`"},
    };
    for (const auto& c : cases) {
        // A room is appended to every case so that only the object mistake can cause the failure.
        RProjectFiles files = {{"game.toml", std::string(c.toml) + "[[room]]\nname = \"rm\"\n"}};
        CGameData game;
        std::string error;
        EXPECT_FALSE(ReadProject(CMemorySource(files), game, error)) << c.toml;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// Event numbers may be written as names; unpack writes the names back, and both
// spellings give the same record.
TEST(ProjectObjects, EventNumbersMayBeNames)
{
    struct {
        const char* type;
        const char* name;
        int32_t number;
    } cases[] = {
        {"keyboard", "left", 37},   {"keypress", "space", 32},
        {"keyrelease", "a", 65},    {"keyboard", "7", 55},
        {"keyboard", "f12", 123},   {"keypress", "enter", 13},
        {"mouse", "left_press", 4}, {"mouse", "mouse_wheel_down", 61},
        {"other", "user15", 25},    {"other", "end_of_path", 8},
        {"step", "begin", 1},       {"step", "end", 2},
    };
    // ASSERT inside the loop ends the whole test at the first case that fails to read or decode.
    for (const auto& c : cases) {
        const std::string event = std::string("[[object.event]]\ntype = \"") + c.type + "\"\nnumber = ";
        RProjectFiles named = {{"game.toml", "[[object]]\nname = \"o\"\n" + event + "\"" + c.name +
                                                 "\"\n[[room]]\nname = \"rm\"\n"}};
        CGameData game;
        std::string error;
        ASSERT_TRUE(ReadProject(CMemorySource(named), game, error)) << error;
        RObjectRecord object;
        // The project has only object "o", so its record is in slot 0.
        ASSERT_TRUE(DecodeObjectRecord(game.objects.slots[0].record, object));
        ASSERT_EQ(object.events.size(), 1u);
        EXPECT_EQ(object.events[0].number, c.number) << c.type << " " << c.name;

        // Writing the game back must use the same name the case was written with, for example
        // "left" rather than 37 for a keyboard event.
        const std::string written = BuildProjectFiles(game).at("game.toml");
        const char* expected_name = std::string(c.name) == "return" ? "enter" : c.name;
        EXPECT_NE(written.find(std::string("number = \"") + expected_name + "\""), std::string::npos)
            << c.name << " in\n"
            << written;
    }
}

}  // namespace
