#pragma once

#include <cstdint>
#include <string>

// The highscore table: ten entries (name, score) per game that outlast the
// run, kept in the registry under "\Software\Orvana\Scores\" + game id as the
// values "Rank1" .. "Rank10". Nothing is cached: every read goes to the
// registry again.

enum : int32_t { HIGHSCORE_RANKS = 10 };

// How the table window shows the table; kept for the whole run.
struct RHighscoreSettings {
    int32_t background = -1;
    bool border = true;
    int32_t back_colour = 15793151;
    int32_t new_colour = 255;
    int32_t other_colour = 0;
    std::string font_name = "Times New Roman";
    int32_t font_size = 12;
    bool bold = false, italic = false;
    std::string caption = "Top Ten Players";
    std::string nobody = "<nobody>";
    std::string escape = "press <Escape> to close";
};
extern RHighscoreSettings g_HighscoreSettings;

// The stored form of an entry: the score in 16 bytes and the name, each byte
// shifted by its position and the game id and written as two letters A..P.
// Names are cut to 240 characters so that every entry reads back.
std::string EncodeScoreEntry(const std::string& name, int32_t score, int32_t game_id);
void DecodeScoreEntry(const std::string& text, int32_t game_id, std::string& name, int32_t& score);

// Ranks 1..10; any other rank reads as an empty entry (the nobody text, 0)
// and is not written. A table that cannot be read or written never stops
// the game.
void ReadScoreEntry(int32_t rank, std::string& name, int32_t& score);
std::string ScoreEntryName(int32_t rank);
int32_t ScoreEntryScore(int32_t rank);
void WriteScoreEntry(int32_t rank, const std::string& name, int32_t score);
// Every rank holds the current nobody text and 0.
void ClearScoreTable();
// Goes in above the first entry it beats (ties go below); the tenth falls out.
// The rank taken, or -1 when the score does not make the table.
int32_t AddScoreEntry(const std::string& name, int32_t score);
