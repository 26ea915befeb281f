#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Every reader of outside input, as a function that takes any bytes. A target
// must return normally for every input: a crash, a hang, a leak or undefined
// behaviour that the sanitizers see is a finding.
using TFuzzTarget = void (*)(const uint8_t* data, size_t size);

struct RFuzzTarget {
    const char* name;
    TFuzzTarget run;
    const char* input;  // what the bytes are, for the driver's help
};

std::span<const RFuzzTarget> FuzzTargets();
const RFuzzTarget* FindFuzzTarget(const char* name);

// Registers the built-in functions and installs the wiring once, as a run does
// before it reads a game, so code compiles as in a game.
void PrepareFuzzing();
