#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "io/Input_State.h"
#include "platform/Platform_Window.h"

// Processing pending window messages: the one place where device input
// enters the game. Each call takes what the window reports (or, in a replay,
// what was recorded for this call), applies it to the input state, records
// it when a recording runs, then delivers the key presses the game itself
// synthesised.

// Where window events come from; installed with the game window. Without a
// source only replayed and synthesised input arrives.
using TWindowEventPump = int (*)(const std::function<void(const RWindowEvent&)>& handler);
void SetWindowEventPump(TWindowEventPump pump);
bool WindowEventPumpInstalled();
// Window events that are not input (size changes, repaints) are handed here.
void SetOtherWindowEventHandler(void (*handler)(const RWindowEvent&));
bool OtherWindowEventHandlerInstalled();
// Has the game window show its last frame again, as when it is exposed: after
// a dialog's window over it closed, before the game draws its next frame.
void RepaintGameWindow();
// The steps taken so far, for the recording's readers.
void SetStepCounter(int64_t (*steps)());
bool StepCounterInstalled();

// The messages one window event gives: a key that types a control character
// (backspace, tab, enter, escape) also gives that character, as the key
// message and the character message that follow each other in a window.
void TranslateWindowEvent(const RWindowEvent& event, std::vector<RInputMessage>& out);

// One round of message processing.
void ProcessMessages();
// What runs at the end of every round: the information and splash windows
// that stay open beside the game take their own events there.
void SetMessageRoundHook(void (*hook)());
bool MessageRoundHookInstalled();
// How many rounds there have been in this run.
int64_t PumpCount();

// Key presses and releases that the game asks for: delivered at the next
// round, after the devices' messages, each key-down followed by the
// character the key types; never recorded (the replayed game asks for them
// again itself).
void QueueSynthesisedMessage(const RInputMessage& message);

// Starts input for a run: clears the state and the key map, takes Num Lock
// from the keyboard (or the replay) and, when `joysticks` is set and no
// replay runs, opens the joysticks.
void AttachInput(bool joysticks);
// Closes the joysticks; the recording's end is written by CloseRecording.
void DetachInput();
