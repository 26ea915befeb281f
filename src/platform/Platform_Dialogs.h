#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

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

// ---- Dialogs of a game in a windowed run --------------------------------------------------
// Plain forms of the game's dialogs: the desktop's own message box, and the
// `zenity` or `kdialog` program for text, lists, colours and files. Every
// argument goes to the program as an argument vector, never through a shell.

// A message with up to three buttons (an empty text shows no button; "&"
// marks a hot key and "&&" shows one "&"). Return presses the first shown
// button, Escape gives 0. The number (1..3) of the button pressed, or 0.
// Without a display the text goes to standard error and the answer is 0.
int ShowButtonsWindow(const std::string& caption, const std::string& text,
                      const std::array<std::string, 3>& buttons);

// One line of text, starting as `initial`. `out` is what the box held when
// it closed; false (and `out` untouched) when no dialog program is there.
bool AskTextInWindow(const std::string& caption, const std::string& prompt, const std::string& initial,
                     std::string& out);

// A choice from a list; the index chosen, or -1 when none was chosen or no
// dialog program is there.
int ChooseFromListInWindow(const std::string& caption, const std::vector<std::string>& items);

// A colour (0x00BBGGRR) starting at `initial`; -1 when cancelled or no
// dialog program is there.
int32_t AskColourInWindow(int32_t initial);

enum class EFileDialog { Open, Save, Folder };
// A file or folder; `filter` is the pairs "description|patterns|..." of the
// game's filter. The full path, or "" when cancelled or no dialog program is
// there.
std::string AskFileInWindow(EFileDialog kind, const std::string& caption, const std::string& filter,
                            const std::string& start);
