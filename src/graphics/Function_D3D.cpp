/*
 * Registers the script's d3d_* built-ins, each table entry pairing a script name with a handler
 * and an argument count. Handlers read reals from args, convert flags and integers with ArgFlag
 * and ArgInt, and pass them to the mode, transform, light, primitive and solid code, writing 1 or
 * 0 into result where the callee reports success. Templates over a set/add flag, an axis or a
 * vertex form let one body serve several entries. The primitive calls share ScreenPrimitive: begin
 * picks the kind and texture, each vertex call adds one, and end draws them.
 */
#include "graphics/Function_D3D.h"

#include "common/Support_Numeric.h"
#include "graphics/D3D_Mode.h"
#include "graphics/D3D_Primitive.h"
#include "graphics/D3D_Transform.h"
#include "graphics/Draw_Main.h"
#include "graphics/Function_Draw_Args.h"
#include "script/Function_Registry.h"

namespace {

// Used where a callee takes arrays of coordinates instead of separate arguments.
void Reals(const RValue* args, int count, double* out)
{
    for (int i = 0; i < count; ++i) out[i] = args[i].real;
}

void SetFlag(RValue& result, bool ok)
{
    // Script truth values are reals, so success comes back as 1 and failure as 0.
    result.SetReal(ok ? 1 : 0);
}

BUILTIN(F_D3DStart)
{
    SetFlag(result, D3DSetMode(true));
}

BUILTIN(F_D3DEnd)
{
    SetFlag(result, D3DSetMode(false));
}

BUILTIN(F_D3DSetPerspective)
{
    D3DSetPerspective(ArgFlag(args[0]));
}

BUILTIN(F_D3DSetHidden)
{
    D3DSetHidden(ArgFlag(args[0]));
}

BUILTIN(F_D3DSetDepth)
{
    // This sets the shared drawing depth, the one at which the untextured shapes place every
    // vertex.
    DrawSetDepth(args[0].real);
}

BUILTIN(F_D3DSetLighting)
{
    D3DSetLighting(ArgFlag(args[0]));
}

BUILTIN(F_D3DSetShading)
{
    D3DSetShading(ArgFlag(args[0]));
}

BUILTIN(F_D3DSetFog)
{
    // The first argument is a flag and the second an integer; the last two are narrowed to float.
    D3DSetFog(ArgFlag(args[0]), ArgInt(args[1]), float(args[2].real), float(args[3].real));
}

BUILTIN(F_D3DSetCulling)
{
    D3DSetCulling(ArgFlag(args[0]));
}

BUILTIN(F_D3DSetProjection)
{
    double v[9];
    Reals(args, 9, v);
    // The nine reals go on as three groups of three, in argument order.
    D3DSetView(v, v + 3, v + 6);
}

BUILTIN(F_D3DSetProjectionExt)
{
    double v[13];
    Reals(args, 13, v);
    // Thirteen reals: three groups of three as in d3d_set_projection, then four single values.
    D3DSetViewPerspective(v, v + 3, v + 6, v[9], v[10], v[11], v[12]);
}

BUILTIN(F_D3DSetProjectionOrtho)
{
    DrawSetOrthoProjection(args[0].real, args[1].real, args[2].real, args[3].real, args[4].real);
}

BUILTIN(F_D3DSetProjectionPerspective)
{
    DrawSetPerspectiveProjection(args[0].real, args[1].real, args[2].real, args[3].real, args[4].real);
}

// ---- World transform ----

BUILTIN(F_D3DTransformSetIdentity)
{
    WorldTransformApply(MatrixIdentity(), false);
}

// Add true gives the add_ entries of the table and false the set_ ones; coordinates are narrowed
// to float.
template <bool Add>
BUILTIN(F_D3DTransformTranslation)
{
    WorldTransformApply(MatrixTranslation(float(args[0].real), float(args[1].real), float(args[2].real)),
                        Add);
}

template <bool Add>
BUILTIN(F_D3DTransformScaling)
{
    WorldTransformApply(MatrixScaling(float(args[0].real), float(args[1].real), float(args[2].real)), Add);
}

// Axis is 0, 1 or 2 for the x, y and z entries of the table.
template <bool Add, int Axis>
BUILTIN(F_D3DTransformRotation)
{
    WorldTransformApply(TransformRotation(Axis, args[0].real), Add);
}

template <bool Add>
BUILTIN(F_D3DTransformRotationAxis)
{
    WorldTransformApply(TransformRotationAxis(args[0].real, args[1].real, args[2].real, args[3].real), Add);
}

BUILTIN(F_D3DTransformStackClear)
{
    TransformStackClear();
}

BUILTIN(F_D3DTransformStackEmpty)
{
    SetFlag(result, TransformStackEmpty());
}

BUILTIN(F_D3DTransformStackPush)
{
    // Push, pop, top and discard report through result whether the stack operation succeeded.
    SetFlag(result, TransformStackPush());
}

BUILTIN(F_D3DTransformStackPop)
{
    SetFlag(result, TransformStackPop());
}

BUILTIN(F_D3DTransformStackTop)
{
    SetFlag(result, TransformStackTop());
}

BUILTIN(F_D3DTransformStackDiscard)
{
    SetFlag(result, TransformStackDiscard());
}

// ---- Lights ----

BUILTIN(F_D3DLightDefineDirection)
{
    D3DLightDirection(ArgInt(args[0]), args[1].real, args[2].real, args[3].real, ArgInt(args[4]));
}

BUILTIN(F_D3DLightDefinePoint)
{
    D3DLightPoint(ArgInt(args[0]), args[1].real, args[2].real, args[3].real, args[4].real, ArgInt(args[5]));
}

BUILTIN(F_D3DLightEnable)
{
    D3DLightEnable(ArgInt(args[0]), ArgFlag(args[1]));
}

// ---- Primitives and solids ----

BUILTIN(F_D3DPrimitiveBegin)
{
    // Texture −1 means untextured; both begin calls share the one ScreenPrimitive.
    ScreenPrimitive().Begin(ArgInt(args[0]), -1);
}

BUILTIN(F_D3DPrimitiveBeginTexture)
{
    ScreenPrimitive().Begin(ArgInt(args[0]), ArgInt(args[1]));
}

BUILTIN(F_D3DPrimitiveEnd)
{
    // Drawn in 3D with the texture chosen at Begin.
    DrawPrimitive3D(ScreenPrimitive().Current(), ScreenPrimitive().Texture());
}

template <int Form>
BUILTIN(F_D3DVertex)
{
    double v[10];
    // At most ten arguments are copied. Form is the OR of the kVertex flags named in each entry,
    // for example kVertexTexture | kVertexColour for the seven arguments of
    // d3d_vertex_texture_color.
    Reals(args, argc < 10 ? argc : 10, v);
    ScreenPrimitive().Add(VertexFromValues(v, Form));
}

template <ESolid Kind>
BUILTIN(F_D3DDrawSolid)
{
    RSolid s;
    s.kind = Kind;
    // Arguments 0 to 5 are two 3D points and 7 and 8 the repeats. Argument 6 is not stored in the
    // solid but is passed to DrawSolid beside it.
    s.x1 = args[0].real, s.y1 = args[1].real, s.z1 = args[2].real;
    s.x2 = args[3].real, s.y2 = args[4].real, s.z2 = args[5].real;
    s.hrepeat = args[7].real, s.vrepeat = args[8].real;
    // Only cylinders and cones read a closed flag and a step count at 9 and 10, and ellipsoids
    // only a step count at 9. The other kinds keep what RSolid starts with, matching their
    // 9-argument entries.
    if (Kind == ESolid::Cylinder || Kind == ESolid::Cone) {
        s.closed = ArgFlag(args[9]);
        s.steps = ArgInt(args[10]);
    } else if (Kind == ESolid::Ellipsoid) {
        s.steps = ArgInt(args[9]);
    }
    DrawSolid(s, ArgInt(args[6]));
}

// Each count equals the number of arguments its handler reads, for example 11 for
// d3d_draw_cylinder, which reads up to args[10].
const RFunctionEntry kD3DFunctions[] = {
    {"d3d_start", F_D3DStart, 0},
    {"d3d_end", F_D3DEnd, 0},
    {"d3d_set_perspective", F_D3DSetPerspective, 1},
    {"d3d_set_hidden", F_D3DSetHidden, 1},
    {"d3d_set_depth", F_D3DSetDepth, 1},
    {"d3d_set_lighting", F_D3DSetLighting, 1},
    {"d3d_set_shading", F_D3DSetShading, 1},
    {"d3d_set_fog", F_D3DSetFog, 4},
    {"d3d_set_culling", F_D3DSetCulling, 1},
    {"d3d_set_projection", F_D3DSetProjection, 9},
    {"d3d_set_projection_ext", F_D3DSetProjectionExt, 13},
    {"d3d_set_projection_ortho", F_D3DSetProjectionOrtho, 5},
    {"d3d_set_projection_perspective", F_D3DSetProjectionPerspective, 5},
    {"d3d_transform_set_identity", F_D3DTransformSetIdentity, 0},
    {"d3d_transform_set_translation", F_D3DTransformTranslation<false>, 3},
    {"d3d_transform_set_scaling", F_D3DTransformScaling<false>, 3},
    {"d3d_transform_set_rotation_x", F_D3DTransformRotation<false, 0>, 1},
    {"d3d_transform_set_rotation_y", F_D3DTransformRotation<false, 1>, 1},
    {"d3d_transform_set_rotation_z", F_D3DTransformRotation<false, 2>, 1},
    {"d3d_transform_set_rotation_axis", F_D3DTransformRotationAxis<false>, 4},
    {"d3d_transform_add_translation", F_D3DTransformTranslation<true>, 3},
    {"d3d_transform_add_scaling", F_D3DTransformScaling<true>, 3},
    {"d3d_transform_add_rotation_x", F_D3DTransformRotation<true, 0>, 1},
    {"d3d_transform_add_rotation_y", F_D3DTransformRotation<true, 1>, 1},
    {"d3d_transform_add_rotation_z", F_D3DTransformRotation<true, 2>, 1},
    {"d3d_transform_add_rotation_axis", F_D3DTransformRotationAxis<true>, 4},
    {"d3d_transform_stack_clear", F_D3DTransformStackClear, 0},
    {"d3d_transform_stack_empty", F_D3DTransformStackEmpty, 0},
    {"d3d_transform_stack_push", F_D3DTransformStackPush, 0},
    {"d3d_transform_stack_pop", F_D3DTransformStackPop, 0},
    {"d3d_transform_stack_top", F_D3DTransformStackTop, 0},
    {"d3d_transform_stack_discard", F_D3DTransformStackDiscard, 0},
    {"d3d_light_define_direction", F_D3DLightDefineDirection, 5},
    {"d3d_light_define_point", F_D3DLightDefinePoint, 6},
    {"d3d_light_enable", F_D3DLightEnable, 2},
    {"d3d_primitive_begin", F_D3DPrimitiveBegin, 1},
    {"d3d_primitive_begin_texture", F_D3DPrimitiveBeginTexture, 2},
    {"d3d_primitive_end", F_D3DPrimitiveEnd, 0},
    {"d3d_vertex", F_D3DVertex<0>, 3},
    {"d3d_vertex_color", F_D3DVertex<kVertexColour>, 5},
    {"d3d_vertex_texture", F_D3DVertex<kVertexTexture>, 5},
    {"d3d_vertex_texture_color", F_D3DVertex<kVertexTexture | kVertexColour>, 7},
    {"d3d_vertex_normal", F_D3DVertex<kVertexNormal>, 6},
    {"d3d_vertex_normal_color", F_D3DVertex<kVertexNormal | kVertexColour>, 8},
    {"d3d_vertex_normal_texture", F_D3DVertex<kVertexNormal | kVertexTexture>, 8},
    {"d3d_vertex_normal_texture_color", F_D3DVertex<kVertexNormal | kVertexTexture | kVertexColour>, 10},
    {"d3d_draw_block", F_D3DDrawSolid<ESolid::Block>, 9},
    {"d3d_draw_cylinder", F_D3DDrawSolid<ESolid::Cylinder>, 11},
    {"d3d_draw_cone", F_D3DDrawSolid<ESolid::Cone>, 11},
    {"d3d_draw_ellipsoid", F_D3DDrawSolid<ESolid::Ellipsoid>, 10},
    {"d3d_draw_wall", F_D3DDrawSolid<ESolid::Wall>, 9},
    {"d3d_draw_floor", F_D3DDrawSolid<ESolid::Floor>, 9},
};

}  // namespace

void RegisterD3DFunctions()
{
    // The handlers sit in an anonymous namespace, so this call, handing the whole table to
    // RegisterFamily, is how they become reachable.
    RegisterFamily(kD3DFunctions);
}
