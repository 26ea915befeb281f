#pragma once

// Registers the keyboard, mouse and joystick functions and the input
// variables (mouse_x, mouse_y, mouse_button, mouse_lastbutton, keyboard_key,
// keyboard_lastkey, keyboard_lastchar, keyboard_string). Registered after the
// world's variables, whose input entries these replace.
void RegisterInputFunctions();

// Whether the devices can still deliver anything in this run: false in a
// head-less run (no real input) once no replayed or synthesised input is
// left. The wait functions give up then instead of waiting for ever.
void SetLiveInput(bool live);
