#pragma once

#include <string_view>

// Where show_debug_message sends its text: `orvana eval` prints each message
// on its own line, a running game feeds the debug window.
using TDebugMessageSink = void (*)(std::string_view text);
void SetDebugMessageSink(TDebugMessageSink sink);
void EmitDebugMessage(std::string_view text);
