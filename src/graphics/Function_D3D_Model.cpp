/*
 * Exposes the d3d_model_* script functions over the model store. Create, destroy, clear, load,
 * save and draw pass their arguments straight through, and load and save give 1 or 0 for the bool
 * they get back. Every other entry appends one RModelCommand to the model named by the first
 * argument. Its kind is the template number from the table, 0 to 15, and the remaining arguments
 * fill its values in order. Solids differ only in how the closed flag of the cylinder and the cone
 * is stored.
 */
#include "common/Support_Numeric.h"
#include "graphics/D3D_Model.h"
#include "graphics/Function_D3D.h"
#include "graphics/Function_Draw_Args.h"
#include "script/Function_Registry.h"

namespace {

// Adds command `Kind` with the arguments after the index as its values.
template <int Kind>
BUILTIN(F_D3DModelAdd)
{
    RModelCommand c;
    c.kind = Kind;
    // Copies at most ten values, with the argument after the model id landing in values[0]. For
    // example, d3d_model_vertex_normal_texture_color, with 11 arguments, fills values[0] to
    // values[9]. Slots beyond argc - 1 keep whatever RModelCommand's construction gives them.
    for (int i = 1; i < argc && i <= 10; ++i) c.values[i - 1] = args[i].real;
    ModelAdd(ArgInt(args[0]), c);
}

BUILTIN(F_D3DModelCreate)
{
    result.SetReal(ModelCreate());
}

BUILTIN(F_D3DModelDestroy)
{
    ModelDestroy(ArgInt(args[0]));
}

BUILTIN(F_D3DModelClear)
{
    ModelClear(ArgInt(args[0]));
}

BUILTIN(F_D3DModelLoad)
{
    // ModelLoad's bool is turned into the script's 1 or 0, so a failed load is a plain 0 with no
    // error raised here.
    result.SetReal(ModelLoad(ArgInt(args[0]), ArgText(args[1])) ? 1 : 0);
}

BUILTIN(F_D3DModelSave)
{
    result.SetReal(ModelSave(ArgInt(args[0]), ArgText(args[1])) ? 1 : 0);
}

BUILTIN(F_D3DModelDraw)
{
    ModelDraw(ArgInt(args[0]), args[1].real, args[2].real, args[3].real, ArgInt(args[4]));
}

// Solids store their texture repeats, then for the cylinder and the cone
// whether they are closed, as 1 or 0.
template <int Kind>
BUILTIN(F_D3DModelSolid)
{
    RModelCommand c;
    c.kind = Kind;
    for (int i = 1; i < argc && i <= 10; ++i) c.values[i - 1] = args[i].real;
    // Kinds 11 and 12 are the cylinder and the cone. The loop has already copied args[9] into
    // values[8] as a raw real; this line overwrites it with ArgFlag's reading as exactly 1 or 0.
    if (Kind == 11 || Kind == 12) c.values[8] = ArgFlag(args[9]) ? 1 : 0;
    // The command is added only after values[8] is normalised, so the store never sees the raw
    // flag.
    ModelAdd(ArgInt(args[0]), c);
}

const RFunctionEntry kD3DModelFunctions[] = {
    {"d3d_model_create", F_D3DModelCreate, 0},
    {"d3d_model_destroy", F_D3DModelDestroy, 1},
    {"d3d_model_clear", F_D3DModelClear, 1},
    {"d3d_model_load", F_D3DModelLoad, 2},
    {"d3d_model_save", F_D3DModelSave, 2},
    {"d3d_model_draw", F_D3DModelDraw, 5},
    {"d3d_model_primitive_begin", F_D3DModelAdd<0>, 2},
    {"d3d_model_primitive_end", F_D3DModelAdd<1>, 1},
    {"d3d_model_vertex", F_D3DModelAdd<2>, 4},
    {"d3d_model_vertex_color", F_D3DModelAdd<3>, 6},
    {"d3d_model_vertex_texture", F_D3DModelAdd<4>, 6},
    {"d3d_model_vertex_texture_color", F_D3DModelAdd<5>, 8},
    {"d3d_model_vertex_normal", F_D3DModelAdd<6>, 7},
    {"d3d_model_vertex_normal_color", F_D3DModelAdd<7>, 9},
    {"d3d_model_vertex_normal_texture", F_D3DModelAdd<8>, 9},
    {"d3d_model_vertex_normal_texture_color", F_D3DModelAdd<9>, 11},
    {"d3d_model_block", F_D3DModelSolid<10>, 9},
    {"d3d_model_cylinder", F_D3DModelSolid<11>, 11},
    {"d3d_model_cone", F_D3DModelSolid<12>, 11},
    {"d3d_model_ellipsoid", F_D3DModelSolid<13>, 10},
    {"d3d_model_wall", F_D3DModelSolid<14>, 9},
    {"d3d_model_floor", F_D3DModelSolid<15>, 9},
};

}  // namespace

void RegisterD3DModelFunctions()
{
    RegisterFamily(kD3DModelFunctions);
}
