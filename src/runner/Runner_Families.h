#pragma once

// Registers every family of built-in functions and built-in variables, once,
// at start-up, before any code is compiled (the order fixes function ids).
void RegisterAllFunctions();
