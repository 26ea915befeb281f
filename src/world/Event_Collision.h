#pragma once

#include <cstdint>

class CInstance;

// The collision step: for each collision pair of objects in order, each
// instance of the first with each instance of the second (for a pair of one
// object only later instances), the solid rule around both collision events.
void CollisionEvents();

// The solid rule for two instances found colliding: back to their previous
// places when either is solid, both events, then (either solid) one more step
// of path and motion that is undone when they collide again.
void HandleCollision(CInstance* p, CInstance* q);

// Self placed at (x, y) for the test and put back: the first instance of the
// selector that collides with it precisely (only solid ones with
// `solid_only`), or nullptr.
CInstance* PlaceSearch(CInstance* self, double x, double y, int32_t selector, bool solid_only);
// No solid active instance (any active instance when !solid_only) would
// collide with self at (x, y).
bool PlaceIsFree(CInstance* self, double x, double y, bool solid_only);
