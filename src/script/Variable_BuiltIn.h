#pragma once

#include <cstdint>
#include <string_view>

#include "script/Code_Value.h"

class CInstance;

// Getters always see the instance the access names (self, other, or each
// instance a selector names); global variables ignore it.
using TVariableGetter = bool (*)(CInstance* instance, int32_t flat, RValue& result);
using TVariableSetter = bool (*)(CInstance* instance, int32_t flat, const RValue& value);

struct RBuiltinVariable {
    const char* name = nullptr;  // nullptr: not registered (yet)
    TVariableGetter getter = nullptr;
    TVariableSetter setter = nullptr;
    bool writable = false;
};

// Registers one built-in variable. Its id is fixed by the engine's canonical
// order of built-in names (the 51 instance variables, then the globals), so
// the ids are the same whichever family registers first; a name outside that
// list gets the next id after it. At most 500 entries.
void RegisterBuiltinVariable(const char* name, TVariableGetter getter, TVariableSetter setter, bool writable);

// The id of a registered built-in variable, or -1.
int32_t FindBuiltinVariable(std::string_view name);
// Number of id slots (registered or not); ids 0 .. count-1.
int32_t BuiltinVariableSlots();
// The entry of an id below BuiltinVariableSlots() (name nullptr if unregistered).
const RBuiltinVariable& BuiltinVariable(int32_t id);
// The canonical id of a built-in name whether or not it is registered, or -1.
int32_t CanonicalBuiltinId(std::string_view name);

// Helpers for setters: integer (halves to even), boolean (rounded >= 1).
int32_t ValueToInt(const RValue& value);
bool ValueToBool(const RValue& value);

// Registers the variables the script core owns: argument_relative, argument,
// argument0 .. argument15.
void RegisterScriptVariables();
