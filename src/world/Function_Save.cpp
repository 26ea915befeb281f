/*
 * Registers game_save, which calls SaveGame with the argument's text during the call, and
 * game_load, which only hands that text to RequestLoad.
 */
#include "world/Function_Save.h"

#include "script/Function_Args.h"
#include "script/Function_Registry.h"
#include "world/Save_Game.h"

namespace {

BUILTIN(F_GameSave)
{
    SaveGame(ArgText(args[0]));
}

BUILTIN(F_GameLoad)
{
    RequestLoad(ArgText(args[0]));
}

const RFunctionEntry kSaveFunctions[] = {
    {"game_load", F_GameLoad, 1},
    {"game_save", F_GameSave, 1},
};

}  // namespace

void RegisterSaveFunctions()
{
    RegisterFamily(kSaveFunctions);
}
