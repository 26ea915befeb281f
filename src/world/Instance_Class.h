#pragma once

#include <cstdint>

#include "resources/Instance_Motion.h"
#include "script/Code_Instance.h"

// ---- Run commands ----------------------------------------------------------------------

// Adds an instance of `object` at (x, y) to the current room and performs its
// create event. When the object does not exist: reports "Creating instance
// for non-existing object: " + object and returns nullptr.
CInstance* CreateInstance(int32_t object, double x, double y);
// The same without the create event, for a caller that sets up the instance
// before performing it.
CInstance* AddInstanceChecked(int32_t object, double x, double y);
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
