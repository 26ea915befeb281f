#pragma once

// The world transform of 3D mode and its stack. The world transform lives in
// the device and applies to everything drawn after it is set, 2D drawing
// included. Angles are degrees; a positive angle turns the other way from the
// matrices of Platform_Math3D.h, so that about z it turns counter-clockwise
// as the room shows it.

#include <cstdint>

#include "platform/Platform_Math3D.h"

constexpr int32_t kTransformStackSize = 1001;

// The world transform, identity without a device.
RMatrix WorldTransform();
// world := m, or world := world × m (m acts after what is there) when `add`.
void WorldTransformApply(const RMatrix& m, bool add);

RMatrix TransformRotation(int axis, double degrees);  // axis 0 x, 1 y, 2 z
RMatrix TransformRotationAxis(double xa, double ya, double za, double degrees);

// The stack: push stores the world transform (false when full); pop and top
// make the top the world transform (pop drops it); discard drops it. All
// false, changing nothing, on an empty stack.
void TransformStackClear();
bool TransformStackEmpty();
bool TransformStackPush();
bool TransformStackPop();
bool TransformStackTop();
bool TransformStackDiscard();
