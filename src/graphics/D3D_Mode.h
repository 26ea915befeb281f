#pragma once

// 3D mode: the switch, the render states it governs, the camera and the
// lights. 3D mode gives 2D drawing a z (the drawing depth, Draw_Main.h), lets
// rooms be seen in perspective and turns hidden-surface removal on; every
// setter here also works outside 3D mode and is remembered by the device.

#include <cstdint>

// Switches 3D mode on or off. Switching resets the device (the depth buffer
// comes or goes); when that fails a message says so, 3D mode stays off and
// the result is false. Switching to the mode already on succeeds at once.
bool D3DSetMode(bool on);
bool D3DMode();

void D3DSetPerspective(bool on);
// Hidden-surface removal: in 3D mode, depth testing and dropping fully
// transparent pixels (so that they do not hide what lies behind).
void D3DSetHidden(bool on);
void D3DSetLighting(bool on);
void D3DSetShading(bool smooth);
// Linear fog of colour 0x00BBGGRR from eye depth `start` to `end`.
void D3DSetFog(bool on, int32_t colour, float start, float end);
void D3DSetCulling(bool on);

// The camera: the view from (xfrom, ...) towards (xto, ...) with the up
// vector; the projection is left as it is.
void D3DSetView(const double from[3], const double to[3], const double up[3]);
// The same view and a perspective projection: field of view `angle` degrees,
// width / height `aspect`, depth znear..zfar.
void D3DSetViewPerspective(const double from[3], const double to[3], const double up[3], double angle,
                           double aspect, double znear, double zfar);

// Lights: colour 0x00BBGGRR; a point light weakens to a fifth at its range
// and gives nothing beyond it.
void D3DLightDirection(int32_t index, double dx, double dy, double dz, int32_t colour);
void D3DLightPoint(int32_t index, double x, double y, double z, double range, int32_t colour);
void D3DLightEnable(int32_t index, bool on);
