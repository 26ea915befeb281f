#pragma once

#include <string>
#include <vector>

#include "project/Project_Read.h"
#include "runner/Game_Data.h"

// `orvana check`: every piece of code of a game compiled as the runner compiles it at
// start-up, but going on after a failure, so that one run shows every problem.

struct RCheckProblem {
    std::string file;      // the file the code is in (the game file for a game)
    uint32_t line = 0;     // 0 when no line applies
    uint32_t column = 0;   // of the error in `line` of a code file, 1 the first; 0 when unknown
    std::string resource;  // "object obj_ball, Step Event, action 1"
    std::string text;      // the runner's own error text, line breaks as "\n"
};

// Loads the game into the runner's tables and compiles constants, triggers, scripts,
// time lines, objects, room and instance creation code and library initialisation
// code, in the order the runner does. `file` names the game in problems when `places`
// (from reading a text project) does not know a better file.
std::vector<RCheckProblem> CheckGame(const CGameData& data, const std::string& file,
                                     const RCodePlaces& places = {});

// "FILE:LINE:COLUMN: RESOURCE:" (as far as they are known) and then the error text
// indented, one line per line, with the caret under the character the error names.
std::string FormatCheckProblem(const RCheckProblem& problem);
