#pragma once

#include <string>
#include <vector>

// `orvana info GAME`: what a game file holds, section by section.
int CommandInfo(const std::vector<std::string>& args);
