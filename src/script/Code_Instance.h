#pragma once

#include <cstdint>

#include "script/Variable_Main.h"

// The part of an instance that script code reaches directly. The world owns
// instances and extends this class with position, motion, sprite and the
// rest (it takes this header over); the interpreter needs only these fields,
// so variable access costs no virtual call.
class CInstance {
public:
    int32_t id = 0;
    int32_t object_index = -1;
    bool deleted = false;      // marked as destroyed, still in the lists until the step ends
    CVariableList variables;   // user variables (ids from 10000)
};

// How script code walks the instances of the room. The world installs its
// own; until then a small in-memory list serves `orvana eval` and the tests.
// Positions refer to the live lists: a `with` takes the count when it starts
// and asks for each position, so nothing is copied.
struct RInstanceWorld {
    int32_t (*count)();                               // active instance list
    CInstance* (*at)(int32_t position);               // nullptr past the end
    int32_t (*object_count)(int32_t object);          // instances of object and descendants
    CInstance* (*object_at)(int32_t object, int32_t position);
    CInstance* (*find)(int32_t id);                   // any instance with that id, or nullptr
};

void SetInstanceWorld(const RInstanceWorld& world);
const RInstanceWorld& InstanceWorld();

// The in-memory world (in use until SetInstanceWorld): instances made here
// are appended to its list and live until ClearScratchInstances.
CInstance* CreateScratchInstance(int32_t object_index = -1);
void ClearScratchInstances();
