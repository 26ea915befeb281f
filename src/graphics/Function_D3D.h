#pragma once

// The d3d_* functions of 3D mode: the mode and its states, the camera, the
// world transform and its stack, lights, primitives and solids.
void RegisterD3DFunctions();
// The d3d_model_* functions.
void RegisterD3DModelFunctions();
