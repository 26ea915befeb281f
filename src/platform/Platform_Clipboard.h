#pragma once

#include <string>

// The system clipboard while the display is open; before that, and in
// head-less runs, a clipboard that lives inside this process, so scripts see
// what they put there either way.
bool ClipboardHasText();
std::string ClipboardText();  // empty when it holds no text
void SetClipboardText(const std::string& text);
