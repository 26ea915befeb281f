#pragma once

#include <cstdint>
#include <memory>

#include "common/Support_Stream.h"

// The two scrambling layers of the game data.
//
// The body layer: the plain body is stored behind a random permutation table and
// random filler, chained byte to byte and shuffled by exchanges the table drives.
// Unscramble reads it from the source's position; Scramble writes the same layout.
//
// The substitution layer of extension package contents: a byte substitution whose
// table is derived from an int32 key stored beside the bytes.

// Reads the scrambled layout at the source's position (leaving it after the data) and
// returns the plain bytes, positioned at 0. Truncated input raises EStreamError.
std::unique_ptr<CStream> Unscramble(CStream& source);

// Writes `plain` in the scrambled layout at the position of `dest`; the permutation
// table and the filler counts come from a generator seeded with `seed`.
void Scramble(CStream& dest, const uint8_t* plain, size_t size, uint32_t seed);

// The fixed parameters of the substitution table; the tool that writes extension
// package files must use the same ones (docs/data-format.md).
constexpr int32_t kSubstituteKeyModulus = 250;
constexpr int32_t kSubstituteAddend = 6;
constexpr int32_t kSubstituteSwapModulus = 253;  // p = ... mod 253 + 1, so p + 1 <= 254
constexpr int32_t kSubstituteSwapSteps = 10000;

// Replaces the bytes at start .. start + count - 1 of the stream's buffer by their
// decoded values; a count of 0 or less means "to the end". The position does not
// change. A range outside the buffer raises EStreamError.
void Unsubstitute(CStream& stream, int32_t key, int64_t start, int64_t count);
// The encoding counterpart: Unsubstitute with the same key and range undoes it.
void Substitute(CStream& stream, int32_t key, int64_t start, int64_t count);
