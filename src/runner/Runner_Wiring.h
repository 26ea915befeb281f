#pragma once

#include <string>
#include <vector>

// The one place where the layers are wired together. Calls inside a layer,
// and calls to a lower one, are direct; a hook remains only where a lower
// layer must call up into an optional upper subsystem, and every such hook is
// installed here and nowhere else (docs/architecture.md lists them).

// Installs every hook of a game run, in the documented order, before any
// game data is read. In a debug build it then checks them (CheckWiring).
void InstallGameWiring();

// The hooks a game run needs that are not installed, by name, in the order
// they are installed; empty when all are there.
std::vector<std::string> MissingHooks();

// Debug builds: stops the program, naming the first missing hook, when
// MissingHooks is not empty. Release builds: nothing.
void CheckWiring();
