/*
 * Registers each built-in function family and the built-in variables into the registries, in one
 * fixed sequence, at most once per process. A static flag turns later calls into no-ops, so each
 * caller that needs the built-ins, such as the eval session, can call it without registering
 * twice. The position of each line decides the ids its family receives.
 */
#include "runner/Runner_Families.h"

#include "extension/Function_External.h"
#include "graphics/Function_D3D.h"
#include "graphics/Function_Display.h"
#include "graphics/Function_Draw.h"
#include "graphics/Function_Surface.h"
#include "graphics/Function_Texture.h"
#include "graphics/Function_Transition.h"
#include "io/Function_Dialog.h"
#include "io/Function_File.h"
#include "io/Function_Input.h"
#include "net/Function_Multiplayer.h"
#include "particles/Function_Particles.h"
#include "resources/Function_Background.h"
#include "resources/Function_Draw_Resource.h"
#include "resources/Function_Font.h"
#include "resources/Function_MP.h"
#include "resources/Function_Path.h"
#include "resources/Function_Sprite.h"
#include "resources/Function_Text.h"
#include "runner/Function_DataFile.h"
#include "runner/Runner_Main.h"
#include "script/Function_Code.h"
#include "script/Function_Date.h"
#include "script/Function_System.h"
#include "script/Function_Variable.h"
#include "script/Variable_BuiltIn.h"
#include "sound/Function_CD.h"
#include "sound/Function_Sound.h"
#include "stdlib/Function_Data_Structures.h"
#include "stdlib/Function_Math.h"
#include "stdlib/Function_String.h"
#include "world/Function_Action.h"
#include "world/Function_Action_Control.h"
#include "world/Function_Action_Draw.h"
#include "world/Function_Action_Particles.h"
#include "world/Function_Action_Score.h"
#include "world/Function_Event.h"
#include "world/Function_Highscore.h"
#include "world/Function_Instance.h"
#include "world/Function_Move.h"
#include "world/Function_Resource.h"
#include "world/Function_Room.h"
#include "world/Function_Room_Draw.h"
#include "world/Function_Save.h"
#include "world/Function_Tile.h"
#include "world/Function_TimeLine.h"
#include "world/Variable_Instance.h"

// Every family opener, once; a new family adds its line here.
void RegisterAllFunctions()
{
    // The flag is set before any family runs, so the sequence below happens at most once per
    // process, whichever caller comes first.
    static bool done = false;
    if (done) return;
    done = true;
    // Because the order fixes function ids, inserting or moving a line here changes the ids of
    // every family registered after it. A family added at the end leaves the earlier ids as they
    // were.
    RegisterScriptVariables();
    RegisterCodeFunctions();
    RegisterSystemFunctions();
    RegisterDateFunctions();
    RegisterVariableFunctions();
    RegisterMathFunctions();
    RegisterStringFunctions();
    RegisterDataStructureFunctions();
    RegisterInstanceVariables();
    RegisterWorldVariables();
    RegisterInputFunctions();  // after the world's variables: it owns the input ones
    RegisterEventFunctions();
    RegisterRoomFunctions();
    RegisterD3DFunctions();
    RegisterD3DModelFunctions();
    RegisterDisplayFunctions();
    RegisterRoomDrawFunctions();
    RegisterTileFunctions();
    RegisterInstanceFunctions();
    RegisterSaveFunctions();
    RegisterHighscoreFunctions();
    RegisterMoveFunctions();
    RegisterMoveQueryFunctions();
    RegisterTimeLineFunctions();
    RegisterPathFunctions();
    RegisterSpriteFunctions();
    RegisterBackgroundFunctions();
    RegisterResourceFunctions();
    RegisterMotionPlanningFunctions();
    RegisterDrawFunctions();
    RegisterTextureFunctions();
    RegisterSurfaceFunctions();
    RegisterDrawResourceFunctions();
    RegisterFontFunctions();
    RegisterTextFunctions();
    RegisterFileFunctions();
    RegisterExternalFunctions();
    RegisterDataFileFunctions();
    RegisterSoundFunctions();
    RegisterCDFunctions();
    RegisterParticleFunctions();
    RegisterTransitionFunctions();
    RegisterDialogFunctions();
    RegisterActionMoveFunctions();
    RegisterActionMainFunctions();
    RegisterActionControlFunctions();
    RegisterActionScoreFunctions();
    RegisterActionDrawFunctions();
    RegisterActionParticleFunctions();
    // The lambda reads GameData() each time it is called rather than now, so registering before
    // any game is loaded still gives the multiplayer functions the guid of whatever game is loaded
    // when they ask.
    RegisterMultiplayerFunctions([] { return GameData().guid; });
}
