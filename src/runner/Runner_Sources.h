#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>

// Where a piece of code of a project was written, for messages about it: the file as
// the source describes it and, for code written inside game.toml, the line of its
// table (0 when the code is the whole file).
struct RCodePlace {
    std::string file;
    uint32_t line = 0;
};
// Keyed by CodePlaceKey: "script"/"trigger"/"library"/"constant" + index, "room" + room index
// (+ instance index), "object" + object, event type, event number, action index,
// "time_line" + time line, step, action index; and the tables of game.toml themselves,
// "table/room" + room index and "table/object" + object, event type, event number.
using RCodePlaces = std::map<std::string, RCodePlace>;
std::string CodePlaceKey(const char* kind, std::initializer_list<int64_t> indexes);

// The line an error text names ("Error in code at line 3:"), or 0.
uint32_t LineOfError(const std::string& text);

// "FILE:LINE" of an error in the code at `key`: the file's own line for code that is
// a file of its own, the table's line for code inside game.toml; empty when unknown.
std::string SourceOfError(const RCodePlaces& places, const std::string& key, const std::string& text);

// A game played from a project folder: errors of its actions then end with a line
// naming the file and line of the code, `at FILE:LINE`.
void UseCodePlaces(RCodePlaces places);
