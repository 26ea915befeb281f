/*
 * Shared helpers for project tests that build a game and compare two games field by field.
 * RichGame fills every section of CGameData with values away from their defaults: empty slots,
 * names that repeat or differ only by case, bytes with zeros and high characters, and raw records
 * that are not valid encodings, so a save-then-load round trip cannot pass by leaving a field at
 * its default. ExpectSameGame then checks each field, comparing sections and triggers slot by slot
 * with names and raw bytes, and it stops at the first count that differs.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Support_Stream.h"
#include "project/Project_Records.h"
#include "project/Project_Room.h"
#include "runner/Game_Data.h"

// A game with every section filled: empty slots, odd and repeated names, records that
// only keep their bytes, every settings field away from its default.
inline std::vector<uint8_t> TestBytes(const std::string& s)
{
    // Copies the string's bytes as they are; strings built with an explicit length keep their
    // embedded zero bytes, which a plain C-string constructor would cut off.
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Marks the slot as existing and stores the text as raw record bytes with no encoding, unlike
// ScriptSlot, which wraps the code with EncodeScriptRecord.
inline RResourceSlot Slot(const std::string& name, const std::string& record)
{
    return RResourceSlot{true, name, TestBytes(record)};
}

inline RResourceSlot ScriptSlot(const std::string& name, const std::string& code)
{
    return RResourceSlot{true, name, EncodeScriptRecord(code)};
}

inline CGameData RichGame()
{
    CGameData g;
    g.debug_mode = true;
    g.game_id = 424242;
    // The GUID bytes run from 0xF0 to 0xFF, all distinct, so a swapped or shifted byte shows.
    for (size_t i = 0; i < 16; ++i) g.guid[i] = uint8_t(0xF0 + i);
    g.d3dx_file_name = "D3DX8b.dll";
    // Length 5 keeps the zero byte and 0xFF in the library bytes.
    g.d3dx_library = TestBytes(std::string("MZ\0\x01\xFF", 5));

    RGameSettings& s = g.settings;
    s.start_fullscreen = s.interpolate = s.no_border = true;
    s.show_cursor = false;
    s.scaling = -1;
    s.sizeable = s.stay_on_top = true;
    s.window_colour = 0x123456;
    s.set_resolution = true;
    s.colour_depth = 2;
    s.resolution = 3;
    s.frequency = 4;
    s.no_buttons = s.vsync = true;
    s.no_screen_saver = s.key_f4 = s.key_f1 = s.key_escape = s.key_f5_f6 = s.key_f9 = s.close_as_escape =
        false;
    s.priority = 2;
    s.freeze_inactive = true;
    s.progress_back_image = TestBytes("BM back");
    s.progress_front_image = TestBytes("BM front");
    s.load_image = TestBytes(std::string("BM\0load", 7));
    s.load_transparent = true;
    s.load_alpha = 128;
    s.scale_progress_bar = s.display_errors = false;
    s.write_errors = s.abort_on_error = s.uninitialised_as_zero = true;

    RExtensionPackage package;
    package.name = "Pack One";
    package.folder = "packone";
    package.contents = TestBytes(std::string("\x07\0\0\0scrambled", 13));
    RExtensionFile dll;
    dll.file_name = "one.dll";
    dll.kind = 1;
    dll.init_function = "one_init";
    dll.final_function = "one_end";
    RExtensionFunction f;
    f.name = "one_add";
    f.external_name = "Add";
    f.convention = 12;
    f.id = 3;
    f.argc = 2;
    // Entries 0 and 16 are set, so both the first and a far entry of arg_types are compared.
    f.arg_types[0] = 2;
    f.arg_types[16] = 1;
    f.result_type = 1;
    dll.functions.push_back(f);
    // An all-default function and an empty constant pair check that empty entries survive in their
    // places.
    dll.functions.push_back(RExtensionFunction{});
    dll.constants.push_back({"ONE", "1"});
    dll.constants.push_back({"", ""});
    package.files.push_back(dll);
    RExtensionFile library;
    library.kind = 3;
    package.files.push_back(library);
    g.extension_packages.push_back(package);
    g.extension_packages.push_back(RExtensionPackage{});

    RTriggerRecord trigger{"tr_all", "return 1;\r\n", 2, "TRIG_ALL"};
    g.triggers.push_back({true, EncodeTriggerRecord(trigger)});
    // Triggers hold only an exists flag and record bytes; the missing slot has no bytes.
    g.triggers.push_back({false, {}});
    RTriggerRecord odd{"odd trigger/\xE9", "return x > 0", 1, ""};
    g.triggers.push_back({true, EncodeTriggerRecord(odd)});
    // Bytes after the last field: kept as bytes rather than rewritten.
    std::vector<uint8_t> trailing = EncodeTriggerRecord(trigger);
    trailing.push_back(0x55);
    g.triggers.push_back({true, trailing});

    // MAX appears twice and one constant has an empty name, so the list must keep order and
    // duplicates rather than behave like a map.
    g.constants = {{"MAX", "10"}, {"GREETING", "\"h\xE9llo\\n\""}, {"MAX", "MAX + 1"}, {"", "\t"}};

    // Each of these seven sections gets the same five slots: an 8-byte record with zeros inside,
    // an empty slot, a name differing only in case, a repeated name, and an empty name with an
    // empty record.
    for (RResourceSection* section :
         {&g.sounds, &g.sprites, &g.backgrounds, &g.paths, &g.fonts, &g.time_lines, &g.objects}) {
        section->slots.push_back(Slot("res_a", std::string("\x20\x03\0\0body", 8)));
        section->slots.push_back(RResourceSlot{});
        section->slots.push_back(Slot("Res_A", "case twin"));
        section->slots.push_back(Slot("res_a", "same name"));
        section->slots.push_back(Slot("", ""));
    }
    RRoomRecord full;
    full.caption = "Full \xE9";
    full.width = 1024;
    full.speed = 60;
    full.persistent = true;
    full.colour = 0x102030;
    full.draw_colour = false;
    full.creation_code = "room_code = 1;";
    full.backgrounds[0] = {true, false, 0, 5, 6, false, true, 1, -1, true};  // by name
    full.backgrounds[3].background = 3;                                      // a repeated name: by index
    full.views_enabled = true;
    full.views[1].visible = true;
    full.views[1].object = 2;
    full.views[7].object = 100005;
    full.instances = {{10, 20, 0, 100001, ""}, {-5, 7, 3, 100002, "speed = 4;\r\n"}, {0, 0, 99, 100002, "x"}};
    full.tiles = {{1, 2, 0, 3, 4, 16, 16, -100, 10000001}, {0, 0, -1, 0, 0, 0, 0, 0, 0}};
    RRoomRecord nine;  // more layers than a room has: kept, all of them
    nine.backgrounds.resize(9);
    RRoomRecord seven;  // fewer views than the eight that are always written: kept as bytes
    seven.views.resize(7);
    // Rooms mix raw-byte slots, a repeated name, and encoded records, including an all-default
    // room.
    g.rooms.slots = {Slot("rm_title", "room 0"),
                     RResourceSlot{},
                     Slot("rm two", "room 2"),
                     Slot("rm_title", "again"),
                     RResourceSlot{true, "rm_full", EncodeRoomRecord(full)},
                     RResourceSlot{true, "rm nine", EncodeRoomRecord(nine)},
                     RResourceSlot{true, "rm_seven", EncodeRoomRecord(seven)},
                     RResourceSlot{true, "rm_plain", EncodeRoomRecord(RRoomRecord{})}};

    // Scripts include a repeated name, a name with a space, an empty script, and a raw slot whose
    // bytes are not a script record.
    g.scripts.slots = {ScriptSlot("scr_init", "x = 1;\r\ny = 'caf\xE9';"), RResourceSlot{},
                       ScriptSlot("scr init", ""), Slot("scr_raw", "not a script record"),
                       ScriptSlot("scr_init", "return 2")};

    g.last_instance_id = 100123;
    g.last_tile_id = 10000456;

    RIncludedFile plain;
    plain.file_name = "readme.txt";
    plain.source_path = "C:\\game\\readme.txt";
    plain.has_data = plain.stored = true;
    // Eleven bytes with a zero in the middle.
    plain.contents = TestBytes(std::string("hello\0world", 11));
    plain.size = 11;
    g.included_files.push_back(plain);
    // nested starts as a copy of plain, so it shares plain's contents and source path and differs
    // only in the fields set below.
    RIncludedFile nested = plain;
    nested.file_name = "data\\level.dat";
    nested.export_mode = 3;
    nested.folder = "levels";
    nested.overwrite = true;
    nested.free_after_export = nested.remove_at_end = false;
    nested.size = 999;  // not the contents' size: the field is the author's and is kept
    g.included_files.push_back(nested);
    // stored is left as the type constructs it, while has_data and size are set.
    RIncludedFile not_stored;
    not_stored.file_name = "external.bin";
    not_stored.has_data = true;
    not_stored.size = 5;
    g.included_files.push_back(not_stored);
    g.included_files.push_back(RIncludedFile{});

    RGameInformation& info = g.game_information;
    info.background_colour = 0xABCDEF;
    info.in_game_window = true;
    info.caption =
        "About \xAB"
        "this\xBB";
    info.left = 10;
    info.top = -5;
    info.width = 300;
    info.height = 200;
    info.show_border = info.sizeable = false;
    info.stay_on_top = true;
    info.freeze_game = false;
    info.text = "{\\rtf1\\ansi caf\\'e9}";

    g.library_init_code = {"lib_a = 1;", "", "lib_c = '\xA3';"};
    // room_order repeats 0 and lists 9, past the last of the eight room slots, so it is compared
    // as plain numbers.
    g.room_order = {2, 0, 9, 0, 5};
    return g;
}

// ASSERT on the slot count returns from this helper at once on a mismatch, so the loop never
// indexes past the shorter section, while the caller's later checks still run; each message names
// the section and slot index.
inline void ExpectSameSection(const RResourceSection& a, const RResourceSection& b, const char* what)
{
    ASSERT_EQ(a.slots.size(), b.slots.size()) << what;
    for (size_t i = 0; i < a.slots.size(); ++i) {
        EXPECT_EQ(a.slots[i].exists, b.slots[i].exists) << what << " " << i;
        EXPECT_EQ(a.slots[i].name, b.slots[i].name) << what << " " << i;
        EXPECT_EQ(a.slots[i].record, b.slots[i].record) << what << " " << i;
    }
}

inline void ExpectSameSettings(const RGameSettings& a, const RGameSettings& b)
{
// SAME compares one field and labels a failure with the field's name through the # operator; it is
// undefined right after, so it stays inside this function.
#define SAME(f) EXPECT_EQ(a.f, b.f) << #f
    SAME(start_fullscreen);
    SAME(interpolate);
    SAME(no_border);
    SAME(show_cursor);
    SAME(scaling);
    SAME(sizeable);
    SAME(stay_on_top);
    SAME(window_colour);
    SAME(set_resolution);
    SAME(colour_depth);
    SAME(resolution);
    SAME(frequency);
    SAME(no_buttons);
    SAME(vsync);
    SAME(no_screen_saver);
    SAME(key_f4);
    SAME(key_f1);
    SAME(key_escape);
    SAME(key_f5_f6);
    SAME(key_f9);
    SAME(close_as_escape);
    SAME(priority);
    SAME(freeze_inactive);
    SAME(show_progress_bar);
    SAME(progress_back_image);
    SAME(progress_front_image);
    SAME(load_image);
    SAME(load_transparent);
    SAME(load_alpha);
    SAME(scale_progress_bar);
    SAME(display_errors);
    SAME(write_errors);
    SAME(abort_on_error);
    SAME(uninitialised_as_zero);
#undef SAME
}

// Counts are asserted before each nested loop so no index runs past the shorter list; a fatal
// failure ends this whole comparison, not just the inner loop.
inline void ExpectSameGame(const CGameData& a, const CGameData& b)
{
    EXPECT_EQ(a.debug_mode, b.debug_mode);
    ExpectSameSettings(a.settings, b.settings);
    EXPECT_EQ(a.d3dx_file_name, b.d3dx_file_name);
    EXPECT_EQ(a.d3dx_library, b.d3dx_library);
    EXPECT_EQ(a.game_id, b.game_id);
    EXPECT_EQ(a.guid, b.guid);
    ASSERT_EQ(a.extension_packages.size(), b.extension_packages.size());
    for (size_t p = 0; p < a.extension_packages.size(); ++p) {
        const RExtensionPackage &x = a.extension_packages[p], &y = b.extension_packages[p];
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.folder, y.folder);
        EXPECT_EQ(x.contents, y.contents);
        ASSERT_EQ(x.files.size(), y.files.size());
        for (size_t f = 0; f < x.files.size(); ++f) {
            const RExtensionFile &u = x.files[f], &v = y.files[f];
            EXPECT_EQ(u.file_name, v.file_name);
            EXPECT_EQ(u.kind, v.kind);
            EXPECT_EQ(u.init_function, v.init_function);
            EXPECT_EQ(u.final_function, v.final_function);
            ASSERT_EQ(u.functions.size(), v.functions.size());
            for (size_t k = 0; k < u.functions.size(); ++k) {
                const RExtensionFunction &m = u.functions[k], &n = v.functions[k];
                EXPECT_EQ(m.name, n.name);
                EXPECT_EQ(m.external_name, n.external_name);
                EXPECT_EQ(m.convention, n.convention);
                EXPECT_EQ(m.id, n.id);
                EXPECT_EQ(m.argc, n.argc);
                EXPECT_EQ(m.arg_types, n.arg_types);
                EXPECT_EQ(m.result_type, n.result_type);
            }
            ASSERT_EQ(u.constants.size(), v.constants.size());
            for (size_t k = 0; k < u.constants.size(); ++k) {
                EXPECT_EQ(u.constants[k].name, v.constants[k].name);
                EXPECT_EQ(u.constants[k].value, v.constants[k].value);
            }
        }
    }
    // Triggers are compared by raw bytes, so the extra byte after the encoded fields must come
    // back too.
    ASSERT_EQ(a.triggers.size(), b.triggers.size());
    for (size_t i = 0; i < a.triggers.size(); ++i) {
        EXPECT_EQ(a.triggers[i].exists, b.triggers[i].exists) << i;
        EXPECT_EQ(a.triggers[i].record, b.triggers[i].record) << i;
    }
    ASSERT_EQ(a.constants.size(), b.constants.size());
    for (size_t i = 0; i < a.constants.size(); ++i) {
        EXPECT_EQ(a.constants[i].name, b.constants[i].name);
        EXPECT_EQ(a.constants[i].value, b.constants[i].value);
    }
    ExpectSameSection(a.sounds, b.sounds, "sounds");
    ExpectSameSection(a.sprites, b.sprites, "sprites");
    ExpectSameSection(a.backgrounds, b.backgrounds, "backgrounds");
    ExpectSameSection(a.paths, b.paths, "paths");
    ExpectSameSection(a.scripts, b.scripts, "scripts");
    ExpectSameSection(a.fonts, b.fonts, "fonts");
    ExpectSameSection(a.time_lines, b.time_lines, "time lines");
    ExpectSameSection(a.objects, b.objects, "objects");
    ExpectSameSection(a.rooms, b.rooms, "rooms");
    EXPECT_EQ(a.last_instance_id, b.last_instance_id);
    EXPECT_EQ(a.last_tile_id, b.last_tile_id);
    ASSERT_EQ(a.included_files.size(), b.included_files.size());
    for (size_t i = 0; i < a.included_files.size(); ++i) {
        const RIncludedFile &x = a.included_files[i], &y = b.included_files[i];
        EXPECT_EQ(x.file_name, y.file_name) << i;
        EXPECT_EQ(x.source_path, y.source_path) << i;
        EXPECT_EQ(x.has_data, y.has_data) << i;
        EXPECT_EQ(x.size, y.size) << i;
        EXPECT_EQ(x.stored, y.stored) << i;
        EXPECT_EQ(x.contents, y.contents) << i;
        EXPECT_EQ(x.export_mode, y.export_mode) << i;
        EXPECT_EQ(x.folder, y.folder) << i;
        EXPECT_EQ(x.overwrite, y.overwrite) << i;
        EXPECT_EQ(x.free_after_export, y.free_after_export) << i;
        EXPECT_EQ(x.remove_at_end, y.remove_at_end) << i;
    }
    const RGameInformation &x = a.game_information, &y = b.game_information;
    EXPECT_EQ(x.background_colour, y.background_colour);
    EXPECT_EQ(x.in_game_window, y.in_game_window);
    EXPECT_EQ(x.caption, y.caption);
    EXPECT_EQ(x.left, y.left);
    EXPECT_EQ(x.top, y.top);
    EXPECT_EQ(x.width, y.width);
    EXPECT_EQ(x.height, y.height);
    EXPECT_EQ(x.show_border, y.show_border);
    EXPECT_EQ(x.sizeable, y.sizeable);
    EXPECT_EQ(x.stay_on_top, y.stay_on_top);
    EXPECT_EQ(x.freeze_game, y.freeze_game);
    EXPECT_EQ(x.text, y.text);
    EXPECT_EQ(a.library_init_code, b.library_init_code);
    EXPECT_EQ(a.room_order, b.room_order);
}
