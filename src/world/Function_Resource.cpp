/*
 * Implements the builtins that read and change resources at run time: objects, time lines, scripts
 * and rooms. Object getters and setters, and room setters, are single templates given a small
 * field function. Changes that alter which events exist, such as parents, deleted objects and
 * cleared or added events, rebuild the event lists afterwards. Events removed from an object are
 * moved into a static retired list rather than freed. Room setters edit the stored room
 * definitions, with the room index as the first script argument.
 */
#include "world/Function_Resource.h"

#include <memory>
#include <string>
#include <vector>

#include "resources/Resource_Main.h"
#include "script/Code_Error.h"
#include "script/Code_Instance.h"
#include "script/Code_Main.h"
#include "script/Function_Args.h"
#include "script/Function_Registry.h"
#include "script/Script_Main.h"
#include "script/Variable_BuiltIn.h"
#include "world/Event_Main.h"
#include "world/Function_Tile.h"
#include "world/Object_Class.h"
#include "world/Room_Class.h"
#include "world/TimeLine_Class.h"
#include "world/Trigger_Class.h"

namespace {

// Events taken away may be the very ones running (an event that clears or
// deletes itself): the running code walks their action list, so they are kept,
// untouched, until the runner ends instead of being freed under it. (A running
// time line moment holds its own actions.)
struct RRetired {
    // Owns each retired event.
    std::vector<std::unique_ptr<CEvent>> events;
};

RRetired& Retired()
{
    // A function-local static, created on first use.
    static RRetired retired;
    return retired;
}

void RetireEvent(std::unique_ptr<CEvent>& event)
{
    // Moving the event out leaves the object's slot null. An empty slot is skipped.
    if (event) Retired().events.push_back(std::move(event));
}

void RebuildEventLists()
{
    // Rebuilds the event lists for the current trigger count.
    BuildEventLists(TriggerCount());
}

// ---- Objects ----------------------------------------------------------------------------

BUILTIN(F_ObjectExists)
{
    result.SetReal(ObjectExists(ArgInt(args[0])) ? 1 : 0);
}

BUILTIN(F_ObjectName)
{
    result.SetString(RString(ObjectName(ArgInt(args[0]))));
}

// A default of an existing object; -1 for one that does not exist.
template <double (*Get)(const CObject&)>
BUILTIN(F_ObjectGet)
{
    const CObject* o = ObjectGet(ArgInt(args[0]));
    // A missing object gives -1. For sprite, mask and parent, an existing object can also hold -1.
    result.SetReal(o ? Get(*o) : -1);
}

// Each reads one field as a double for F_ObjectGet, with flags given as 1 or 0.
double SpriteOf(const CObject& o)
{
    return o.sprite;
}
double SolidOf(const CObject& o)
{
    return o.solid ? 1 : 0;
}
double VisibleOf(const CObject& o)
{
    return o.visible ? 1 : 0;
}
double DepthOf(const CObject& o)
{
    return o.depth;
}
double PersistentOf(const CObject& o)
{
    return o.persistent ? 1 : 0;
}
double MaskOf(const CObject& o)
{
    return o.mask;
}
double ParentOf(const CObject& o)
{
    return o.parent;
}

BUILTIN(F_ObjectIsAncestor)
{
    const CObject* o = ObjectGet(ArgInt(args[0]));
    // -1 when the object does not exist; otherwise 1 or 0 from IsDescendantOf.
    result.SetReal(!o ? -1 : o->IsDescendantOf(ArgInt(args[1])) ? 1 : 0);
}

// Each writes one field from the script value, through ArgInt or ArgFlag.
void SetSprite(CObject& o, const RValue& v)
{
    o.sprite = ArgInt(v);
}
void SetSolid(CObject& o, const RValue& v)
{
    o.solid = ArgFlag(v);
}
void SetVisible(CObject& o, const RValue& v)
{
    o.visible = ArgFlag(v);
}
void SetDepth(CObject& o, const RValue& v)
{
    o.depth = ArgInt(v);
}
void SetPersistent(CObject& o, const RValue& v)
{
    o.persistent = ArgFlag(v);
}
void SetMask(CObject& o, const RValue& v)
{
    o.mask = ArgInt(v);
}

template <void (*Set)(CObject&, const RValue&)>
BUILTIN(F_ObjectSet)
{
    // A missing object is ignored without an error.
    if (CObject* o = ObjectGet(ArgInt(args[0]))) Set(*o, args[1]);
}

BUILTIN(F_ObjectSetParent)
{
    const int32_t ind = ArgInt(args[0]);
    CObject* o = ObjectGet(ind);
    if (!o) return;
    const int32_t parent = ArgInt(args[1]);
    // Any negative parent, such as -1 or -100, clears the parent.
    if (parent < 0) {
        o->parent = -1;
    } else if (!ObjectExists(parent)) {
        ShowError("Setting a non-existing parent.", false);
        return;
    } else if (parent == ind || ObjectGet(parent)->IsDescendantOf(ind)) {
        ShowError("Creating a cycle in the parent relation.", false);
        return;
    } else {
        o->parent = parent;
    }
    RebuildEventLists();
}

BUILTIN(F_ObjectAdd)
{
    result.SetReal(ObjectAdd());
}

BUILTIN(F_ObjectDelete)
{
    const int32_t ind = ArgInt(args[0]);
    CObject* o = ObjectGet(ind);
    if (!o) {
        ShowError("Trying to delete non-existing object.", false);
        return;
    }
    // Every event is retired before ObjectDelete, so an event that is running still has its
    // actions.
    for (auto& events : o->events)
        for (auto& e : events) RetireEvent(e);
    // The lists are rebuilt after the delete. 1 is returned only on success.
    ObjectDelete(ind);
    RebuildEventLists();
    result.SetReal(1);
}

BUILTIN(F_ObjectEventClear)
{
    CObject* o = ObjectGet(ArgInt(args[0]));
    if (!o) return;
    const int32_t type = ArgInt(args[1]), number = ArgInt(args[2]);
    // Returns for an absent type or number. This also keeps the index on the next line inside the
    // event arrays.
    if (!o->GetEvent(type, number)) return;
    // An empty event in its place counts as absent, as an event without actions does.
    auto& slot = o->events[type][size_t(number)];
    RetireEvent(slot);
    // An empty event fills the slot, so the slot does not stay null.
    slot = std::make_unique<CEvent>();
    RebuildEventLists();
}

BUILTIN(F_ObjectEventAdd)
{
    CObject* o = ObjectGet(ArgInt(args[0]));
    if (!o) return;
    const int32_t type = ArgInt(args[1]), number = ArgInt(args[2]);
    // A type outside 0 to EVENT_TYPE_COUNT, or a negative number, is ignored without an error.
    if (type < 0 || type >= EVENT_TYPE_COUNT || number < 0) return;
    // A compile error has been reported; the action stays, as it does in the game file.
    o->AddActionFromCode(type, number, ArgText(args[3]));
    RebuildEventLists();
}

// ---- Time lines -------------------------------------------------------------------------

BUILTIN(F_TimelineExists)
{
    result.SetReal(TimeLineExists(ArgInt(args[0])) ? 1 : 0);
}

BUILTIN(F_TimelineName)
{
    result.SetString(RString(TimeLineName(ArgInt(args[0]))));
}

BUILTIN(F_TimelineAdd)
{
    result.SetReal(TimeLineAdd());
}

BUILTIN(F_TimelineDelete)
{
    const int32_t ind = ArgInt(args[0]);
    CTimeLine* line = TimeLineGet(ind);
    if (!line) {
        ShowError("Trying to delete non-existing timeline.", false);
        return;
    }
    TimeLineDelete(ind);
    result.SetReal(1);
}

// ---- Scripts ----------------------------------------------------------------------------

BUILTIN(F_ScriptExists)
{
    result.SetReal(ScriptExists(ArgInt(args[0])) ? 1 : 0);
}

BUILTIN(F_ScriptName)
{
    result.SetString(RString(ScriptName(ArgInt(args[0]))));
}

BUILTIN(F_ScriptGetText)
{
    result.SetString(RString(ScriptText(ArgInt(args[0]))));
}

BUILTIN(F_ScriptExecute)
{
    // With no arguments the index is -1.
    const int32_t ind = argc > 0 ? ArgInt(args[0]) : -1;
    if (!ScriptExists(ind)) {
        ShowError("Trying to execute non-existing script.", false);
        return;
    }
    // The script gets the remaining arguments. A failed call shows LastErrorText as a non-fatal
    // error.
    if (!CallScript(ind, self, other, argc - 1, args + 1, result)) ShowError(LastErrorText(), false);
}

// ---- Rooms ------------------------------------------------------------------------------

CRoom* RoomArg(const RValue& v)
{
    return RoomGet(ArgInt(v));
}

BUILTIN(F_RoomExists)
{
    result.SetReal(RoomExists(ArgInt(args[0])) ? 1 : 0);
}

BUILTIN(F_RoomName)
{
    result.SetString(RString(RoomName(ArgInt(args[0]))));
}

// Each room setter reads the arguments after the room index, so a[0] is the second script
// argument.
void SetWidth(CRoom& r, RValue* a)
{
    r.width = ArgInt(a[0]);
}
void SetHeight(CRoom& r, RValue* a)
{
    r.height = ArgInt(a[0]);
}
void SetCaption(CRoom& r, RValue* a)
{
    r.caption = ArgText(a[0]);
}
void SetRoomPersistent(CRoom& r, RValue* a)
{
    r.persistent = ArgFlag(a[0]);
}
void SetCode(CRoom& r, RValue* a)
{
    r.creation_code = ArgText(a[0]);
}
void SetViewsEnabled(CRoom& r, RValue* a)
{
    r.views_enabled = ArgFlag(a[0]);
}
void SetBackgroundColour(CRoom& r, RValue* a)
{
    r.colour = ArgInt(a[0]);
    // The second value decides whether the colour is drawn.
    r.draw_colour = ArgFlag(a[1]);
}

void SetLayer(CRoom& r, RValue* a)
{
    const int32_t n = ArgInt(a[0]);
    if (n < 0 || n >= ROOM_LAYERS) return;
    CBack& b = r.backgrounds[n];
    b.visible = ArgFlag(a[1]);
    b.foreground = ArgFlag(a[2]);
    b.index = ArgInt(a[3]);
    b.x = a[4].real;
    b.y = a[5].real;
    b.htiled = ArgFlag(a[6]);
    b.vtiled = ArgFlag(a[7]);
    b.hspeed = a[8].real;
    b.vspeed = a[9].real;
    b.alpha = a[10].real;
    // Each call resets the layer's scale to 1.
    b.xscale = b.yscale = 1;
}

void SetView(CRoom& r, RValue* a)
{
    const int32_t n = ArgInt(a[0]);
    if (n < 0 || n >= ROOM_LAYERS) return;
    CView& v = r.views[n];
    v.visible = ArgFlag(a[1]);
    v.xview = ArgInt(a[2]);
    v.yview = ArgInt(a[3]);
    v.wview = ArgInt(a[4]);
    v.hview = ArgInt(a[5]);
    v.xport = ArgInt(a[6]);
    v.yport = ArgInt(a[7]);
    v.wport = ArgInt(a[8]);
    v.hport = ArgInt(a[9]);
    v.hborder = ArgInt(a[10]);
    v.vborder = ArgInt(a[11]);
    v.hspeed = ArgInt(a[12]);
    v.vspeed = ArgInt(a[13]);
    v.object = ArgInt(a[14]);
}

// A setter of the room definition ind with the arguments after ind.
template <void (*Set)(CRoom&, RValue*)>
BUILTIN(F_RoomSet)
{
    // A missing room is ignored without an error.
    if (CRoom* r = RoomArg(args[0])) Set(*r, args + 1);
}

BUILTIN(F_RoomAdd)
{
    result.SetReal(RoomAdd());
}

BUILTIN(F_RoomDuplicate)
{
    const CRoom* r = RoomArg(args[0]);
    if (!r) {
        ShowError("Trying to duplicate non-existing room.", false);
        return;
    }
    // A new room is added first and then filled from the source. Its index is returned.
    const int32_t index = RoomAdd();
    RoomGet(index)->CopyFrom(*r);
    result.SetReal(index);
}

BUILTIN(F_RoomAssign)
{
    const int32_t ind = ArgInt(args[0]);
    const CRoom* from = RoomArg(args[1]);
    // The destination index must lie below RoomCount, and a destination that does not exist yet is
    // created at that index.
    if (!from || ind < 0 || ind >= RoomCount()) {
        ShowError("Error assigning a room.", false);
        return;
    }
    CRoom* to = RoomExists(ind) ? RoomGet(ind) : RoomCreateAt(ind);
    // Assigning a room to itself copies nothing.
    if (to != from) to->CopyFrom(*from);
}

BUILTIN(F_RoomInstanceAdd)
{
    CRoom* r = RoomArg(args[0]);
    if (!r) {
        result.SetReal(-1);
        return;
    }
    CInstance* inst = r->instances.Add(ArgInt(args[3]), args[1].real, args[2].real);
    // Returns the new instance's id, or -1 when the room is missing or the add fails.
    result.SetReal(inst ? inst->id : -1);
}

BUILTIN(F_RoomInstanceClear)
{
    if (CRoom* r = RoomArg(args[0])) r->instances.Clear();
}

// Both tile adds: the background is checked before the room, and the failure
// result differs between them.
void AddTile(RValue& result, RValue* args, bool extended)
{
    // A failed room_tile_add returns -1, and a failed room_tile_add_ext returns 0.
    const double failure = extended ? 0 : -1;
    const int32_t back = ArgInt(args[1]);
    if (!g_Backgrounds.Exists(back)) {
        ShowError("Background does not exist.", false);
        result.SetReal(failure);
        return;
    }
    CRoom* r = RoomArg(args[0]);
    if (!r) {
        result.SetReal(failure);
        return;
    }
    RTile t;
    t.background = back;
    t.left = ArgInt(args[2]);
    t.top = ArgInt(args[3]);
    t.width = ArgInt(args[4]);
    t.height = ArgInt(args[5]);
    t.x = args[6].real;
    t.y = args[7].real;
    t.depth = args[8].real;
    if (extended) {
        t.xscale = args[9].real;
        t.yscale = args[10].real;
        t.alpha = args[11].real;
    }
    // New tiles are visible with a white blend. Only the extended form sets scale and alpha.
    t.blend = 0xFFFFFF;
    t.visible = true;
    // The global counter is increased before use, so each tile gets a new id.
    t.id = ++g_LastTileId;
    r->tiles.push_back(t);
    // tile_cache points at the tile just added; room_tile_clear resets it to -1.
    r->tile_cache = int32_t(r->tiles.size()) - 1;
    result.SetReal(t.id);
}

BUILTIN(F_RoomTileAdd)
{
    AddTile(result, args, false);
}

BUILTIN(F_RoomTileAddExt)
{
    AddTile(result, args, true);
}

BUILTIN(F_RoomTileClear)
{
    if (CRoom* r = RoomArg(args[0])) {
        r->tiles.clear();
        r->tile_cache = -1;
    }
}

// Several names are aliases of the same handler, such as object_name and object_get_name. An
// argument count of -1 lets script_execute take any number of arguments.
const RFunctionEntry kResourceFunctions[] = {
    {"object_exists", F_ObjectExists, 1},
    {"object_name", F_ObjectName, 1},
    {"object_get_name", F_ObjectName, 1},
    {"object_get_sprite", F_ObjectGet<SpriteOf>, 1},
    {"object_get_solid", F_ObjectGet<SolidOf>, 1},
    {"object_get_visible", F_ObjectGet<VisibleOf>, 1},
    {"object_get_depth", F_ObjectGet<DepthOf>, 1},
    {"object_get_persistent", F_ObjectGet<PersistentOf>, 1},
    {"object_get_mask", F_ObjectGet<MaskOf>, 1},
    {"object_get_parent", F_ObjectGet<ParentOf>, 1},
    {"object_is_ancestor", F_ObjectIsAncestor, 2},
    {"object_set_sprite", F_ObjectSet<SetSprite>, 2},
    {"object_set_solid", F_ObjectSet<SetSolid>, 2},
    {"object_set_visible", F_ObjectSet<SetVisible>, 2},
    {"object_set_depth", F_ObjectSet<SetDepth>, 2},
    {"object_set_persistent", F_ObjectSet<SetPersistent>, 2},
    {"object_set_mask", F_ObjectSet<SetMask>, 2},
    {"object_set_parent", F_ObjectSetParent, 2},
    {"object_add", F_ObjectAdd, 0},
    {"object_delete", F_ObjectDelete, 1},
    {"object_event_clear", F_ObjectEventClear, 3},
    {"object_event_add", F_ObjectEventAdd, 4},
    {"timeline_exists", F_TimelineExists, 1},
    {"timeline_name", F_TimelineName, 1},
    {"timeline_get_name", F_TimelineName, 1},
    {"timeline_add", F_TimelineAdd, 0},
    {"timeline_delete", F_TimelineDelete, 1},
    {"script_exists", F_ScriptExists, 1},
    {"script_name", F_ScriptName, 1},
    {"script_get_name", F_ScriptName, 1},
    {"script_get_text", F_ScriptGetText, 1},
    {"script_execute", F_ScriptExecute, -1},
    {"room_exists", F_RoomExists, 1},
    {"room_name", F_RoomName, 1},
    {"room_get_name", F_RoomName, 1},
    {"room_set_width", F_RoomSet<SetWidth>, 2},
    {"room_set_height", F_RoomSet<SetHeight>, 2},
    {"room_set_caption", F_RoomSet<SetCaption>, 2},
    {"room_set_persistent", F_RoomSet<SetRoomPersistent>, 2},
    {"room_set_code", F_RoomSet<SetCode>, 2},
    {"room_set_background_color", F_RoomSet<SetBackgroundColour>, 3},
    {"room_set_background", F_RoomSet<SetLayer>, 12},
    {"room_set_view", F_RoomSet<SetView>, 16},
    {"room_set_view_enabled", F_RoomSet<SetViewsEnabled>, 2},
    {"room_add", F_RoomAdd, 0},
    {"room_duplicate", F_RoomDuplicate, 1},
    {"room_assign", F_RoomAssign, 2},
    {"room_instance_add", F_RoomInstanceAdd, 4},
    {"room_instance_clear", F_RoomInstanceClear, 1},
    {"room_tile_add", F_RoomTileAdd, 9},
    {"room_tile_add_ext", F_RoomTileAddExt, 12},
    {"room_tile_clear", F_RoomTileClear, 1},
};

}  // namespace

void RegisterResourceFunctions()
{
    RegisterFamily(kResourceFunctions);
}
