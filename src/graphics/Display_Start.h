#pragma once

// Starts the display for a game with its settings (g_Settings): the window
// with its style, region scale, colour and flags, then the device with the
// settings' vertical sync and interpolation. False after showing the message
// when the device cannot be made. Head-less runs draw off screen.
bool StartDisplay(bool headless);

// The end of the run: the device and the window go.
void StopDisplay();
