#pragma once

#include <cstdint>
#include <string>

// A syntax error of game.toml said for people: the TOML reader's own description
// ("Error while parsing string: unescaped control characters ...") becomes what is wrong
// and what to write, and an unterminated string is placed where it begins.
struct RTomlProblem {
    uint32_t line = 0, column = 0;  // 1 the first
    std::string message;
};

// `text` is the whole file; `line` and `column` where the reader stopped.
RTomlProblem TomlProblemInWords(const std::string& text, const std::string& description, uint32_t line,
                                uint32_t column);
