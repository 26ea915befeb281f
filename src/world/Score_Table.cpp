/*
 * Stores a highscore table for each game in the current user's registry, one encoded text value
 * per rank. EncodeScoreEntry and DecodeScoreEntry turn an entry into letters and back.
 * AddScoreEntry moves lower ranks down one place through ReadScoreEntry and WriteScoreEntry, then
 * writes the new entry.
 */
#include "world/Score_Table.h"

#include <cstring>
#include <vector>

#include "io/Dialog_Error.h"
#include "io/Dialog_Message.h"
#include "io/Input_State.h"
#include "platform/Platform_Registry.h"
#include "script/Variable_BuiltIn.h"
#include "world/Variable_Instance.h"

RHighscoreSettings g_HighscoreSettings;

namespace {

constexpr size_t kScoreBytes = 16;
constexpr size_t kLongestName = 240;

// Wraps any value, negatives included, into 0..255: -3 gives 253 and 257 gives 1, so decoding can
// subtract exactly what encoding added.
uint8_t Shift(int64_t v)
{
    return uint8_t(((v % 256) + 256) % 256);
}

std::string TableKey()
{
    return "\\Software\\Orvana\\Scores\\" + std::to_string(g_WorldVariables.game_id);
}

std::string ValueName(int32_t rank)
{
    return "Rank" + std::to_string(rank);
}

bool ValidRank(int32_t rank)
{
    return rank >= 1 && rank <= HIGHSCORE_RANKS;
}

}  // namespace

std::string EncodeScoreEntry(const std::string& name, int32_t score, int32_t game_id)
{
    std::vector<uint8_t> b(kScoreBytes);
    const uint32_t s = uint32_t(score);
    // Only the first four of the sixteen bytes hold the score, lowest byte first; the other twelve
    // stay zero.
    for (int i = 0; i < 4; ++i) b[size_t(i)] = uint8_t(s >> (8 * i));
    b.insert(b.end(), name.begin(), name.begin() + std::min(name.size(), kLongestName));
    std::string text;
    // Positions count from 1: with game id 0, a zero first byte becomes 1 and is written as "AB".
    for (size_t k = 1; k <= b.size(); ++k) {
        const uint8_t v = Shift(int64_t(b[k - 1]) + int64_t(k) + game_id);
        text += char('A' + (v >> 4));
        text += char('A' + (v & 15));
    }
    return text;
}

void DecodeScoreEntry(const std::string& text, int32_t game_id, std::string& name, int32_t& score)
{
    std::vector<uint8_t> b;
    // Letters are taken in pairs; a trailing odd letter is ignored, and at most 256 bytes are
    // kept.
    for (size_t i = 0; i + 1 < text.size() && b.size() < 256; i += 2) {
        const int64_t v = (int64_t(uint8_t(text[i])) - 65) * 16 + (int64_t(uint8_t(text[i + 1])) - 65);
        b.push_back(Shift(v - int64_t(b.size() + 1) - game_id));
    }
    uint32_t s = 0;
    for (size_t i = 0; i < 4 && i < b.size(); ++i) s |= uint32_t(b[i]) << (8 * i);
    score = int32_t(s);
    name.assign(b.begin() + std::min(b.size(), kScoreBytes), b.end());
}

void ReadScoreEntry(int32_t rank, std::string& name, int32_t& score)
{
    name = g_HighscoreSettings.nobody;
    score = 0;
    // An invalid rank, a missing key or an unreadable value leaves the nobody text and 0.
    if (!ValidRank(rank) || !RegistryKeyExists(ERegistryRoot::CurrentUser, TableKey())) return;
    std::string text;
    if (RegistryReadString(ERegistryRoot::CurrentUser, TableKey(), ValueName(rank), text))
        DecodeScoreEntry(text, g_WorldVariables.game_id, name, score);
}

std::string ScoreEntryName(int32_t rank)
{
    std::string name;
    int32_t score;
    ReadScoreEntry(rank, name, score);
    return name;
}

int32_t ScoreEntryScore(int32_t rank)
{
    std::string name;
    int32_t score;
    ReadScoreEntry(rank, name, score);
    return score;
}

void WriteScoreEntry(int32_t rank, const std::string& name, int32_t score)
{
    if (!ValidRank(rank)) return;
    RegistryWriteString(ERegistryRoot::CurrentUser, TableKey(), ValueName(rank),
                        EncodeScoreEntry(name, score, g_WorldVariables.game_id));
}

void ClearScoreTable()
{
    for (int32_t r = 1; r <= HIGHSCORE_RANKS; ++r) WriteScoreEntry(r, g_HighscoreSettings.nobody, 0);
}

int32_t AddScoreEntry(const std::string& name, int32_t score)
{
    for (int32_t r = 1; r <= HIGHSCORE_RANKS; ++r) {
        // Only a strictly higher score takes rank r, so a score equal to an entry's score ends up
        // below that entry.
        if (score <= ScoreEntryScore(r)) continue;
        // Copies run from rank 9 up to r, so each entry is read before it is overwritten; rank 10
        // is lost, and for r = 10 nothing moves.
        for (int32_t j = HIGHSCORE_RANKS - 1; j >= r; --j) {
            std::string moved;
            int32_t moved_score;
            ReadScoreEntry(j, moved, moved_score);
            WriteScoreEntry(j + 1, moved, moved_score);
        }
        WriteScoreEntry(r, name, score);
        return r;
    }
    return -1;
}
