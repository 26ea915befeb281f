#pragma once

#include "resources/Background_Class.h"
#include "resources/Path_Class.h"
#include "resources/Resource_List.h"
#include "resources/Sprite_Class.h"

// The running game's resource tables, filled from the game data at load and
// changed by the resource functions while the game runs.
extern TResourceList<CSprite> g_Sprites;
extern TResourceList<CBackground> g_Backgrounds;
extern TResourceList<CPath> g_Paths;
