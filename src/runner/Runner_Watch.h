#pragma once

#include <string>
#include <vector>

// `orvana run --watch GAME`: plays GAME (a game file or a project folder) in a
// program of its own, started as `orvana run WORDS...`, and whenever a file of
// GAME changes, stops it and plays it again from its start. A project that no
// longer builds shows its errors and the game that runs goes on. Runs until
// interrupted; returns the exit status when watching cannot start.
int WatchAndRun(const std::string& game, const std::vector<std::string>& run_words);
