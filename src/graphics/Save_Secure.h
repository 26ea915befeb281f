#pragma once

#include <string>

#include "platform/Platform_Files.h"
#include "script/Code_Error.h"

// In secure mode a game writes pictures only inside its own folder and by
// plain names, as with every other file it writes; a refused save says so with
// the file functions' message and writes nothing.
inline bool PictureSaveAllowed(const std::string& name)
{
    if (GameMayWrite(name)) return true;
    ShowError("In secure mode you cannot write file " + name, false);
    return false;
}
