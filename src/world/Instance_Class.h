#pragma once

#include <cstdint>

#include "common/Support_Numeric.h"
#include "script/Code_Instance.h"

// What the instance needs to know about a sprite: its frame count, size,
// origin and bounding box (inclusive, in frame pixels).
struct RSpriteShape {
    int32_t frames = 0;
    int32_t width = 0, height = 0;
    int32_t xorigin = 0, yorigin = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Installed by the sprites: false when the sprite does not exist. Until then
// no sprite exists, so every instance has no collision sprite and the box
// (NO_BOX, NO_BOX, NO_BOX, NO_BOX).
using TSpriteShapeLookup = bool (*)(int32_t sprite, RSpriteShape& shape);
void SetSpriteShapeLookup(TSpriteShapeLookup lookup);
bool LookupSpriteShape(int32_t sprite, RSpriteShape& shape);

// The instance's sprite or its mask sprite exists (it has a shape to test
// against regions and room edges; without one its position is the test).
bool InstanceHasShape(const CInstance* instance);

// ---- Run commands ----------------------------------------------------------------------

// Adds an instance of `object` at (x, y) to the current room and performs its
// create event. When the object does not exist: reports "Creating instance
// for non-existing object: " + object and returns nullptr.
CInstance* CreateInstance(int32_t object, double x, double y);
// The destroy event, then the destroyed flag.
void DestroyInstance(CInstance* instance);
// Replaces `instance` by a new one of `object` that keeps its id and every
// field but the object's defaults; returns it (nullptr after "Asking to
// change into non-existing object: " + object).
CInstance* ChangeInstance(CInstance* instance, int32_t object, bool perform);
// A new instance of `instance`'s object at its position with a new id and
// every other field copied from it; then, when `perform`, its create event.
CInstance* CopyInstance(CInstance* instance, bool perform);
// "Setting instance to non-existing sprite: " + sprite, or SetSprite.
void SetSpriteChecked(CInstance* instance, int32_t sprite);
