#pragma once

#include <cstdint>
#include <vector>

// The fourteen built-in particle shapes: white 64 × 64 pictures whose alpha
// carries the shape, with the origin at (32, 32). They are drawn here in code
// the first time a particle system needs them.

enum : int32_t { PARTICLE_SHAPE_SIDE = 64, PARTICLE_SHAPE_ORIGIN = 32 };

// The alpha of shape 0..13, row by row (64 × 64 bytes); empty for other shapes.
std::vector<uint8_t> ParticleShapeAlpha(int32_t shape);
// The texture of a shape, made on first use; -1 without a device or for a
// shape outside 0..13.
int32_t ParticleShapeTexture(int32_t shape);
// The device went or came back: the textures are made again when next used.
void ParticleShapesForget();
