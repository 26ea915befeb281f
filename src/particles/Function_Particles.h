#pragma once

// The particle family: part_type_*, part_system_*, part_particles_*,
// part_emitter_*, part_attractor_*, part_destroyer_*, part_deflector_*,
// part_changer_* and effect_*.
void RegisterParticleFunctions();
