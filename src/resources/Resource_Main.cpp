/*
 * Defines the sprite, background and path tables, each with its run-time naming kind.
 */
#include "resources/Resource_Main.h"

TResourceList<CSprite> g_Sprites("sprite");
TResourceList<CBackground> g_Backgrounds("background");
TResourceList<CPath> g_Paths("path");
