#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where the answers of dialogs come from when no one sits at the screen. A
// scripted run (head-less, or given --answers) opens no dialog window: each
// dialog prints one line on standard output and takes the next answer, from
// the replay when it recorded answers, else from the answers file; when
// none is left the dialog takes its Escape or default result. Every answer
// a dialog gets, scripted or typed, is kept in the recording (--record), so
// that a replay repeats it. docs/dialogs.md describes the format.

void SetScriptedDialogs(bool on);
bool ScriptedDialogs();

// Reads --answers FILE: one answer a line, taken as written (a CR before the
// line end is dropped). False with a one-line reason when it cannot be read.
bool LoadAnswersFile(const std::string& path, std::string& error);
// The answers themselves (tests); empties what was there.
void SetAnswers(std::vector<std::string> answers);

// The next answer of a dialog, already recorded; nothing when none is left.
std::optional<std::string> NextAnswer();
// The error window answers only to the lines "[error] abort" and
// "[error] ignore", and takes the next line only when it is one of them:
// true for abort. Without one it answers Ignore.
bool NextErrorAnswerIsAbort();
// A dialog answered by the player keeps its answer for the replay.
void KeepTypedAnswer(const std::optional<std::string>& answer);

// Prints "dialog KIND: TEXT -> ANSWER" on standard output; line ends in
// the text are written as \n so that the line stays one line.
void PrintDialogLine(std::string_view kind, std::string_view text, std::string_view answer);
std::string OneLine(std::string_view text);
