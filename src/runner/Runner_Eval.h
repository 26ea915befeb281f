#pragma once

#include <string>
#include <vector>

// `orvana eval CODE` / `orvana eval -f FILE [--script NAME=FILE]...`: runs a
// program in an empty game with one fresh instance as self and other.
int CommandEval(const std::vector<std::string>& args);
