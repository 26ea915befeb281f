#pragma once

// The event family: event_perform, event_perform_object, event_user and
// event_inherited.
void RegisterEventFunctions();
