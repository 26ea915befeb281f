// The resource functions as scripts call them: sprites and backgrounds made
// from files and copied between slots, and objects, rooms, time lines and
// scripts edited by index.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "resources/Function_Background.h"
#include "resources/Function_Sprite.h"
#include "resources/Resource_Main.h"
#include "resources/resource_fixture.h"
#include "script/Code_Error.h"
#include "script/Code_Instance.h"
#include "script/Function_Registry.h"
#include "script/Script_Main.h"
#include "script/Variable_BuiltIn.h"
#include "world/Event_Main.h"
#include "world/Function_Resource.h"
#include "world/Object_Class.h"
#include "world/Room_Class.h"
#include "world/TimeLine_Class.h"

namespace {

// Tests use S to pass text to builtins and to state the text results they expect.
RValue S(const char* text)
{
    return RValue(RString(text));
}

// An argument or expected value: a number (a literal 0 would otherwise also
// read as a null string) or a value made by S.
struct RArg {
    RValue v;
    // Both the int and the double overloads make numbers, so braced lists such as {0, 10, 10, 0}
    // become numeric arguments.
    RArg(int n) : v(double(n)) {}
    RArg(double n) : v(n) {}
    RArg(RValue value) : v(std::move(value)) {}
};

// Before each test the fixture clears every global resource list, so new resources start at index
// 0 and take predictable names such as __newsprite0.
class ResourceFunctions : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        if (FindBuiltin("sprite_add") < 0) {
            RegisterSpriteFunctions();
            RegisterBackgroundFunctions();
            RegisterResourceFunctions();
        }
        // script_execute passes its values through argument0 and the following variables, so those
        // must be registered.
        if (FindBuiltinVariable("argument0") < 0) RegisterScriptVariables();
    }

    void SetUp() override
    {
        g_Sprites.Clear();
        g_Backgrounds.Clear();
        ObjectsClear();
        RoomsClear();
        TimeLinesClear();
        ClearScripts();
        ResetErrorState();
    }

    void TearDown() override
    {
        for (const std::string& f : m_files) std::remove(f.c_str());
    }

    // Calls through the registry as the interpreter does; the error shown, if
    // any, lands in `error`.
    RValue Call(const char* name, const std::vector<RArg>& args)
    {
        // For an unknown name the fixture records a failure and returns an empty RValue instead of
        // calling anything.
        const int32_t id = FindBuiltin(name);
        if (id < 0) {
            ADD_FAILURE() << name << " is not registered";
            return {};
        }
        const RFunctionEntry& entry = BuiltinEntry(id);
        // A negative argc marks a builtin taking any number of arguments, so only fixed counts are
        // compared with the list given.
        if (entry.argc >= 0) {
            EXPECT_EQ(entry.argc, int32_t(args.size())) << name;
        }
        RValue slots[MAX_ARGUMENTS];
        int argc = 0;
        for (const RArg& a : args) slots[argc++] = a.v;
        // Resetting first means error holds only this call's message.
        ResetErrorState();
        RValue result;
        entry.handler(&m_self, &m_self, argc, result, slots);
        // error is overwritten by every call, so a test must read it right after the call it
        // belongs to.
        error = g_ErrorState.last;
        return result;
    }
    double Real(const char* name, const std::vector<RArg>& args) { return Call(name, args).real; }
    std::string Text(const char* name, const std::vector<RArg>& args) { return Call(name, args).str.str(); }

    std::string File(const std::string& name)
    {
        m_files.push_back(resource_test::TempPath(name));
        return m_files.back();
    }

    // A w × h picture file of one colour, written by the background functions.
    std::string PictureFile(const std::string& name, int32_t w, int32_t h)
    {
        // The background is made, saved, deleted and the list cleared, so making a picture leaves
        // no background behind and does not shift later indices.
        const std::string path = File(name);
        const double b = Real("background_create_color", {double(w), double(h), 255});
        Call("background_save", {b, S(path.c_str())});
        Call("background_delete", {b});
        g_Backgrounds.Clear();
        return path;
    }

    static std::string FirstBytes(const std::string& path, size_t n)
    {
        std::ifstream in(path, std::ios::binary);
        std::string bytes(n, '\0');
        in.read(bytes.data(), std::streamsize(n));
        // gcount trims the result to the bytes actually read, so a file that is missing or empty
        // gives "".
        return bytes.substr(0, size_t(in.gcount()));
    }

    std::string error;

  private:
    std::vector<std::string> m_files;
    CInstance m_self;
};

// ---- Conventions over missing resources -----------------------------------------------

TEST_F(ResourceFunctions, MissingResourcesGiveTheConventionalAnswers)
{
    struct RCase {
        const char* name;
        std::vector<RArg> args;
        RArg expected;
    };
    // A missing resource answers 0 from exists, "<undefined>" from name queries, -1 from numeric
    // properties and "" from script_get_text, and raises no message. Index 2.5 counts as missing
    // too.
    const std::vector<RCase> cases = {
        {"sprite_exists", {3}, 0},
        {"sprite_get_name", {-1}, S("<undefined>")},
        {"sprite_name", {2.5}, S("<undefined>")},
        {"sprite_get_width", {0}, -1},
        {"sprite_get_number", {7}, -1},
        {"sprite_get_bbox_bottom", {0}, -1},
        {"background_exists", {0}, 0},
        {"background_get_name", {0}, S("<undefined>")},
        {"background_get_height", {4}, -1},
        {"object_exists", {0}, 0},
        {"object_get_name", {0}, S("<undefined>")},
        {"object_get_depth", {0}, -1},
        {"object_get_parent", {-3}, -1},
        {"object_is_ancestor", {0, 1}, -1},
        {"room_exists", {0}, 0},
        {"room_name", {0}, S("<undefined>")},
        {"room_instance_add", {0, 10, 10, 0}, -1},
        {"timeline_exists", {0}, 0},
        {"timeline_get_name", {0}, S("<undefined>")},
        {"script_exists", {0}, 0},
        {"script_get_name", {0}, S("<undefined>")},
        {"script_get_text", {0}, S("")},
    };
    for (const RCase& c : cases) {
        const RValue r = Call(c.name, c.args);
        const RValue& expected = c.expected.v;
        // The kind is compared as well, so a number in place of an expected string is caught.
        EXPECT_EQ(r.kind, expected.kind) << c.name;
        if (expected.IsString()) {
            EXPECT_EQ(r.str.str(), expected.str.str()) << c.name;
        } else {
            EXPECT_EQ(r.real, expected.real) << c.name;
        }
        EXPECT_EQ(error, "") << c.name;
    }
}

TEST_F(ResourceFunctions, OperationsOnMissingResourcesReportTheirMessage)
{
    struct RCase {
        const char* name;
        std::vector<RArg> args;
        const char* message;
    };
    // Each operation on a missing resource raises its message and returns 0, except room_tile_add,
    // which returns -1.
    const std::vector<RCase> cases = {
        {"sprite_delete", {0}, "Trying to delete non-existing sprite."},
        {"sprite_duplicate", {0}, "Trying to duplicate non-existing sprite."},
        {"sprite_assign", {0, 0}, "Error assigning a sprite."},
        {"sprite_merge", {0, 0}, "Trying to merge to non-existing sprite."},
        {"sprite_replace", {0, S("x.png"), 1, 0, 0, 0, 0}, "Trying to replace non-existing sprite."},
        {"sprite_replace_sprite", {0, S("x.ovspr")}, "Trying to replace non-existing sprite."},
        {"sprite_save", {0, 0, S("x.png")}, "Trying to save non-existing sprite bitmap."},
        {"sprite_save_strip", {0, S("x.png")}, "Trying to save non-existing sprite bitmap."},
        {"sprite_add_from_screen", {0, 0, 0, 8, 8, 0, 0}, "Trying to add to non-existing sprite."},
        {"sprite_add_from_surface", {0, 0, 0, 0, 8, 8, 0, 0}, "Trying to add to non-existing sprite."},
        {"sprite_collision_mask",
         {0, 0, 0, 0, 0, 0, 0, 0, 0},
         "Trying to set collision mode for non-existing sprite."},
        {"background_delete", {0}, "Trying to delete non-existing background."},
        {"background_duplicate", {0}, "Trying to duplicate non-existing background."},
        {"background_assign", {0, 0}, "Error assigning a background."},
        {"background_replace", {0, S("x.png"), 0, 0}, "Trying to replace non-existing background."},
        {"background_replace_background", {0, S("x.ovbck")}, "Trying to replace non-existing background."},
        {"background_save", {0, S("x.png")}, "Trying to save non-existing background bitmap."},
        {"object_delete", {0}, "Trying to delete non-existing object."},
        {"timeline_delete", {0}, "Trying to delete non-existing timeline."},
        {"room_duplicate", {0}, "Trying to duplicate non-existing room."},
        {"room_assign", {0, 0}, "Error assigning a room."},
        {"script_execute", {0}, "Trying to execute non-existing script."},
        // The background is tested before the room, so an invalid room still gets the message.
        {"room_tile_add", {-5, 0, 0, 0, 16, 16, 0, 0, 0}, "Background does not exist."},
    };
    for (const RCase& c : cases) {
        const RValue r = Call(c.name, c.args);
        EXPECT_EQ(error, c.message) << c.name;
        EXPECT_EQ(r.real, std::string(c.name) == "room_tile_add" ? -1 : 0) << c.name;
    }
}

// ---- Sprites from files ---------------------------------------------------------------

TEST_F(ResourceFunctions, SpriteAddCutsThePictureAndAFailedAddWithdrawsItsSlot)
{
    // The picture is 6 × 4. The broken file holds plain text, which should fail to load as a
    // picture.
    const std::string strip = PictureFile("resfn_strip.png", 6, 4);
    const std::string broken = File("resfn_broken.png");
    std::ofstream(broken) << "not a picture";

    // A missing file and an unreadable one both return -1 and leave no sprite in the list.
    EXPECT_EQ(Real("sprite_add", {S("resfn_no_such_file.png"), 1, 0, 0, 0, 0}), -1);
    EXPECT_EQ(Real("sprite_add", {S(broken.c_str()), 1, 0, 0, 0, 0}), -1);
    EXPECT_EQ(g_Sprites.Count(), 0);

    // Three frames of 2 × 4; the index the failed adds would have had.
    const double s = Real("sprite_add", {S(strip.c_str()), 3, 0, 0, 1.5, 2.5});
    EXPECT_EQ(s, 0);
    EXPECT_EQ(Text("sprite_get_name", {s}), "__newsprite0");
    EXPECT_EQ(Real("sprite_get_number", {s}), 3);
    EXPECT_EQ(Real("sprite_get_width", {s}), 2);
    EXPECT_EQ(Real("sprite_get_height", {s}), 4);
    // Origins rounded halves to even.
    EXPECT_EQ(Real("sprite_get_xoffset", {s}), 2);
    EXPECT_EQ(Real("sprite_get_yoffset", {s}), 2);
    EXPECT_EQ(Real("sprite_get_bbox_right", {s}), 1);
    EXPECT_EQ(Real("sprite_get_bbox_bottom", {s}), 3);

    // A replace that fails keeps the sprite; one that loads returns 1.
    EXPECT_EQ(Real("sprite_replace", {s, S(broken.c_str()), 1, 0, 0, 0, 0}), 0);
    EXPECT_EQ(Real("sprite_get_number", {s}), 3);
    EXPECT_EQ(Real("sprite_replace", {s, S(strip.c_str()), 1, 0, 0, 0, 0}), 1);
    EXPECT_EQ(Real("sprite_get_number", {s}), 1);
    EXPECT_EQ(Real("sprite_get_width", {s}), 6);
}

TEST_F(ResourceFunctions, SaveWritesPngOnlyForThePngExtension)
{
    // A 4 × 2 picture is cut into two frames of 2 × 2.
    const double s = Real("sprite_add", {S(PictureFile("resfn_save.png", 4, 2).c_str()), 2, 0, 0, 0, 0});
    const std::string png = File("resfn_frame.PNG"), bmp = File("resfn_frame.bmp"),
                      other = File("resfn_frame.dat");
    // The file format follows the extension, in any case: .PNG gives the PNG signature, while .bmp
    // and .dat both get a "BM" bitmap header.
    Call("sprite_save", {s, 1, S(png.c_str())});
    Call("sprite_save", {s, 0, S(bmp.c_str())});
    Call("sprite_save", {s, 0, S(other.c_str())});
    EXPECT_EQ(FirstBytes(png, 4), "\x89PNG");
    EXPECT_EQ(FirstBytes(bmp, 2), "BM");
    EXPECT_EQ(FirstBytes(other, 2), "BM");

    const std::string outside = File("resfn_outside.png");
    // Frame 2 does not exist, since the frames are 0 and 1, so no file is written and FirstBytes
    // returns "".
    Call("sprite_save", {s, 2, S(outside.c_str())});
    EXPECT_EQ(FirstBytes(outside, 1), "");
    Call("sprite_save", {s, 0, S("")});
    EXPECT_EQ(error, "Trying to save sprite bitmap to empty image file name.");

    // The strip is a PNG whatever the name says, frames side by side.
    const std::string strip = File("resfn_strip_out.bmp");
    // The strip is written as a PNG despite its .bmp name. It is renamed to .png before
    // background_add reads it back, and the 4 × 2 result shows the two 2 × 2 frames placed side by
    // side.
    Call("sprite_save_strip", {s, S(strip.c_str())});
    ASSERT_EQ(FirstBytes(strip, 4), "\x89PNG");
    const std::string copy = File("resfn_strip_copy.png");
    std::rename(strip.c_str(), copy.c_str());
    const double back = Real("background_add", {S(copy.c_str()), 0, 0});
    EXPECT_EQ(Real("background_get_width", {back}), 4);
    EXPECT_EQ(Real("background_get_height", {back}), 2);
}

// ---- Copies between slots -------------------------------------------------------------

TEST_F(ResourceFunctions, DuplicateAssignAndDeleteKeepIndices)
{
    const std::string file = PictureFile("resfn_copy.png", 3, 5);
    // Sprite a takes index 0 and its duplicate b index 1, named after that index.
    const double a = Real("sprite_add", {S(file.c_str()), 1, 0, 0, 0, 0});
    const double b = Real("sprite_duplicate", {a});
    EXPECT_EQ(b, 1);
    EXPECT_EQ(Text("sprite_get_name", {b}), "__newsprite1");

    // Delete returns 1 and leaves slot 0 empty: width -1 and name "<undefined>".
    EXPECT_EQ(Real("sprite_delete", {a}), 1);
    EXPECT_EQ(Real("sprite_get_width", {a}), -1);
    EXPECT_EQ(Text("sprite_get_name", {a}), "<undefined>");
    // A deleted slot is not reused by adding...
    EXPECT_EQ(Real("sprite_duplicate", {b}), 2);
    // ...but assigning fills it again.
    Call("sprite_assign", {a, b});
    EXPECT_EQ(error, "");
    EXPECT_EQ(Real("sprite_exists", {a}), 1);
    EXPECT_EQ(Real("sprite_get_height", {a}), 5);
    // Outside the list: refused.
    Call("sprite_assign", {3, b});
    EXPECT_EQ(error, "Error assigning a sprite.");
    EXPECT_EQ(Real("sprite_exists", {3}), 0);

    // Merging appends frames; the copy made before is untouched.
    Call("sprite_merge", {a, b});
    EXPECT_EQ(Real("sprite_get_number", {a}), 2);
    EXPECT_EQ(Real("sprite_get_number", {b}), 1);
    Call("sprite_merge", {a, 9});
    EXPECT_EQ(error, "Trying to merge from non-existing sprite.");

    // The gradient c takes index 0 and its copy d index 1. After c is deleted, assigning d into
    // slot 0 restores the width of 8.
    const double c = Real("background_create_gradient", {8, 2, 0, 255, 0});
    const double d = Real("background_duplicate", {c});
    Call("background_delete", {c});
    Call("background_assign", {c, d});
    EXPECT_EQ(Real("background_get_width", {c}), 8);
    EXPECT_EQ(Text("background_get_name", {d}), "__newbackground1");
}

TEST_F(ResourceFunctions, CollisionMaskTakesTheGivenBox)
{
    const double s = Real("sprite_add", {S(PictureFile("resfn_mask.png", 10, 10).c_str()), 1, 0, 0, 0, 0});
    // Box mode 2: the box given, left, top, right, bottom.
    Call("sprite_collision_mask", {s, 0, 2, 1, 2, 7, 8, 1, 0});
    EXPECT_EQ(Real("sprite_get_bbox_left", {s}), 1);
    EXPECT_EQ(Real("sprite_get_bbox_top", {s}), 2);
    EXPECT_EQ(Real("sprite_get_bbox_right", {s}), 7);
    EXPECT_EQ(Real("sprite_get_bbox_bottom", {s}), 8);
}

// ---- Objects ----------------------------------------------------------------------------

TEST_F(ResourceFunctions, ParentsRefuseCyclesAndMissingObjects)
{
    // Objects a, b and c take indices 0, 1 and 2, and the chain set up is c → b → a.
    const double a = Real("object_add", {}), b = Real("object_add", {}), c = Real("object_add", {});
    Call("object_set_parent", {b, a});
    Call("object_set_parent", {c, b});
    // Ancestry is followed through b, so a is an ancestor of c. It does not hold in reverse, and
    // an object is not its own ancestor.
    EXPECT_EQ(Real("object_is_ancestor", {c, a}), 1);
    EXPECT_EQ(Real("object_is_ancestor", {a, c}), 0);
    EXPECT_EQ(Real("object_is_ancestor", {a, a}), 0);

    struct RCase {
        double parent;
        const char* message;
    };
    // Making a its own parent, or giving it its descendant c, would close a cycle, and 9 does not
    // exist. Each is refused with its message, and a keeps no parent (-1).
    for (const RCase& t :
         {RCase{a, "Creating a cycle in the parent relation."},
          RCase{c, "Creating a cycle in the parent relation."}, RCase{9, "Setting a non-existing parent."}}) {
        Call("object_set_parent", {a, t.parent});
        EXPECT_EQ(error, t.message);
        EXPECT_EQ(Real("object_get_parent", {a}), -1);
    }
    Call("object_set_parent", {c, -2});
    EXPECT_EQ(Real("object_get_parent", {c}), -1);
}

TEST_F(ResourceFunctions, ObjectDefaultsAndEventsChange)
{
    const double o = Real("object_add", {});
    EXPECT_EQ(Text("object_get_name", {o}), "__newobject0");
    // Depth -2.5 is stored as -2. Solid and visible are read as truths, with 0.5 counting as true
    // and 0.49 as false.
    Call("object_set_depth", {o, -2.5});
    Call("object_set_solid", {o, 0.5});
    Call("object_set_visible", {o, 0.49});
    EXPECT_EQ(Real("object_get_depth", {o}), -2);
    EXPECT_EQ(Real("object_get_solid", {o}), 1);
    EXPECT_EQ(Real("object_get_visible", {o}), 0);

    // Create event (type 0, number 0) enters the event lists; clearing it removes it.
    Call("object_event_add", {o, 0, 0, S("x = 1")});
    ASSERT_NE(ObjectGet(0)->GetEvent(0, 0), nullptr);
    EXPECT_EQ(EventList(0, 0), std::vector<int32_t>{0});
    Call("object_event_clear", {o, 0, 0});
    EXPECT_EQ(ObjectGet(0)->GetEvent(0, 0), nullptr);
    EXPECT_TRUE(EventList(0, 0).empty());
    // An event of type 12 is not stored, and HasEventType stays false.
    Call("object_event_add", {o, 12, 0, S("x = 1")});
    EXPECT_FALSE(ObjectGet(0)->HasEventType(12));

    EXPECT_EQ(Real("object_delete", {o}), 1);
    EXPECT_EQ(Real("object_exists", {o}), 0);
}

// ---- Rooms, time lines, scripts ---------------------------------------------------------

TEST_F(ResourceFunctions, RoomDefinitionsChange)
{
    // Room 0 gets the name __newroom0, and its width of 320.5 is stored as 320.
    const double r = Real("room_add", {});
    EXPECT_EQ(Text("room_get_name", {r}), "__newroom0");
    Call("room_set_width", {r, 320.5});
    Call("room_set_caption", {r, S("Level")});
    // The checks after show that layer 1 takes index 3 and alpha 0.5, with its blend colour left
    // at 0xFFFFFF.
    Call("room_set_background", {r, 1, 1, 0, 3, 10, 20, 1, 0, 2, 0, 0.5});
    Call("room_set_background", {r, 8, 1, 0, 3, 10, 20, 1, 0, 2, 0, 0.5});
    Call("room_set_view", {r, 0, 1, 0, 0, 100, 80, 0, 0, 200, 160, 10, 10, -1, -1, -1});
    const CRoom* room = RoomGet(0);
    EXPECT_EQ(room->width, 320);
    EXPECT_EQ(room->caption, "Level");
    EXPECT_TRUE(room->backgrounds[1].visible);
    EXPECT_EQ(room->backgrounds[1].index, 3);
    EXPECT_EQ(room->backgrounds[1].alpha, 0.5);
    EXPECT_EQ(room->backgrounds[1].blend, 0xFFFFFF);
    EXPECT_EQ(room->views[0].wport, 200);
    // Layer 8 does not exist: nothing else changed.
    for (int i = 2; i < ROOM_LAYERS; ++i) EXPECT_FALSE(room->backgrounds[i].visible) << i;

    const double obj = Real("object_add", {});
    // Instances added to a room receive consecutive ids.
    const double first = Real("room_instance_add", {r, 5, 6, obj});
    const double second = Real("room_instance_add", {r, 7, 8, obj});
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(room->instances.Count(), 2);

    const double back = Real("background_create_color", {16, 16, 0});
    const double tile = Real("room_tile_add_ext", {r, back, 0, 0, 8, 8, 32, 32, 100, 2, 2, 0.5});
    ASSERT_EQ(room->tiles.size(), 1u);
    EXPECT_EQ(room->tiles[0].id, tile);
    EXPECT_EQ(room->tiles[0].xscale, 2);
    // The next tile's id follows the last one by 1. Room 99 does not exist, so adding a tile there
    // returns 0.
    EXPECT_EQ(Real("room_tile_add", {r, back, 0, 0, 8, 8, 0, 0, 0}), tile + 1);
    EXPECT_EQ(Real("room_tile_add_ext", {99, back, 0, 0, 8, 8, 0, 0, 0, 1, 1, 1}), 0);

    // The duplicate holds its own instances and tiles: clearing r leaves the copy with 2 of each,
    // and assigning the copy back restores r's 2 tiles.
    const double copy = Real("room_duplicate", {r});
    Call("room_instance_clear", {r});
    Call("room_tile_clear", {r});
    EXPECT_EQ(room->instances.Count(), 0);
    EXPECT_TRUE(room->tiles.empty());
    EXPECT_EQ(RoomGet(int32_t(copy))->instances.Count(), 2);
    EXPECT_EQ(RoomGet(int32_t(copy))->tiles.size(), 2u);
    Call("room_assign", {r, copy});
    EXPECT_EQ(room->tiles.size(), 2u);

    // An empty slot of the game file inside the list takes a copy; one past the end does not.
    LoadRoomSlot(2, false, "", {});
    // Slot 2 exists in the list though empty, so the assign fills it and gives it the name
    // __newroom2.
    Call("room_assign", {2, r});
    EXPECT_EQ(error, "");
    EXPECT_EQ(Text("room_get_name", {2}), "__newroom2");
    ASSERT_NE(RoomGet(2), nullptr);
    EXPECT_EQ(RoomGet(2)->tiles.size(), 2u);
    // Slot 3 lies past the end: the assign is refused, and the room count stays 3.
    Call("room_assign", {3, r});
    EXPECT_EQ(error, "Error assigning a room.");
    EXPECT_EQ(RoomCount(), 3);
}

TEST_F(ResourceFunctions, TimeLinesAndScripts)
{
    // The timeline's slot 0 is not reused after delete, so the next timeline_add returns 1.
    const double t = Real("timeline_add", {});
    EXPECT_EQ(Text("timeline_name", {t}), "__newtimeline0");
    EXPECT_EQ(Real("timeline_delete", {t}), 1);
    EXPECT_EQ(Real("timeline_exists", {t}), 0);
    EXPECT_EQ(Real("timeline_add", {}), 1);

    AddScript("add_one", "return argument0 + 1 + argument1");
    EXPECT_EQ(Text("script_get_name", {0}), "add_one");
    EXPECT_EQ(Text("script_get_text", {0}), "return argument0 + 1 + argument1");
    // 4 + 1 + 10 gives 15. With no arguments after the index, argument0 and argument1 are 0, so
    // the result is 1.
    EXPECT_EQ(Real("script_execute", {0, 4, 10}), 15);
    // With nothing after the index every argument is 0.
    EXPECT_EQ(Real("script_execute", {0}), 1);
}

}  // namespace
