#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the reference (`orvana doc`, `orvana help NAME`) says about built-ins beyond
// what the registries hold: the family and argument names of each function, and the
// value type of each built-in variable. The registries stay the authority on which
// names exist and how many arguments they take; these tables only describe them.

struct RFunctionDoc {
    std::string family;
    std::string name;
    // In order; "[name]" is optional, and a last "..." stands for more of the one before.
    std::vector<std::string> arguments;
};

// Every described function, family by family, in the order of the family's table.
const std::vector<RFunctionDoc>& FunctionDocs();
// The description of a function, or nullptr.
const RFunctionDoc* FindFunctionDoc(std::string_view name);
// Empty when the argument names fit the registered count (-1: variable), else why not.
std::string ArgumentNamesProblem(const RFunctionDoc& doc, int32_t argc);

struct RVariableDoc {
    std::string type;    // "real", "integer", "boolean", "string" or "any"
    int32_t length = 0;  // 0: not an array; -1: an array of any length; else its indexes 0..length-1
};

// The description of a built-in variable, or nullptr.
const RVariableDoc* FindVariableDoc(std::string_view name);
