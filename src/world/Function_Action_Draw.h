#pragma once

// The library actions that draw (sprites, backgrounds, text, shapes,
// gradients, variables), set the colour and font, and create effects, with
// the older drawing actions that do nothing.
void RegisterActionDrawFunctions();
