/*
 * Tests how a split-XML project folder becomes game data. ImportSplitProject turns the folder into
 * an RImportResult holding converted files, warnings and a summary. ReadProject then reads that
 * result, through CImportedSource or CMemorySource, into CGameData, and the Decode* functions
 * unpack single resource records so their fields can be compared. The TEST(Import, ...) cases use
 * a prepared example folder. The SplitProject fixture builds a small project per test so each case
 * can add files or break one. The last tests cover the game-file round trip, checking code with
 * places mapped back to split files, and finding a root one folder down.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/Support_Stream.h"
#include "project/Import_Context.h"
#include "project/Import_Project.h"
#include "project/Project_Check.h"
#include "project/Project_Object.h"
#include "project/Project_Room.h"
#include "project/Project_Sprite.h"
#include "runner/Game_File.h"

namespace fs = std::filesystem;

namespace {

// The prepared example project that the TEST(Import, ...) cases read; the numbers they assert come
// from its files.
const fs::path kExample = fs::path(ORVANA_TEST_DATA) / "split_example";

// Binary mode keeps CR LF bytes, so comparisons with imported file contents are byte for byte.
std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A failed import is recorded with EXPECT, not ASSERT, so the test goes on with whatever the
// result holds; later ASSERTs on decoded records stop it if that matters.
RImportResult Import(const fs::path& dir)
{
    RImportResult result;
    std::string error;
    EXPECT_TRUE(ImportSplitProject(dir.string(), result, error)) << error;
    return result;
}

// As with Import, a read failure is recorded but the data filled so far is still returned.
CGameData Read(const RImportResult& result)
{
    CGameData data;
    std::string error;
    EXPECT_TRUE(ReadProject(CImportedSource(result), data, error)) << error;
    return data;
}

// A small split-XML project written file by file into a fresh folder: a settings file
// with no elements at all, one room, and whatever the test adds.
class SplitProject : public ::testing::Test {
  protected:
    // The folder name joins the process id and the test name, so tests and concurrent runs do not
    // share a folder. remove_all clears anything left by an earlier run. The settings file has no
    // elements so that defaults can be checked, and one room is always listed and written.
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("orvana-import-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        Write("Global Game Settings.xml", "<settings/>");
        List("Rooms", {"rmOne"});
        Write("Rooms/rmOne.xml", "<room><instances/></room>");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Parent folders are created first so nested paths such as Objects/objA.events/... can be
    // written. Binary mode keeps CR LF as given.
    void Write(const std::string& path, const std::string& text)
    {
        fs::create_directories((dir / path).parent_path());
        std::ofstream(dir / path, std::ios::binary) << text;
    }
    // Writes the folder's _resources.list.xml with one RESOURCE entry per name, in the given
    // order. Tests pass names out of id order to show that ids, not list order, decide slots.
    void List(const std::string& folder, std::initializer_list<const char*> names)
    {
        std::string xml = "<resources>\n";
        for (const char* n : names)
            xml += std::string("  <resource name=\"") + n + "\" type=\"RESOURCE\"/>\n";
        Write(folder + "/_resources.list.xml", xml + "</resources>\n");
    }
    // Used by tests that expect refusal: it fails the test if the import succeeds and returns the
    // error text to search.
    std::string ImportError()
    {
        RImportResult result;
        std::string error;
        EXPECT_FALSE(ImportSplitProject(dir.string(), result, error));
        return error;
    }

    fs::path dir;
};

// The code is pasted into the XML as it is, without escaping, so callers pass code without
// characters that XML treats as markup.
std::string CodeAction(const std::string& code)
{
    return "<action id=\"603\" library=\"1\"><kind>CODE</kind><actionType>CODE</actionType>"
           "<arguments><argument kind=\"STRING\">" +
           code + "</argument></arguments></action>";
}

}  // namespace

// What the example must give, as its description lists it.
TEST(Import, ExampleGivesTheRecordsItDescribes)
{
    const RImportResult result = Import(kExample);
    const CGameData data = Read(result);

    ASSERT_EQ(data.objects.slots.size(), 3u);
    // Slots follow object ids, so objBlockBase comes first whatever the list order.
    EXPECT_EQ(data.objects.slots[0].name, "objBlockBase");  // by id, not list order
    EXPECT_EQ(data.objects.slots[1].name, "objLantern");
    EXPECT_EQ(data.objects.slots[2].name, "objCrate");
    ASSERT_EQ(data.sprites.slots.size(), 2u);
    EXPECT_EQ(data.sprites.slots[0].name, "sprLantern");

    // Frame K is "image K.png", sorted by number: 10 and 11 come last.
    for (int k : {0, 2, 10, 11})
        EXPECT_EQ(result.files.at("sprites/sprLantern/" + std::to_string(k) + ".png"),
                  Slurp(kExample / "Sprites/sprLantern.images" / ("image " + std::to_string(k) + ".png")));
    // The record holds all 12 frames, while only frames 0, 2, 10 and 11 are compared as files
    // above.
    RSpriteText lantern;
    ASSERT_TRUE(DecodeSpriteRecord(data.sprites.slots[0].record, lantern));
    EXPECT_EQ(lantern.frames.size(), 12u);

    ASSERT_EQ(data.rooms.slots.size(), 1u);
    RRoomRecord room;
    ASSERT_TRUE(DecodeRoomRecord(data.rooms.slots[0].record, room));
    EXPECT_EQ(room.colour, 0x2B5F3A);  // RRGGBB in the file
    EXPECT_EQ(room.caption, "Lantern yard");
    ASSERT_EQ(room.instances.size(), 6u);
    // The six instances get ids 100001 to 100006 in order, and last_instance_id below equals the
    // highest of them.
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(room.instances[i].id, 100001 + int32_t(i));
    ASSERT_EQ(room.tiles.size(), 4u);
    EXPECT_EQ(room.tiles[3].id, 10000004);
    EXPECT_EQ(data.last_instance_id, 100006);
    EXPECT_TRUE(room.views_enabled);
    // 1 is objLantern's slot index, as the object slots above show.
    EXPECT_EQ(room.views[0].object, 1);  // follows objLantern
    EXPECT_EQ(room.views[0].wview, 240);
    EXPECT_EQ(room.backgrounds[0].background, 0);
    EXPECT_EQ(room.backgrounds[0].hspeed, 1);
    EXPECT_EQ(room.creation_code, "score = 0;\r\nlives = 3;\r\n");  // code keeps CR LF line ends

    EXPECT_EQ(data.settings.window_colour, 0x302010);
    EXPECT_EQ(data.settings.scaling, 200);
    EXPECT_FALSE(data.settings.key_f5_f6);
    EXPECT_EQ(data.game_id, 271828182);
    EXPECT_EQ(data.guid[0], 0x5e);
    EXPECT_EQ(data.game_information.background_colour, 0xFFF0E8);
    ASSERT_EQ(data.constants.size(), 4u);
    // The value keeps its quotes, so the constant stays a string expression.
    EXPECT_EQ(data.constants[3].value, "\"Lantern & <crate>\"");
    EXPECT_EQ(result.files.at("information.rtf"), Slurp(kExample / "Game Information.txt"));

    // The sound is its record: kind, file type and name, the data as it is, effects, volume, pan.
    ASSERT_EQ(data.sounds.slots.size(), 1u);
    // Each Read advances the stream, so the calls must follow the record's layout. The name string
    // is read only to move past it. The boolean says data follows, its length must equal the .wav
    // file's size, and exactly that many bytes follow.
    CStream sound(data.sounds.slots[0].record);
    EXPECT_EQ(sound.ReadInteger(), 800);
    EXPECT_EQ(sound.ReadInteger(), 0);
    EXPECT_EQ(sound.ReadString(), ".wav");
    sound.ReadString();
    ASSERT_TRUE(sound.ReadBoolean());
    const std::string wav = Slurp(kExample / "Sounds/sndChime.wav");
    ASSERT_EQ(sound.ReadInteger(), int32_t(wav.size()));
    std::string bytes(wav.size(), '\0');
    sound.ReadBytes(bytes.data(), bytes.size());
    EXPECT_EQ(bytes, wav);
    EXPECT_EQ(sound.ReadInteger(), 2);  // echo

    // gtest streams the message only when the check fails, so warnings[0] is read only when a
    // warning exists.
    EXPECT_TRUE(result.warnings.empty()) << result.warnings[0];
    EXPECT_EQ(result.summary[0], "sprites: 2 imported");
}

TEST(Import, ExampleEventsAndActionsKeepEveryField)
{
    // Slot 2 is objCrate, per the order checked in the previous test.
    const CGameData data = Read(Import(kExample));
    RObjectRecord crate;
    ASSERT_TRUE(DecodeObjectRecord(data.objects.slots[2].record, crate));
    EXPECT_EQ(crate.parent, 0);
    ASSERT_EQ(crate.events.size(), 2u);
    EXPECT_EQ(crate.events[0].type, 1);  // destroy before collision
    const REventRecord& hit = crate.events[1];
    EXPECT_EQ(hit.type, 4);
    EXPECT_EQ(hit.number, 1);  // with objLantern, by its id
    ASSERT_EQ(hit.actions.size(), 4u);
    const RActionRecord& sound = hit.actions[0];
    EXPECT_EQ(sound.kind, 0);
    EXPECT_EQ(sound.execution, 1);
    EXPECT_EQ(sound.function, "action_sound");
    EXPECT_EQ(sound.action_id, 211);
    EXPECT_EQ(sound.argument_count, 2);
    // There are always eight argument kinds, and the unused ones are zero; argument_count says how
    // many are in use.
    EXPECT_EQ(sound.argument_kinds, (std::vector<int32_t>{6, 3, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(sound.arguments[0], "sndChime");
    EXPECT_TRUE(hit.actions[1].question);
    EXPECT_EQ(hit.actions[2].applies_to, -2);
    EXPECT_EQ(hit.actions[2].argument_count, 0);
    // The code argument keeps its CR LF line ends.
    EXPECT_EQ(hit.actions[3].arguments[0], "hp -= 1;\r\nif (hp <= 0) instance_destroy();\r\n");

    RTimeLineRecord line;
    ASSERT_TRUE(DecodeTimeLineRecord(data.time_lines.slots[0].record, line));
    ASSERT_EQ(line.moments.size(), 2u);
    EXPECT_EQ(line.moments[0].step, 0);
    EXPECT_EQ(line.moments[1].step, 30);
    // 10 is the OBJECT argument kind, as the spelling table below has it.
    EXPECT_EQ(line.moments[0].actions[0].argument_kinds[0], 10);
}

// Import, pack, unpack: the game read back and the project unpacked from it hold the same data.
TEST(Import, RoundTripThroughTheGameFileKeepsEverything)
{
    // The game is written to a file, loaded back and removed before the data is compared.
    // BuildProjectFiles then turns the loaded data into in-memory project files, which are read
    // again. Both checks use CGameData's equality over all of its data.
    const CGameData imported = Read(Import(kExample));
    const fs::path game = fs::temp_directory_path() / ("orvana-import-rt-" + std::to_string(::getpid()));
    std::string error;
    ASSERT_TRUE(WriteGameFile(imported, ORVANA_BINARY, game.string(), error)) << error;
    CGameData loaded;
    std::vector<std::string> errors;
    ASSERT_TRUE(LoadGameFile(game.string(), EGameImage::Own, loaded, errors));
    fs::remove(game);
    EXPECT_TRUE(loaded == imported);
    const RProjectFiles unpacked = BuildProjectFiles(loaded);
    CGameData again;
    ASSERT_TRUE(ReadProject(CMemorySource(unpacked), again, error)) << error;
    EXPECT_TRUE(again == imported);
}

// Each spelling goes through four parsers, and -1 means that parser does not accept it. Only
// upper-case names are accepted, so "create" fails everywhere. Numbers are taken only where they
// are in range: "5" is both an action kind and an argument kind, "15" is only an argument kind,
// and "-1" and "" are accepted by none.
TEST(Import, SpellingsOfCategoriesAndActionFields)
{
    const struct {
        const char* text;
        int32_t category, kind, execution, argument;
    } cases[] = {
        {"CREATE", 0, -1, -1, -1},     {"DESTROY", 1, -1, -1, -1},     {"ALARM", 2, -1, -1, -1},
        {"STEP", 3, -1, -1, -1},       {"COLLISION", 4, -1, -1, -1},   {"KEYBOARD", 5, -1, -1, -1},
        {"MOUSE", 6, -1, -1, -1},      {"OTHER", 7, -1, -1, -1},       {"DRAW", 8, -1, -1, -1},
        {"KEYPRESS", 9, -1, -1, -1},   {"KEYRELEASE", 10, -1, -1, -1}, {"TRIGGER", 11, -1, -1, -1},
        {"NORMAL", -1, 0, -1, -1},     {"CODE", -1, 7, 2, -1},         {"FUNCTION", -1, -1, 1, -1},
        {"EXPRESSION", -1, -1, -1, 0}, {"STRING", -1, -1, -1, 1},      {"BOOLEAN", -1, -1, -1, 3},
        {"MENU", -1, -1, -1, 4},       {"SOUND", -1, -1, -1, 6},       {"OBJECT", -1, -1, -1, 10},
        {"5", -1, 5, -1, 5},           {"15", -1, -1, -1, 15},         {"create", -1, -1, -1, -1},
        {"-1", -1, -1, -1, -1},        {"", -1, -1, -1, -1},
    };
    for (const auto& c : cases) {
        // Names the spelling in any failure, since one case runs four checks.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EventTypeOfCategory(c.text), c.category);
        EXPECT_EQ(ActionKindOf(c.text), c.kind);
        EXPECT_EQ(ExecutionOf(c.text), c.execution);
        EXPECT_EQ(ArgumentKindOf(c.text), c.argument);
    }
}

// The attributes decide an event, not its file name; events go in type and number order.
TEST_F(SplitProject, EventFilesAreKeyedByTheirAttributes)
{
    // The list order is objB, objA, but the ids give objA slot 0 and objB slot 1.
    List("Objects", {"objB", "objA"});
    Write("Objects/objA.xml", "<object id=\"0\"/>");
    Write("Objects/objB.xml", "<object id=\"1\"/>");
    // The file names disagree with the attributes on purpose: "Whatever" is key release 37 and
    // "User Event 0" is OTHER 10. The collision with="objB" resolves to objB's id, 1.
    const struct {
        const char* file;
        const char* attributes;
        int32_t type, number;
    } events[] = {
        {"Whatever", "category=\"KEYRELEASE\" id=\"37\"", 10, 37},
        {"Create", "category=\"CREATE\" id=\"0\"", 0, 0},
        {"Collision with objB", "category=\"COLLISION\" with=\"objB\"", 4, 1},
        {"Collision by id", "category=\"COLLISION\" id=\"0\"", 4, 0},
        {"Begin Step", "category=\"STEP\" id=\"1\"", 3, 1},
        {"User Event 0", "category=\"OTHER\" id=\"10\"", 7, 10},
        {"Left Pressed", "category=\"MOUSE\" id=\"4\"", 6, 4},
    };
    // Each event gets one code action so it is a complete event.
    for (const auto& e : events)
        Write(std::string("Objects/objA.events/") + e.file + ".xml", std::string("<event ") + e.attributes +
                                                                         "><actions>" + CodeAction("x = 1;") +
                                                                         "</actions></event>");
    // A .gml file beside the event XML must add no event; the count of seven below shows it is not
    // read as one.
    Write("Objects/objA.events/Create.gml", "ignored copy");
    RObjectRecord object;
    ASSERT_TRUE(DecodeObjectRecord(Read(Import(dir)).objects.slots[0].record, object));
    // The expected order is by type, then number, which is not the order the files were written
    // in.
    std::vector<std::pair<int32_t, int32_t>> got,
        want = {{0, 0}, {3, 1}, {4, 0}, {4, 1}, {6, 4}, {7, 10}, {10, 37}};
    for (const REventRecord& e : object.events) got.emplace_back(e.type, e.number);
    EXPECT_EQ(got, want);
}

TEST_F(SplitProject, MissingElementsTakeDefaultsAndUnknownOnesAreKept)
{
    List("Objects", {"objA"});
    Write("Objects/objA.xml", "<object id=\"0\">\n  <depth>7</depth>\n  <glow>bright</glow>\n</object>");
    const RImportResult result = Import(dir);
    const CGameData data = Read(result);
    RObjectRecord object;
    ASSERT_TRUE(DecodeObjectRecord(data.objects.slots[0].record, object));
    EXPECT_EQ(object.depth, 7);
    // visible and sprite -1 are what an object with no such elements gets.
    EXPECT_TRUE(object.visible);
    EXPECT_EQ(object.sprite, -1);
    EXPECT_TRUE(data.settings.show_cursor);  // the settings file has no elements at all
    EXPECT_EQ(data.settings.scaling, 100);

    bool named = false;
    for (const std::string& w : result.warnings)
        named = named || w.find("Objects/objA.xml:3: unknown element <glow>") != std::string::npos;
    EXPECT_TRUE(named);
    // The whole file is kept under kept/ with the unknown element in it.
    ASSERT_TRUE(result.files.count("kept/Objects/objA.xml"));
    EXPECT_NE(result.files.at("kept/Objects/objA.xml").find("<glow>bright</glow>"), std::string::npos);
    EXPECT_EQ(result.summary.back(), "kept, not mapped: 1 element (in kept/)");
}

TEST_F(SplitProject, ProblemsNameTheFileAndLine)
{
    const struct {
        const char* path;
        const char* text;
        const char* expected;
    } cases[] = {
        {"Rooms/rmOne.xml", "<room>\n<caption>x</captio>\n</room>", "Rooms/rmOne.xml:2: not well-formed XML"},
        {"Rooms/rmOne.xml", "<room>\n<speed>fast</speed>\n</room>",
         "Rooms/rmOne.xml:2: <speed> must be a whole number"},
        {"Rooms/rmOne.xml",
         "<room><instances>\n<instance><object>objNone</object></instance></instances></room>",
         "Rooms/rmOne.xml:2: \"objNone\" names no object"},
        {"Rooms/_resources.list.xml", "<resources><resource name=\"../x\" type=\"RESOURCE\"/></resources>",
         "cannot be a resource name"},
        {"Rooms/_resources.list.xml", "<resources><resource name=\"g\" type=\"GROUP\"/></resources>",
         "resource type \"GROUP\" is not known"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // TEST_F runs SetUp once, so it is called again here to rebuild a fresh project for each
        // case, and each case overwrites one file. On failure the message calls ImportError a
        // second time, and that call adds its own expectation.
        SetUp();
        Write(c.path, c.text);
        EXPECT_NE(ImportError().find(c.expected), std::string::npos) << ImportError();
    }
}

// Both files declare STEP with id 0, although their names differ.
TEST_F(SplitProject, TwoFilesForOneEventAreRefused)
{
    List("Objects", {"objA"});
    Write("Objects/objA.xml", "<object id=\"0\"/>");
    Write("Objects/objA.events/Step.xml", "<event category=\"STEP\" id=\"0\"><actions/></event>");
    Write("Objects/objA.events/Step again.xml", "<event category=\"STEP\" id=\"0\"><actions/></event>");
    EXPECT_NE(ImportError().find("the same event as"), std::string::npos);
}

// Every broken piece of code at once, each named by the split layout's file.
TEST_F(SplitProject, CheckNamesTheSplitFiles)
{
    List("Objects", {"objA"});
    List("Scripts", {"scrBad"});
    Write("Scripts/scrBad.gml", "x = 1;\r\ny = = 2;\r\n");
    Write("Objects/objA.xml", "<object id=\"0\"/>");
    Write("Objects/objA.events/Step.xml",
          "<event category=\"STEP\" id=\"0\">\n<actions>\n" + CodeAction("if then") + "\n</actions></event>");
    RImportResult result = Import(dir);
    CGameData data;
    RCodePlaces places;
    std::string error;
    // ReadProject fills places for the imported files, and MapCodePlaces turns them back into the
    // split files under dir, so the problems name those files and lines.
    ASSERT_TRUE(ReadProject(CMemorySource(result.files), data, error, {}, &places)) << error;
    MapCodePlaces(result, places);
    const std::vector<RCheckProblem> problems = CheckGame(data, "game", places);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].file, (dir / "Scripts/scrBad.gml").string());
    EXPECT_EQ(problems[0].line, 2u);
    EXPECT_EQ(problems[1].file, (dir / "Objects/objA.events/Step.xml").string());
    EXPECT_EQ(problems[1].line, 3u);
}

TEST_F(SplitProject, RootMayBeOneFolderDown)
{
    // top is a sibling folder named after dir with "-repo" added. The project is moved into
    // top/game, and a README outside the layout must not stop it being found.
    const fs::path top = dir.string() + "-repo";
    fs::remove_all(top);
    fs::create_directories(top);
    fs::rename(dir, top / "game");
    std::ofstream(top / "README") << "not part of the layout";
    EXPECT_EQ(FindSplitRoot(top.string()), (top / "game").string());
    EXPECT_EQ(Read(Import(top)).rooms.slots.size(), 1u);
    fs::create_directories(top / "other");
    std::ofstream(top / "other/Global Game Settings.xml") << "<settings/>";
    EXPECT_EQ(FindSplitRoot(top.string()), "");  // two candidates: neither is taken
    // TearDown removes dir, which is gone after the rename, so top is removed here.
    fs::remove_all(top);
}
