#pragma once

#include <string>

// The plain message box: a small window with the text and an OK button when
// a display can show one, otherwise the text on standard error. It returns
// when the player has closed it.
void ShowPlainMessage(const std::string& text);

// The caption of every plain message box (the application title).
void SetDialogCaption(const std::string& caption);

// Head-less runs never open a window: messages go to standard error.
void SetDialogsHeadless(bool headless);

// Whether standard error is a terminal that can redraw a line in place.
bool ErrorStreamIsTerminal();
