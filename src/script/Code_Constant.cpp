/*
 * Keeps the table of named constants that script code resolves by name. The built-in list is
 * loaded first, and constants defined later are appended to it. Look-ups go through a hash map
 * from each name to the index of its newest entry, so a later definition shadows an earlier one
 * while both stay in the parallel arrays. DefineConstant checks the name, compiles and evaluates
 * the value text on a scratch instance, then appends the result. ResetConstants drops every added
 * constant and reloads the built-ins into the same function-local table.
 */
#include "script/Code_Constant.h"

#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Platform_Dialogs.h"
#include "script/Code_Exec.h"
#include "script/Code_Instance.h"
#include "script/Code_Main.h"

namespace {

// In this order: a later entry of the same name would win (none repeats).
// Colours are 0xBBGGRR; cr_arrrow is an old misspelling that games still use.
// clang-format off
constexpr RBuiltinConstant kBuiltinConstants[] = {
    // Object selectors
    {"self", -1}, {"other", -2}, {"all", -3}, {"noone", -4}, {"global", -5}, {"local", -7},
    // Logic and numbers
    {"true", 1}, {"false", 0}, {"pi", 3.141592653589793},
    // Primitive types
    {"pr_pointlist", 1}, {"pr_linelist", 2}, {"pr_linestrip", 3}, {"pr_trianglelist", 4},
    {"pr_trianglestrip", 5}, {"pr_trianglefan", 6},
    // Colours, as 0xBBGGRR integers
    {"c_aqua", 16776960}, {"c_black", 0}, {"c_blue", 16711680}, {"c_dkgray", 4210752},
    {"c_fuchsia", 16711935}, {"c_gray", 8421504}, {"c_green", 32768}, {"c_lime", 65280},
    {"c_ltgray", 12632256}, {"c_maroon", 128}, {"c_navy", 8388608}, {"c_olive", 32896},
    {"c_purple", 8388736}, {"c_red", 255}, {"c_silver", 12632256}, {"c_teal", 8421376},
    {"c_white", 16777215}, {"c_yellow", 65535}, {"c_orange", 4235519},
    // Blend modes
    {"bm_normal", 0}, {"bm_add", 1}, {"bm_max", 2}, {"bm_subtract", 3}, {"bm_zero", 1}, {"bm_one", 2},
    {"bm_src_color", 3}, {"bm_inv_src_color", 4}, {"bm_src_alpha", 5}, {"bm_inv_src_alpha", 6},
    {"bm_dest_alpha", 7}, {"bm_inv_dest_alpha", 8}, {"bm_dest_color", 9}, {"bm_inv_dest_color", 10},
    {"bm_src_alpha_sat", 11},
    // Sound effects
    {"se_none", 0}, {"se_chorus", 1}, {"se_echo", 2}, {"se_flanger", 4}, {"se_gargle", 8},
    {"se_reverb", 16}, {"se_compressor", 32}, {"se_equalizer", 64},
    // Text alignment
    {"fa_left", 0}, {"fa_center", 1}, {"fa_right", 2}, {"fa_top", 0}, {"fa_middle", 1}, {"fa_bottom", 2},
    // Mouse buttons
    {"mb_any", -1}, {"mb_none", 0}, {"mb_left", 1}, {"mb_right", 2}, {"mb_middle", 3},
    // Virtual keys
    {"vk_nokey", 0}, {"vk_anykey", 1}, {"vk_enter", 13}, {"vk_return", 13}, {"vk_shift", 16},
    {"vk_control", 17}, {"vk_alt", 18}, {"vk_escape", 27}, {"vk_space", 32}, {"vk_backspace", 8},
    {"vk_tab", 9}, {"vk_pause", 19}, {"vk_printscreen", 44}, {"vk_left", 37}, {"vk_right", 39},
    {"vk_up", 38}, {"vk_down", 40}, {"vk_home", 36}, {"vk_end", 35}, {"vk_delete", 46}, {"vk_insert", 45},
    {"vk_pageup", 33}, {"vk_pagedown", 34}, {"vk_f1", 112}, {"vk_f2", 113}, {"vk_f3", 114}, {"vk_f4", 115},
    {"vk_f5", 116}, {"vk_f6", 117}, {"vk_f7", 118}, {"vk_f8", 119}, {"vk_f9", 120}, {"vk_f10", 121},
    {"vk_f11", 122}, {"vk_f12", 123}, {"vk_numpad0", 96}, {"vk_numpad1", 97}, {"vk_numpad2", 98},
    {"vk_numpad3", 99}, {"vk_numpad4", 100}, {"vk_numpad5", 101}, {"vk_numpad6", 102}, {"vk_numpad7", 103},
    {"vk_numpad8", 104}, {"vk_numpad9", 105}, {"vk_divide", 111}, {"vk_multiply", 106},
    {"vk_subtract", 109}, {"vk_add", 107}, {"vk_decimal", 110}, {"vk_lshift", 160}, {"vk_lcontrol", 162},
    {"vk_lalt", 164}, {"vk_rshift", 161}, {"vk_rcontrol", 163}, {"vk_ralt", 165},
    // Events
    {"ev_create", 0}, {"ev_destroy", 1}, {"ev_step", 3}, {"ev_alarm", 2}, {"ev_keyboard", 5},
    {"ev_mouse", 6}, {"ev_collision", 4}, {"ev_other", 7}, {"ev_draw", 8}, {"ev_keypress", 9},
    {"ev_keyrelease", 10}, {"ev_trigger", 11}, {"ev_left_button", 0}, {"ev_right_button", 1},
    {"ev_middle_button", 2}, {"ev_no_button", 3}, {"ev_left_press", 4}, {"ev_right_press", 5},
    {"ev_middle_press", 6}, {"ev_left_release", 7}, {"ev_right_release", 8}, {"ev_middle_release", 9},
    {"ev_mouse_enter", 10}, {"ev_mouse_leave", 11}, {"ev_global_press", 12}, {"ev_global_release", 13},
    {"ev_joystick1_left", 16}, {"ev_joystick1_right", 17}, {"ev_joystick1_up", 18},
    {"ev_joystick1_down", 19}, {"ev_joystick1_button1", 21}, {"ev_joystick1_button2", 22},
    {"ev_joystick1_button3", 23}, {"ev_joystick1_button4", 24}, {"ev_joystick1_button5", 25},
    {"ev_joystick1_button6", 26}, {"ev_joystick1_button7", 27}, {"ev_joystick1_button8", 28},
    {"ev_joystick2_left", 31}, {"ev_joystick2_right", 32}, {"ev_joystick2_up", 33},
    {"ev_joystick2_down", 34}, {"ev_joystick2_button1", 36}, {"ev_joystick2_button2", 37},
    {"ev_joystick2_button3", 38}, {"ev_joystick2_button4", 39}, {"ev_joystick2_button5", 40},
    {"ev_joystick2_button6", 41}, {"ev_joystick2_button7", 42}, {"ev_joystick2_button8", 43},
    {"ev_global_left_button", 50}, {"ev_global_right_button", 51}, {"ev_global_middle_button", 52},
    {"ev_global_left_press", 53}, {"ev_global_right_press", 54}, {"ev_global_middle_press", 55},
    {"ev_global_left_release", 56}, {"ev_global_right_release", 57}, {"ev_global_middle_release", 58},
    {"ev_mouse_wheel_up", 60}, {"ev_mouse_wheel_down", 61}, {"ev_outside", 0}, {"ev_boundary", 1},
    {"ev_game_start", 2}, {"ev_game_end", 3}, {"ev_room_start", 4}, {"ev_room_end", 5},
    {"ev_no_more_lives", 6}, {"ev_animation_end", 7}, {"ev_end_of_path", 8}, {"ev_no_more_health", 9},
    {"ev_user0", 10}, {"ev_user1", 11}, {"ev_user2", 12}, {"ev_user3", 13}, {"ev_user4", 14},
    {"ev_user5", 15}, {"ev_user6", 16}, {"ev_user7", 17}, {"ev_user8", 18}, {"ev_user9", 19},
    {"ev_user10", 20}, {"ev_user11", 21}, {"ev_user12", 22}, {"ev_user13", 23}, {"ev_user14", 24},
    {"ev_user15", 25}, {"ev_close_button", 30}, {"ev_step_normal", 0}, {"ev_step_begin", 1},
    {"ev_step_end", 2},
    // Argument and result types of external functions
    {"ty_real", 0}, {"ty_string", 1},
    // Calling conventions of external functions
    {"dll_cdecl", 0}, {"dll_stdcall", 1},
    // File attributes
    {"fa_readonly", 1}, {"fa_hidden", 2}, {"fa_sysfile", 4}, {"fa_volumeid", 8}, {"fa_directory", 16},
    {"fa_archive", 32},
    // Cursors
    {"cr_default", 0}, {"cr_none", -1}, {"cr_arrow", -2}, {"cr_arrrow", -2}, {"cr_cross", -3},
    {"cr_beam", -4}, {"cr_size_nesw", -6}, {"cr_size_ns", -7}, {"cr_size_nwse", -8}, {"cr_size_we", -9},
    {"cr_uparrow", -10}, {"cr_hourglass", -11}, {"cr_drag", -12}, {"cr_nodrop", -13}, {"cr_hsplit", -14},
    {"cr_vsplit", -15}, {"cr_multidrag", -16}, {"cr_sqlwait", -17}, {"cr_no", -18}, {"cr_appstart", -19},
    {"cr_help", -20}, {"cr_handpoint", -21}, {"cr_size_all", -22},
    // Particle shapes
    {"pt_shape_pixel", 0}, {"pt_shape_disk", 1}, {"pt_shape_square", 2}, {"pt_shape_line", 3},
    {"pt_shape_star", 4}, {"pt_shape_circle", 5}, {"pt_shape_ring", 6}, {"pt_shape_sphere", 7},
    {"pt_shape_flare", 8}, {"pt_shape_spark", 9}, {"pt_shape_explosion", 10}, {"pt_shape_cloud", 11},
    {"pt_shape_smoke", 12}, {"pt_shape_snow", 13},
    // Particle system settings
    {"ps_distr_linear", 0}, {"ps_distr_gaussian", 1}, {"ps_distr_invgaussian", 2},
    {"ps_shape_rectangle", 0}, {"ps_shape_ellipse", 1}, {"ps_shape_diamond", 2}, {"ps_shape_line", 3},
    {"ps_force_constant", 0}, {"ps_force_linear", 1}, {"ps_force_quadratic", 2}, {"ps_deflect_vertical", 0},
    {"ps_deflect_horizontal", 1}, {"ps_change_all", 0}, {"ps_change_shape", 1}, {"ps_change_motion", 2},
    // Effects
    {"ef_explosion", 0}, {"ef_ring", 1}, {"ef_ellipse", 2}, {"ef_firework", 3}, {"ef_smoke", 4},
    {"ef_smokeup", 5}, {"ef_star", 6}, {"ef_spark", 7}, {"ef_flare", 8}, {"ef_cloud", 9}, {"ef_rain", 10},
    {"ef_snow", 11},
};
// clang-format on
static_assert(std::size(kBuiltinConstants) == 289);

// is_transparent, together with std::equal_to<> in the map, lets find take a string_view directly
// without first building a std::string key.
struct RStringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Parallel arrays in definition order, plus the position of each name's newest
// entry so the compiler's look-ups do not scan the whole table.
struct CConstantTable {
    // Index i of names and of values describes the same entry; both grow only through Add.
    std::vector<std::string> names;
    std::vector<RValue> values;
    // Maps each name to the index of its latest entry in names and values.
    std::unordered_map<std::string, size_t, RStringHash, std::equal_to<>> newest;

    // Filling the table on construction means the first caller of Table already sees every
    // built-in.
    CConstantTable() { Reset(); }

    // After a reset, names and values hold exactly the 289 built-ins, in table order.
    void Reset()
    {
        names.clear();
        values.clear();
        newest.clear();
        for (const RBuiltinConstant& c : kBuiltinConstants) Add(c.name, RValue(c.value));
    }

    // insert_or_assign repoints an existing name, so a second "pi" added at index 289 is what
    // look-ups return, while the old entry stays at its index.
    void Add(std::string_view name, const RValue& value)
    {
        names.emplace_back(name);
        values.push_back(value);
        // The map keeps its own copy of the key, so later growth of names cannot leave it
        // dangling.
        newest.insert_or_assign(names.back(), values.size() - 1);
    }
};

// An ASCII letter or underscore first, then letters, digits or underscores; "_a1" passes, while
// "2x" and "" fail.
bool IsIdentifier(std::string_view name)
{
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (name.empty() || !letter(name[0])) return false;
    for (char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

// Returns a view into the input, so the text it came from must outlive it; all-blank text gives an
// empty view.
std::string_view Trim(std::string_view s)
{
    const char* blanks = " \t\r\n";
    const size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// A function-local static, built on first call, so AddConstant or FindConstant work before any
// ResetConstants.
CConstantTable& Table()
{
    static CConstantTable table;
    return table;
}

}  // namespace

// The name is not checked here, and duplicates are accepted and shadow older entries.
void AddConstant(std::string_view name, const RValue& value)
{
    Table().Add(name, value);
}

// On a miss, out is left unchanged and false is returned.
bool FindConstant(std::string_view name, RValue& out)
{
    const CConstantTable& t = Table();
    auto it = t.newest.find(name);
    if (it == t.newest.end()) return false;
    // Copies the stored value out, so the caller cannot change the table through out.
    out = t.values[it->second];
    return true;
}

// Always the fixed built-in list; constants added at run time do not appear here.
std::span<const RBuiltinConstant> BuiltinConstants()
{
    return kBuiltinConstants;
}

// Discards every constant added since the last reset, including those from DefineConstant.
void ResetConstants()
{
    Table().Reset();
}

bool DefineConstant(std::string_view name_text, std::string_view value_text)
{
    // Only the name is trimmed; the value text goes to the compiler as given.
    const std::string name(Trim(name_text));
    if (!IsIdentifier(name)) {
        // The message is shown and nothing is added, so a previous constant of that name stays
        // visible.
        ShowPlainMessage("Constant name " + name + "  is not valid.");
        return false;
    }
    CCode code(std::string(value_text), true);
    if (!code.Compile()) {
        // A value that does not compile also leaves the table unchanged.
        ShowPlainMessage("Value for constant " + name + "  is not valid.");
        return false;
    }
    // The value may call functions that touch self, so it gets an instance of
    // its own that is in no room and lives only for this evaluation.
    CInstance scratch;
    RValue value;
    ExecuteForValue(&scratch, &scratch, code, value);
    // Appended after the evaluation, so the value text cannot refer to the constant being defined.
    AddConstant(name, value);
    return true;
}
