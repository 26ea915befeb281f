#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The names game.toml accepts for event numbers, beside the numbers themselves: key
// names for keyboard, key press and key release events ("left", "space", "a", "f1"),
// the mouse events ("left_press", "global_left_release", "mouse_wheel_up"), the other
// events ("game_start", "user0", "end_of_path") and the step kinds ("begin", "end").
// The names are those of the ev_* and vk_* constants without their prefix, plus one
// letter or digit for the keys of letters and digits.

// The event type whose number is the other object, named by its name.
constexpr int32_t kCollisionEvent = 4;

struct REventNumberName {
    std::string name;
    int32_t number;
};

// Every name of one event type, in the order listed (the first name of a number is the
// one `unpack` writes); empty for types whose numbers have no names.
const std::vector<REventNumberName>& EventNumberNames(int32_t type);

// The number a name stands for in events of `type`, or -1.
int32_t EventNumberOfName(int32_t type, const std::string& name);

// The name `unpack` writes for a number, or nullptr when it has none.
const char* EventNumberName(int32_t type, int32_t number);

// The event types whose numbers are key codes (keyboard, key press, key release).
bool IsKeyEventType(int32_t type);
