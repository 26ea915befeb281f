#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/Code_Value.h"

class CCode;

// A token as cut from the source: its code, its characters (strings without their
// quotes) and the 1-based position of its first character.
struct RRawToken {
    int32_t kind = 0;
    std::string text;
    int32_t position = 0;
};

// A token classified by meaning: names and literals became constants (5), callables (6)
// with their id, or variables (7) with their id.
struct RClassifiedToken {
    int32_t kind = 0;
    int32_t id = 0;
    RValue value;
    int32_t position = 0;
};

// Cuts the source into tokens ending with the end token (-2); false after
// reporting "Unexpected symbol.".
bool CutTokens(const CCode& code, std::vector<RRawToken>& tokens);
// Classifies every token; false after reporting an unknown function.
bool ClassifyTokens(const CCode& code, const std::vector<RRawToken>& tokens,
                    std::vector<RClassifiedToken>& list);
