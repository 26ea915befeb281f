#pragma once

#include <cstdint>
#include <string>

#include "script/Code_Value.h"

// Room transitions: the last frame of the old room and the first frame of the
// new one are captured in two surfaces, then shown together for
// transition_steps + 1 frames in the way the kind says. Kinds 1..21 are built
// in; kinds 1..999999 can be defined to be drawn by a script (or, once
// extensions exist, an extension function).

enum : int32_t { TRANSITION_BUILTIN_KINDS = 21, TRANSITION_CUSTOM_LIMIT = 1000000 };

// The number of steps, at least 1 (initially 80).
int32_t TransitionSteps();
void SetTransitionSteps(int32_t steps);

// Maps a custom kind 1..999999 to a function id (scripts from 100000,
// extension functions from 500000, else a built-in's id) under `name`.
// False, defining nothing, for a kind outside that range.
bool TransitionDefine(int32_t kind, int32_t function, const std::string& name);
bool TransitionExists(int32_t kind);

// Runs a custom transition's function with a temporary instance as self and
// other and these five arguments (old surface, new surface, width, height,
// fraction); false with `error` on failure. Installed by the world.
using TTransitionCall = bool (*)(int32_t function, RValue args[5], std::string& error);
void SetTransitionCall(TTransitionCall call);
bool TransitionCallInstalled();

// Before the old room is left: with a valid kind, `draw_frame` draws the
// current frame into the old-frame surface and the new-frame surface becomes
// the target, so the next frame drawn (the new room's first) lands in it.
// A surface that cannot be made cancels the transition.
void TransitionBegin(int32_t kind, void (*draw_frame)());
// A transition is waiting for the new room's first frame.
bool TransitionPending();
// Shows the transition frame by frame (each after the vertical blank, which
// the virtual clock steps under --fast), then frees both surfaces.
void TransitionPresent();
// Draws one built-in step (kinds 1..21) of the two surfaces at fraction f
// into the current target; any other kind draws nothing.
void TransitionDrawBuiltin(int32_t kind, int32_t old_surface, int32_t new_surface, int32_t w, int32_t h,
                           double f);
// Forgets the custom kinds and puts the steps back to 80 (tests).
void TransitionReset();
