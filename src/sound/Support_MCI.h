#pragma once

#include <cstddef>
#include <string>

// A small interpreter of media command texts, the ones games send: open, close, play,
// stop, pause, resume, seek, status and set, for the "cdaudio" device and for media
// files opened under an alias (which play through the sound engine). This system has
// no CD audio: the "cdaudio" device opens, reports no disc, and refuses the rest.

// Sends one command; the reply, cut to `reply_size` − 1 characters. A command that
// fails replies with the empty text.
std::string MciSend(const std::string& command, size_t reply_size);
// Closes every media file opened by commands.
void MciCloseAll();
