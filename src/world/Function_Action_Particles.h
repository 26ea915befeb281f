#pragma once

// The library actions of particles, on one particle system of their own with
// 16 type and 16 emitter slots: action_partsyst_*, action_parttype_* and
// action_partemit_*.
void RegisterActionParticleFunctions();
