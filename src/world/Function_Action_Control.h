#pragma once

// The library actions that ask questions and steer the game: action_if_*,
// action_if, action_execute_script, action_inherited, action_message,
// action_show_info, the splash, video and web actions, action_set_cursor,
// action_fullscreen, action_snapshot, the CD actions and the sound actions.
void RegisterActionControlFunctions();
