#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "script/Code_Value.h"

class CInstance;  // an instance of the running game; defined by the world

enum { MAX_ARGUMENTS = 16 };

// A built-in function: self, other, the number of arguments passed, the result
// (real 0 on entry) and the 16 argument slots. Problems are reported through
// ShowError (script/Code_Error.h); the handler always returns normally.
using TBuiltinFunction = void (*)(CInstance* self, CInstance* other, int argc, RValue& result, RValue* args);

// Every handler is written with this one macro, so its parameters always
// carry these names: BUILTIN(F_SpriteAdd) { ... args[0] ... result.SetReal(...); }
#define BUILTIN(name)                                                              \
    void name([[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other, \
              [[maybe_unused]] int argc, [[maybe_unused]] RValue& result, [[maybe_unused]] RValue* args)

// One entry of a family's table: {name, handler, argument count (-1: 0 to 16)}.
struct RFunctionEntry {
    const char* name;
    TBuiltinFunction handler;
    int32_t argc;
};

// Appends one built-in function; its id is its position in the registry.
// False when the entry is faulty: its name is registered already (lookups keep
// finding the first) or its argument count lies outside -1..16. A debug build
// stops there, naming the function, so a faulty table cannot start.
bool Register(const char* name, TBuiltinFunction handler, int32_t argc);
// Registers every entry of a family's table, in order.
void RegisterFamily(std::span<const RFunctionEntry> family);

// Built-in lookup: the first registered entry with that name, or -1.
int32_t FindBuiltin(std::string_view name);
int32_t BuiltinCount();
const RFunctionEntry& BuiltinEntry(int32_t id);

// Empties the registry (tests and shut-down only).
void ClearRegistry();
