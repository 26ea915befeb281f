#pragma once

// The dialog functions: show_message, show_question, show_message_ext,
// get_string, get_integer, the message_* settings, show_menu,
// show_menu_pos, get_color, the file and folder dialogs, show_info,
// load_info, the splash_* settings, splash_show_image, splash_show_text,
// show_image and show_text.
void RegisterDialogFunctions();
