#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Texts of a game are 8-bit Windows-1252 bytes; the files of a text project are UTF-8
// so that editors show them as the author meant. Every one of the 256 byte values has
// its own code point (the five bytes that Windows-1252 leaves undefined map to the C1
// controls of the same value), so converting there and back never changes a byte.

// Windows-1252 bytes to UTF-8: GameToUtf8, shared with the runner's output.
#include "common/Support_Text.h"

// UTF-8 to Windows-1252 bytes. False when the text is not valid UTF-8 or holds a
// character that has no byte; `bad_offset` is then the byte offset of the problem.
bool Utf8ToGame(std::string_view utf8, std::string& out, size_t& bad_offset);

// Line and column (both from 1) of a byte offset, for error messages about a file.
std::string LineColumnOf(std::string_view text, size_t offset);

// A TOML basic string ("...") holding the game text `bytes`; control characters and
// the undefined bytes are escaped, so the result is always valid TOML.
std::string TomlQuoted(std::string_view bytes);

// A name that can be used as a file name as it stands: letters, digits, "_", "-" and
// ".", not starting with "." or "-", at most 100 characters.
bool IsPlainFileName(std::string_view name);

// A file name for a record whose name is not plain, or whose plain name is taken: the
// name with every other character replaced by "_", shortened, and "~" + index put
// before its extension. "~" never occurs in a plain name, so it cannot collide with one.
std::string MadeUpFileName(std::string_view name, size_t index);

// Lower-case ASCII copy, for telling apart file names on case-blind file systems.
std::string FoldCase(std::string_view text);
