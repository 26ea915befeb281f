#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "world/Instance_List.h"

class CStream;

enum : int32_t {
    ROOM_SECTION_VERSION = 800,
    ROOM_VERSION = 541,
    ROOM_ORDER_VERSION = 700,
    ROOM_STATE_VERSION = 540,
};
enum : int32_t { ROOM_LAYERS = 8 };

// A background layer of a room.
struct CBack {
    bool visible = false;
    bool foreground = false;
    int32_t index = -1;  // background resource, -1 none
    double x = 0, y = 0;
    bool htiled = true, vtiled = true;
    double hspeed = 0, vspeed = 0;  // pixels per step
    double xscale = 1, yscale = 1;
    int32_t blend = 0xFFFFFF;
    double alpha = 1;
};

// A view: the part of the room shown in a port of the window.
struct CView {
    bool visible = false;
    int32_t xview = 0, yview = 0, wview = 640, hview = 480;
    int32_t xport = 0, yport = 0, wport = 640, hport = 480;
    double angle = 0;
    int32_t hborder = 32, vborder = 32;
    int32_t hspeed = -1, vspeed = -1;  // largest move per step; -1 unlimited
    int32_t object = -1;               // object index or instance id followed; -1 none
};

struct RTile {
    double x = 0, y = 0;
    int32_t background = -1;
    int32_t left = 0, top = 0, width = 0, height = 0;
    double depth = 0;
    int32_t id = 0;
    double xscale = 1, yscale = 1;
    int32_t blend = 0xFFFFFF;
    double alpha = 1;
    bool visible = true;
};

// One playing area: a room definition, or the live state of a room played.
class CRoom {
  public:
    std::string caption;
    int32_t speed = 30;
    int32_t width = 640, height = 480;
    bool persistent = false;
    int32_t colour = 0xC0C0C0;
    bool draw_colour = true;
    CBack backgrounds[ROOM_LAYERS];
    bool views_enabled = false;
    CView views[ROOM_LAYERS];
    std::string creation_code;
    CInstanceList instances;
    std::vector<RTile> tiles;
    int32_t tile_cache = -1;

    // The room record (version 541) after the slot's name; false on a wrong
    // version. Throws EStreamError on a short record.
    bool Load(CStream& stream);
    // Every field, every instance (both lists, full state) and every tile.
    void CopyFrom(const CRoom& source);

    // The live state record of saved games (version 540): settings, layers,
    // views, both instance lists with their full state, and the tiles.
    void WriteState(CStream& stream) const;
    // Resets the room first; false on a wrong version. Throws EStreamError on
    // a short or damaged record.
    bool ReadState(CStream& stream);
};

// ---- The room list and the room order -----------------------------------------------------

int32_t RoomCount();
bool RoomExists(int32_t index);
CRoom* RoomGet(int32_t index);        // the definition
std::string RoomName(int32_t index);  // "<undefined>" when missing
int32_t RoomFind(std::string_view name);
// Appends a default room named "__newroom" + index; its index.
int32_t RoomAdd();
// Puts a default room named "__newroom" + index into an empty slot inside the
// list; nullptr when the index lies outside the list or the slot is taken.
CRoom* RoomCreateAt(int32_t index);
void RoomsClear();
bool LoadRoomSlot(int32_t index, bool exists, const std::string& name, const std::vector<uint8_t>& record);

void SetRoomOrder(std::vector<int32_t> order);
const std::vector<int32_t>& RoomOrder();
// The entry before the first occurrence of r / after the last one; -1 at the
// ends or when r is not in the order.
int32_t RoomOrderPrevious(int32_t r);
int32_t RoomOrderNext(int32_t r);

// ---- The room being played -------------------------------------------------------------

int32_t CurrentRoomIndex();
// The live state of the current room (a room of defaults when none is played).
CRoom& CurrentRoom();

// The goto rule: requests room `target`, or reports "Unexisting room number: "
// + target and requests -400.
void RequestRoom(int32_t target);

// Game start: an empty room state store and carry list, then the first room of
// the order entered as the first room of the game.
void StartRooms();
// Game end: the room left with game end, every room state freed.
void EndRooms();
// Leaves the current room and enters `room` (a request of 0 or more).
void GoToRoom(int32_t room);

void EnterRoom(int32_t room, bool first);
void LeaveRoom(bool ending);

// ---- The room state store ----------------------------------------------------------------

// One slot per room index; a slot holds the live state of a room that is
// being played or is persistent and was visited.
int32_t RoomStateCount();
const CRoom* RoomState(int32_t index);  // nullptr for an empty slot
// Replaces the whole store (every earlier state and its instances freed) and
// plays the state in slot `current`. Only between steps: nothing may still
// point at the instances of the old rooms.
void ReplaceRoomStates(std::vector<std::unique_ptr<CRoom>> states, int32_t current);

// Views follow their objects (before drawing).
void FollowViews();
// Every layer's position moves by its speed.
void ScrollBackgrounds();
