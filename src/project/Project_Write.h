#pragma once

#include <functional>
#include <map>
#include <string>

#include "runner/Game_Data.h"

// The files of a text project: path relative to the project folder ("/" separated)
// to the file's bytes.
using RProjectFiles = std::map<std::string, std::string>;

// Called once per section with a short name of what is being done ("scripts (12)").
using TProjectProgress = std::function<void(const std::string& stage)>;

// Turns a game into the files of a text project (game.toml and the files it names).
// Deterministic: the same game always gives the same files.
RProjectFiles BuildProjectFiles(const CGameData& data, const TProjectProgress& progress = {});

// Writes the files into `dir`, creating it. A folder that exists and is not empty is
// refused unless `force`; then the project files that are there (game.toml and the
// folders a project uses) are removed first and every other file is left alone.
bool SaveProjectFiles(const RProjectFiles& files, const std::string& dir, bool force, std::string& error);
