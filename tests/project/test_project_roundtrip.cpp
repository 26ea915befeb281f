/*
 * Round-trips whole games through the text project. BuildProjectFiles turns a CGameData into a map
 * from file paths to contents. ReadProject turns such a map, or a folder, back into a game, and
 * SaveProjectFiles writes the map to disk. RichGame, ExpectSameGame and the slot builders come
 * from project_fixtures.h. The tests expect both directions to lose nothing, file names to stay
 * distinct, defaults to fill hand-written tables, id counters to move past placed ids, and a used
 * folder to be replaced only when forced.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "project/Project_Read.h"
#include "project/Project_Room.h"
#include "project/Project_Write.h"
#include "project_fixtures.h"
#include "runner/Game_File.h"

namespace fs = std::filesystem;

namespace {

// The game is returned even when reading fails; the failure is recorded through EXPECT, and the
// caller still compares what was read.
CGameData ReadBack(const RProjectFiles& files)
{
    CGameData back;
    std::string error;
    EXPECT_TRUE(ReadProject(CMemorySource(files), back, error)) << error;
    return back;
}

// The process id in the name keeps separate runs apart. remove_all clears whatever an earlier run
// left, so the folder does not exist on return.
fs::path FreshFolder(const std::string& name)
{
    const fs::path dir =
        fs::temp_directory_path() / ("orvana_project_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    return dir;
}

std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Binary mode keeps line endings as stored; a file that cannot be opened gives an empty
    // string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(RoundTrip, GameToTextAndBackKeepsEverything)
{
    const CGameData game = RichGame();
    ExpectSameGame(game, ReadBack(BuildProjectFiles(game)));
}

// The files must be byte-identical, so the writer gives one fixed text for a given game.
TEST(RoundTrip, TextToGameAndBackGivesTheSameFiles)
{
    const RProjectFiles files = BuildProjectFiles(RichGame());
    EXPECT_EQ(BuildProjectFiles(ReadBack(files)), files);
}

TEST(RoundTrip, OddNamesGetFilesOfTheirOwnAndRecordsKeptAsBytes)
{
    const RProjectFiles files = BuildProjectFiles(RichGame());
    const std::string& toml = files.at("game.toml");
    // Plain names use the default file; the rest name theirs, and no two records share one.
    EXPECT_TRUE(files.count("scripts/scr_init.osc"));
    EXPECT_NE(toml.find("file = \"scripts/scr_init~2.osc\""), std::string::npos);
    EXPECT_NE(toml.find("file = \"scripts/scr_init~4.osc\""), std::string::npos);
    EXPECT_NE(toml.find("record = \"sounds/Res_A~2.bin\""), std::string::npos);
    EXPECT_NE(toml.find("record = \"scripts/scr_raw.bin\""), std::string::npos);
    EXPECT_NE(toml.find("record = \"triggers/record~3.bin\""), std::string::npos);
    EXPECT_NE(toml.find("contents = \"included/data_level~1.dat\""), std::string::npos);
    EXPECT_NE(toml.find("record = \"rooms/rm_title.bin\""), std::string::npos);
    EXPECT_NE(toml.find("record = \"rooms/rm_seven.bin\""), std::string::npos);
    // Instance creation code gets its own file under the room's folder and keeps its CRLF ending;
    // room creation code gets a .osc named after the room.
    EXPECT_EQ(files.at("rooms/rm_full/instance_1.osc"), "speed = 4;\r\n");
    EXPECT_EQ(files.at("rooms/rm_full.osc"), "room_code = 1;");
    // A readable room names its resources where a name finds them.
    EXPECT_NE(toml.find("[[room.background]]\nvisible = true\nx = 5\ny = 6\nhtiled = false\nhspeed = 1\n"
                        "vspeed = -1\nstretch = true\nbackground = \"res_a\"\n"),
              std::string::npos);
    EXPECT_NE(toml.find("[[room.view]]\nvisible = true\nobject = \"Res_A\"\n"), std::string::npos);
    // This instance's object is written as the number 3, not as a name.
    EXPECT_NE(toml.find("[[room.instance]]\nx = -5\ny = 7\nobject = 3\nid = 100002\n"), std::string::npos);
    // Code and names are UTF-8 in the files.
    EXPECT_EQ(files.at("scripts/scr_init.osc"), "x = 1;\r\ny = 'caf\u00E9';");
    EXPECT_NE(toml.find("name = \"odd trigger/\u00E9\""), std::string::npos);
    // The room order keeps indexes where a name would find another room.
    EXPECT_NE(toml.find("room_order = [\"rm two\", \"rm_title\", 9, \"rm_title\", \"rm nine\"]"),
              std::string::npos);
}

// A minimal game must give exactly this game.toml and only two files, game.toml plus the script's
// code. Empty [settings] and [information] tables are still written, and the room appears as a
// caption field rather than a .bin record.
TEST(RoundTrip, SmallGameIsWrittenAsAnAuthorWouldWriteIt)
{
    CGameData game;
    game.game_id = 7;
    game.constants = {{"SPEED", "4"}};
    game.scripts.slots = {ScriptSlot("scr_hello", "show_message('hi')")};
    RRoomRecord room;
    room.caption = "Main";
    game.rooms.slots = {RResourceSlot{true, "rm_main", EncodeRoomRecord(room)}};
    game.room_order = {0};
    const RProjectFiles files = BuildProjectFiles(game);
    EXPECT_EQ(files.at("game.toml"),
              "# Orvana text project; docs/project-format.md describes it.\n"
              "format = 1\n"
              "\n[game]\nid = 7\n"
              "\n[settings]\n"
              "\n[information]\n"
              "\n[[constant]]\nname = \"SPEED\"\nvalue = \"4\"\n"
              "\n[[script]]\nname = \"scr_hello\"\n"
              "\n[[room]]\nname = \"rm_main\"\ncaption = \"Main\"\n");
    EXPECT_EQ(files.size(), 2u);
    ExpectSameGame(game, ReadBack(files));
}

// The tables give only what differs from the defaults. scr_a and tr read their code from
// scripts/scr_a.osc and triggers/tr.osc, notes.txt is read from included/, and settings left out,
// such as show_cursor, take default values.
TEST(RoundTrip, HandWrittenProjectUsesTheDefaults)
{
    const RProjectFiles files = {
        {"game.toml",
         "# a game written by hand\n"
         "[settings]\nwindow_colour = 0x00FF00\nscaling = 0\n"
         "[[script]]\nname = \"scr_a\"\n"
         "[[script]]\nexists = false\n"
         "[[script]]\nname = \"scr_b\"\nfile = \"code/b.osc\"\n"
         "[[trigger]]\nname = \"tr\"\n"
         "[[room]]\nname = \"first\"\nrecord = \"rooms/first.bin\"\n"
         "[[room]]\nname = \"second\"\nwidth = 320\n"
         "[[room.instance]]\nobject = 1\n"
         "[[room.instance]]\nid = 100007\n"
         "[[room.instance]]\nx = 8\n"
         "[[room.tile]]\nwidth = 16\n"
         "[[included_file]]\nname = \"notes.txt\"\n"},
        {"scripts/scr_a.osc", "a = 1"},
        {"code/b.osc", "b = 'd\u00E9j\u00E0'"},
        {"triggers/tr.osc", "return true"},
        {"rooms/first.bin", "r1"},
        {"included/notes.txt", "some notes"},
    };
    const CGameData game = ReadBack(files);
    EXPECT_EQ(game.settings.window_colour, 0x00FF00);
    EXPECT_EQ(game.settings.scaling, 0);
    EXPECT_TRUE(game.settings.show_cursor);
    ASSERT_EQ(game.scripts.slots.size(), 3u);
    EXPECT_FALSE(game.scripts.slots[1].exists);
    // The file holds UTF-8, while the script record holds é and à as the single bytes 0xE9 and
    // 0xE0.
    EXPECT_EQ(game.scripts.slots[2].record, EncodeScriptRecord("b = 'd\xE9j\xE0'"));
    ASSERT_EQ(game.triggers.size(), 1u);
    // The trigger field not given in the table becomes 1, and the constant name stays empty.
    EXPECT_EQ(game.triggers[0].record, EncodeTriggerRecord({"tr", "return true", 1, ""}));
    // With no room_order in the table, rooms go in the order they were written.
    EXPECT_EQ(game.room_order, (std::vector<int32_t>{0, 1}));
    // A room with `record =` keeps that file's bytes as its record.
    EXPECT_EQ(game.rooms.slots[0].record, TestBytes("r1"));
    // Instances and tiles without an id are numbered after every id in use.
    RRoomRecord second;
    ASSERT_TRUE(DecodeRoomRecord(game.rooms.slots[1].record, second));
    EXPECT_EQ(second.width, 320);
    // Eight backgrounds even though the table names none.
    EXPECT_EQ(second.backgrounds.size(), 8u);
    ASSERT_EQ(second.instances.size(), 3u);
    // The only placed id is 100007, so the other two instances get 100008 and 100009 in table
    // order. The tile, with no tile id in use, gets 10000001.
    EXPECT_EQ(second.instances[0].id, 100008);
    EXPECT_EQ(second.instances[0].object, 1);
    EXPECT_EQ(second.instances[1].id, 100007);
    EXPECT_EQ(second.instances[2].id, 100009);
    EXPECT_EQ(game.last_instance_id, 100009);
    ASSERT_EQ(second.tiles.size(), 1u);
    EXPECT_EQ(second.tiles[0].id, 10000001);
    EXPECT_EQ(game.last_tile_id, 10000001);
    ASSERT_EQ(game.included_files.size(), 1u);
    const RIncludedFile& notes = game.included_files[0];
    EXPECT_TRUE(notes.has_data && notes.stored);
    // size is the byte length of "some notes".
    EXPECT_EQ(notes.size, 10);
    EXPECT_EQ(notes.export_mode, 2);
}

// Instances and tiles placed with their own ids move the counters past them, so an
// instance or tile the game makes later gets an id that is not in use.
TEST(RoundTrip, PlacedIdsMoveTheCountersPastThem)
{
    struct RCase {
        const char* rooms;
        int32_t last_instance_id, last_tile_id;
    };
    // The tile counter is 10000000 when no tile is placed.
    const RCase cases[] = {
        {"[[room]]\nname = \"a\"\n[[room.instance]]\nid = 100001\n[[room.tile]]\nid = 10000005\n", 100001,
         10000005},
        // The highest id of all rooms counts, whichever room holds it.
        {"[[room]]\nname = \"a\"\n[[room.instance]]\nid = 100040\n"
         "[[room]]\nname = \"b\"\n[[room.instance]]\nid = 100003\n",
         100040, 10000000},
        // A counter written in the project that is already past every id stays.
        {"[game]\nlast_instance_id = 100500\n[[room]]\nname = \"a\"\n[[room.instance]]\nid = 100001\n",
         100500, 10000000},
    };
    for (const RCase& c : cases) {
        // Tags each failure with the case's TOML.
        SCOPED_TRACE(c.rooms);
        const CGameData game = ReadBack({{"game.toml", c.rooms}});
        EXPECT_EQ(game.last_instance_id, c.last_instance_id);
        EXPECT_EQ(game.last_tile_id, c.last_tile_id);
    }
}

// Saving into a folder that already holds the project fails without force. With force, the
// project's folders go and the author's other files stay.
TEST(RoundTrip, FolderOnDiskRefusesToOverwriteUnlessForced)
{
    const fs::path dir = FreshFolder("disk");
    const CGameData game = RichGame();
    const RProjectFiles files = BuildProjectFiles(game);
    std::string error;
    ASSERT_TRUE(SaveProjectFiles(files, dir.string(), false, error)) << error;
    CGameData back;
    ASSERT_TRUE(ReadProject(CFolderSource(dir.string()), back, error)) << error;
    ExpectSameGame(game, back);

    EXPECT_FALSE(SaveProjectFiles(files, dir.string(), false, error));
    EXPECT_EQ(error, dir.string() + ": folder is not empty (use --force to replace the project in it)");

    // --force replaces the project's own files and leaves the author's others alone.
    std::ofstream(dir / "README.md") << "mine";
    std::ofstream(dir / "scripts" / "stale.osc") << "old";
    CGameData smaller;
    smaller.rooms.slots = {Slot("rm", "r")};
    smaller.room_order = {0};
    ASSERT_TRUE(SaveProjectFiles(BuildProjectFiles(smaller), dir.string(), true, error)) << error;
    EXPECT_EQ(Slurp(dir / "README.md"), "mine");
    // scripts/ is gone even though it held stale.osc, which the project never wrote.
    EXPECT_FALSE(fs::exists(dir / "scripts"));
    ASSERT_TRUE(ReadProject(CFolderSource(dir.string()), back, error)) << error;
    ExpectSameGame(smaller, back);
    // Removes the folder so the next run starts clean.
    fs::remove_all(dir);
}

}  // namespace

// An extension package's file contents are written as separate files under extensions/<name>/
// instead of a contents reference, and read back to the same encoded contents.
TEST(RoundTrip, PackageFilesAreWrittenAsFilesAndPackedBack)
{
    CGameData game = RichGame();
    RExtensionPackage package;
    package.name = "Tools";
    package.folder = "tools";
    package.files.resize(3);
    package.files[0].file_name = "code.gml";
    package.files[0].kind = 2;
    package.files[1].kind = 3;  // an action library has no contents
    package.files[2].file_name = "..\\data.bin";
    package.files[2].kind = 4;
    const std::vector<std::vector<uint8_t>> contents = {
        TestBytes("#define f\r\nreturn 1"), {}, TestBytes("\x01\x02")};
    // Fills package.contents from the three files using seed 77; game.toml must then show the
    // seed, and the read-back contents must equal these.
    EncodePackageContents(package, contents, 77);
    game.extension_packages = {package};

    const RProjectFiles files = BuildProjectFiles(game);
    const std::string& toml = files.at("game.toml");
    EXPECT_NE(toml.find("seed = 77\n"), std::string::npos);
    EXPECT_EQ(toml.find("contents = \"extensions/"), std::string::npos);
    EXPECT_EQ(files.at("extensions/Tools/code.gml"), "#define f\r\nreturn 1");
    // A name that is not a plain file name gets a file name of its own.
    EXPECT_EQ(std::count_if(files.begin(), files.end(),
                            [](const auto& f) { return f.first.rfind("extensions/Tools/", 0) == 0; }),
              2);

    const CGameData back = ReadBack(files);
    ASSERT_EQ(back.extension_packages.size(), 1u);
    EXPECT_EQ(back.extension_packages[0].contents, package.contents);
    std::vector<std::vector<uint8_t>> decoded;
    // Decoding the read-back contents must give each file's original bytes, the empty entry
    // included.
    ASSERT_TRUE(DecodePackageContents(back.extension_packages[0], decoded));
    EXPECT_EQ(decoded, contents);
}
