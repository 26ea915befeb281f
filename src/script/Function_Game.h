#pragma once

#include <string>

#include "script/Code_Value.h"

// The game family of built-in functions: debug messages, the application
// title, the clipboard, dates and variables reached by name.
void RegisterGameFunctions();

// How show_debug_message writes a value: a real with a fraction in fixed
// notation with 2 decimals, a whole real as an integer, a string as it is.
std::string FormatDebugValue(const RValue& value);
