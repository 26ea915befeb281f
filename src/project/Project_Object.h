#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The object record (version 430) and the time line record (version 500) of the game
// data as fields, with their events and actions, so that a text project can show and
// write them. As with rooms, decoding succeeds only when encoding gives back the same
// bytes; anything else stays bytes.

// One action. The defaults are those of a code action, the action written most often,
// so a code action in game.toml is its code file and nothing else.
struct RActionRecord {
    int32_t library_id = 1;
    int32_t action_id = 603;
    int32_t kind = 7;  // 0 normal, 1 begin block, 2 end block, 3 else, 4 exit, 5 repeat, 6 variable, 7 code
    bool may_be_relative = false;
    bool question = false;
    bool applies = true;
    int32_t execution = 2;  // 0 none, 1 function, 2 code
    std::string function;
    std::string code_text;
    int32_t argument_count = 1;
    std::vector<int32_t> argument_kinds = {1, 0, 0, 0, 0, 0, 0, 0};
    int32_t applies_to = -1;  // -1 self, -2 other, or an object index
    bool relative = false;
    std::vector<std::string> arguments = std::vector<std::string>(8);
    bool negate = false;

    bool operator==(const RActionRecord&) const = default;
};

struct REventRecord {
    int32_t type = 0;
    int32_t number = 0;
    std::vector<RActionRecord> actions;
};

struct RObjectRecord {
    int32_t sprite = -1;
    bool solid = false;
    bool visible = true;
    int32_t depth = 0;
    bool persistent = false;
    int32_t parent = -1;
    int32_t mask = -1;
    int32_t event_types = 12;          // types stored, 0 .. event_types - 1
    std::vector<REventRecord> events;  // in type order; within a type as stored
};

struct RMomentRecord {
    int32_t step = 0;
    std::vector<RActionRecord> actions;
};

struct RTimeLineRecord {
    std::vector<RMomentRecord> moments;  // as stored
};

bool DecodeObjectRecord(const std::vector<uint8_t>& bytes, RObjectRecord& out);
// Events of types at or above `event_types` are left out.
std::vector<uint8_t> EncodeObjectRecord(const RObjectRecord& object);
bool DecodeTimeLineRecord(const std::vector<uint8_t>& bytes, RTimeLineRecord& out);
std::vector<uint8_t> EncodeTimeLineRecord(const RTimeLineRecord& line);

// Event type names in game.toml: "create", "destroy", "alarm", "step", "collision",
// "keyboard", "mouse", "other", "draw", "keypress", "keyrelease", "trigger".
const char* EventTypeName(int32_t type);           // nullptr outside 0..11
int32_t EventTypeOfName(const std::string& name);  // -1 when unknown
