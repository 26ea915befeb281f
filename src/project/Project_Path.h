#pragma once

#include <toml++/toml.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The path record of the game data (version 530) as fields, so that a text project
// shows a path as its points. Decoding succeeds only when encoding gives back the same
// bytes (and the text form can hold every value); any other record stays bytes.

struct RPathTextPoint {
    double x = 0, y = 0, speed = 100;
};

struct RPathText {
    bool smooth = false;
    bool closed = true;
    int32_t precision = 4;
    std::vector<RPathTextPoint> points;
};

bool DecodePathRecord(const std::vector<uint8_t>& bytes, RPathText& out);
std::vector<uint8_t> EncodePathRecord(const RPathText& path);

// The keys of a [[path]] table besides `name`, each with its value as TOML text,
// without the ones at their defaults: `smooth`, `closed`, `precision` and `points`
// (inline tables { x, y, speed }, one a line, speed left out at 100).
std::vector<std::pair<std::string, std::string>> PathToml(const RPathText& path);

// The keys a [[path]] table may hold besides `name`.
inline constexpr const char* kPathKeys[] = {"smooth", "closed", "precision", "points"};

// Reads those keys of `table`. False with `why` and the node `at` (nullptr: the
// table itself) when a value is not what the key wants.
bool PathFromToml(const toml::table& table, RPathText& out, std::string& why, const toml::node*& at);
