#pragma once

#include <array>
#include <string>
#include <vector>

#include "runner/Game_Data.h"

class CStream;

// One section of the game body, in file order: the progress shown before it is read,
// and its reader and writer. A reader returns false for a wrong version or a record that
// fails (pushing any message of its own first); truncated data raises EStreamError.
struct RGameSection {
    int percent;
    const char* text;
    bool (*read)(CStream& in, CGameData& data, std::vector<std::string>& errors);
    void (*write)(CStream& out, const CGameData& data);
};

const std::array<RGameSection, 16>& GameSections();

// Trims the blanks (and control characters) at both ends, as names in extension
// records are trimmed after loading.
std::string TrimBlanks(const std::string& s);
