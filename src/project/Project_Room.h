#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The room record of the game data (version 541) as fields, so that a text project
// can show a room and an author can write one. Decoding succeeds only when encoding
// gives back the same bytes; a room written any other way stays bytes.

struct RRoomBackground {
    bool visible = false;
    bool foreground = false;
    int32_t background = -1;  // background resource index, -1 none
    int32_t x = 0, y = 0;
    bool htiled = true, vtiled = true;
    int32_t hspeed = 0, vspeed = 0;
    bool stretch = false;

    bool operator==(const RRoomBackground&) const = default;
};

struct RRoomView {
    bool visible = false;
    int32_t xview = 0, yview = 0, wview = 640, hview = 480;
    int32_t xport = 0, yport = 0, wport = 640, hport = 480;
    int32_t hborder = 32, vborder = 32;
    int32_t hspeed = -1, vspeed = -1;  // -1: no limit
    int32_t object = -1;               // object index or instance id to follow, -1 none

    bool operator==(const RRoomView&) const = default;
};

struct RRoomInstance {
    int32_t x = 0, y = 0;
    int32_t object = 0;
    int32_t id = 0;
    std::string creation_code;
};

struct RRoomTile {
    int32_t x = 0, y = 0;
    int32_t background = 0;
    int32_t left = 0, top = 0, width = 0, height = 0;
    int32_t depth = 0;
    int32_t id = 0;
};

// Every room has eight layers and eight views; the record stores the count anyway.
constexpr size_t kRoomLayers = 8;

struct RRoomRecord {
    std::string caption;
    int32_t width = 640, height = 480, speed = 30;
    bool persistent = false;
    int32_t colour = 0xC0C0C0;
    bool draw_colour = true;
    std::string creation_code;
    std::vector<RRoomBackground> backgrounds = std::vector<RRoomBackground>(kRoomLayers);
    bool views_enabled = false;
    std::vector<RRoomView> views = std::vector<RRoomView>(kRoomLayers);
    std::vector<RRoomInstance> instances;
    std::vector<RRoomTile> tiles;
};

bool DecodeRoomRecord(const std::vector<uint8_t>& bytes, RRoomRecord& out);
std::vector<uint8_t> EncodeRoomRecord(const RRoomRecord& room);
