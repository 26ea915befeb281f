#pragma once

#include <cstdint>

// The drawing family: colour and alpha, colour arithmetic, blend modes,
// clearing, shapes and the primitive builder.
void RegisterDrawFunctions();
