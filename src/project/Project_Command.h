#pragma once

// Adds `orvana pack` and `orvana unpack` to the command table of the tool face.
void RegisterProjectCommands();
