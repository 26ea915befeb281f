#pragma once

// game_save and game_load.
void RegisterSaveFunctions();
