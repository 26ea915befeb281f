#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/Game_Settings.h"

// The game data of one game file, section by section, as stored. Records of
// resources are kept as their inflated bytes until their subsystem reads them,
// so a file read and written again loses nothing.

// One slot of a resource section: the exists flag, the name, and the bytes of
// the resource record that follow the name inside the slot's block.
struct RResourceSlot {
    bool exists = false;
    std::string name;
    std::vector<uint8_t> record;

    bool operator==(const RResourceSlot&) const = default;
};

struct RResourceSection {
    std::vector<RResourceSlot> slots;

    bool operator==(const RResourceSection&) const = default;
};

// A trigger slot: the record carries its own name.
struct RTriggerSlot {
    bool exists = false;
    std::vector<uint8_t> record;  // version 800, name, condition, moment, constant name

    bool operator==(const RTriggerSlot&) const = default;
};

struct RConstantText {
    std::string name;
    std::string value;

    bool operator==(const RConstantText&) const = default;
};

struct RExtensionFunction {
    std::string name;
    std::string external_name;
    int32_t convention = 0;
    int32_t id = 0;
    int32_t argc = 0;
    std::array<int32_t, 17> arg_types{};
    int32_t result_type = 2;

    bool operator==(const RExtensionFunction&) const = default;
};

struct RExtensionFile {
    std::string file_name;
    int32_t kind = 0;  // 1 DLL, 2 source, 3 action library, 4 other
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

// An included file as stored (see CDataFile for what the runner does with it).
struct RIncludedFile {
    std::string file_name;
    std::string source_path;
    bool has_data = false;
    int32_t size = 0;
    bool stored = false;
    std::vector<uint8_t> contents;  // present when has_data and stored
    int32_t export_mode = 2;
    std::string folder;
    bool overwrite = false;
    bool free_after_export = true;
    bool remove_at_end = true;

    bool operator==(const RIncludedFile&) const = default;
};

struct RGameInformation {
    int32_t background_colour = 0xFFFFE1;
    bool in_game_window = false;
    std::string caption = "Game Information";
    int32_t left = -1, top = -1;
    int32_t width = 600, height = 400;
    bool show_border = true;
    bool sizeable = true;
    bool stay_on_top = false;
    bool freeze_game = true;
    std::string text;  // Rich Text Format

    bool operator==(const RGameInformation&) const = default;
};

struct CGameData {
    bool debug_mode = false;
    RGameSettings settings;
    std::string d3dx_file_name = "D3DX8.dll";
    std::vector<uint8_t> d3dx_library;
    int32_t game_id = 0;
    std::array<uint8_t, 16> guid{};

    std::vector<RExtensionPackage> extension_packages;
    std::vector<RTriggerSlot> triggers;
    std::vector<RConstantText> constants;
    RResourceSection sounds, sprites, backgrounds, paths, scripts, fonts, time_lines, objects, rooms;
    int32_t last_instance_id = 100000;
    int32_t last_tile_id = 10000000;
    std::vector<RIncludedFile> included_files;
    RGameInformation game_information;
    std::vector<std::string> library_init_code;
    std::vector<int32_t> room_order;

    bool operator==(const CGameData&) const = default;
};
