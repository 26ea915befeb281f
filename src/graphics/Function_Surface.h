#pragma once

#include <cstdint>
#include <string>

// surface_* and draw_surface*.
void RegisterSurfaceFunctions();

// The whole surface (or a rectangle of it) to a picture file: PNG for a
// ".png" name (any case, alpha kept), a Windows bitmap for any other.
bool SaveSurface(int32_t id, const std::string& file_name, int32_t x, int32_t y, int32_t w, int32_t h);
