#pragma once

#include <cstdint>

class CInstance;

// Makes collisions part of the game: instance boxes come from the sprites of
// the game's sprite table, and the main loop's collision step raises the
// collision events with the solid rule. Called once before the game starts.
void InstallCollision();

// The collision step: for each collision pair of objects in order, each
// instance of the first with each instance of the second (for a pair of one
// object only later instances), the solid rule around both collision events.
void CollisionEvents();

// The solid rule for two instances found colliding: back to their previous
// places when either is solid, both events, then (either solid) one more step
// of path and motion that is undone when they collide again.
void HandleCollision(CInstance* p, CInstance* q);

// How many times a box has been computed (or a sprite's shape asked for);
// a change means some box may have moved.
uint64_t BoxComputations();

// Self placed at (x, y) for the test and put back: the first instance of the
// selector that collides with it precisely (only solid ones with
// `solid_only`), or nullptr.
CInstance* PlaceSearch(CInstance* self, double x, double y, int32_t selector, bool solid_only);
// No solid active instance (any active instance when !solid_only) would
// collide with self at (x, y).
bool PlaceIsFree(CInstance* self, double x, double y, bool solid_only);
