#pragma once

// Wires the particle systems and the room transitions into the main loop and
// room drawing: the step's particle update, the systems drawn among the
// instances by depth, what the effects read of the room, the transition's
// capture when a room is left and its animation in place of the new room's
// first frame, and custom transitions run by script.
void InstallParticlesAndTransitions();
