#pragma once

// The room family (room_goto, room_goto_previous, room_goto_next,
// room_previous, room_next, room_restart, game_end, game_restart) and the
// built-in variables of the current room, its background layers and views,
// transition_kind and fps.
void RegisterRoomFunctions();
