#pragma once

#include <cstdint>
#include <string>

#include "script/Variable_Main.h"

class CStream;

enum : int32_t { INSTANCE_ALARMS = 12 };

// Where an instance without a collision sprite keeps its box, so that box
// tests against it never succeed.
enum : int32_t { NO_BOX = -100000 };

// One living thing in a room. The interpreter reaches only the first four
// fields (id, object_index, deleted, variables) directly, so variable access
// costs no virtual call; the layers above give the rest of the fields their
// meaning. The script core never calls the operations below, so it links
// without them: the motion and bounding-box core is defined with the sprites
// it reads (resources/Instance_Motion.cpp), Create, SetObject and Animate by
// the world (world/Instance_Class.cpp).
class CInstance {
  public:
    int32_t id = 0;
    int32_t object_index = -1;
    bool deleted = false;     // the destroyed flag: still in the lists until the step ends
    CVariableList variables;  // user variables (ids from 10000)

    int32_t sprite_index = -1;
    double image_index = 0;
    double image_speed = 1;
    double image_xscale = 1;
    double image_yscale = 1;
    double image_angle = 0;
    double image_alpha = 1;
    int32_t image_blend = 0xFFFFFF;
    int32_t mask_index = -1;
    double depth = 0;
    double x = 0, y = 0;
    double xstart = 0, ystart = 0;
    double xprevious = 0, yprevious = 0;
    double direction = 0;
    double speed = 0;
    double friction = 0;
    double gravity_direction = 270;
    double gravity = 0;
    double hspeed = 0, vspeed = 0;
    int32_t bbox_left = 0, bbox_top = 0, bbox_right = 0, bbox_bottom = 0;
    bool visible = true;
    bool solid = false;
    bool persistent = false;
    int32_t alarm[INSTANCE_ALARMS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    bool deactivated = false;  // to be, or already, in the room's inactive list
    int32_t path_index = -1;
    double path_position = 0;
    double path_positionprevious = 0;
    double path_speed = 0;
    double path_scale = 1;
    double path_orientation = 0;
    int32_t path_endaction = 0;
    double path_xstart = 0, path_ystart = 0;  // room position of the path's first point
    int32_t timeline_index = -1;
    double timeline_position = 0;
    double timeline_speed = 1;
    bool timeline_running = false;
    bool timeline_loop = false;
    std::string creation_code;  // from the room definition

    // ---- world/Instance_Class.cpp ----------------------------------------------------

    // Every field to its default, then the object's defaults, the position
    // (start and previous included) and the bounding box.
    void Create(int32_t new_id, int32_t object, double at_x, double at_y);
    void SetObject(int32_t object);
    // image_index += image_speed; wraps and performs the animation end event.
    void Animate();

    // ---- resources/Instance_Motion.cpp -----------------------------------------------

    void SetSprite(int32_t sprite);
    void SetMask(int32_t mask);
    void SetXScale(double v);
    void SetYScale(double v);
    void SetAngle(double v);
    void SetPosition(double new_x, double new_y);
    void SetDirection(double d);
    void SetSpeed(double v);
    void SetHSpeed(double v);
    void SetVSpeed(double v);
    void AddMotion(double dir, double amount);
    int32_t GetAlarm(int32_t i) const;
    void SetAlarm(int32_t i, int32_t v);
    void SetPathPosition(double v);
    void SetPathPositionPrevious(double v);
    // Frames of sprite_index's sprite; 0 when it does not exist.
    int32_t ImageCount() const;
    void ComputeBoundingBox();

    // Friction, then gravity (once per step).
    void ApplyFrictionAndGravity();
    // x += hspeed, y += vspeed through the position setter.
    void Move();

    // Every field of `from`, the id, the variables and the creation code.
    void Assign(const CInstance& from);

    // The state record of saved games and room states.
    void WriteState(CStream& stream) const;
    // Stores the values as read, without the setters (the box is kept).
    void ReadState(CStream& stream);
};

// How script code walks the instances of the room. The world installs its
// own; until then a small in-memory list serves `orvana eval` and the tests.
// Positions refer to the live lists: a `with` takes the count when it starts
// and asks for each position, so nothing is copied.
struct RInstanceWorld {
    int32_t (*count)();                       // active instance list
    CInstance* (*at)(int32_t position);       // nullptr past the end
    int32_t (*object_count)(int32_t object);  // instances of object and descendants
    CInstance* (*object_at)(int32_t object, int32_t position);
    CInstance* (*find)(int32_t id);  // any instance with that id, or nullptr
};

void SetInstanceWorld(const RInstanceWorld& world);
const RInstanceWorld& InstanceWorld();

// The in-memory world (in use until SetInstanceWorld): instances made here
// are appended to its list and live until ClearScratchInstances.
CInstance* CreateScratchInstance(int32_t object_index = -1);
void ClearScratchInstances();
