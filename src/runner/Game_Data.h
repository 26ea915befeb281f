#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/Game_Settings.h"
#include "extension/Extension_Records.h"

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
