#pragma once

// variable_global_* and variable_local_*: variables reached by their names.
void RegisterVariableFunctions();
