#pragma once

#include "graphics/Transition_Main.h"

// How a custom room transition runs its script: with a temporary instance as
// self and other (the wiring installs it).
TTransitionCall TransitionCaller();
