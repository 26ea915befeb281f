#pragma once

#include <string>

#include "script/Code_Value.h"

// show_debug_message, set_application_title and the clipboard functions.
void RegisterSystemFunctions();

// How show_debug_message writes a value: a real with a fraction in fixed
// notation with 2 decimals, a whole real as an integer, a string as it is.
std::string FormatDebugValue(const RValue& value);
