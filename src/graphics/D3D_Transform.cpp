/*
 * Keeps the 3D world transform on the drawing device and a stack of saved copies of it. Reads and
 * writes go through DrawDevice(): without a device, reads give identity and writes do nothing.
 * Push copies the current world matrix into the next slot. Pop and top write a slot back through
 * WorldTransformApply in replace mode, not multiply mode, while discard only moves the index. The
 * slot array is allocated on the first push and kept; clearing resets only the index.
 */
#include "graphics/D3D_Transform.h"

#include <memory>

#include "graphics/Texture_Main.h"
#include "platform/Platform_Device.h"

namespace {

// 1001 matrices would make a large static; the stack is made on first push.
struct RTransformStack {
    std::unique_ptr<RMatrix[]> slots;
    int32_t top = -1;
};
RTransformStack g_stack;

double Radians(double degrees)
{
    // The sign is flipped against the Math3D matrices, so 90 degrees becomes about -1.5708
    // radians.
    return -degrees * 3.14159265358979323846 / 180;
}

}  // namespace

RMatrix WorldTransform()
{
    TPlatformDevice* device = DrawDevice();
    return device ? device->Transform(ETransform::World) : MatrixIdentity();
}

void WorldTransformApply(const RMatrix& m, bool add)
{
    TPlatformDevice* device = DrawDevice();
    if (!device) return;
    device->SetTransform(ETransform::World,
                         add ? MatrixMultiply(device->Transform(ETransform::World), m) : m);
}

RMatrix TransformRotation(int axis, double degrees)
{
    const float a = float(Radians(degrees));
    return axis == 0 ? MatrixRotationX(a) : axis == 1 ? MatrixRotationY(a) : MatrixRotationZ(a);
}

RMatrix TransformRotationAxis(double xa, double ya, double za, double degrees)
{
    return MatrixRotationAxis({float(xa), float(ya), float(za)}, float(Radians(degrees)));
}

void TransformStackClear()
{
    g_stack.top = -1;
}

bool TransformStackEmpty()
{
    return g_stack.top < 0;
}

bool TransformStackPush()
{
    // top is -1 when empty, so indices 0..kTransformStackSize-1 hold at most kTransformStackSize
    // matrices; a push on a full stack stores nothing.
    if (g_stack.top >= kTransformStackSize - 1) return false;
    if (!g_stack.slots) g_stack.slots = std::make_unique<RMatrix[]>(kTransformStackSize);
    g_stack.slots[++g_stack.top] = WorldTransform();
    return true;
}

bool TransformStackPop()
{
    if (g_stack.top < 0) return false;
    // Post-decrement: the old top slot is applied, then the index drops below it.
    WorldTransformApply(g_stack.slots[g_stack.top--], false);
    return true;
}

bool TransformStackTop()
{
    if (g_stack.top < 0) return false;
    WorldTransformApply(g_stack.slots[g_stack.top], false);
    return true;
}

bool TransformStackDiscard()
{
    if (g_stack.top < 0) return false;
    // The dropped matrix stays in its slot and is overwritten by the next push.
    --g_stack.top;
    return true;
}
