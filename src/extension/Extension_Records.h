#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The records of extension packages as the game data stores them, and the
// named constant as text that packages share with the game's own constants.

struct RConstantText {
    std::string name;
    std::string value;

    bool operator==(const RConstantText&) const = default;
};

enum : int32_t {
    EXTENSION_FILE_LIBRARY = 1,
    EXTENSION_FILE_SOURCE = 2,
    EXTENSION_FILE_ACTIONS = 3,  // an action library: no contents
    EXTENSION_FILE_OTHER = 4,
};

// Argument and result types of a package function: 1 text, 2 real.
enum : int32_t { EXTENSION_TYPE_TEXT = 1, EXTENSION_TYPE_REAL = 2 };
// A library function's convention: 12 is cdecl, anything else stdcall.
enum : int32_t { EXTENSION_CDECL = 12 };

struct RExtensionFunction {
    std::string name;
    std::string external_name;
    int32_t convention = 0;
    int32_t id = 0;
    int32_t argc = 0;  // -1: any number
    std::array<int32_t, 17> arg_types{};
    int32_t result_type = EXTENSION_TYPE_REAL;

    bool operator==(const RExtensionFunction&) const = default;
};

struct RExtensionFile {
    std::string file_name;
    int32_t kind = 0;  // EXTENSION_FILE_*
    std::string init_function;
    std::string final_function;
    std::vector<RExtensionFunction> functions;
    std::vector<RConstantText> constants;

    bool operator==(const RExtensionFile&) const = default;
};

struct RExtensionPackage {
    std::string name;
    std::string folder;
    std::vector<RExtensionFile> files;
    std::vector<uint8_t> contents;  // the stored block: int32 seed, then substituted bytes

    bool operator==(const RExtensionPackage&) const = default;
};
