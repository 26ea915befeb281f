#pragma once

#include <cstdint>

#include "common/Support_Numeric.h"
#include "script/Code_Instance.h"

// The instance's motion and bounding-box core: the CInstance members that
// keep position, speed, direction, scale, sprite and mask consistent with the
// box, and the state record. They need only the sprite table, so code at the
// resources level (paths, motion planning, collision) moves instances without
// the world. The members that need objects or events (Create, SetObject,
// Animate) are the world's (world/Instance_Class.cpp).

// What the instance needs to know about a sprite: its frame count, size,
// origin and bounding box (inclusive, in frame pixels).
struct RSpriteShape {
    int32_t frames = 0;
    int32_t width = 0, height = 0;
    int32_t xorigin = 0, yorigin = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// From the game's sprite table: false when the sprite does not exist (then an
// instance showing it has no collision sprite and the box NO_BOX on each side).
bool LookupSpriteShape(int32_t sprite, RSpriteShape& shape);

// How many times a sprite's shape has been asked for, which every box
// computation does; a change means some box may have moved.
uint64_t BoxComputations();

// The instance's sprite or its mask sprite exists (it has a shape to test
// against regions and room edges; without one its position is the test).
bool InstanceHasShape(const CInstance* instance);
