#pragma once

#include <string>
#include <vector>

// `orvana repl [--project DIR]`: reads code a piece at a time and runs it in one
// session that keeps its variables, instances and scripts (see
// docs/command-line.md for the rules and the commands).
int CommandRepl(const std::vector<std::string>& args);
