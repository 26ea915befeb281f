#pragma once

#include <cstdint>

#include "graphics/BM32_Bitmap.h"

// Drawing surfaces: render-target textures that drawing can be sent to
// instead of the screen. Ids index the surface table from 0.

// A surface of w × h; -1 when the texture cannot be made (the slot stays free).
int32_t SurfaceNew(int32_t w, int32_t h);
bool SurfaceExists(int32_t id);
// Drawing returns to the screen first when the surface is the target.
void SurfaceDelete(int32_t id);
// Every surface ceases to exist (render targets do not survive a device reset).
void SurfaceDeleteAll();
int32_t SurfaceWidth(int32_t id);    // -1 when missing
int32_t SurfaceHeight(int32_t id);   // -1 when missing
int32_t SurfaceTexture(int32_t id);  // -1 when missing

// Drawing goes to the surface, with the viewport and projection of its own
// size; true at once when it already is the target.
bool SurfaceTargetSet(int32_t id);
// Drawing goes back to the screen with the whole drawing area's viewport and
// projection; false when no surface is the target.
bool SurfaceTargetReset();
int32_t SurfaceTarget();  // -1: the screen

// The rectangle of the surface (clipped to it) as a picture; empty when
// nothing remains or the surface does not exist.
TBitmap32 SurfaceToImage(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h);
// Copies (xs, ys, ws, hs) of `source` to (x, y) of `dest`, clipped against both.
void SurfaceCopyRect(int32_t dest, int32_t x, int32_t y, int32_t source, int32_t xs, int32_t ys, int32_t ws,
                     int32_t hs);

// Forgets every surface without touching the device (it is going or was made anew).
void SurfaceTableClear();
