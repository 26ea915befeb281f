#pragma once

#include <cstdint>

// The engine's one pseudo-random generator. Every random choice of a game
// (random functions, `choose`, shuffles, particles, ...) draws from it, so one
// seed reproduces a whole run.
//
// The state is a 32-bit seed, stepped as seed * 134775813 + 1 (mod 2^32).

// The seed as it stands, unsigned.
uint32_t RandomSeed();
void SetRandomSeed(uint32_t seed);

// One step of the generator; returns the new seed.
uint32_t RandomNext();

// A real in [0, 1): one step, then seed / 2^32.
double RandomReal();

// An integer in 0 .. n-1 for n > 0: one step, then the high half of n * seed.
// For n <= 0 there is nothing to choose from: 0, and the seed does not move.
int32_t RandomBelow(int32_t n);
// The same over the whole unsigned range (n = 0: 0, no step).
uint32_t RandomBelowUnsigned(uint32_t n);

// Seeds from the high-resolution clock; after UseFixedRandomSeed it instead
// derives the seed from the fixed one, so runs with a fixed seed repeat exactly
// even when the game asks for a fresh random seed.
void Randomize();

// For reproducible runs: seeds the generator with `seed` now and makes every
// later Randomize deterministic.
void UseFixedRandomSeed(uint32_t seed);
// Back to clock-based Randomize (tests and restarts of the tool).
void UseClockRandomSeed();
