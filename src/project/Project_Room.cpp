/*
 * Converts the room record between bytes and RRoomRecord fields. EncodeRoomRecord writes the
 * version and the room settings, then four counted lists: backgrounds, views, instances and tiles.
 * DecodeRoomRecord reads the same sequence into a local record and checks each count with CountOf
 * before resizing. It accepts the result only when re-encoding gives back identical bytes.
 */
#include "project/Project_Room.h"

#include "common/Support_Stream.h"

namespace {

constexpr int32_t kRoomVersion = 541;

// Counts come from the data; one that is negative or larger than the bytes left could
// hold is not a room this program wrote, and is refused before anything is allocated.
size_t CountOf(CStream& s, size_t smallest_entry)
{
    // Dividing the bytes left by the smallest entry, rather than multiplying the count, keeps a
    // huge count from overflowing. For example, with 100 bytes left and a smallest entry of 40,
    // any count above 2 throws.
    const int32_t n = s.ReadInteger();
    if (n < 0 || size_t(n) > (s.Size() - s.Position()) / smallest_entry) throw EStreamError("bad count");
    return size_t(n);
}

}  // namespace

std::vector<uint8_t> EncodeRoomRecord(const RRoomRecord& room)
{
    CStream s;
    s.WriteInteger(kRoomVersion);
    s.WriteString(room.caption);
    s.WriteInteger(room.width);
    s.WriteInteger(room.height);
    s.WriteInteger(room.speed);
    s.WriteBoolean(room.persistent);
    s.WriteInteger(room.colour);
    s.WriteBoolean(room.draw_colour);
    s.WriteString(room.creation_code);
    // Each list is preceded by its size as an int32, so the vector lengths may differ from
    // kRoomLayers and still come back unchanged.
    s.WriteInteger(int32_t(room.backgrounds.size()));
    for (const RRoomBackground& b : room.backgrounds) {
        s.WriteBoolean(b.visible);
        s.WriteBoolean(b.foreground);
        s.WriteInteger(b.background);
        s.WriteInteger(b.x);
        s.WriteInteger(b.y);
        s.WriteBoolean(b.htiled);
        s.WriteBoolean(b.vtiled);
        s.WriteInteger(b.hspeed);
        s.WriteInteger(b.vspeed);
        s.WriteBoolean(b.stretch);
    }
    s.WriteBoolean(room.views_enabled);
    s.WriteInteger(int32_t(room.views.size()));
    for (const RRoomView& v : room.views) {
        s.WriteBoolean(v.visible);
        // The thirteen view integers go in this order. The pointer list in DecodeRoomRecord must
        // name them in the same order, or decoded views would get their fields swapped.
        for (int32_t field : {v.xview, v.yview, v.wview, v.hview, v.xport, v.yport, v.wport, v.hport,
                              v.hborder, v.vborder, v.hspeed, v.vspeed, v.object})
            s.WriteInteger(field);
    }
    s.WriteInteger(int32_t(room.instances.size()));
    for (const RRoomInstance& i : room.instances) {
        s.WriteInteger(i.x);
        s.WriteInteger(i.y);
        s.WriteInteger(i.object);
        s.WriteInteger(i.id);
        s.WriteString(i.creation_code);
    }
    s.WriteInteger(int32_t(room.tiles.size()));
    for (const RRoomTile& t : room.tiles)
        for (int32_t field : {t.x, t.y, t.background, t.left, t.top, t.width, t.height, t.depth, t.id})
            s.WriteInteger(field);
    return s.Bytes();
}

bool DecodeRoomRecord(const std::vector<uint8_t>& bytes, RRoomRecord& out)
{
    CStream s(bytes);
    // Reading into a local record leaves out untouched on every failure path; the record is moved
    // into out only after the byte comparison.
    RRoomRecord room;
    try {
        if (s.ReadInteger() != kRoomVersion) return false;
        room.caption = s.ReadString();
        room.width = s.ReadInteger();
        room.height = s.ReadInteger();
        room.speed = s.ReadInteger();
        room.persistent = s.ReadBoolean();
        room.colour = s.ReadInteger();
        room.draw_colour = s.ReadBoolean();
        room.creation_code = s.ReadString();
        // The resize replaces the eight default layers with exactly the stored count, which
        // CountOf has already bounded by the bytes remaining.
        room.backgrounds.resize(CountOf(s, 40));
        for (RRoomBackground& b : room.backgrounds) {
            b.visible = s.ReadBoolean();
            b.foreground = s.ReadBoolean();
            b.background = s.ReadInteger();
            b.x = s.ReadInteger();
            b.y = s.ReadInteger();
            b.htiled = s.ReadBoolean();
            b.vtiled = s.ReadBoolean();
            b.hspeed = s.ReadInteger();
            b.vspeed = s.ReadInteger();
            b.stretch = s.ReadBoolean();
        }
        room.views_enabled = s.ReadBoolean();
        room.views.resize(CountOf(s, 56));
        for (RRoomView& v : room.views) {
            v.visible = s.ReadBoolean();
            for (int32_t* field : {&v.xview, &v.yview, &v.wview, &v.hview, &v.xport, &v.yport, &v.wport,
                                   &v.hport, &v.hborder, &v.vborder, &v.hspeed, &v.vspeed, &v.object})
                *field = s.ReadInteger();
        }
        room.instances.resize(CountOf(s, 20));
        for (RRoomInstance& i : room.instances) {
            i.x = s.ReadInteger();
            i.y = s.ReadInteger();
            i.object = s.ReadInteger();
            i.id = s.ReadInteger();
            i.creation_code = s.ReadString();
        }
        room.tiles.resize(CountOf(s, 36));
        for (RRoomTile& t : room.tiles)
            for (int32_t* field :
                 {&t.x, &t.y, &t.background, &t.left, &t.top, &t.width, &t.height, &t.depth, &t.id})
                *field = s.ReadInteger();
    } catch (const EStreamError&) {
        return false;
    }
    // This catches anything the reads accept but the writer would not produce, such as trailing
    // bytes after the last tile.
    if (EncodeRoomRecord(room) != bytes) return false;
    out = std::move(room);
    return true;
}
