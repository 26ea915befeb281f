#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/Code_Value.h"

class CCode;

// A token of the first phase: its code, its characters (strings without their
// quotes) and the 1-based position of its first character.
struct RToken1 {
    int32_t kind = 0;
    std::string text;
    int32_t position = 0;
};

// A classified token: names and literals became constants (5), callables (6)
// with their id, or variables (7) with their id.
struct RToken2 {
    int32_t kind = 0;
    int32_t id = 0;
    RValue value;
    int32_t position = 0;
};

// Cuts the source into tokens ending with the end token (-2); false after
// reporting "Unexpected symbol.".
bool Phase1(const CCode& code, std::vector<RToken1>& tokens);
// Classifies every token; false after reporting an unknown function.
bool Phase2(const CCode& code, const std::vector<RToken1>& tokens, std::vector<RToken2>& list);
