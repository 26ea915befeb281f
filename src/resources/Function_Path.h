#pragma once

// path_start, path_end and the path resource functions (path_add, path_get_*,
// path_set_*, point editing, ...).
void RegisterPathFunctions();
