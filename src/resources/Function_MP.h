#pragma once

// Motion planning: mp_linear_*, mp_potential_* and the mp_grid_* family.
void RegisterMotionPlanningFunctions();
