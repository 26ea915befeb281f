#pragma once

struct RParticleArrays;

// Draws the particles with texture interpolation on (its previous state put
// back afterwards), offset by (ox, oy), oldest first or newest first. Each is
// its type's sprite frame when the sprite exists, else its built-in shape,
// scaled by size × the type's scale, turned, in its colour and alpha, with
// additive blending for additive types.
void ParticlesDraw(const RParticleArrays& particles, double ox, double oy, bool old_to_new);
