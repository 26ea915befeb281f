#pragma once

// The resource functions of the world's kinds: object_*, room_* (the ones that
// edit room definitions), timeline_exists/name/add/delete and script_*.
void RegisterResourceFunctions();
