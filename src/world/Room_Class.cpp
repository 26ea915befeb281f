/*
 * Holds the room definitions read from the game file, the room order, and one live state per room
 * index, and moves play between rooms. The first time a room is entered, its definition is
 * deep-copied into a state slot. EnterRoom then brings in persistent instances carried from the
 * room left and, for a fresh state, runs instance creation code, create events and room creation
 * code, followed by the room-start events. LeaveRoom runs the end events, lifts persistent
 * instances into the carry list, and frees the state of a non-persistent room. MakeCurrent
 * switches the current room and the instance module's current list together, and states can be
 * written to a stream and read back.
 */
#include "world/Room_Class.h"

#include <cmath>

#include "common/Support_Numeric.h"
#include "common/Support_Stream.h"
#include "graphics/Display_Device.h"
#include "io/Input_State.h"
#include "particles/Particle_Effects.h"
#include "resources/Resource_Main.h"
#include "script/Code_Error.h"
#include "script/Code_Exec.h"
#include "script/Code_Instance.h"
#include "script/Run_State.h"
#include "world/Event_Main.h"
#include "world/Object_Class.h"
#include "world/Room_Draw.h"
#include "world/Run_Main.h"

namespace {

// A null room marks an index that holds no room.
struct RRoomSlot {
    std::unique_ptr<CRoom> room;
    std::string name;
};
std::vector<RRoomSlot> g_Rooms;
// This holds room indices in play order. Entries are not checked when set, and a room may appear
// more than once.
std::vector<int32_t> g_RoomOrder;

// The live states of rooms, one slot per room index; a persistent room keeps
// its slot filled after it is left.
std::vector<std::unique_ptr<CRoom>> g_RoomStates;
int32_t g_CurrentRoom = -1;
CRoom g_NoRoom;
// The empty fallback room keeps CurrentRoom() valid while no room is being played.
CRoom* g_Current = &g_NoRoom;
// Persistent instances lifted out of the room being left are held here until the next EnterRoom
// takes them in.
std::vector<std::unique_ptr<CInstance>> g_CarryList;

// Switches the room and its instance list together, so selectors always see the instances of the
// current room; nullptr selects the empty fallback room.
void MakeCurrent(int32_t index, CRoom* room)
{
    g_CurrentRoom = index;
    g_Current = room ? room : &g_NoRoom;
    SetCurrentInstances(&g_Current->instances);
}

}  // namespace

// ---- Room records --------------------------------------------------------------------------

bool CRoom::Load(CStream& s)
{
    // A wrong version returns false before any field is changed.
    if (s.ReadInteger() != ROOM_VERSION) return false;
    caption = s.ReadString();
    width = s.ReadInteger();
    height = s.ReadInteger();
    speed = s.ReadInteger();
    persistent = s.ReadBoolean();
    colour = s.ReadInteger();
    draw_colour = s.ReadBoolean();
    creation_code = s.ReadString();
    const int32_t layers = s.ReadInteger();
    for (int32_t i = 0; i < layers; ++i) {
        CBack spare;
        // Layers past ROOM_LAYERS are read into a spare so the stream stays aligned, and their
        // values are dropped.
        CBack& b = i < ROOM_LAYERS ? backgrounds[i] : spare;
        // Each layer is reset first, so fields the record does not hold, such as the scales, start
        // from the defaults.
        b = CBack();
        b.visible = s.ReadBoolean();
        b.foreground = s.ReadBoolean();
        b.index = s.ReadInteger();
        b.x = s.ReadInteger();
        b.y = s.ReadInteger();
        b.htiled = s.ReadBoolean();
        b.vtiled = s.ReadBoolean();
        b.hspeed = s.ReadInteger();
        b.vspeed = s.ReadInteger();
        const bool stretch = s.ReadBoolean();
        // The backgrounds are loaded before the rooms.
        if (const CBackground* back = stretch ? g_Backgrounds.Get(b.index) : nullptr) {
            // The scale makes the image cover the room; a 640-wide room with a 320-wide background
            // gives xscale 2. A size below 1 leaves the reset scale.
            if (back->Width() >= 1) b.xscale = double(width) / back->Width();
            if (back->Height() >= 1) b.yscale = double(height) / back->Height();
        }
    }
    views_enabled = s.ReadBoolean();
    const int32_t view_count = s.ReadInteger();
    for (int32_t i = 0; i < view_count; ++i) {
        CView spare;
        CView& v = i < ROOM_LAYERS ? views[i] : spare;
        v = CView();
        v.visible = s.ReadBoolean();
        // Thirteen integers per view are read, in this order.
        for (int32_t* f : {&v.xview, &v.yview, &v.wview, &v.hview, &v.xport, &v.yport, &v.wport, &v.hport,
                           &v.hborder, &v.vborder, &v.hspeed, &v.vspeed, &v.object})
            *f = s.ReadInteger();
    }
    // The list is cleared first, so loading into a used room does not add to its old instances.
    instances.Clear();
    const int32_t count = s.ReadInteger();
    for (int32_t i = 0; i < count; ++i) {
        const int32_t x = s.ReadInteger();
        const int32_t y = s.ReadInteger();
        const int32_t object = s.ReadInteger();
        const int32_t id = s.ReadInteger();
        auto* inst = new CInstance();
        // The id comes from the record; Append, unlike Add, draws nothing from g_LastInstanceId.
        inst->Create(id, object, x, y);
        inst->creation_code = s.ReadString();
        instances.Append(inst);
    }
    tiles.clear();
    const int32_t tile_count = s.ReadInteger();
    for (int32_t i = 0; i < tile_count; ++i) {
        RTile t;
        t.x = s.ReadInteger();
        t.y = s.ReadInteger();
        t.background = s.ReadInteger();
        t.left = s.ReadInteger();
        t.top = s.ReadInteger();
        t.width = s.ReadInteger();
        t.height = s.ReadInteger();
        t.depth = s.ReadInteger();
        t.id = s.ReadInteger();
        tiles.push_back(t);
    }
    // A final rebuild makes the per-object tables match the loaded active list.
    instances.RebuildDerived();
    return true;
}

// Instances are duplicated through CInstanceList::CopyFrom, so a room state never shares instances
// with its definition.
void CRoom::CopyFrom(const CRoom& r)
{
    caption = r.caption;
    speed = r.speed;
    width = r.width;
    height = r.height;
    persistent = r.persistent;
    colour = r.colour;
    draw_colour = r.draw_colour;
    for (int32_t i = 0; i < ROOM_LAYERS; ++i) {
        backgrounds[i] = r.backgrounds[i];
        views[i] = r.views[i];
    }
    views_enabled = r.views_enabled;
    creation_code = r.creation_code;
    instances.CopyFrom(r.instances);
    tiles = r.tiles;
    tile_cache = r.tile_cache;
}

// Writes the live state field for field in the layout ReadState reads back. Layer positions,
// scales and speeds, and tile positions and depth, are written as reals, and both instance lists
// are stored.
void CRoom::WriteState(CStream& s) const
{
    s.WriteInteger(ROOM_STATE_VERSION);
    s.WriteString(caption);
    s.WriteInteger(width);
    s.WriteInteger(height);
    s.WriteInteger(speed);
    s.WriteBoolean(persistent);
    s.WriteInteger(colour);
    s.WriteBoolean(draw_colour);
    s.WriteString(creation_code);
    // The layer count is written even though it is fixed, so ReadState can read any count and drop
    // the extra layers.
    s.WriteInteger(ROOM_LAYERS);
    for (const CBack& b : backgrounds) {
        s.WriteBoolean(b.visible);
        s.WriteBoolean(b.foreground);
        s.WriteInteger(b.index);
        s.WriteReal(b.x);
        s.WriteReal(b.y);
        s.WriteBoolean(b.htiled);
        s.WriteBoolean(b.vtiled);
        for (double v : {b.xscale, b.yscale, b.hspeed, b.vspeed}) s.WriteReal(v);
        s.WriteInteger(b.blend);
        s.WriteReal(b.alpha);
    }
    s.WriteBoolean(views_enabled);
    s.WriteInteger(ROOM_LAYERS);
    for (const CView& v : views) {
        s.WriteBoolean(v.visible);
        for (int32_t f : {v.xview, v.yview, v.wview, v.hview, v.xport, v.yport, v.wport, v.hport})
            s.WriteInteger(f);
        s.WriteReal(v.angle);
        for (int32_t f : {v.hborder, v.vborder, v.hspeed, v.vspeed, v.object}) s.WriteInteger(f);
    }
    // The active instances come first and then the inactive ones, each group preceded by its
    // count; ReadState depends on this order.
    s.WriteInteger(instances.Count());
    for (int32_t i = 0; i < instances.Count(); ++i) instances.At(i)->WriteState(s);
    s.WriteInteger(instances.InactiveCount());
    for (int32_t i = 0; i < instances.InactiveCount(); ++i) instances.InactiveAt(i)->WriteState(s);
    s.WriteInteger(int32_t(tiles.size()));
    for (const RTile& t : tiles) {
        s.WriteReal(t.x);
        s.WriteReal(t.y);
        for (int32_t f : {t.background, t.left, t.top, t.width, t.height}) s.WriteInteger(f);
        s.WriteReal(t.depth);
        s.WriteInteger(t.id);
        s.WriteReal(t.xscale);
        s.WriteReal(t.yscale);
        s.WriteInteger(t.blend);
        s.WriteReal(t.alpha);
        s.WriteBoolean(t.visible);
    }
}

namespace {

// A count read from a damaged record must not make us reserve memory the
// data could never fill: every element takes at least 4 bytes.
int32_t ReadCount(CStream& s)
{
    const int32_t n = s.ReadInteger();
    // For example, with 40 bytes left, any count above 10 throws before a single element is read.
    if (n < 0 || size_t(n) > s.Remaining() / 4) throw EStreamError("bad count");
    return n;
}

}  // namespace

bool CRoom::ReadState(CStream& s)
{
    // Copying a default room resets every field and empties the instances and tiles before
    // reading, so a state read into a used room does not mix with it.
    CopyFrom(CRoom());
    if (s.ReadInteger() != ROOM_STATE_VERSION) return false;
    caption = s.ReadString();
    width = s.ReadInteger();
    height = s.ReadInteger();
    speed = s.ReadInteger();
    persistent = s.ReadBoolean();
    colour = s.ReadInteger();
    draw_colour = s.ReadBoolean();
    creation_code = s.ReadString();
    const int32_t layers = ReadCount(s);
    for (int32_t i = 0; i < layers; ++i) {
        CBack spare;
        CBack& b = i < ROOM_LAYERS ? backgrounds[i] : spare;
        b.visible = s.ReadBoolean();
        b.foreground = s.ReadBoolean();
        b.index = s.ReadInteger();
        b.x = s.ReadReal();
        b.y = s.ReadReal();
        b.htiled = s.ReadBoolean();
        b.vtiled = s.ReadBoolean();
        for (double* v : {&b.xscale, &b.yscale, &b.hspeed, &b.vspeed}) *v = s.ReadReal();
        b.blend = s.ReadInteger();
        b.alpha = s.ReadReal();
    }
    views_enabled = s.ReadBoolean();
    const int32_t view_count = ReadCount(s);
    for (int32_t i = 0; i < view_count; ++i) {
        CView spare;
        CView& v = i < ROOM_LAYERS ? views[i] : spare;
        v.visible = s.ReadBoolean();
        for (int32_t* f : {&v.xview, &v.yview, &v.wview, &v.hview, &v.xport, &v.yport, &v.wport, &v.hport})
            *f = s.ReadInteger();
        v.angle = s.ReadReal();
        for (int32_t* f : {&v.hborder, &v.vborder, &v.hspeed, &v.vspeed, &v.object}) *f = s.ReadInteger();
    }
    // The first count is the active list and the second the inactive one, matching WriteState.
    for (bool active : {true, false}) {
        const int32_t count = ReadCount(s);
        for (int32_t i = 0; i < count; ++i) {
            // The unique_ptr frees the instance if reading throws partway; the list takes
            // ownership only after a complete read.
            auto inst = std::make_unique<CInstance>();
            inst->ReadState(s);
            if (active)
                instances.Append(inst.release());
            else
                instances.AppendInactive(inst.release());
        }
    }
    const int32_t tile_count = ReadCount(s);
    for (int32_t i = 0; i < tile_count; ++i) {
        RTile t;
        t.x = s.ReadReal();
        t.y = s.ReadReal();
        for (int32_t* f : {&t.background, &t.left, &t.top, &t.width, &t.height}) *f = s.ReadInteger();
        t.depth = s.ReadReal();
        t.id = s.ReadInteger();
        t.xscale = s.ReadReal();
        t.yscale = s.ReadReal();
        t.blend = s.ReadInteger();
        t.alpha = s.ReadReal();
        t.visible = s.ReadBoolean();
        tiles.push_back(t);
    }
    // The per-object tables are rebuilt from the active list once everything is read.
    instances.RebuildDerived();
    return true;
}

// ---- The room list ---------------------------------------------------------------------------

int32_t RoomCount()
{
    return int32_t(g_Rooms.size());
}

bool RoomExists(int32_t index)
{
    return index >= 0 && index < RoomCount() && g_Rooms[size_t(index)].room;
}

CRoom* RoomGet(int32_t index)
{
    return RoomExists(index) ? g_Rooms[size_t(index)].room.get() : nullptr;
}

std::string RoomName(int32_t index)
{
    return RoomExists(index) ? g_Rooms[size_t(index)].name : "<undefined>";
}

int32_t RoomFind(std::string_view name)
{
    for (int32_t i = 0; i < RoomCount(); ++i)
        if (RoomExists(i) && g_Rooms[size_t(i)].name == name) return i;
    return -1;
}

int32_t RoomAdd()
{
    const int32_t index = RoomCount();
    g_Rooms.push_back({std::make_unique<CRoom>(), "__newroom" + std::to_string(index)});
    return index;
}

CRoom* RoomCreateAt(int32_t index)
{
    // Only an empty slot inside the table is filled; an occupied or out-of-range index gives
    // nullptr.
    if (index < 0 || index >= RoomCount() || RoomExists(index)) return nullptr;
    g_Rooms[size_t(index)] = {std::make_unique<CRoom>(), "__newroom" + std::to_string(index)};
    return g_Rooms[size_t(index)].room.get();
}

void RoomsClear()
{
    // The current pointers move to the fallback before the states are freed, so they never point
    // at a freed room.
    MakeCurrent(-1, nullptr);
    g_RoomStates.clear();
    g_CarryList.clear();
    g_Rooms.clear();
    g_RoomOrder.clear();
}

bool LoadRoomSlot(int32_t index, bool exists, const std::string& name, const std::vector<uint8_t>& record)
{
    if (index < 0) return false;
    if (size_t(index) >= g_Rooms.size()) g_Rooms.resize(size_t(index) + 1);
    // The slot is emptied first, so a failed record leaves a missing room rather than the old one.
    g_Rooms[size_t(index)] = {};
    if (!exists) return true;
    auto room = std::make_unique<CRoom>();
    CStream s(record);
    if (!room->Load(s)) return false;
    g_Rooms[size_t(index)] = {std::move(room), name};
    return true;
}

void SetRoomOrder(std::vector<int32_t> order)
{
    g_RoomOrder = std::move(order);
}

const std::vector<int32_t>& RoomOrder()
{
    return g_RoomOrder;
}

int32_t RoomOrderPrevious(int32_t r)
{
    // This finds the first listing: with order [3, 5, 3, 7], the previous room of 3 is -1.
    for (size_t i = 0; i < g_RoomOrder.size(); ++i)
        if (g_RoomOrder[i] == r) return i == 0 ? -1 : g_RoomOrder[i - 1];
    return -1;
}

int32_t RoomOrderNext(int32_t r)
{
    // This searches from the end, so with order [3, 5, 3, 7] the next room of 3 is 7, taken after
    // its last listing.
    for (size_t i = g_RoomOrder.size(); i-- > 0;)
        if (g_RoomOrder[i] == r) return i + 1 == g_RoomOrder.size() ? -1 : g_RoomOrder[i + 1];
    return -1;
}

// ---- Playing rooms -----------------------------------------------------------------------------

int32_t CurrentRoomIndex()
{
    return g_CurrentRoom;
}

CRoom& CurrentRoom()
{
    return *g_Current;
}

void RequestRoom(int32_t target)
{
    // A missing target reports the error and marks the change as an abort instead of a room.
    if (!RoomExists(target)) {
        ShowError("Unexisting room number: " + std::to_string(target), false);
        g_RunState.room_change = ROOM_CHANGE_ABORT;
        return;
    }
    // The change is only recorded in g_RunState.room_change; nothing is entered here.
    g_RunState.room_change = target;
}

namespace {

// Compiles and runs a piece of creation code. Code that does not compile ends the
// game, as an object's code does at start-up (it is only compiled here, when the room
// is first entered); a run-time failure is reported and the entering goes on.
void RunCreationCode(const std::string& text, CInstance* self, const std::string& place)
{
    CCode code(text, false);
    if (!code.Compile()) {
        // After each report the error flag is cleared, so the next code runs without it set.
        ReportError("COMPILATION ERROR in " + place + "\r" + LastErrorText(), true);
        ClearErrorFlag();
        return;
    }
    RValue result;
    if (!Execute(self, self, code, result)) {
        ReportError("EXECUTION ERROR in " + place + "\r" + LastErrorText(), false);
        ClearErrorFlag();
    }
}

}  // namespace

void EnterRoom(int32_t room, bool first)
{
    // The pending change is cleared first. Events run here may request a new one, and the check
    // near the end sees it.
    g_RunState.room_change = ROOM_CHANGE_NONE;
    EffectsClear();
    // A negative room clears only the effects and the pending change, and leaves the current room
    // as it was.
    if (room < 0) return;
    // Keys held and buttons pressed in the room left do not carry into this one.
    IoClear();
    // The state table is grown when the room index lies beyond it.
    if (size_t(room) >= g_RoomStates.size()) g_RoomStates.resize(size_t(room) + 1);
    std::unique_ptr<CRoom>& slot = g_RoomStates[size_t(room)];
    // A filled slot means a persistent room is being revisited. Its instances keep their state,
    // and no creation code or create event runs for them again.
    const bool revisited = slot != nullptr;
    if (!revisited) {
        slot = std::make_unique<CRoom>();
        if (const CRoom* definition = RoomGet(room)) slot->CopyFrom(*definition);
    }
    MakeCurrent(room, slot.get());
    // The create events already see the room's region.
    if (DeviceExists()) FitRegionToRoom();
    CInstanceList& list = slot->instances;
    // This is counted before carried instances are added, so the creation loop below reaches only
    // the room's own instances.
    const int32_t own = list.Count();

    for (std::unique_ptr<CInstance>& carried : g_CarryList) {
        // A room instance with the carried instance's id is flagged destroyed, so Find returns the
        // carried one from now on.
        for (int32_t i = 0; i < list.Count(); ++i)
            if (CInstance* inst = list.At(i); inst->id == carried->id) inst->deleted = true;
        // The instance is made by Add at the carried position and then filled from the carried
        // copy by Assign.
        CInstance* inst = list.Add(carried->object_index, carried->x, carried->y);
        inst->Assign(*carried);
    }
    g_CarryList.clear();

    if (!revisited) {
        const std::string in_room = " in room " + RoomName(room);
        // The room's own instances go in list order, each running its creation code just before
        // its own create event.
        for (int32_t i = 0; i < own; ++i) {
            CInstance* inst = list.At(i);
            // An instance already destroyed by an earlier create event is skipped.
            if (!inst || inst->deleted) continue;
            if (!inst->creation_code.empty())
                RunCreationCode(inst->creation_code, inst,
                                "creation code for instance " + std::to_string(inst->id) + in_room);
            PerformEvent(inst, inst, EV_CREATE, 0);
        }
    }
    // Game start runs after every create event and before the room creation code.
    if (first) PerformForAll(EV_OTHER, EV_GAME_START);
    if (!revisited && !slot->creation_code.empty()) {
        // Room creation code runs with a temporary instance of object -1 and id 0 as self, which
        // is in no list.
        CInstance temporary;
        temporary.Create(0, -1, 0, 0);
        RunCreationCode(slot->creation_code, &temporary, "creation code of room " + RoomName(room));
    }
    PerformForAll(EV_OTHER, EV_ROOM_START);
    // The room is shown as entered, so step 1 finds the views following, the
    // caption set and the mouse mapped through the views.
    if (g_RunState.room_change == ROOM_CHANGE_NONE && g_LoopState.automatic_draw) {
        // FollowViews runs only when these events requested no other room.
        FollowViews();
        if (DeviceExists()) {
            DrawFrame(false);
            ShowFrame();
        }
        g_LoopState.transition_kind = 0;
    }
}

void LeaveRoom(bool ending)
{
    // With no room being played there is nothing to leave.
    if (g_CurrentRoom < 0) return;
    CRoom& room = CurrentRoom();
    // Destroyed instances are freed before the end events, so those instances are no longer in the
    // list the events run over.
    room.instances.RemoveDestroyed();
    // The pending request is put aside while the end events run and then restored, which
    // overwrites any change those events requested.
    const int32_t request = g_RunState.room_change;
    g_RunState.room_change = ROOM_CHANGE_NONE;
    PerformForAll(EV_OTHER, EV_ROOM_END);
    if (ending) PerformForAll(EV_OTHER, EV_GAME_END);
    g_RunState.room_change = request;

    g_CarryList.clear();
    // Each persistent instance is copied into the carry list and flagged destroyed here, so a
    // persistent room does not keep its own copy.
    for (int32_t i = 0; i < room.instances.Count(); ++i) {
        CInstance* inst = room.instances.At(i);
        if (!inst || inst->deleted || !inst->persistent) continue;
        auto copy = std::make_unique<CInstance>();
        copy->Create(inst->id, inst->object_index, inst->x, inst->y);
        copy->Assign(*inst);
        g_CarryList.push_back(std::move(copy));
        inst->deleted = true;
    }
    // The state of a non-persistent room is freed, so the next visit starts again from the
    // definition; the current pointers move off it first.
    if (!room.persistent) {
        const int32_t index = g_CurrentRoom;
        MakeCurrent(-1, nullptr);
        g_RoomStates[size_t(index)].reset();
        g_CurrentRoom = index;  // still the room being left until the next one is entered
    }
}

void StartRooms()
{
    MakeCurrent(-1, nullptr);
    g_RoomStates.clear();
    // One empty state slot is made per room, so every room starts fresh.
    g_RoomStates.resize(g_Rooms.size());
    g_CarryList.clear();
    // An empty order gives -1, which fails the existence check below.
    const int32_t first = g_RoomOrder.empty() ? -1 : g_RoomOrder.front();
    // A game whose first room is missing could only run an empty room for ever.
    if (!RoomExists(first)) {
        ShowError("Unexisting room number: " + std::to_string(first), false);
        g_RunState.room_change = ROOM_CHANGE_ABORT;
        return;
    }
    EnterRoom(first, true);
}

void EndRooms()
{
    // The end events and game end run in the last room, and then all states and carried instances
    // are dropped.
    LeaveRoom(true);
    MakeCurrent(-1, nullptr);
    g_RoomStates.clear();
    g_CarryList.clear();
}

void GoToRoom(int32_t room)
{
    // Leaving comes first, so the carry list is filled before the new room is entered.
    LeaveRoom(false);
    EnterRoom(room, false);
}

// ---- The room state store ------------------------------------------------------------------

int32_t RoomStateCount()
{
    return int32_t(g_RoomStates.size());
}

const CRoom* RoomState(int32_t index)
{
    // Returns nullptr for an index out of range or a room with no live state.
    return index >= 0 && index < RoomStateCount() ? g_RoomStates[size_t(index)].get() : nullptr;
}

void ReplaceRoomStates(std::vector<std::unique_ptr<CRoom>> states, int32_t current)
{
    // Moves off the old states before they are replaced, and drops any carried instances.
    MakeCurrent(-1, nullptr);
    g_CarryList.clear();
    g_RoomStates = std::move(states);
    // An index with no slot leaves the fallback room current, though g_CurrentRoom still records
    // the index.
    const bool held = current >= 0 && current < RoomStateCount();
    MakeCurrent(current, held ? g_RoomStates[size_t(current)].get() : nullptr);
}

// ---- Views and backgrounds -------------------------------------------------------------------

namespace {

void FollowAxis(int32_t p, int32_t border, int32_t size, int32_t corner, int32_t& n)
{
    // When the borders cover the view, p is centred. Otherwise the view moves only as far as
    // needed to keep p border pixels inside. For example, a view at 0 with size 300, border 32 and
    // p = 290 has 300 < 322, so n = 290 + 32 − 300 = 22.
    if (2 * border >= size)
        n = p - size / 2;
    else if (p - border < corner)
        n = p - border;
    else if (corner + size < p + border)
        n = p + border - size;
}

void LimitSpeed(int32_t speed, int32_t corner, int32_t& n)
{
    // A negative speed means no limit. For example, corner 0, n 22 and speed 5 give n = 5 for this
    // step.
    if (speed < 0) return;
    if (n < corner && corner - n > speed) n = corner - speed;
    if (n > corner && n - corner > speed) n = corner + speed;
}

}  // namespace

void FollowViews()
{
    CRoom& room = CurrentRoom();
    if (!room.views_enabled) return;
    for (CView& v : room.views) {
        if (!v.visible) continue;
        CInstance* followed = nullptr;
        // The view's object is either an instance id or an object whose family is searched.
        if (v.object >= 100000) {
            followed = room.instances.Find(v.object);
        } else if (ObjectExists(v.object)) {
            const int32_t n = room.instances.FamilyCount(v.object);
            // The first family instance not flagged destroyed is followed.
            for (int32_t i = 0; i < n && !followed; ++i) {
                CInstance* inst = room.instances.FamilyAt(v.object, i);
                if (inst && !inst->deleted) followed = inst;
            }
        }
        if (!followed) continue;
        int32_t nx = v.xview, ny = v.yview;
        FollowAxis(RoundToInt32(followed->x), v.hborder, v.wview, v.xview, nx);
        FollowAxis(RoundToInt32(followed->y), v.vborder, v.hview, v.yview, ny);
        // The view is clamped to the room. A view wider than the room ends negative; a room 200
        // wide with wview 300 gives nx = −100.
        if (nx < 0) nx = 0;
        if (room.width < nx + v.wview) nx = room.width - v.wview;
        if (ny < 0) ny = 0;
        if (room.height < ny + v.hview) ny = room.height - v.hview;
        // The speed limit applies after clamping, so a move forced by the room edge is also
        // limited.
        LimitSpeed(v.hspeed, v.xview, nx);
        LimitSpeed(v.vspeed, v.yview, ny);
        v.xview = nx;
        v.yview = ny;
    }
}

void ScrollBackgrounds()
{
    for (CBack& b : CurrentRoom().backgrounds) {
        // Each call adds the layer speeds once to the positions.
        b.x += b.hspeed;
        b.y += b.vspeed;
    }
}
