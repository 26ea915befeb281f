/*
 * Keeps one sink for debug text; while none is set, messages are dropped.
 */
#include "script/Code_Output.h"

namespace {
TDebugMessageSink g_Sink = nullptr;
}

void SetDebugMessageSink(TDebugMessageSink sink)
{
    g_Sink = sink;
}

void EmitDebugMessage(std::string_view text)
{
    if (g_Sink) g_Sink(text);
}
