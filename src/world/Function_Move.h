#pragma once

// Motion and movement: motion_set, motion_add, move_towards_point, move_snap,
// place_snapped, move_random, move_wrap, move_contact*, move_outside*,
// move_bounce*, sleep.
void RegisterMoveFunctions();

// The collision queries: place_free, place_empty, place_meeting,
// instance_place, instance_position, position_empty, position_meeting,
// position_destroy, position_change, collision_point, collision_rectangle,
// collision_circle, collision_ellipse, collision_line, distance_to_point,
// distance_to_object.
void RegisterMoveQueryFunctions();
