#pragma once

// The sound_* family: playing, volume, pan, effects and 3D, and the sound
// resource functions (exists, names, add, replace, delete, discard, restore).
void RegisterSoundFunctions();
