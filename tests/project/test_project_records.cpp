/*
 * Checks the room, trigger and script record codecs against bytes built without them.
 * HandWrittenRoom writes every room field with CStream, in record order and with distinct values,
 * so a value read from the wrong place would show. The first test expects DecodeRoomRecord to find
 * each value and EncodeRoomRecord to return the same bytes. The second expects each decoder to
 * refuse any record that would not re-encode identically, and to leave its output untouched when
 * it refuses.
 */
#include <gtest/gtest.h>

#include "common/Support_Stream.h"
#include "project/Project_Records.h"
#include "project/Project_Room.h"

namespace {

// A room written field by field in the order of the game data, independently of
// EncodeRoomRecord, with a value in every field that no other field shares.
std::vector<uint8_t> HandWrittenRoom()
{
    CStream s;
    s.WriteInteger(541);
    s.WriteString("Cap");
    s.WriteInteger(800);   // width
    s.WriteInteger(600);   // height
    s.WriteInteger(45);    // speed
    s.WriteBoolean(true);  // persistent
    s.WriteInteger(0x112233);
    s.WriteBoolean(false);  // draw colour
    s.WriteString("init();");
    // Eight background entries follow; only entry 2 gets non-default values, which are read back
    // at backgrounds[2].
    s.WriteInteger(8);
    for (int i = 0; i < 8; ++i) {
        s.WriteBoolean(i == 2);  // visible
        s.WriteBoolean(false);   // foreground
        // Background index 4 for entry 2, -1 for the others.
        s.WriteInteger(i == 2 ? 4 : -1);
        s.WriteInteger(i == 2 ? 11 : 0);  // x
        s.WriteInteger(i == 2 ? 12 : 0);  // y
        // Read back as htiled.
        s.WriteBoolean(true);
        s.WriteBoolean(i != 2);  // vtiled
        // Read back as hspeed.
        s.WriteInteger(i == 2 ? 3 : 0);
        s.WriteInteger(0);
        s.WriteBoolean(i == 2);  // stretch
    }
    s.WriteBoolean(true);  // views enabled
    // Eight views; only view 0 is visible, and its last value, 100003, is also the instance id
    // below.
    s.WriteInteger(8);
    for (int i = 0; i < 8; ++i) {
        s.WriteBoolean(i == 0);
        // The thirteen values land in xview, yview, wview, hview, xport, yport, wport, hport,
        // hborder, vborder, hspeed, vspeed and object, in that order.
        for (int32_t v : {1, 2, 320, 240, 3, 4, 640, 480, 16, 17, 5, 6, i == 0 ? 100003 : -1})
            s.WriteInteger(v);
    }
    // One instance; its x, object and id read back as 32, 2 and 100003, followed by its creation
    // code.
    s.WriteInteger(1);
    for (int32_t v : {32, 48, 2, 100003}) s.WriteInteger(v);
    s.WriteString("hp = 3;");
    s.WriteInteger(1);
    // One tile whose nine values read back as x, y, background, left, top, width, height, depth
    // and id.
    for (int32_t v : {64, 80, 4, 8, 9, 16, 32, 1000, 10000007}) s.WriteInteger(v);
    return s.Bytes();
}

TEST(Records, RoomFieldsComeFromTheirPlaces)
{
    const std::vector<uint8_t> bytes = HandWrittenRoom();
    RRoomRecord room;
    ASSERT_TRUE(DecodeRoomRecord(bytes, room));
    EXPECT_EQ(room.caption, "Cap");
    EXPECT_EQ(room.width, 800);
    EXPECT_EQ(room.height, 600);
    EXPECT_EQ(room.speed, 45);
    EXPECT_TRUE(room.persistent);
    EXPECT_EQ(room.colour, 0x112233);
    EXPECT_FALSE(room.draw_colour);
    EXPECT_EQ(room.creation_code, "init();");
    const RRoomBackground& b = room.backgrounds[2];
    EXPECT_TRUE(b.visible && b.htiled && b.stretch);
    EXPECT_FALSE(b.vtiled);
    EXPECT_EQ(b.background, 4);
    EXPECT_EQ(b.x, 11);
    EXPECT_EQ(b.y, 12);
    EXPECT_EQ(b.hspeed, 3);
    EXPECT_TRUE(room.views_enabled);
    const RRoomView& v = room.views[0];
    EXPECT_EQ((std::vector<int32_t>{v.xview, v.yview, v.wview, v.hview, v.xport, v.yport, v.wport, v.hport,
                                    v.hborder, v.vborder, v.hspeed, v.vspeed, v.object}),
              (std::vector<int32_t>{1, 2, 320, 240, 3, 4, 640, 480, 16, 17, 5, 6, 100003}));
    ASSERT_EQ(room.instances.size(), 1u);
    EXPECT_EQ(room.instances[0].x, 32);
    EXPECT_EQ(room.instances[0].object, 2);
    EXPECT_EQ(room.instances[0].id, 100003);
    EXPECT_EQ(room.instances[0].creation_code, "hp = 3;");
    ASSERT_EQ(room.tiles.size(), 1u);
    const RRoomTile& t = room.tiles[0];
    EXPECT_EQ((std::vector<int32_t>{t.x, t.y, t.background, t.left, t.top, t.width, t.height, t.depth, t.id}),
              (std::vector<int32_t>{64, 80, 4, 8, 9, 16, 32, 1000, 10000007}));
    // Re-encoding must give the hand-written bytes, so no field is dropped, reordered or
    // normalised.
    EXPECT_EQ(EncodeRoomRecord(room), bytes);
}

TEST(Records, RecordsThatWouldNotComeBackTheSameStayBytes)
{
    // Each helper takes its own copy, so every bad record starts from the unchanged room.
    auto patched = [](std::vector<uint8_t> bytes, size_t at, uint8_t value) {
        bytes[at] = value;
        return bytes;
    };
    auto cut = [](std::vector<uint8_t> bytes, size_t size) {
        bytes.resize(size);
        return bytes;
    };
    auto longer = [](std::vector<uint8_t> bytes) {
        bytes.push_back(0);
        return bytes;
    };
    const std::vector<uint8_t> room = HandWrittenRoom();
    // Offset of the persistent flag: version, caption (4 + 3), width, height, speed.
    const size_t persistent = 4 + 7 + 12;
    // Booleans take four bytes here. Counting on from the flag (persistent, colour, draw colour,
    // then a 4-byte length and the 7 bytes of "init();") puts the background count at offset 46.
    // Integers are little-endian, so bytes +2 and +3 are its high bytes.
    const size_t background_count = persistent + 4 + 4 + 4 + 4 + 7;
    const std::vector<uint8_t> bad_rooms[] = {
        patched(room, 0, 540 & 0xFF),               // another version
        patched(room, persistent, 2),               // a flag stored as 2 reads true but writes 1
        cut(room, room.size() - 1),                 // cut short
        cut(room, 3),                               // not even a version
        longer(room),                               // bytes after the tiles
        patched(room, background_count + 3, 0x80),  // a negative count
        patched(room, background_count + 2, 0x7F),  // a count larger than the record
    };
    // Caption must still be "untouched", so a decoder may not write its output before the whole
    // record checks out.
    for (size_t i = 0; i < std::size(bad_rooms); ++i) {
        RRoomRecord decoded;
        decoded.caption = "untouched";
        EXPECT_FALSE(DecodeRoomRecord(bad_rooms[i], decoded)) << i;
        EXPECT_EQ(decoded.caption, "untouched") << i;
    }

    const RTriggerRecord trigger{"t", "return 1", 0, "C"};
    RTriggerRecord t;
    EXPECT_TRUE(DecodeTriggerRecord(EncodeTriggerRecord(trigger), t));
    EXPECT_EQ(t.constant_name, "C");
    // Changing the first byte, adding a byte, or cutting the trigger record to 10 bytes must each
    // be refused.
    EXPECT_FALSE(DecodeTriggerRecord(patched(EncodeTriggerRecord(trigger), 0, 0x1F), t));
    EXPECT_FALSE(DecodeTriggerRecord(longer(EncodeTriggerRecord(trigger)), t));
    EXPECT_FALSE(DecodeTriggerRecord(cut(EncodeTriggerRecord(trigger), 10), t));

    std::string code;
    EXPECT_TRUE(DecodeScriptRecord(EncodeScriptRecord("a = 1"), code));
    EXPECT_EQ(code, "a = 1");
    // Changing the second byte or adding a byte after the code must each be refused.
    EXPECT_FALSE(DecodeScriptRecord(patched(EncodeScriptRecord("a = 1"), 1, 0), code));
    EXPECT_FALSE(DecodeScriptRecord(longer(EncodeScriptRecord("a = 1")), code));
    // A negative length reads as the empty string but would be written as 0.
    EXPECT_FALSE(DecodeScriptRecord(patched(patched(EncodeScriptRecord(""), 7, 0xFF), 4, 0xFF), code));
}

}  // namespace
