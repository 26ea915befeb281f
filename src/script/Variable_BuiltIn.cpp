/*
 * Builds the table of built-in variables that scripts reach by id. Each entry holds a name, getter
 * and setter functions, and a writable flag. The fixed name list gives every engine variable its
 * id ahead of time, so ids do not depend on the order the subsystems register in. Names that are
 * not on the list get the next free id at the end. This file also registers the argument variables
 * itself, which read and write the shared g_Arguments slots.
 */
#include "script/Variable_BuiltIn.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/Support_Numeric.h"
#include "script/Variable_Main.h"

namespace {

// Every built-in variable of the engine in id order: the 51 instance
// variables, then the globals. Whoever registers a name gets its id here.
const char* const kCanonicalNames[] = {
    "x",
    "y",
    "xprevious",
    "yprevious",
    "xstart",
    "ystart",
    "hspeed",
    "vspeed",
    "direction",
    "speed",
    "friction",
    "gravity",
    "gravity_direction",
    "object_index",
    "id",
    "alarm",
    "solid",
    "visible",
    "persistent",
    "depth",
    "bbox_left",
    "bbox_right",
    "bbox_top",
    "bbox_bottom",
    "sprite_index",
    "image_index",
    "image_single",
    "image_number",
    "sprite_width",
    "sprite_height",
    "sprite_xoffset",
    "sprite_yoffset",
    "image_xscale",
    "image_yscale",
    "image_angle",
    "image_alpha",
    "image_blend",
    "image_speed",
    "mask_index",
    "path_index",
    "path_position",
    "path_positionprevious",
    "path_speed",
    "path_scale",
    "path_orientation",
    "path_endaction",
    "timeline_index",
    "timeline_position",
    "timeline_speed",
    "timeline_running",
    "timeline_loop",
    // globals
    "argument_relative",
    "argument",
    "argument0",
    "argument1",
    "argument2",
    "argument3",
    "argument4",
    "argument5",
    "argument6",
    "argument7",
    "argument8",
    "argument9",
    "argument10",
    "argument11",
    "argument12",
    "argument13",
    "argument14",
    "argument15",
    "room",
    "room_first",
    "room_last",
    "transition_kind",
    "transition_steps",
    "score",
    "lives",
    "health",
    "game_id",
    "working_directory",
    "temp_directory",
    "program_directory",
    "instance_count",
    "instance_id",
    "room_width",
    "room_height",
    "room_caption",
    "room_speed",
    "room_persistent",
    "background_color",
    "background_showcolor",
    "background_visible",
    "background_foreground",
    "background_index",
    "background_x",
    "background_y",
    "background_width",
    "background_height",
    "background_htiled",
    "background_vtiled",
    "background_xscale",
    "background_yscale",
    "background_hspeed",
    "background_vspeed",
    "background_blend",
    "background_alpha",
    "view_enabled",
    "view_current",
    "view_visible",
    "view_xview",
    "view_yview",
    "view_wview",
    "view_hview",
    "view_xport",
    "view_yport",
    "view_wport",
    "view_hport",
    "view_angle",
    "view_hborder",
    "view_vborder",
    "view_hspeed",
    "view_vspeed",
    "view_object",
    "mouse_x",
    "mouse_y",
    "mouse_button",
    "mouse_lastbutton",
    "keyboard_key",
    "keyboard_lastkey",
    "keyboard_lastchar",
    "keyboard_string",
    "cursor_sprite",
    "show_score",
    "show_lives",
    "show_health",
    "caption_score",
    "caption_lives",
    "caption_health",
    "fps",
    "current_time",
    "current_year",
    "current_month",
    "current_day",
    "current_weekday",
    "current_hour",
    "current_minute",
    "current_second",
    "event_type",
    "event_number",
    "event_object",
    "event_action",
    "secure_mode",
    "debug_mode",
    "error_occurred",
    "error_last",
    "orvana_version",
};
// The table starts with one empty entry (null name) per canonical name. Entries not yet registered
// stay empty, and FindBuiltinVariable skips them.
constexpr int32_t kCanonicalCount = int32_t(sizeof(kCanonicalNames) / sizeof(kCanonicalNames[0]));
// The limit covers canonical and extra entries together.
constexpr int32_t kMaxEntries = 500;

std::vector<RBuiltinVariable>& Table()
{
    static std::vector<RBuiltinVariable> table(kCanonicalCount);
    return table;
}

int32_t ArgumentIndex(int32_t flat)
{
    // An index outside the argument slots reads or writes slot 0. For example, argument[20] is
    // argument0.
    return flat >= 0 && flat < ARGUMENT_SLOTS ? flat : 0;
}

bool GetArgumentRelative(CInstance*, int32_t, RValue& result)
{
    result.SetReal(g_ArgumentRelative);
    return true;
}
bool GetArgumentArray(CInstance*, int32_t flat, RValue& result)
{
    result = g_Arguments[ArgumentIndex(flat)];
    return true;
}
bool SetArgumentArray(CInstance*, int32_t flat, const RValue& value)
{
    g_Arguments[ArgumentIndex(flat)] = value;
    return true;
}
template <int K>
bool GetArgument(CInstance*, int32_t, RValue& result)
{
    result = g_Arguments[K];
    return true;
}
template <int K>
bool SetArgument(CInstance*, int32_t, const RValue& value)
{
    g_Arguments[K] = value;
    return true;
}

template <int... K>
void RegisterArgumentSlots(std::integer_sequence<int, K...>)
{
    // The names are static because the table keeps only their const char* pointers. The fold
    // registers argument0 to argument15 in order, each with getters and setters that take the slot
    // number as a template argument.
    static const std::string names[] = {("argument" + std::to_string(K))...};
    (RegisterBuiltinVariable(names[K].c_str(), GetArgument<K>, SetArgument<K>, true), ...);
}

}  // namespace

void RegisterBuiltinVariable(const char* name, TVariableGetter getter, TVariableSetter setter, bool writable)
{
    auto& t = Table();
    // A canonical name always lands on its fixed id, and registering it again replaces the earlier
    // entry. A name not on the list is appended each time it is registered, and lookups find the
    // first such entry.
    int32_t id = CanonicalBuiltinId(name);
    if (id < 0) {
        if (int32_t(t.size()) >= kMaxEntries) {
            std::fprintf(stderr, "INTERNAL ERROR: Adding too many variables\n");
            return;
        }
        id = int32_t(t.size());
        t.emplace_back();
    }
    t[size_t(id)] = {name, getter, setter, writable};
}

int32_t CanonicalBuiltinId(std::string_view name)
{
    for (int32_t i = 0; i < kCanonicalCount; ++i)
        if (name == kCanonicalNames[i]) return i;
    return -1;
}

int32_t FindBuiltinVariable(std::string_view name)
{
    const auto& t = Table();
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].name && name == t[i].name) return int32_t(i);
    return -1;
}

int32_t BuiltinVariableSlots()
{
    return int32_t(Table().size());
}

const RBuiltinVariable& BuiltinVariable(int32_t id)
{
    // There is no bounds check: id must be between 0 and BuiltinVariableSlots() - 1.
    return Table()[size_t(id)];
}

int32_t ValueToInt(const RValue& value)
{
    // Strings are not converted; only the real part is read.
    return RoundToInt32(value.real);
}

bool ValueToBool(const RValue& value)
{
    // The value is rounded first in the current rounding mode, so 0.6 counts as true. With the
    // default mode, 0.5 rounds to 0 and counts as false.
    return std::nearbyint(value.real) >= 1.0;
}

void RegisterScriptVariables()
{
    // argument_relative has no setter and is not writable, so scripts can only read it.
    RegisterBuiltinVariable("argument_relative", GetArgumentRelative, nullptr, false);
    RegisterBuiltinVariable("argument", GetArgumentArray, SetArgumentArray, true);
    RegisterArgumentSlots(std::make_integer_sequence<int, ARGUMENT_SLOTS>());
}
