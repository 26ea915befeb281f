#pragma once

// texture_*: texture queries and the texture render states.
void RegisterTextureFunctions();
