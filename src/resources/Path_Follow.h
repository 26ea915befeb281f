#pragma once

#include <cstdint>

class CInstance;

// End actions of a followed path.
enum : int32_t { PATH_END_STOP = 0, PATH_END_RESTART = 1, PATH_END_CONTINUE = 2, PATH_END_REVERSE = 3 };

// Puts the instance on path `path` (a path that does not exist or has no
// length leaves it on none). `absolute` places it at the path's start first;
// either way the path's first point then maps to where the instance stands.
void PathStart(CInstance& inst, int32_t path, double speed, int32_t end_action, bool absolute);
void PathEnd(CInstance& inst);

// One step along the path: advances the position, applies the end action and
// places the instance, its motion pointing the way it moved. True when the end
// of the path was reached (the caller performs the end of path event).
bool PathStep(CInstance& inst);
