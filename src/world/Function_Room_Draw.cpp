/*
 * Two script functions that act on drawing. screen_redraw draws a full frame, presents it and
 * begins the next scene, all within the call. set_automatic_draw only stores its argument as a
 * flag in g_LoopState.
 */
#include "world/Function_Room_Draw.h"

#include "graphics/Display_Device.h"
#include "script/Function_Registry.h"
#include "script/Variable_BuiltIn.h"
#include "world/Room_Draw.h"
#include "world/Run_Main.h"

namespace {

BUILTIN(F_ScreenRedraw)
{
    DrawFrame(true);
    PresentFrame();
    BeginScene();
}

BUILTIN(F_SetAutomaticDraw)
{
    g_LoopState.automatic_draw = ValueToBool(args[0]);
}

const RFunctionEntry kRoomDrawFunctions[] = {
    {"screen_redraw", F_ScreenRedraw, 0},
    {"set_automatic_draw", F_SetAutomaticDraw, 1},
};

}  // namespace

void RegisterRoomDrawFunctions()
{
    RegisterFamily(kRoomDrawFunctions);
}
