#pragma once

// timeline_moment_add, timeline_moment_clear, timeline_clear.
void RegisterTimeLineFunctions();
