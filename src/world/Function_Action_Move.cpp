// The library actions that move instances: motion, positions, wrapping,
// bouncing, paths and motion-planning steps. Where a built-in function does the
// work, the action calls it, so both behave and report alike.

#include <cmath>
#include <string>

#include "resources/Instance_Motion.h"
#include "resources/Path_Follow.h"
#include "script/Code_Error.h"
#include "script/Function_Args.h"
#include "script/Function_Registry.h"
#include "stdlib/Support_Random.h"
#include "world/Action_Call.h"
#include "world/Action_Support.h"
#include "world/Function_Action.h"
#include "world/Room_Class.h"

namespace {

// ---- Motion ----------------------------------------------------------------------------

// The directions of the nine choices, laid out as a numeric keypad read from
// the bottom row up; the middle one (4) stops.
constexpr double kKeypadDirections[9] = {225, 270, 315, 180, -1, 0, 135, 90, 45};
// The index of the middle entry. Its -1 direction in the table is never applied, because choosing
// it stops the instance instead.
constexpr int kStopChoice = 4;

BUILTIN(F_ActionMove)
{
    if (!self) return;
    const std::string dirs = ArgText(args[0]);
    if (dirs.size() != 9) {
        ShowError("Wrong argument to action_move().", false);
        return;
    }
    // Each of the nine characters stands for the key at the same index of the table, and '1'
    // allows it. With no '1' the action ends here, before the speed changes, so the drawing loop
    // below always finds an allowed key.
    if (dirs.find('1') == std::string::npos) return;
    // The speed is set before the direction is chosen. Example: speed 3, relative, argument 2
    // gives 5; if the stop key is then drawn, it becomes 0 anyway.
    self->SetSpeed(RelativeValue(self->speed, args[1].real));
    // Draws again until the key is allowed, so every allowed key is equally likely. Example:
    // "100000001" picks 225 or 45, half the time each.
    int choice = RandomBelow(9);
    while (dirs[size_t(choice)] != '1') choice = RandomBelow(9);
    if (choice == kStopChoice) {
        self->SetDirection(0);
        self->SetSpeed(0);
    } else {
        self->SetDirection(kKeypadDirections[choice]);
    }
}

BUILTIN(F_ActionSetMotion)
{
    // Relative adds the (direction, speed) vector to the current motion; otherwise it replaces the
    // motion.
    CallBuiltin(ActionRelative() ? "motion_add" : "motion_set", self, other, {args[0], args[1]});
}

BUILTIN(F_ActionSetHSpeed)
{
    if (self) self->SetHSpeed(RelativeValue(self->hspeed, args[0].real));
}

BUILTIN(F_ActionSetVSpeed)
{
    if (self) self->SetVSpeed(RelativeValue(self->vspeed, args[0].real));
}

BUILTIN(F_ActionSetGravity)
{
    if (!self) return;
    // Direction and amount are each made relative on their own, so a relative call adds to both.
    self->gravity_direction = RelativeValue(self->gravity_direction, args[0].real);
    self->gravity = RelativeValue(self->gravity, args[1].real);
}

BUILTIN(F_ActionSetFriction)
{
    if (self) self->friction = RelativeValue(self->friction, args[0].real);
}

BUILTIN(F_ActionMovePoint)
{
    if (!self) return;
    // Only the target point is made relative; the speed in args[2] is passed as given.
    CallBuiltin("move_towards_point", self, other, {ActionX(self, args[0]), ActionY(self, args[1]), args[2]});
}

BUILTIN(F_ActionReverseXDir)
{
    if (self) self->SetHSpeed(-self->hspeed);
}

BUILTIN(F_ActionReverseYDir)
{
    if (self) self->SetVSpeed(-self->vspeed);
}

// ---- Places ----------------------------------------------------------------------------

BUILTIN(F_ActionMoveTo)
{
    // ActionX and ActionY make the point relative to the instance's position when the action is
    // relative.
    if (self) self->SetPosition(ActionX(self, args[0]), ActionY(self, args[1]));
}

BUILTIN(F_ActionMoveStart)
{
    if (self) self->SetPosition(self->xstart, self->ystart);
}

BUILTIN(F_ActionMoveRandom)
{
    CallBuiltin("move_random", self, other, {args[0], args[1]});
}

BUILTIN(F_ActionSnap)
{
    CallBuiltin("move_snap", self, other, {args[0], args[1]});
}

// Leaving the room on one side brings the instance in on the other, the
// sprite's scaled size beyond the edge, so it comes in just out of sight.
BUILTIN(F_ActionWrap)
{
    if (!self) return;
    RSpriteShape shape;
    double w = 0, h = 0;
    // A sprite without a shape leaves w and h at 0, so the instance wraps by exactly the room
    // size.
    if (LookupSpriteShape(self->sprite_index, shape)) {
        w = shape.width * self->image_xscale;
        h = shape.height * self->image_yscale;
    }
    const double room_w = CurrentRoom().width, room_h = CurrentRoom().height;
    const int32_t dir = ArgInt(args[0]);
    // 0 wraps horizontally, 1 vertically and 2 both; any other value does nothing. Only an
    // instance moving towards the edge it has passed wraps, so one standing still outside the room
    // stays there.
    if (dir == 0 || dir == 2) {
        // Example: room 640 wide, w 32, x -5 moving left gives x = -5 + 640 + 32 = 667, which is
        // 27 past the right edge.
        if (self->hspeed < 0 && self->x < 0) self->SetPosition(self->x + room_w + w, self->y);
        if (self->hspeed > 0 && self->x >= room_w) self->SetPosition(self->x - room_w - w, self->y);
    }
    if (dir == 1 || dir == 2) {
        if (self->vspeed < 0 && self->y < 0) self->SetPosition(self->x, self->y + room_h + h);
        if (self->vspeed > 0 && self->y >= room_h) self->SetPosition(self->x, self->y - room_h - h);
    }
}

BUILTIN(F_ActionMoveContact)
{
    // 0 stops at solid instances only; any other value stops at all instances.
    CallBuiltin(ArgInt(args[2]) == 0 ? "move_contact_solid" : "move_contact_all", self, other,
                {args[0], args[1]});
}

BUILTIN(F_ActionBounce)
{
    // Here 1 means all instances and any other value means solid ones only, the reverse of the
    // default in action_move_contact.
    CallBuiltin(ArgInt(args[1]) == 1 ? "move_bounce_all" : "move_bounce_solid", self, other, {args[0]});
}

// ---- Paths and steps towards a goal ----------------------------------------------------

BUILTIN(F_ActionPath)
{
    CallBuiltin("path_start", self, other, {args[0], args[1], args[2], args[3]});
}

BUILTIN(F_ActionPathEnd)
{
    if (self) PathEnd(*self);
}

BUILTIN(F_ActionPathPosition)
{
    // Goes through SetPathPosition rather than writing the field, as the speed line below does.
    if (self) self->SetPathPosition(RelativeValue(self->path_position, args[0].real));
}

BUILTIN(F_ActionPathSpeed)
{
    if (self) self->path_speed = RelativeValue(self->path_speed, args[0].real);
}

// A step of the motion planner towards the goal; the result says whether it was reached.
template <const char* Planner>
BUILTIN(F_ActionStep)
{
    if (!self) return;
    result =
        CallBuiltin(Planner, self, other, {ActionX(self, args[0]), ActionY(self, args[1]), args[2], args[3]});
}

// Named arrays are used rather than literals because a string literal cannot be a template
// argument. Each one gives its own F_ActionStep.
constexpr char kLinearStep[] = "mp_linear_step";
constexpr char kPotentialStep[] = "mp_potential_step";

// Each entry gives an action's script name, its function and the number of arguments it reads.
const RFunctionEntry kActionMoveFunctions[] = {
    {"action_move", F_ActionMove, 2},
    {"action_set_motion", F_ActionSetMotion, 2},
    {"action_set_hspeed", F_ActionSetHSpeed, 1},
    {"action_set_vspeed", F_ActionSetVSpeed, 1},
    {"action_set_gravity", F_ActionSetGravity, 2},
    {"action_set_friction", F_ActionSetFriction, 1},
    {"action_move_point", F_ActionMovePoint, 3},
    {"action_move_to", F_ActionMoveTo, 2},
    {"action_move_start", F_ActionMoveStart, 0},
    {"action_move_random", F_ActionMoveRandom, 2},
    {"action_snap", F_ActionSnap, 2},
    {"action_wrap", F_ActionWrap, 1},
    {"action_reverse_xdir", F_ActionReverseXDir, 0},
    {"action_reverse_ydir", F_ActionReverseYDir, 0},
    {"action_move_contact", F_ActionMoveContact, 3},
    {"action_bounce", F_ActionBounce, 2},
    {"action_path", F_ActionPath, 4},
    {"action_path_end", F_ActionPathEnd, 0},
    {"action_path_position", F_ActionPathPosition, 1},
    {"action_path_speed", F_ActionPathSpeed, 1},
    {"action_linear_step", F_ActionStep<kLinearStep>, 4},
    {"action_potential_step", F_ActionStep<kPotentialStep>, 4},
};

}  // namespace

void RegisterActionMoveFunctions()
{
    RegisterFamily(kActionMoveFunctions);
}
