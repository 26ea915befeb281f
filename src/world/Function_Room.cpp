// The room family and the built-in variables of the current room, its
// background layers and its views.

#include "world/Function_Room.h"

#include <algorithm>
#include <cmath>

#include "resources/Resource_Main.h"
#include "script/Code_Error.h"
#include "script/Function_Registry.h"
#include "script/Run_State.h"
#include "script/Variable_BuiltIn.h"
#include "world/Room_Class.h"
#include "world/Run_Main.h"

namespace {

// ---- Functions ----------------------------------------------------------------------------

BUILTIN(F_RoomGoto)
{
    RequestRoom(ValueToInt(args[0]));
}

BUILTIN(F_RoomGotoPrevious)
{
    const std::vector<int32_t>& order = RoomOrder();
    // When the current room is the first in the room order, there is no previous room, so the
    // error is shown and room_change is set to ROOM_CHANGE_ABORT instead of requesting a room. An
    // empty order skips this check and goes straight to RoomOrderPrevious.
    if (!order.empty() && order.front() == CurrentRoomIndex()) {
        ShowError("Moving to previous room before the first room.", false);
        g_RunState.room_change = ROOM_CHANGE_ABORT;
        return;
    }
    RequestRoom(RoomOrderPrevious(CurrentRoomIndex()));
}

BUILTIN(F_RoomGotoNext)
{
    const std::vector<int32_t>& order = RoomOrder();
    // This mirrors room_goto_previous for the other end: the current room being last in the order
    // aborts the change with an error, and an empty order skips the check.
    if (!order.empty() && order.back() == CurrentRoomIndex()) {
        ShowError("Moving to next room after the last room.", false);
        g_RunState.room_change = ROOM_CHANGE_ABORT;
        return;
    }
    RequestRoom(RoomOrderNext(CurrentRoomIndex()));
}

BUILTIN(F_RoomPrevious)
{
    const int32_t r = ValueToInt(args[0]);
    // An index that RoomExists rejects gives -1 without consulting the order; otherwise the result
    // is whatever RoomOrderPrevious returns for it.
    result.SetReal(RoomExists(r) ? RoomOrderPrevious(r) : -1);
}

BUILTIN(F_RoomNext)
{
    const int32_t r = ValueToInt(args[0]);
    result.SetReal(RoomExists(r) ? RoomOrderNext(r) : -1);
}

BUILTIN(F_RoomRestart)
{
    // A restart requests the current room's own index again, by the same path as room_goto.
    RequestRoom(CurrentRoomIndex());
}

BUILTIN(F_GameEnd)
{
    // game_end only records the request in g_RunState.room_change; nothing else happens during the
    // call.
    g_RunState.room_change = ROOM_CHANGE_END;
}

BUILTIN(F_GameRestart)
{
    // Like game_end, this only sets room_change.
    g_RunState.room_change = ROOM_CHANGE_RESTART;
}

// Each entry pairs a script name with its handler, and the third field matches the number of args
// that handler reads.
const RFunctionEntry kRoomFunctions[] = {
    {"room_goto", F_RoomGoto, 1},
    {"room_goto_previous", F_RoomGotoPrevious, 0},
    {"room_goto_next", F_RoomGotoNext, 0},
    {"room_previous", F_RoomPrevious, 1},
    {"room_next", F_RoomNext, 1},
    {"room_restart", F_RoomRestart, 0},
    {"game_end", F_GameEnd, 0},
    {"game_restart", F_GameRestart, 0},
};

// ---- Variables ------------------------------------------------------------------------------

bool GetRoom(CInstance*, int32_t, RValue& r)
{
    r.SetReal(CurrentRoomIndex());
    return true;
}
bool SetRoom(CInstance*, int32_t, const RValue& v)
{
    // Writing `room` behaves like room_goto: the value is converted with ValueToInt and handed to
    // RequestRoom.
    RequestRoom(ValueToInt(v));
    return true;
}
bool GetRoomFirst(CInstance*, int32_t, RValue& r)
{
    // room_first and room_last read -1 when the room order is empty, otherwise its front or back
    // entry.
    r.SetReal(RoomOrder().empty() ? -1 : RoomOrder().front());
    return true;
}
bool GetRoomLast(CInstance*, int32_t, RValue& r)
{
    r.SetReal(RoomOrder().empty() ? -1 : RoomOrder().back());
    return true;
}
bool GetRoomCaption(CInstance*, int32_t, RValue& r)
{
    r = RValue(CurrentRoom().caption);
    return true;
}
bool SetRoomCaption(CInstance*, int32_t, const RValue& v)
{
    // A value that is not a string sets the caption to the empty string rather than a number's
    // text.
    CurrentRoom().caption = v.IsString() ? std::string(v.str.view()) : std::string();
    return true;
}
bool SetRoomSpeed(CInstance*, int32_t, const RValue& v)
{
    const int32_t speed = ValueToInt(v);
    // Speeds below 1 are refused with an error. Returning false leaves the stored speed as it was.
    if (speed < 1) {
        ShowError("Trying to set the room speed to a value <= 0.", false);
        return false;
    }
    CurrentRoom().speed = speed;
    return true;
}
bool GetFps(CInstance*, int32_t, RValue& r)
{
    r.SetReal(g_LoopState.fps);
    return true;
}
bool GetTransitionKind(CInstance*, int32_t, RValue& r)
{
    r.SetReal(g_LoopState.transition_kind);
    return true;
}
bool SetTransitionKind(CInstance*, int32_t, const RValue& v)
{
    g_LoopState.transition_kind = ValueToInt(v);
    return true;
}
bool GetTransitionSteps(CInstance*, int32_t, RValue& r)
{
    r.SetReal(g_LoopState.transition_steps);
    return true;
}
bool SetTransitionSteps(CInstance*, int32_t, const RValue& v)
{
    // The step count is clamped to at least 1, so setting 0 or -5 stores 1.
    g_LoopState.transition_steps = std::max(ValueToInt(v), 1);
    return true;
}

// Fields of the current room, of one of its layers and of one of its views;
// layer and view indices outside 0..7 mean 0.
template <class T>
T& Element(T (&items)[ROOM_LAYERS], int32_t flat)
{
    // The array-reference parameter fixes the length at ROOM_LAYERS at compile time, so both
    // backgrounds and views must have that many elements for this to compile.
    return items[flat >= 0 && flat < ROOM_LAYERS ? flat : 0];
}

// Only the pointer-to-member specialisation below is defined. Passing &CBack::x deduces T = CBack
// and V = the member's type, which picks both the owner and the conversion.
template <auto F>
struct RField;

template <class T, class V, V T::*F>
struct RField<F> {
    static T& Owner(int32_t flat)
    {
        // The room's own fields ignore `flat`. For the other types, `flat` picks a background or
        // view element. Any T other than CRoom or CBack is treated as a view.
        if constexpr (std::is_same_v<T, CRoom>)
            return CurrentRoom();
        else if constexpr (std::is_same_v<T, CBack>)
            return Element(CurrentRoom().backgrounds, flat);
        else
            return Element(CurrentRoom().views, flat);
    }
    static bool Get(CInstance*, int32_t flat, RValue& r)
    {
        // Every field reads back as a double, so a bool gives 0 or 1.
        r.SetReal(double(Owner(flat).*F));
        return true;
    }
    static bool Set(CInstance*, int32_t flat, const RValue& v)
    {
        // The conversion follows the member's type: bool through ValueToBool, int32_t through
        // ValueToInt, and any other type takes v.real unchanged.
        if constexpr (std::is_same_v<V, bool>)
            Owner(flat).*F = ValueToBool(v);
        else if constexpr (std::is_same_v<V, int32_t>)
            Owner(flat).*F = ValueToInt(v);
        else
            Owner(flat).*F = v.real;
        return true;
    }
};

// The size of the background a layer shows; 0 when it shows none.
template <bool Width>
bool GetBackgroundSize(CInstance*, int32_t flat, RValue& r)
{
    // The layer's background index is looked up in g_Backgrounds. When Get returns null, because
    // the layer shows no background or the index is unknown, both width and height read 0.
    const CBackground* b = g_Backgrounds.Get(Element(CurrentRoom().backgrounds, flat).index);
    r.SetReal(!b ? 0 : Width ? b->Width() : b->Height());
    return true;
}

template <auto F>
void Field(const char* name, bool writable = true)
{
    // A read-only field is registered with a null setter.
    RegisterBuiltinVariable(name, RField<F>::Get, writable ? RField<F>::Set : nullptr, writable);
}

}  // namespace

void RegisterRoomFunctions()
{
    RegisterFamily(kRoomFunctions);

    RegisterBuiltinVariable("room", GetRoom, SetRoom, true);
    RegisterBuiltinVariable("room_first", GetRoomFirst, nullptr, false);
    RegisterBuiltinVariable("room_last", GetRoomLast, nullptr, false);
    RegisterBuiltinVariable("transition_kind", GetTransitionKind, SetTransitionKind, true);
    RegisterBuiltinVariable("transition_steps", GetTransitionSteps, SetTransitionSteps, true);
    Field<&CRoom::width>("room_width", false);
    Field<&CRoom::height>("room_height", false);
    RegisterBuiltinVariable("room_caption", GetRoomCaption, SetRoomCaption, true);
    // room_speed uses the generic getter but its own setter, so values below 1 are refused.
    RegisterBuiltinVariable("room_speed", RField<&CRoom::speed>::Get, SetRoomSpeed, true);
    Field<&CRoom::persistent>("room_persistent");
    Field<&CRoom::colour>("background_color");
    Field<&CRoom::draw_colour>("background_showcolor");
    Field<&CBack::visible>("background_visible");
    Field<&CBack::foreground>("background_foreground");
    Field<&CBack::index>("background_index");
    Field<&CBack::x>("background_x");
    Field<&CBack::y>("background_y");
    RegisterBuiltinVariable("background_width", GetBackgroundSize<true>, nullptr, false);
    RegisterBuiltinVariable("background_height", GetBackgroundSize<false>, nullptr, false);
    Field<&CBack::htiled>("background_htiled");
    Field<&CBack::vtiled>("background_vtiled");
    Field<&CBack::xscale>("background_xscale");
    Field<&CBack::yscale>("background_yscale");
    Field<&CBack::hspeed>("background_hspeed");
    Field<&CBack::vspeed>("background_vspeed");
    Field<&CBack::blend>("background_blend");
    Field<&CBack::alpha>("background_alpha");
    // view_enabled is a field of the room, not of a view, so any view index given with it is
    // ignored.
    Field<&CRoom::views_enabled>("view_enabled");
    Field<&CView::visible>("view_visible");
    Field<&CView::xview>("view_xview");
    Field<&CView::yview>("view_yview");
    Field<&CView::wview>("view_wview");
    Field<&CView::hview>("view_hview");
    Field<&CView::xport>("view_xport");
    Field<&CView::yport>("view_yport");
    Field<&CView::wport>("view_wport");
    Field<&CView::hport>("view_hport");
    Field<&CView::angle>("view_angle");
    Field<&CView::hborder>("view_hborder");
    Field<&CView::vborder>("view_vborder");
    Field<&CView::hspeed>("view_hspeed");
    Field<&CView::vspeed>("view_vspeed");
    Field<&CView::object>("view_object");
    RegisterBuiltinVariable("fps", GetFps, nullptr, false);
}
