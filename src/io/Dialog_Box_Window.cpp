#include <cstdio>

#include "io/Dialog_Box.h"
#include "io/Input_Pump.h"

namespace {

bool RunInWindow(IPaintedDialog& dialog, int32_t x, int32_t y, const RDialogWindowStyle& style)
{
    RPixelImage picture = dialog.Paint();
    TDialogWindow window;
    std::string error;
    if (!window.Open(x, y, picture.width, picture.height, style, &error)) {
        std::fprintf(stderr, "orvana: %s; the dialog falls back to a plain one\n", error.c_str());
        return false;
    }
    window.Paint(picture);
    RDialogEvent event;
    for (;;) {
        if (!window.Wait(event, 250)) continue;
        if (dialog.Handle(event)) return true;
        window.Paint(dialog.Paint());
    }
}

}  // namespace

bool RunDialogWindow(IPaintedDialog& dialog, int32_t x, int32_t y, const RDialogWindowStyle& style)
{
    if (!RunInWindow(dialog, x, y, style)) return false;
    // The game may show several dialogs in one step: what the closed one covered is drawn again now.
    RepaintGameWindow();
    return true;
}
