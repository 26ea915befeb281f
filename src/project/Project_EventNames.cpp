/*
 * Maps event numbers to the names game.toml accepts, and back, for each event type. KeyNames and
 * OtherNames build their lists at run time because parts of them follow a pattern, while the mouse
 * and step lists are fixed. EventNumberNames picks one list by type, and both lookups go through
 * it. Both lookups scan that list in order, so where two names share a number, the earlier one is
 * the name a number turns back into.
 */
#include "project/Project_EventNames.h"

#include <string>

namespace {

// kKeyboard, kKeyPress and kKeyRelease all share the key list.
enum : int32_t { kStep = 3, kKeyboard = 5, kMouse = 6, kOther = 7, kKeyPress = 9, kKeyRelease = 10 };

std::vector<REventNumberName> KeyNames()
{
    std::vector<REventNumberName> names = {
        {"nokey", 0},        {"anykey", 1},     {"backspace", 8}, {"tab", 9},        {"enter", 13},
        {"return", 13},      {"shift", 16},     {"control", 17},  {"alt", 18},       {"pause", 19},
        {"escape", 27},      {"space", 32},     {"pageup", 33},   {"pagedown", 34},  {"end", 35},
        {"home", 36},        {"left", 37},      {"up", 38},       {"right", 39},     {"down", 40},
        {"printscreen", 44}, {"insert", 45},    {"delete", 46},   {"multiply", 106}, {"add", 107},
        {"subtract", 109},   {"decimal", 110},  {"divide", 111},  {"lshift", 160},   {"rshift", 161},
        {"lcontrol", 162},   {"rcontrol", 163}, {"lalt", 164},    {"ralt", 165},
    };
    // Digit keys use their character code as the number and the digit as the name, so '7' is 55.
    for (int32_t code = '0'; code <= '9'; ++code) names.push_back({std::string(1, char(code)), code});
    // Letter keys are numbered by the upper-case code but named in lower case: 'A' (65) becomes
    // "a". Names are compared exactly, so "A" finds nothing.
    for (int32_t code = 'A'; code <= 'Z'; ++code)
        names.push_back({std::string(1, char(code - 'A' + 'a')), code});
    // numpad0 to numpad9 get 96 to 105, and f1 to f12 get 111 + 1 = 112 up to 111 + 12 = 123.
    for (int32_t i = 0; i <= 9; ++i) names.push_back({"numpad" + std::to_string(i), 96 + i});
    for (int32_t i = 1; i <= 12; ++i) names.push_back({"f" + std::to_string(i), 111 + i});
    return names;
}

const std::vector<REventNumberName> kMouseNames = {
    {"left_button", 0},
    {"right_button", 1},
    {"middle_button", 2},
    {"no_button", 3},
    {"left_press", 4},
    {"right_press", 5},
    {"middle_press", 6},
    {"left_release", 7},
    {"right_release", 8},
    {"middle_release", 9},
    {"mouse_enter", 10},
    {"mouse_leave", 11},
    {"global_press", 12},
    {"global_release", 13},
    {"joystick1_left", 16},
    {"joystick1_right", 17},
    {"joystick1_up", 18},
    {"joystick1_down", 19},
    {"joystick1_button1", 21},
    {"joystick1_button2", 22},
    {"joystick1_button3", 23},
    {"joystick1_button4", 24},
    {"joystick1_button5", 25},
    {"joystick1_button6", 26},
    {"joystick1_button7", 27},
    {"joystick1_button8", 28},
    {"joystick2_left", 31},
    {"joystick2_right", 32},
    {"joystick2_up", 33},
    {"joystick2_down", 34},
    {"joystick2_button1", 36},
    {"joystick2_button2", 37},
    {"joystick2_button3", 38},
    {"joystick2_button4", 39},
    {"joystick2_button5", 40},
    {"joystick2_button6", 41},
    {"joystick2_button7", 42},
    {"joystick2_button8", 43},
    {"global_left_button", 50},
    {"global_right_button", 51},
    {"global_middle_button", 52},
    {"global_left_press", 53},
    {"global_right_press", 54},
    {"global_middle_press", 55},
    {"global_left_release", 56},
    {"global_right_release", 57},
    {"global_middle_release", 58},
    {"mouse_wheel_up", 60},
    {"mouse_wheel_down", 61},
};

std::vector<REventNumberName> OtherNames()
{
    std::vector<REventNumberName> names = {
        {"outside", 0},     {"boundary", 1},       {"game_start", 2},    {"game_end", 3},
        {"room_start", 4},  {"room_end", 5},       {"no_more_lives", 6}, {"animation_end", 7},
        {"end_of_path", 8}, {"no_more_health", 9}, {"close_button", 30},
    };
    // user0 to user15 take 10 to 25, which lie between no_more_health (9) and close_button (30).
    for (int32_t i = 0; i < 16; ++i) names.push_back({"user" + std::to_string(i), 10 + i});
    return names;
}

const std::vector<REventNumberName> kStepNames = {{"normal", 0}, {"begin", 1}, {"end", 2}};

}  // namespace

bool IsKeyEventType(int32_t type)
{
    return type == kKeyboard || type == kKeyPress || type == kKeyRelease;
}

const std::vector<REventNumberName>& EventNumberNames(int32_t type)
{
    // The lists are built once, on the first call, so the returned references and the names handed
    // out by EventNumberName stay valid for the rest of the program. Any unlisted type,
    // kCollisionEvent among them, gets the empty `none`, so lookups there give -1 or nullptr.
    static const std::vector<REventNumberName> keys = KeyNames(), others = OtherNames(), none;
    if (IsKeyEventType(type)) return keys;
    if (type == kMouse) return kMouseNames;
    if (type == kOther) return others;
    if (type == kStep) return kStepNames;
    return none;
}

// The first entry with exactly this name wins; "enter" and "return" both give 13.
int32_t EventNumberOfName(int32_t type, const std::string& name)
{
    for (const REventNumberName& n : EventNumberNames(type))
        if (name == n.name) return n.number;
    return -1;
}

// The first name listed for a number is returned, so 13 gives "enter" rather than "return".
const char* EventNumberName(int32_t type, int32_t number)
{
    for (const REventNumberName& n : EventNumberNames(type))
        if (n.number == number) return n.name.c_str();
    return nullptr;
}
