#pragma once

// The library actions that move instances and make them follow paths:
// action_move, action_set_motion, action_wrap, action_bounce, action_path, ...
void RegisterActionMoveFunctions();

// The library actions for instances and sprites, rooms, the game and time:
// action_create_object, action_set_sprite, action_replace_sprite,
// action_next_room, action_set_alarm, action_set_timeline, ...
void RegisterActionMainFunctions();
