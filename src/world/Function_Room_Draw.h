#pragma once

// screen_redraw and set_automatic_draw.
void RegisterRoomDrawFunctions();
