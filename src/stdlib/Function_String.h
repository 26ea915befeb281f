#pragma once

// The string functions of the script language, with the conversions between
// reals and text (`string`, `string_format`, `chr`, `ord`).
void RegisterStringFunctions();
