/*
 * Feeds malformed projects to ReadProject and checks each one fails with a single-line message
 * that names the file, and where possible the line and column, of the fault. Most cases start from
 * a small valid in-memory project and replace game.toml, or add, change or remove one file. An
 * expected message ending in "..." is matched only up to those dots. Two tests use real folders
 * through CFolderSource: one shows symbolic links are followed only while they stay inside the
 * project folder, and one shows messages give the folder's own path.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "project/Project_Read.h"

namespace {

// A valid project; each case changes one file of it.
RProjectFiles BaseProject(const std::string& toml)
{
    // The smallest valid project used here: game.toml plus the code file of its one script, scr_a.
    return {
        {"game.toml", toml},
        {"scripts/scr_a.osc", "a = 1"},
    };
}

const char* const kBase =
    "[game]\n"            // 1
    "id = 5\n"            // 2
    "[settings]\n"        // 3
    "scaling = 0\n"       // 4
    "[[script]]\n"        // 5
    "name = \"scr_a\"\n"  // 6
    "[[room]]\n"          // 7
    "name = \"rm\"\n";    // 8

// Guards the other cases: without this check, each failure below could come from a broken base
// rather than the one change it makes.
TEST(Errors, BaseProjectReads)
{
    CGameData game;
    std::string error;
    EXPECT_TRUE(ReadProject(CMemorySource(BaseProject(kBase)), game, error)) << error;
}

TEST(Errors, EachBadInputGivesOneLineNamingThePlace)
{
    struct RCase {
        const char* what;
        // Empty means the base game.toml; a case that wants a different one gives the whole text.
        std::string toml;         // game.toml ("" keeps the base)
        std::string file, bytes;  // one more or changed file (bytes "-" removes it)
        // Columns count from 1 at the first character of the value or key at fault. For example,
        // in `scaling = "big"` the key takes 7 columns, then space, '=' and space, so the quote is
        // column 11, giving "game.toml:2:11". Likewise `record = "` puts its quote at column 10.
        std::string expected;     // the whole message, or its start when it ends in "..."
    } cases[] = {
        {"no game.toml", "", "game.toml", "-", "game.toml: missing (every project has one)"},
        {"TOML syntax", "[game\nid = 1\n", "", "",
         "game.toml:1:6: the table name is not closed (write [name] or [[name]] on a line of its own)"},
        {"unterminated string, placed at its quote", "[game]\nname = \"Catch\nid = 5\n", "", "",
         "game.toml:2:8: unterminated string: it has no closing quote on its line ..."},
        {"an escaped quote does not close a string", "[game]\nname = \"say \\\"hi\n", "", "",
         "game.toml:2:8: unterminated string: ..."},
        {"unterminated text of several lines", "[game]\nid = 5\ninfo = \"\"\"first\nsecond\n", "", "",
         "game.toml:3:8: unterminated string: the text that begins here with three quotes never ends ..."},
        {"missing value", "[game]\nid =\n", "", "",
         "game.toml:2:5: this value is missing or not understood ..."},
        {"key given twice", "[game]\nid = 5\nid = 6\n", "", "",
         "game.toml:3:6: 'id' is given twice (a key holds one value in its table)"},
        {"missing code file", "", "scripts/scr_a.osc", "-",
         "scripts/scr_a.osc: missing (named at game.toml:5:1)"},
        {"missing record file", std::string(kBase) + "record = \"rooms/other.bin\"\n", "", "",
         "rooms/other.bin: missing (named at game.toml:9:10)"},
        {"missing resource file", std::string(kBase) + "[[sprite]]\nname = \"spr\"\n", "", "",
         "sprites/spr.png: missing (named at game.toml:9:1)"},
        {"sound without its file", std::string(kBase) + "[[sound]]\nname = \"snd\"\n", "", "",
         "game.toml:9:1: a sound needs `file = \"sounds/...\"`, its audio file (or `has_data = false`)"},
        {"unknown object", std::string(kBase) + "[[room.instance]]\nobject = \"obj_none\"\n", "", "",
         "game.toml:10:10: `object` names the object \"obj_none\", which does not exist"},
        {"reference of the wrong type", std::string(kBase) + "[[room.tile]]\nbackground = true\n", "", "",
         "game.toml:10:14: `background` must be background names or indexes, not true or false"},
        {"misspelt room key", std::string(kBase) + "[[room.view]]\nxveiw = 3\n", "", "",
         "game.toml:10:9: unknown key `xveiw` in room \"rm\" view 0 (did you mean `xview`?)"},
        {"duplicate name", std::string(kBase) + "[[script]]\nname = \"scr_a\"\nfile = \"scripts/b.osc\"\n",
         "scripts/b.osc", "b = 2",
         "game.toml:9:1: duplicate name \"scr_a\" (first at line 5); write `duplicate = true` if that is "
         "meant"},
        {"wrong type", "[settings]\nscaling = \"big\"\n[[room]]\nname = \"rm\"\n", "", "",
         "game.toml:2:11: `scaling` must be a whole number, not a string"},
        {"bool given as number", "[settings]\nvsync = 1\n", "", "",
         "game.toml:2:9: `vsync` must be true or false, not a whole number"},
        {"misspelt key", "[settings]\nstart_fulscreen = true\n", "", "",
         "game.toml:2:19: unknown key `start_fulscreen` in [settings] (did you mean `start_fullscreen`?)"},
        {"unknown table", "[setings]\nvsync = true\n", "", "",
         "game.toml:1:1: unknown key `setings` in game.toml (did you mean `settings`?)"},
        {"out of range", "[game]\nid = 3000000000\n", "", "",
         "game.toml:2:6: `id` must lie between -2147483648 and 2147483647"},
        {"path leaves the project", "[[script]]\nname = \"s\"\nfile = \"../s.osc\"\n", "", "",
         "game.toml:3:8: `file` = \"../s.osc\" must be a relative path inside the project folder, written "
         "with /"},
        {"absolute path", "[game]\nd3dx_library = \"/etc/passwd\"\n", "", "",
         "game.toml:2:16: `d3dx_library` = \"/etc/passwd\" must be a relative path inside the project "
         "folder, "
         "written with /"},
        {"name that is no file name", "[[script]]\nname = \"a b\"\n", "", "",
         "game.toml:1:1: the name \"a b\" is not a plain file name, so script \"a b\" needs `file = "
         "\"scripts/...\"`"},
        {"two records, one file",
         "[[script]]\nname = \"x\"\nfile = \"scripts/scr_a.osc\"\n[[script]]\nname = \"y\"\nfile = "
         "\"scripts/scr_a.osc\"\n",
         "", "", "game.toml:6:8: file \"scripts/scr_a.osc\" is already used by the record at line 3"},
        {"code not UTF-8", "", "scripts/scr_a.osc", "a = 1\nb = '\xFF'",
         "scripts/scr_a.osc:2:6: not UTF-8, or a character that game texts cannot store (they are "
         "Windows-1252)"},
        {"text outside Windows-1252", "[information]\ncaption = \"\xE4\xB8\xAD\"\n", "", "",
         "game.toml:2:11: `caption` holds a character that game texts cannot store (they are Windows-1252)"},
        {"no room", "[[script]]\nname = \"scr_a\"\n", "", "",
         "game.toml: the game has no room; add a [[room]] (a game starts in the first room of `room_order`)"},
        {"unknown room", "[game]\nroom_order = [\"rm\", \"nowhere\"]\n[[room]]\nname = \"rm\"\n", "", "",
         "game.toml:2:21: `room_order` names the room \"nowhere\", which does not exist"},
        {"empty room order", "[game]\nroom_order = []\n[[room]]\nname = \"rm\"\n", "", "",
         "game.toml:2:14: `room_order` must name at least one room"},
        {"no id left", "[[room]]\nname = \"rm\"\n[[room.instance]]\nid = 2147483647\n[[room.instance]]\n", "",
         "", "game.toml: no ids are left for the instances or tiles written without one"},
        {"bad guid", "[game]\nguid = \"12\"\n", "", "",
         "game.toml:2:8: `guid` must be a string of 32 hex digits"},
        {"newer format", "format = 2\n", "", "",
         "game.toml:1:10: format 2 is not known to this program (it reads format 1)"},
        {"empty slot with fields", "[[script]]\nexists = false\nname = \"x\"\n", "", "",
         "game.toml:1:1: `exists = false` marks an empty slot, which has no other keys"},
        {"bar image without the bar",
         "[settings]\nshow_progress_bar = false\nprogress_back_image = \"settings/b.bmp\"\n",
         "settings/b.bmp", "BM",
         "game.toml:3:23: `progress_back_image` is stored only when show_progress_bar is true; remove it or "
         "turn "
         "the bar on"},
        {"picture of another kind", "[settings]\nload_image = \"settings/l.gif\"\n", "settings/l.gif",
         "GIF89a", "game.toml:2:14: `load_image` must name a .png or .bmp file"},
        {"array written as value", "script = \"scr_a\"\n", "", "",
         "game.toml:1:10: `script` must be written as [[script]] tables"},
        {"contents of an unstored file",
         "[[included_file]]\nname = \"a\"\nstored = false\ncontents = \"a.txt\"\n", "a.txt", "x",
         "game.toml:4:12: `contents` is stored only when has_data and stored are both true"},
        {"misspelt key name",
         std::string(kBase) +
             "[[object]]\nname = \"obj\"\n[[object.event]]\ntype = \"keyboard\"\nnumber = \"lfet\"\n",
         "", "",
         "game.toml:13:10: unknown key name \"lfet\" (did you mean `left`?) (docs/project-format.md lists "
         "the names)"},
        {"other event name of a mouse event",
         std::string(kBase) +
             "[[object]]\nname = \"obj\"\n[[object.event]]\ntype = \"mouse\"\nnumber = \"game_end\"\n",
         "", "", "game.toml:13:10: unknown event name \"game_end\" (docs/project-format.md lists the names)"},
        {"name for an alarm",
         std::string(kBase) +
             "[[object]]\nname = \"obj\"\n[[object.event]]\ntype = \"alarm\"\nnumber = \"one\"\n",
         "", "", "game.toml:13:10: the numbers of alarm events have no names; write the number"},
        {"too many argument types",
         "[[package]]\n[[package.file]]\n[[package.file.function]]\nargument_types = "
         "[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]\n",
         "", "", "game.toml:4:18: `argument_types` must be an array of at most 17 whole numbers"},
    };
    // Builds each case's file set. A case with no file leaves the base files as they are, and "-"
    // removes the named file, as with game.toml in the first case.
    for (const RCase& c : cases) {
        RProjectFiles files = BaseProject(c.toml.empty() ? kBase : c.toml);
        if (c.bytes == "-")
            files.erase(c.file);
        else if (!c.file.empty())
            files[c.file] = c.bytes;
        CGameData game;
        std::string error;
        EXPECT_FALSE(ReadProject(CMemorySource(files), game, error)) << c.what;
        // Every message must fit on one line, whatever the fault.
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": " << error;
        const std::string& want = c.expected;
        // With a "..." ending, only the text before the dots is compared, keeping the space before
        // them. For example, "game.toml:2:5: this value is missing or not understood ..." needs
        // the error to begin with everything up to "understood ".
        if (want.size() > 3 && want.compare(want.size() - 3, 3, "...") == 0)
            EXPECT_EQ(error.substr(0, want.size() - 3), want.substr(0, want.size() - 3))
                << c.what << ": " << error;
        else
            EXPECT_EQ(error, want) << c.what;
    }
}

TEST(Errors, LinksMayNotLeaveTheProjectFolder)
{
    namespace fs = std::filesystem;
    // The process id keeps this folder apart from concurrent runs; it is cleared first in case an
    // earlier run left it behind.
    const fs::path base = fs::temp_directory_path() / ("orvana_links_" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "project" / "scripts");
    std::ofstream(base / "secret.txt") << "outside";
    std::ofstream(base / "project" / "shared.osc") << "inside";
    std::ofstream(base / "project" / "game.toml") << "[[script]]\nname = \"a\"\n[[script]]\nname = \"b\"\n"
                                                     "[[room]]\nname = \"rm\"\n";
    // A relative link from scripts/ up to project/shared.osc still ends inside the project folder.
    fs::create_symlink("../shared.osc", base / "project" / "scripts" / "a.osc");
    // An absolute link to a file one level above the project leaves the folder, so reading must
    // stop here.
    fs::create_symlink(base / "secret.txt", base / "project" / "scripts" / "b.osc");
    CGameData game;
    std::string error;
    const std::string project = (base / "project").string();
    EXPECT_FALSE(ReadProject(CFolderSource(project), game, error));
    // The message gives b's full path and the place in game.toml that named it. a.osc raised no
    // error, which shows the inside link was accepted.
    EXPECT_EQ(error, project + "/scripts/b.osc: a link that leads outside the project folder (named at " +
                         project + "/game.toml:3:1)");
    fs::remove(base / "project" / "scripts" / "b.osc");
    // With b.osc a plain file, the same project reads, so only the outside link caused the
    // failure.
    std::ofstream(base / "project" / "scripts" / "b.osc") << "b = 1";
    EXPECT_TRUE(ReadProject(CFolderSource(project), game, error)) << error;
    fs::remove_all(base);
}

TEST(Errors, FolderMessagesNameTheFolder)
{
    CGameData game;
    std::string error;
    // Even when the folder itself does not exist, the message reports game.toml as missing,
    // prefixed with the folder path given.
    EXPECT_FALSE(ReadProject(CFolderSource("/nonexistent/orvana_project"), game, error));
    EXPECT_EQ(error, "/nonexistent/orvana_project/game.toml: missing (every project has one)");
}

}  // namespace
