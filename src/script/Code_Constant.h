#pragma once

#include <span>
#include <string>
#include <string_view>

#include "script/Code_Value.h"

// The named-constant table: built-in constants, then those of extension
// packages, then the game's own. Entries are only appended and the newest
// entry of a name wins, so a game constant hides a built-in one of the same
// name in all code compiled after it. The built-in constants are in the table
// from its first use on.

void AddConstant(std::string_view name, const RValue& value);

// The built-in constants alone, in table order (the reference lists them).
struct RBuiltinConstant {
    const char* name;
    double value;
};
std::span<const RBuiltinConstant> BuiltinConstants();
// Case-sensitive; the most recently added entry with that name.
bool FindConstant(std::string_view name, RValue& out);

// Defines a constant from the texts of a game or an extension package: the
// name is trimmed and must be an identifier, the value text is compiled as an
// expression and evaluated once (a run-time failure stores the string "ERROR").
// A bad name or value shows its message box and returns false.
bool DefineConstant(std::string_view name_text, std::string_view value_text);

// The "Preparing constants" stage: DefineConstant for every {name, value} pair
// of the game's constants section in order; the first failure ends it.
template <class TConstantList>
bool DefineGameConstants(const TConstantList& constants)
{
    for (const auto& c : constants)
        if (!DefineConstant(c.name, c.value)) return false;
    return true;
}

// Back to the built-in constants only (a new game, and tests).
void ResetConstants();
