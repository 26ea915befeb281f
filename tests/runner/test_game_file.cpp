/*
 * Exercises the game data format from the in-memory model down to the packed file on disk.
 * Round-trip tests write a CGameData with WriteGameData, read it back with ReadGameData, and check
 * equality and the progress callback. GameWithBody and Body rebuild the same stream by hand: the
 * header first, then a scrambled body made section by section from GameSections(), so one section
 * can be edited as written. Damage tests cut, flip or patch bytes and require each failed load to
 * end with one of the loader's own messages. The disk tests cover the fixed probe positions for
 * the marker, the end of an ELF image, and WriteGameFile, which places the game data at the first
 * probe past that end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "common/Support_Scramble.h"
#include "common/Support_Stream.h"
#include "runner/Game_File.h"
#include "runner/Game_Sections.h"

namespace {

namespace fs = std::filesystem;

// Expected when a section, or a record inside one, carries a wrong version, and when the room
// order is empty.
const char kResourceError[] = "Error: Error in resource data.";
// Expected when the data ends early, a compressed block fails, or a count cannot be met.
const char kCorrupted[] = "Failed to load the game data. File seems corrupted.";
// Expected when no marker is found at the position read or at any probe.
const char kNotValid[] = "Error: Not a valid game file.";

using TErrors = std::vector<std::string>;

// Copies the characters as bytes, with no terminating zero.
std::vector<uint8_t> Bytes(std::string_view s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

// The record starts with 800, so its first byte is 0x20 (800 is 0x320, stored low byte first, as
// the sprite record in ResourceSlotWithMiddleSlotEmpty shows). WrongRecordVersions sets that byte
// to 0x21 to make the version 801.
std::vector<uint8_t> TriggerRecord(const std::string& name, int32_t moment)
{
    CStream r;
    r.WriteInteger(800);
    r.WriteString(name);
    r.WriteString("return instance_number(obj_a) > 2");
    r.WriteInteger(moment);
    r.WriteString("tr_" + name);
    return r.Bytes();
}

// A null name leaves a default slot, which reads back as an empty slot. Any other name gives an
// existing slot whose record is the text "record of " followed by the name.
RResourceSection Slots(std::initializer_list<const char*> names)
{
    RResourceSection section;
    for (const char* name : names) {
        RResourceSlot slot;
        if (name) slot = {true, name, Bytes(std::string("record of ") + name)};
        section.slots.push_back(slot);
    }
    return section;
}

// A model with every section filled, empty slots, odd names and every optional part.
CGameData RichModel()
{
    CGameData d;
    d.debug_mode = true;
    // A negative scaling must survive the round trip unchanged.
    d.settings.scaling = -1;
    d.settings.load_alpha = 200;
    d.settings.load_image = Bytes("BM load");
    d.settings.progress_back_image = Bytes("BM back");
    d.d3dx_library = Bytes("not really a library");
    d.game_id = 424242;
    // Each byte differs: k = 0 gives 3, k = 1 gives 20, and k = 15 gives 258, which wraps to 2 in
    // uint8_t.
    for (int k = 0; k < 16; ++k) d.guid[k] = uint8_t(k * 17 + 3);

    RExtensionPackage package;
    package.name = "Effects Pack";
    package.folder = "effects";
    RExtensionFile dll;
    dll.file_name = "effects.dll";
    dll.kind = 1;
    dll.init_function = "fx_init";
    dll.final_function = "fx_end";
    RExtensionFunction f;
    f.name = "fx_blur";
    f.external_name = "Blur";
    f.convention = 12;
    f.id = 3;
    f.argc = 2;
    f.arg_types[0] = 2;
    f.arg_types[1] = 1;
    f.result_type = 1;
    dll.functions = {f};
    dll.constants = {{"fx_strong", "3"}, {"fx_name", "\"blur\""}};
    RExtensionFile actions;
    actions.file_name = "actions.lib";
    actions.kind = 3;
    RExtensionFile source;
    source.file_name = "code.osc";
    source.kind = 2;
    package.files = {dll, actions, source};
    // There are three contents for the three files, and the middle one is empty. 9001 is the seed
    // passed to the encoding; PackageContentsRoundTripAndRejectJunk decodes them again.
    EncodePackageContents(package, {Bytes("MZ dll bytes"), {}, Bytes("#define fx_x\nreturn 1")}, 9001);
    // A second package with no files covers the empty case.
    d.extension_packages = {package, RExtensionPackage{"Empty", "", {}, {0, 0, 0, 0}}};

    // The middle trigger slot is absent and has no record, and it sits between two present ones.
    d.triggers = {{true, TriggerRecord("first", 1)}, {false, {}}, {true, TriggerRecord("third", 2)}};
    // A constant with an empty name and an empty value must round-trip too.
    d.constants = {{"MAX_LIVES", "3"}, {"greeting", "'hello'"}, {"", ""}};
    d.sounds = Slots({"snd_jump"});
    d.sprites = Slots({"spr_a", nullptr, "spr c"});
    // Backgrounds have no slots at all, and paths have only one empty slot.
    d.backgrounds = Slots({});
    d.paths = Slots({nullptr});
    d.scripts = Slots({"scr_init", "scr_step"});
    d.fonts = Slots({"fnt_main"});
    d.time_lines = Slots({nullptr, "tl_intro"});
    d.objects = Slots({"obj_a", "obj_b", nullptr, "obj_d"});
    d.rooms = Slots({"room_first", "room_second"});
    // Large ids must round-trip intact.
    d.last_instance_id = 100123;
    d.last_tile_id = 10000456;

    RIncludedFile stored;
    stored.file_name = "level1.txt";
    stored.source_path = "C:\\games\\level1.txt";
    stored.has_data = true;
    stored.stored = true;
    stored.contents = Bytes("line one\r\nline two");
    // The stored size is kept equal to the length of the contents.
    stored.size = int32_t(stored.contents.size());
    stored.export_mode = 3;
    stored.folder = "data\\levels";
    stored.overwrite = true;
    // This file has data but is not stored, so it carries no contents. Its free and remove flags
    // are set to false, away from their defaults.
    RIncludedFile not_stored;
    not_stored.file_name = "music.mid";
    not_stored.has_data = true;
    not_stored.export_mode = 1;
    not_stored.free_after_export = false;
    not_stored.remove_at_end = false;
    d.included_files = {stored, not_stored};

    d.game_information.caption = "About";
    d.game_information.left = -1;
    d.game_information.width = 5000;
    d.game_information.in_game_window = true;
    d.game_information.text = "{\\rtf1 Press \\b F1\\b0 .}";
    d.library_init_code = {"global.a = 1;", ""};
    d.room_order = {1, 0};
    return d;
}

// Records each call to the load progress callback, in order.
struct RProgressLog {
    std::vector<std::pair<int, std::string>> calls;
    TLoadProgress Callback()
    {
        // The lambda captures this, so the log must outlive every read that uses the callback.
        return [this](int percent, const std::string& text) { calls.emplace_back(percent, text); };
    }
};

// The stream is rewound after writing so that the reader starts at its beginning.
CStream GameStream(const CGameData& d, uint32_t seed = 1)
{
    CStream s;
    WriteGameData(d, s, seed);
    s.Seek(0);
    return s;
}

TEST(GameFile, ModelRoundTripsThroughTheGameData)
{
    CGameData written = RichModel();
    // 0xFFFFFFFF is the largest seed; the model must read back the same whatever the seed.
    for (uint32_t seed : {1u, 77u, 0xFFFFFFFFu}) {
        CStream s = GameStream(written, seed);
        CGameData read;
        TErrors errors;
        RProgressLog progress;
        // On failure, the first error message is printed.
        ASSERT_TRUE(ReadGameData(s, 0, read, errors, progress.Callback())) << errors.front();
        EXPECT_TRUE(errors.empty());
        // Comparing section by section names the part that differs before the check of the whole
        // model.
        EXPECT_EQ(read.settings, written.settings);
        EXPECT_EQ(read.extension_packages, written.extension_packages);
        EXPECT_EQ(read.triggers, written.triggers);
        EXPECT_EQ(read.sprites, written.sprites);
        EXPECT_EQ(read.included_files, written.included_files);
        EXPECT_EQ(read.game_information, written.game_information);
        EXPECT_TRUE(read == written);
    }
}

TEST(GameFile, ProgressBeforeEveryStageWithTheStageTexts)
{
    CStream s = GameStream(RichModel());
    CGameData read;
    TErrors errors;
    RProgressLog progress;
    ASSERT_TRUE(ReadGameData(s, 0, read, errors, progress.Callback()));
    // There is one call before each stage: "Reading data" at 1, then the sections in
    // GameSections() order, each with the percent the loader passes for it.
    std::vector<std::pair<int, std::string>> expected = {
        {1, "Reading data"},         {0, "Loading extension packages"},
        {5, "Loading triggers"},     {6, "Loading constants"},
        {7, "Loading sounds"},       {10, "Loading sprites"},
        {23, "Loading backgrounds"}, {30, "Loading paths"},
        {32, "Loading scripts"},     {34, "Loading fonts"},
        {36, "Loading time lines"},  {38, "Loading objects"},
        {40, "Loading rooms"},       {43, "Loading included files"},
        {45, "Loading help"},        {47, "Loading library init code"},
        {49, "Loading room order"},
    };
    EXPECT_EQ(progress.calls, expected);
}

TEST(GameFile, DefaultModelRoundTripsWithAnEmptyLibrary)
{
    // The room order needs at least one entry. An empty one fails both reading
    // (WrongRecordVersions) and writing (WriteGameFileFailuresLeaveNothingBehind).
    CGameData d;
    d.room_order = {0};
    CStream s = GameStream(d);
    CGameData read;
    TErrors errors;
    ASSERT_TRUE(ReadGameData(s, 0, read, errors));
    EXPECT_TRUE(read == d);
}

// --- the body written by hand, for damage the writer never produces ------------------

// Writes the header of `d` and then `body` scrambled, as a game stream with its
// marker at 0.
CStream GameWithBody(const CGameData& d, const CStream& body, int32_t version = 800)
{
    // The layout follows the writer's: marker, version, debug flag, settings, d3dx file name and
    // compressed library, then the body scrambled with seed 5. Passing another version lets
    // HeaderFailures write 810.
    CStream s;
    s.WriteInteger(kGameDataMarker);
    s.WriteInteger(version);
    s.WriteBoolean(d.debug_mode);
    WriteSettings(s, d.settings);
    s.WriteString(d.d3dx_file_name);
    s.WriteCompressed(d.d3dx_library.data(), d.d3dx_library.size());
    Scramble(s, body.Data(), body.Size(), 5);
    s.Seek(0);
    return s;
}

// The plain body of `d`, with `edit` applied to section `damaged` as written.
CStream Body(const CGameData& d, int damaged = -1, const std::function<void(CStream&)>& edit = {})
{
    // The body holds 2, two filler integers, a reserved flag, the game id and the 16 guid bytes,
    // then the sections. HandWrittenBodyReadsLikeTheWrittenOne checks that the reader accepts this
    // layout.
    CStream body;
    body.WriteInteger(2);
    body.WriteInteger(0x7777), body.WriteInteger(0x8888);  // filler
    body.WriteBoolean(true);                               // reserved
    body.WriteInteger(d.game_id);
    body.WriteBytes(d.guid.data(), 16);
    const auto& sections = GameSections();
    for (int k = 0; k < int(sections.size()); ++k) {
        // Each section goes into its own stream, so an edit sees offsets from the start of that
        // section. With the default damaged of -1, no k matches and edit is never called.
        CStream part;
        sections[k].write(part, d);
        if (k == damaged) edit(part);
        body.WriteBytes(part.Data(), part.Size());
    }
    return body;
}

struct RLoad {
    bool ok;
    TErrors errors;
    CGameData data;
    std::vector<std::pair<int, std::string>> progress;
};

// Takes the stream by value so that a temporary from GameWithBody can be passed.
RLoad Load(CStream s)
{
    RLoad r;
    RProgressLog log;
    r.ok = ReadGameData(s, 0, r.data, r.errors, log.Callback());
    r.progress = log.calls;
    return r;
}

// Overwrites the section version and leaves the position just after it. A following WriteInteger
// therefore replaces the next integer, which is the count in CorruptCompressedBlocksAndCounts.
void SetFirstInteger(CStream& part, int32_t v)
{
    part.Seek(0);
    part.WriteInteger(v);
}

TEST(GameFile, HandWrittenBodyReadsLikeTheWrittenOne)
{
    CGameData d = RichModel();
    RLoad r = Load(GameWithBody(d, Body(d)));
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.data == d);
}

TEST(GameFile, WrongVersionOfEachSectionFailsThere)
{
    CGameData d = RichModel();
    const auto& sections = GameSections();
    // Both 799 and -1 must stop the load at the damaged section, with the single resource message.
    for (int k = 0; k < int(sections.size()); ++k) {
        for (int32_t version : {799, -1}) {
            RLoad r =
                Load(GameWithBody(d, Body(d, k, [&](CStream& part) { SetFirstInteger(part, version); })));
            EXPECT_FALSE(r.ok) << sections[k].text;
            EXPECT_EQ(r.errors, TErrors{kResourceError}) << sections[k].text << " " << version;
            ASSERT_FALSE(r.progress.empty());
            EXPECT_EQ(r.progress.back().second, sections[k].text);  // later sections never read
        }
    }
}

TEST(GameFile, HeaderFailures)
{
    CGameData d = RichModel();
    // An unknown header version fails before any section, so no progress is reported.
    RLoad wrong_version = Load(GameWithBody(d, Body(d), 810));
    EXPECT_EQ(wrong_version.errors, TErrors{"Error: Wrong version number."});
    EXPECT_TRUE(wrong_version.progress.empty());

    CStream bad_settings = GameWithBody(d, Body(d));
    // Each of the three header values takes 4 bytes, so the settings' own version starts at byte
    // 12.
    bad_settings.Seek(12);  // marker, version, debug flag
    bad_settings.WriteInteger(799);
    RLoad settings = Load(bad_settings);
    EXPECT_EQ(settings.errors, TErrors{kResourceError});
    EXPECT_TRUE(settings.progress.empty());

    CStream s = GameWithBody(d, Body(d));
    CGameData out;
    TErrors errors;
    // Given position 4, the reader looks for the marker there and finds none.
    EXPECT_FALSE(ReadGameData(s, 4, out, errors));  // no marker where it was said to be
    EXPECT_EQ(errors, TErrors{kNotValid});
}

// A record inside a section with a wrong version fails the load like its section.
TEST(GameFile, WrongRecordVersions)
{
    struct RCase {
        const char* what;
        std::function<void(CGameData&)> damage;
        TErrors errors;
    };
    // This damage is done through the model. Setting the trigger record's first byte to 0x21 turns
    // its version 800 into 801, and an empty room order fails the same way.
    std::vector<RCase> cases = {
        {"trigger record", [](CGameData& d) { d.triggers[2].record[0] = 0x21; }, {kResourceError}},
        {"room order count 0", [](CGameData& d) { d.room_order.clear(); }, {kResourceError}},
    };
    for (const RCase& c : cases) {
        CGameData d = RichModel();
        c.damage(d);
        RLoad r = Load(GameStream(d));
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.errors, c.errors) << c.what;
    }

    // Records the model cannot hold with a wrong version: patched in the written section.
    CGameData d = RichModel();
    // Replaces the included files section with one block whose record starts with 700, a version
    // the reader rejects here.
    auto patch_included = [&](CStream& part) {
        // version, count, then the first block: re-write it with a bad record version
        CStream rebuilt;
        rebuilt.WriteInteger(800);
        rebuilt.WriteInteger(1);
        CStream record;
        record.WriteInteger(700);
        rebuilt.WriteCompressed(record);
        part = std::move(rebuilt);
    };
    // Index 12 is the included files section, the thirteenth section stage in the progress list.
    RLoad included = Load(GameWithBody(d, Body(d, 12, patch_included)));
    EXPECT_EQ(included.errors, TErrors{kResourceError});

    // Extension records: the package, a file, a function, a constant, each with 701.
    CStream section;
    // Section 0 holds the extension packages. Every offset where 700 appears as a 4-byte integer
    // is taken as a version field.
    GameSections()[0].write(section, d);
    std::vector<size_t> version_offsets;
    for (size_t at = 0; at + 4 <= section.Size(); ++at) {
        section.Seek(at);
        if (section.ReadInteger() == 700) version_offsets.push_back(at);
    }
    ASSERT_GE(version_offsets.size(), 5u);  // the section, package, file, function, constant
    // k starts at 1 because the first match is the section's own version. Each later match, set to
    // 701, must fail with the extension message followed by the resource message.
    for (size_t k = 1; k < version_offsets.size(); ++k) {
        RLoad r = Load(GameWithBody(d, Body(d, 0, [&](CStream& part) {
                                        part.Seek(version_offsets[k]);
                                        part.WriteInteger(701);
                                    })));
        EXPECT_EQ(r.errors, (TErrors{"Error in loading extension packages.", kResourceError})) << k;
    }
}

TEST(GameFile, ResourceSlotWithMiddleSlotEmpty)
{
    // Rewrites the sprites section (index 4) with three blocks, each holding a flag, a name and an
    // integer; the middle block is flagged absent.
    CGameData d = RichModel();
    // An empty slot's block may carry more bytes; they are not read.
    RLoad r = Load(GameWithBody(d, Body(d, 4, [](CStream& part) {
                                    part.Clear();
                                    part.WriteInteger(800);
                                    part.WriteInteger(3);
                                    for (int k = 0; k < 3; ++k) {
                                        CStream block;
                                        block.WriteBoolean(k != 1);
                                        block.WriteString(k == 1 ? "ignored" : "spr" + std::to_string(k));
                                        block.WriteInteger(800 + k);
                                        part.WriteCompressed(block);
                                    }
                                })));
    ASSERT_TRUE(r.ok);
    const auto& slots = r.data.sprites.slots;
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_TRUE(slots[0].exists);
    EXPECT_EQ(slots[0].name, "spr0");
    // The record is what follows the name: 800 + 0 written as four bytes, low byte first, giving
    // 0x20 3 0 0.
    EXPECT_EQ(slots[0].record, (std::vector<uint8_t>{0x20, 3, 0, 0}));
    EXPECT_FALSE(slots[1].exists);
    // The name in the absent block is not taken.
    EXPECT_EQ(slots[1].name, "");
    EXPECT_TRUE(slots[1].record.empty());
    EXPECT_TRUE(slots[2].exists);
    EXPECT_EQ(slots[2].name, "spr2");
}

TEST(GameFile, ExtensionFunctionsAreTidiedAfterLoading)
{
    CGameData d = RichModel();
    RExtensionFunction& f = d.extension_packages[0].files[0].functions[0];
    // After loading, the surrounding whitespace is trimmed and the blank external name takes the
    // trimmed name. Result type 0 and argument types 1 come back as 2, in every entry of
    // arg_types.
    f.name = "  fx_many\t";
    f.external_name = " \r\n";
    f.argc = 5;
    f.arg_types.fill(1);
    f.result_type = 0;
    RLoad r = Load(GameStream(d));
    ASSERT_TRUE(r.ok);
    const RExtensionFunction& g = r.data.extension_packages[0].files[0].functions[0];
    EXPECT_EQ(g.name, "fx_many");
    EXPECT_EQ(g.external_name, "fx_many");
    EXPECT_EQ(g.result_type, 2);
    for (int32_t t : g.arg_types) EXPECT_EQ(t, 2);
}

TEST(GameFile, PackageContentsRoundTripAndRejectJunk)
{
    // Copied from a fresh model, whose contents were encoded with seed 9001.
    const RExtensionPackage package = RichModel().extension_packages[0];
    std::vector<std::vector<uint8_t>> files;
    ASSERT_TRUE(DecodePackageContents(package, files));
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0], Bytes("MZ dll bytes"));
    // The empty middle file decodes as empty.
    EXPECT_TRUE(files[1].empty());
    EXPECT_EQ(files[2], Bytes("#define fx_x\nreturn 1"));
    // The bytes are stored substituted, not plain.
    std::string stored(package.contents.begin(), package.contents.end());
    EXPECT_EQ(stored.find("MZ dll"), std::string::npos);

    // Empty bytes, too few bytes, and text that is not zlib data must all fail to decode.
    for (auto junk : {std::vector<uint8_t>{}, std::vector<uint8_t>{1, 2, 3}, Bytes("1234 not zlib at all")}) {
        RExtensionPackage broken = package;
        broken.contents = junk;
        EXPECT_FALSE(DecodePackageContents(broken, files));
        // A failed decode leaves `files` with the three entries from the decode above.
        EXPECT_EQ(files.size(), 3u);
    }
}

// --- damaged files ---------------------------------------------------------------------

TEST(GameFile, EveryCutFailsCleanly)
{
    // This small model still has a settings image, a constant, an empty script slot, a trigger,
    // and both kinds of included file.
    CGameData d;
    d.settings.load_image = Bytes("BM");
    d.constants = {{"a", "1"}};
    d.scripts = Slots({"scr", nullptr});
    d.triggers = {{true, TriggerRecord("t", 0)}};
    d.included_files = RichModel().included_files;
    d.room_order = {0};
    CStream whole = GameStream(d);
    // Every prefix shorter than the whole file must fail with the corruption message. This starts
    // from the empty prefix and includes cuts inside the marker.
    for (size_t cut = 0; cut < whole.Size(); ++cut) {
        // long(cut) is used because the iterator offset is signed.
        CStream s(std::vector<uint8_t>(whole.Bytes().begin(), whole.Bytes().begin() + long(cut)));
        CGameData out;
        TErrors errors;
        EXPECT_FALSE(ReadGameData(s, 0, out, errors)) << cut;
        EXPECT_EQ(errors, TErrors{kCorrupted}) << cut;
    }
}

TEST(GameFile, CorruptCompressedBlocksAndCounts)
{
    CGameData d = RichModel();
    struct RCase {
        int section;
        std::function<void(CStream&)> edit;
    };
    // Index 4 is sprites, 2 is constants and 15 is the room order, whose section version is 700
    // where the others use 800. 8 + 4 skips the section's version and count, then four more bytes
    // into the first block.
    std::vector<RCase> cases = {
        {4, [](CStream& part) { part.Bytes()[8 + 4] ^= 0xFF; }},  // first sprite block's zlib header
        {4, [](CStream& part) { part.Bytes()[part.Size() - 2] ^= 0x55; }},  // checksum of the last block
        {4, [](CStream& part) { SetFirstInteger(part, 800), part.WriteInteger(-1); }},         // count
        {4, [](CStream& part) { SetFirstInteger(part, 800), part.WriteInteger(INT32_MAX); }},  // count
        {2, [](CStream& part) { SetFirstInteger(part, 800), part.WriteInteger(1 << 30); }},
        {15, [](CStream& part) { SetFirstInteger(part, 700), part.WriteInteger(INT32_MAX); }},
    };
    // Every edit keeps the version valid and damages a block or a count instead, so the message
    // must be the corruption one, not the resource one.
    for (size_t k = 0; k < cases.size(); ++k) {
        RLoad r = Load(GameWithBody(d, Body(d, cases[k].section, cases[k].edit)));
        EXPECT_FALSE(r.ok) << k;
        EXPECT_EQ(r.errors, TErrors{kCorrupted}) << k;
    }

    CStream bad_settings_block = GameStream(d);
    // Five 4-byte integers come before byte 20.
    bad_settings_block.Bytes()[20] ^= 0xFF;  // marker, version, debug, settings version, count
    EXPECT_EQ(Load(bad_settings_block).errors, TErrors{kCorrupted});
}

// Damage anywhere gives either a game or one of the load's own messages, never a crash or
// a read outside the data (the sanitizer build watches the second).
TEST(GameFile, RandomDamageFailsCleanly)
{
    // Every message the loader can give in these tests.
    const std::vector<std::string> known = {kResourceError, kCorrupted, kNotValid,
                                            "Error: Wrong version number.",
                                            "Error in loading extension packages."};
    CGameData d = RichModel();
    CStream plain_body = Body(d);
    CStream whole = GameStream(d);
    // A fixed seed keeps the damage the same from run to run.
    std::mt19937 rng(2024);
    for (int round = 0; round < 300; ++round) {
        // Half the rounds damage the plain body (reaching the section readers), half the
        // stored file (reaching the header and the unscrambler).
        bool in_body = round % 2 == 0;
        CStream damaged(in_body ? plain_body.Bytes() : whole.Bytes());
        // One to three bytes are flipped. The xor value is between 1 and 255, so a picked byte
        // always changes unless it is picked again.
        for (int k = 0, n = 1 + int(rng() % 3); k < n; ++k)
            damaged.Bytes()[rng() % damaged.Size()] ^= uint8_t(1 + rng() % 255);
        // A damaged body is wrapped in a fresh header and scrambled again, so the damage lands in
        // the plain section data.
        RLoad r = Load(in_body ? GameWithBody(d, damaged) : std::move(damaged));
        // Some damage still yields a loadable game; only failed loads are checked.
        if (r.ok) continue;
        ASSERT_FALSE(r.errors.empty()) << round;
        for (const std::string& e : r.errors)
            EXPECT_NE(std::find(known.begin(), known.end(), e), known.end()) << round << ": " << e;
    }
}

// --- files on disk -----------------------------------------------------------------------

class GameFileOnDisk : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The random suffix gives each test its own folder, which TearDown removes with all its
        // contents.
        m_dir = fs::temp_directory_path() / ("orvana_game_file_" + std::to_string(std::random_device{}()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    // Fails the test if saving fails, and returns the path either way.
    std::string Save(const std::string& name, const CStream& s) const
    {
        EXPECT_TRUE(s.SaveToFile(Path(name)));
        return Path(name);
    }

    fs::path m_dir;
};

// Zero bytes up to `at`, then the game data written from there.
CStream Padded(size_t at, const CGameData& d)
{
    CStream s(std::vector<uint8_t>(at, 0));
    s.Seek(at);
    WriteGameData(d, s);
    return s;
}

TEST_F(GameFileOnDisk, MarkerOnlyOnTheProbedPositions)
{
    CGameData d = RichModel();
    // Markers at the probes 699392 and 709392 are found. Markers one byte to either side, at 0, or
    // 10000 bytes before the first probe are not.
    struct {
        size_t at;
        bool found;
    } cases[] = {{699392, true}, {699393, false}, {699391, false},
                 {709392, true}, {0, false},      {689392, false}};
    for (auto c : cases) {
        std::string path = Save("game" + std::to_string(c.at), Padded(c.at, d));
        CGameData out;
        TErrors errors;
        bool ok = LoadGameFile(path, EGameImage::Named, out, errors);
        EXPECT_EQ(ok, c.found) << c.at;
        if (c.found) {
            EXPECT_TRUE(out == d) << c.at;
        } else {
            EXPECT_EQ(errors, TErrors{kNotValid}) << c.at;
        }
    }
}

TEST_F(GameFileOnDisk, ShortOrMissingFiles)
{
    CGameData out;
    TErrors errors;
    EXPECT_FALSE(LoadGameFile(Path("missing"), EGameImage::Named, out, errors));
    EXPECT_EQ(errors, TErrors{"Error: Cannot read the game file."});
    errors.clear();
    EXPECT_FALSE(LoadGameFile(m_dir.string(), EGameImage::Named, out, errors));
    EXPECT_EQ(errors, TErrors{"Error: Cannot read the game file."});

    // The marker's first bytes right at the end: no probe can hold all four.
    CStream s(std::vector<uint8_t>(699394, 0));
    s.Seek(699392);
    s.WriteBytes("\x91\xD5", 2);
    errors.clear();
    EXPECT_FALSE(LoadGameFile(Save("short", s), EGameImage::Named, out, errors));
    EXPECT_EQ(errors, TErrors{kNotValid});

    errors.clear();
    // An empty file is reported as not a game, not as unreadable.
    EXPECT_FALSE(LoadGameFile(Save("empty", CStream()), EGameImage::Named, out, errors));
    EXPECT_EQ(errors, TErrors{kNotValid});
}

// A minimal little-endian ELF64 header whose section header table lies at `shoff`.
CStream FakeElf(size_t size, uint64_t shoff, uint16_t shnum)
{
    // The header opens with 7F 'E' 'L' 'F', then class 2 (64-bit), data 1 (little-endian) and
    // version 1. e_shoff sits at 0x28, e_ehsize at 0x34, e_shentsize at 0x3A, and e_shnum directly
    // after at 0x3C; everything else stays zero.
    CStream s(std::vector<uint8_t>(size, 0));
    const uint8_t ident[] = {0x7F, 'E', 'L', 'F', 2, 1, 1};
    s.WriteBytes(ident, sizeof ident);
    s.Seek(0x28);
    s.WriteBytes(&shoff, 8);
    uint16_t ehsize = 64, shentsize = 64;
    s.Seek(0x34);
    s.WriteBytes(&ehsize, 2);
    s.Seek(0x3A);
    s.WriteBytes(&shentsize, 2);
    s.WriteBytes(&shnum, 2);
    return s;
}

TEST(GameFile, ImageEndAndFirstProbe)
{
    // Probes step by 10000 from 699392. Any start up to 699392 gives 699392, and one byte past a
    // probe gives the next one.
    EXPECT_EQ(FirstProbeAtOrAfter(0), 699392);
    EXPECT_EQ(FirstProbeAtOrAfter(699392), 699392);
    EXPECT_EQ(FirstProbeAtOrAfter(699393), 709392);
    EXPECT_EQ(FirstProbeAtOrAfter(709392), 709392);

    // With no ELF header, the end is 0. A header with no section table ends after its own 64
    // bytes; otherwise the end is shoff + shnum * 64.
    EXPECT_EQ(ElfImageEnd(CStream(std::vector<uint8_t>(100, 0))), 0);
    EXPECT_EQ(ElfImageEnd(FakeElf(64, 0, 0)), 64);
    EXPECT_EQ(ElfImageEnd(FakeElf(64, 800000, 3)), 800000 + 3 * 64);  // table beyond the file still counts

    CStream self;
    // The running test binary, read through /proc, must end past 4096 bytes and within its own
    // file.
    ASSERT_TRUE(self.LoadFromFile("/proc/self/exe"));
    int64_t end = ElfImageEnd(self);
    EXPECT_GT(end, 4096);
    EXPECT_LE(end, int64_t(self.Size()));
}

TEST_F(GameFileOnDisk, OwnImageIgnoresAStrayMarkerInsideTheProgram)
{
    CGameData d = RichModel();
    // The "program" reaches 800000 + 2 * 64; it holds a stray marker at the first probe.
    CStream image = FakeElf(800128, 800000, 2);
    image.Seek(699392);
    image.WriteInteger(kGameDataMarker);
    image.WriteInteger(800);
    std::string image_path = Save("runner", image);

    std::string error;
    std::string out_path = Path("game");
    ASSERT_TRUE(WriteGameFile(d, image_path, out_path, error)) << error;
    // The first probe at or after 800128 is 699392 + 11 * 10000 = 809392, so the game data starts
    // there.
    EXPECT_EQ(fs::file_size(out_path) > 809392u, true);
    auto perms = fs::status(out_path).permissions();
    // The written file gets the mode 0755.
    EXPECT_EQ(perms & fs::perms::all, fs::perms(0755));

    CStream file;
    ASSERT_TRUE(file.LoadFromFile(out_path));
    // Both image kinds skip the stray marker, while probing from kFirstMarkerProbe finds it at
    // 699392.
    EXPECT_EQ(FindGameData(file, FirstProbe(file, EGameImage::Own)), 809392);
    EXPECT_EQ(FindGameData(file, FirstProbe(file, EGameImage::Named)), 809392);
    EXPECT_EQ(FindGameData(file, kFirstMarkerProbe), 699392);

    for (EGameImage kind : {EGameImage::Own, EGameImage::Named}) {
        CGameData out;
        TErrors errors;
        ASSERT_TRUE(LoadGameFile(out_path, kind, out, errors));
        EXPECT_TRUE(out == d);
    }
    // Probed from 699392 the stray marker is taken, and what follows it is not a game.
    CGameData out;
    TErrors errors;
    EXPECT_FALSE(ReadGameData(file, 699392, out, errors));

    // Packing again from a packed game leaves the old data behind.
    CGameData second = d;
    second.game_id = 7;
    // The second file is built from the packed one, and only the new data is found in it: its game
    // id is 7.
    ASSERT_TRUE(WriteGameFile(second, out_path, Path("again"), error)) << error;
    ASSERT_TRUE(LoadGameFile(Path("again"), EGameImage::Own, out, errors));
    EXPECT_EQ(out.game_id, 7);
}

TEST_F(GameFileOnDisk, WriteGameFileFailuresLeaveNothingBehind)
{
    std::string error;
    CGameData one_room;
    one_room.room_order = {0};
    // A missing runner image fails, with its path in the message and no output file.
    EXPECT_FALSE(WriteGameFile(one_room, Path("no-runner"), Path("out"), error));
    EXPECT_NE(error.find("no-runner"), std::string::npos);
    EXPECT_FALSE(fs::exists(Path("out")));

    std::string image = Save("runner", FakeElf(64, 0, 0));
    CGameData game;
    // An empty room order fails before anything is written.
    EXPECT_FALSE(WriteGameFile(game, image, Path("out"), error));  // no room order
    EXPECT_FALSE(fs::exists(Path("out")));
    game.room_order = {0};
    EXPECT_FALSE(WriteGameFile(game, image, Path("no/such/folder/out"), error));
    // The message joins the path with the system's error text.
    EXPECT_NE(error.find("no/such/folder/out: No such file or directory"), std::string::npos) << error;
    // Only the runner image remains in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);

    // The reason is the one of the step that failed, not of the clean-up after it.
    fs::create_directories(Path("taken/inside"));
    EXPECT_FALSE(WriteGameFile(game, image, Path("taken"), error));
    EXPECT_EQ(error, "cannot write " + Path("taken") + ": Is a directory");
    // Only the runner image and the folder that took the name remain, with no partial output.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 2);
}

}  // namespace
