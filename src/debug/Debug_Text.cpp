/*
 * Builds the texts the debug window shows: it formats values, reads built-in variables through
 * their getters, and assembles the global, local and instances information texts, each line ending
 * in CR LF. A value passes through DebugValueText into InfoLine, and BuiltinLines joins several
 * InfoLines and closes the group with InfoSeparator. Instance searches walk the room's active list
 * through ForEachLive, which skips null and deleted entries. Room-wide built-ins are read with a
 * CDebugScratch instance as self; the instance is made for the call and deleted when it goes out
 * of scope.
 */
#include "debug/Debug_Text.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "resources/Collision_Main.h"
#include "resources/Resource_Main.h"
#include "script/Code_Instance.h"
#include "script/Code_Value.h"
#include "script/Variable_BuiltIn.h"
#include "script/Variable_Main.h"
#include "world/Instance_List.h"
#include "world/Object_Class.h"

namespace {

constexpr double kWholeTolerance = 1e-12;

bool NearWhole(double v)
{
    // An absolute tolerance, so 3.0000000000001 counts as whole, and so does 2.5e-13.
    return std::fabs(v - std::nearbyint(v)) <= kWholeTolerance;
}

std::string Printf(const char* format, double v, int precision)
{
    char buffer[512];
    // The precision comes before the value because the formats use "%.*"; longer output is cut at
    // 511 characters.
    std::snprintf(buffer, sizeof buffer, format, precision, v);
    return buffer;
}

// Fixed notation with `decimals` decimals, holding at most 10 significant
// digits; a number with more than 10 integer digits goes to scientific notation.
std::string FixedText(double v, int decimals)
{
    // Zero is handled first because log10(0) is minus infinity; it prints as "0" or with
    // `decimals` zeros.
    if (v == 0) return Printf("%.*f", 0.0, decimals);
    // The power of ten of the leading digit: 12345.678 gives 4.
    const int exponent = int(std::floor(std::log10(std::fabs(v))));
    // An exponent of 10 or more means 11 or more integer digits, printed with 10 significant
    // digits: 12345678901 gives "1.234567890E+10".
    if (exponent >= 10) return Printf("%.*E", v, 9);
    // Rounded to 10 significant digits first, the rest of the decimals are zeros.
    const double rounded = std::stod(Printf("%.*e", v, 9));
    // With 10 decimals, 0.123456789012 is first rounded to 0.123456789 and then printed as
    // "0.1234567890".
    return Printf("%.*f", rounded, decimals);
}

std::string CrLf(std::string line)
{
    return line + "\r\n";
}

// Yields the default RValue when the name is unknown, the variable has no getter, or the getter
// reports failure.
RValue ReadBuiltin(CInstance* self, const char* name)
{
    RValue value;
    const int32_t id = FindBuiltinVariable(name);
    if (id < 0) return value;
    const RBuiltinVariable& variable = BuiltinVariable(id);
    // A failed getter may have written into `value`, so it is reset and a failed read shows the
    // same as a missing one.
    if (!variable.getter || !variable.getter(self, 0, value)) value = RValue();
    return value;
}

std::string BuiltinLines(CInstance* self, std::initializer_list<const char*> names)
{
    std::string text;
    // One line per name, in the order given.
    for (const char* name : names) text += InfoLine(name, ReadBuiltin(self, name));
    return text + InfoSeparator();
}

std::string VariableLines(const CVariableList& variables)
{
    std::string text;
    for (int32_t i = 0; i < variables.Count(); ++i)
        text += InfoLine(VariableName(variables.Item(i).id), variables.Item(i).value);
    return text;
}

// Visits the room's active instances in list order, destroyed ones skipped.
template <class F>
void ForEachLive(F&& visit)
{
    // The count is read once, before the first visit.
    CInstanceList& list = CurrentInstances();
    const int32_t n = list.Count();
    for (int32_t i = 0; i < n; ++i) {
        CInstance* inst = list.At(i);
        if (inst && !inst->deleted) visit(inst);
    }
}

}  // namespace

std::string DebugValueText(const RValue& value)
{
    // A string is returned as it is; InfoLine later drops any NUL characters.
    if (value.IsString()) return value.str.str();
    const double v = value.real;
    // Infinity and NaN take printf's own spelling.
    if (!std::isfinite(v)) return Printf("%.*f", v, 0);
    // The zero test turns a negative zero, e.g. from -1e-13, into "0" rather than "-0".
    if (NearWhole(v)) return Printf("%.*f", std::nearbyint(v) == 0 ? 0.0 : std::nearbyint(v), 0);
    int decimals = 10;
    // The first power that makes the value whole wins: 0.125 fails at 2 (12.5) and passes at 4,
    // giving "0.1250"; 1/3 passes none and keeps 10.
    for (int d : {2, 4, 6, 8})
        if (NearWhole(v * std::pow(10.0, d))) {
            decimals = d;
            break;
        }
    return FixedText(v, decimals);
}

std::string InfoLine(std::string_view name, const RValue& value)
{
    std::string line(name);
    line += ':';
    // A name of 19 or more characters is not padded, and its value follows the colon directly.
    if (line.size() < 20) line.resize(20, ' ');
    for (char c : DebugValueText(value))
        if (c != '\0') line += c;
    return CrLf(line);
}

std::string InfoSeparator()
{
    return CrLf(std::string(32, '_'));
}

std::string GlobalInfoText()
{
    CDebugScratch scratch;
    CInstance* self = scratch.get();
    std::string text =
        BuiltinLines(self, {"mouse_x", "mouse_y", "mouse_button", "mouse_lastbutton", "keyboard_key",
                            "keyboard_lastkey", "keyboard_lastchar", "keyboard_string"});
    text += BuiltinLines(self, {"score", "lives", "health", "room", "room_width", "room_height", "room_speed",
                                "room_persistent", "cursor_sprite"});
    text += BuiltinLines(self, {"working_directory", "temp_directory", "program_directory", "secure_mode",
                                "error_occurred", "error_last"});
    return text + VariableLines(GlobalVariables());
}

std::string LocalInfoText(int32_t id, std::string_view object_name)
{
    CInstance* found = nullptr;
    ForEachLive([&](CInstance* inst) {
        // Only the first match is kept; it may match by id or by object name.
        if (!found && (inst->id == id || ObjectName(inst->object_index) == object_name)) found = inst;
    });
    if (!found) return "NO SUCH INSTANCE EXISTS";
    std::string text = BuiltinLines(found, {"x", "y", "direction", "speed", "hspeed", "vspeed", "friction",
                                            "gravity", "gravity_direction"});
    text += BuiltinLines(
        found, {"id", "object_index", "sprite_index", "image_index", "image_single", "image_speed",
                "image_xscale", "image_yscale", "mask_index", "solid", "visible", "persistent", "depth"});
    text += BuiltinLines(found, {"path_index", "path_position", "path_orientation", "path_scale"});
    return text + VariableLines(found->variables);
}

std::string InstancesInfoText()
{
    std::string text = "   Id     Object Name    Sprite Name\r\n____________________________________\r\n";
    ForEachLive([&](CInstance* inst) {
        char line[512];
        // Both names are right-aligned in 14 columns; longer names are not cut.
        std::snprintf(line, sizeof line, "%6d %14s %14s", inst->id, ObjectName(inst->object_index).c_str(),
                      g_Sprites.Name(inst->sprite_index).c_str());
        text += CrLf(line);
    });
    return text;
}

int32_t InstanceUnderMouse()
{
    CDebugScratch scratch;
    const double mx = ReadBuiltin(scratch.get(), "mouse_x").real;
    const double my = ReadBuiltin(scratch.get(), "mouse_y").real;
    int32_t last = -1;
    // Every live instance is tested, so the last one in list order that contains the point wins.
    ForEachLive([&](CInstance* inst) {
        if (PointCollides(*inst, mx, my, true)) last = inst->id;
    });
    return last;
}

int32_t ActiveInstanceCount()
{
    // Counts every entry of the list, including the deleted and null ones that ForEachLive skips.
    return CurrentInstances().Count();
}

CDebugScratch::CDebugScratch() : m_instance(new CInstance)
{
    m_instance->Create(0, 0, 0, 0);
}

CDebugScratch::~CDebugScratch()
{
    // The scratch owns its instance; copying is deleted so that only one destructor frees it.
    delete m_instance;
}
