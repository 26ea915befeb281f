#pragma once

// execute_string and execute_file: code compiled and run while the game runs.
void RegisterCodeFunctions();
