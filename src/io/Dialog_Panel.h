#pragma once

#include <cstdint>

#include "io/Dialog_Canvas.h"
#include "platform/Platform_PanelWindow.h"

// What the information and splash windows share: where a window shown "in
// the game window" goes, the wait of a window that blocks the script, the
// close button, and the service that keeps open windows alive.

// A borderless window over the game window's client area (the whole screen
// when there is no game window).
RPanelWindowStyle GameWindowCover(bool cursor);

// Processes messages until `open` answers false, so the game window stays
// alive while a window blocks the script.
void WaitWhile(bool (*open)());

// The hook of every message round (installed by the wiring): the windows
// that stay open beside the game take their events and repaint.
void ServiceDialogWindows();

// The 24 × 24 close button with its top-left corner at (x, y).
constexpr int32_t kCloseButtonSize = 24;
void PaintCloseButton(uint32_t* pixels, int32_t w, int32_t h, int32_t x, int32_t y);

// The Windows key code of a key event of a panel window.
int32_t PanelKey(const RWindowEvent& event);
