#pragma once

#include <string>
#include <vector>

// The reference of the language's built-ins, written from the running program's own
// tables (the function and variable registries, the constants, the event and key
// names game.toml accepts) so that it cannot drift from them. The built-in families
// must be registered first (RegisterAllFunctions).

struct RReferencePage {
    std::string file;  // "functions.md", ...
    std::string text;
};

// functions.md, variables.md, constants.md, events.md and keys.md. `problems` gets one
// line for each registered built-in the description tables leave out or get wrong.
std::vector<RReferencePage> ReferencePages(std::vector<std::string>& problems);

// What `orvana help NAME` prints for a function, variable, constant, event type, event
// name or key name: one entry for each kind the name is; empty when it is none.
std::string ReferenceEntry(const std::string& name);

// Every name ReferenceEntry knows, for suggestions.
std::vector<std::string> ReferenceNames();
