#include <cstdio>

#include "io/Dialog_Box.h"

bool RunDialogWindow(IPaintedDialog& dialog, int32_t x, int32_t y, const RDialogWindowStyle& style)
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
