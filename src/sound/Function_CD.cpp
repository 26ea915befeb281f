/*
 * Implements the cd_* script functions and MCI_command by sending text commands for the cdaudio
 * device to the media command interpreter and parsing its text replies. Most handlers first open
 * the device and check that a disc is present, and leave `result` untouched when there is none.
 * Handlers that measure in milliseconds switch the time format, query, and then set tmsf again,
 * the format that Track and the track-based commands parse. A table binds each script name to its
 * handler and argument count, and RegisterCDFunctions passes it to the registry.
 */
#include "sound/Function_CD.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "script/Function_Args.h"
#include "script/Function_Registry.h"
#include "sound/Support_MCI.h"

namespace {

// The CD functions offer a reply buffer of 20 characters; MCI_command one of 256.
constexpr size_t kCdReply = 20;
// MCI_command gets the larger reply buffer because it passes through arbitrary commands.
constexpr size_t kCommandReply = 256;

std::string Send(const std::string& command)
{
    // Every CD query here uses the 20-character reply buffer.
    return MciSend(command, kCdReply);
}

// A reply with at least one digit as a whole number (its digits in order); 0 without.
int64_t ReplyNumber(const std::string& reply)
{
    // Non-digit characters are skipped, so "12:03" yields 1203. Callers therefore cut out a single
    // field first.
    int64_t n = 0;
    for (char c : reply)
        if (c >= '0' && c <= '9') n = n * 10 + (c - '0');
    return n;
}

bool Present()
{
    // Every helper opens the device before it queries status.
    Send("open cdaudio");
    return Send("status cdaudio media present") == "true";
}

int64_t TrackCount()
{
    Send("open cdaudio");
    // A missing disc reports zero tracks.
    return Present() ? ReplyNumber(Send("status cdaudio number of tracks")) : 0;
}

bool Playing()
{
    Send("open cdaudio");
    return Present() && Send("status cdaudio mode") == "playing";
}

int64_t Track()
{
    Send("open cdaudio");
    Send("set cdaudio time format tmsf wait");
    // In tmsf the position starts with the two-digit track number. Example: "03:01:20:00" is cut
    // to "03", which gives 3.
    return Present() ? ReplyNumber(Send("status cdaudio position").substr(0, 2)) : 0;
}

BUILTIN(F_CdInit)
{
    // Closes the device, then opens it again.
    Send("close cdaudio");
    Send("open cdaudio");
}

BUILTIN(F_CdPresent)
{
    result.SetReal(Present() ? 1 : 0);
}

BUILTIN(F_CdNumber)
{
    result.SetReal(double(TrackCount()));
}

BUILTIN(F_CdPlaying)
{
    result.SetReal(Playing() ? 1 : 0);
}

// A stopped disc counts as paused too.
BUILTIN(F_CdPaused)
{
    Send("open cdaudio");
    if (!Present()) return;
    // Both the "paused" and the "stopped" reply set the result to 1; any other mode leaves it
    // untouched.
    if (Send("status cdaudio mode") == "paused" || Send("status cdaudio mode") == "stopped")
        result.SetReal(1);
}

BUILTIN(F_CdTrack)
{
    result.SetReal(double(Track()));
}

BUILTIN(F_CdLength)
{
    Send("open cdaudio");
    // The length of the whole disc in milliseconds. The format goes back to tmsf afterwards.
    Send("set cdaudio time format ms wait");
    if (Present()) result.SetReal(double(ReplyNumber(Send("status cdaudio length wait"))));
    Send("set cdaudio time format tmsf wait");
}

BUILTIN(F_CdTrackLength)
{
    Send("open cdaudio");
    const int32_t n = ArgInt(args[0]);
    // A track outside 1 .. TrackCount leaves the result untouched. With no disc TrackCount is 0,
    // so every n fails here.
    if (n < 1 || n > TrackCount()) return;
    Send("set cdaudio time format milliseconds wait");
    if (Present())
        result.SetReal(double(ReplyNumber(Send("status cdaudio length track " + std::to_string(n)))));
    Send("set cdaudio time format tmsf wait");
}

BUILTIN(F_CdPosition)
{
    Send("open cdaudio");
    Send("set cdaudio time format milliseconds wait");
    if (Present()) result.SetReal(double(ReplyNumber(Send("status cdaudio position"))));
    Send("set cdaudio time format tmsf wait");
}

// The position in the current track, to the second: "tt:mm:ss:ff".
BUILTIN(F_CdTrackPosition)
{
    Send("open cdaudio");
    Send("set cdaudio time format tmsf wait");
    if (!Present()) return;
    const std::string p = Send("status cdaudio position");
    // Reads the two digits at an offset, or 0 past the end of the reply. Example: "02:03:15:40"
    // gives 3 * 60000 + 15 * 1000 = 195000, and the frames are dropped.
    auto field = [&](size_t at) { return at < p.size() ? ReplyNumber(p.substr(at, 2)) : 0; };
    result.SetReal(double(field(3) * 60000 + field(6) * 1000));
}

// In tmsf a bare number is a track: from the start of `first` to the start of the
// track after `last`, or to the end of the disc.
BUILTIN(F_CdPlay)
{
    if (!Present()) return;
    Send("set cdaudio time format tmsf wait");
    int32_t first = ArgInt(args[0]);
    const int32_t last = ArgInt(args[1]);
    // Example: cd_play(2, 4) on a 6-track disc sends "play cdaudio from 2 to 5", stopping at the
    // start of track 5. If last is at least the track count, the disc plays to its end. A first
    // value below 1 becomes 1.
    if (last < first) return;
    first = std::max(first, 1);
    if (last < TrackCount())
        Send("play cdaudio from " + std::to_string(first) + " to " + std::to_string(last + 1));
    else
        Send("play cdaudio from " + std::to_string(first));
}

BUILTIN(F_CdStop)
{
    if (Present()) Send("stop cdaudio");
}

BUILTIN(F_CdPause)
{
    if (Present()) Send("pause cdaudio");
}

BUILTIN(F_CdResume)
{
    if (Present()) Send("play cdaudio");
}

BUILTIN(F_CdSetPosition)
{
    if (!Present()) return;
    const std::string ms = std::to_string(ArgInt(args[0]));
    Send("set cdaudio time format milliseconds wait");
    // While playing, the disc plays on from the new position; otherwise a seek only moves it.
    Send(Playing() ? "play cdaudio from " + ms : "seek cdaudio to " + ms);
    Send("set cdaudio time format tmsf");
}

BUILTIN(F_CdSetTrackPosition)
{
    if (!Present()) return;
    const int64_t track = Track();
    if (track < 1) return;
    const int32_t ms = ArgInt(args[0]);
    // Example: 125500 ms in track 3 gives "3:2:5", with the milliseconds below a second dropped.
    const std::string p =
        std::to_string(track) + ":" + std::to_string(ms / 60000) + ":" + std::to_string((ms % 60000) / 1000);
    Send("set cdaudio time format tmsf wait");
    Send(Playing() ? "play cdaudio from " + p : "seek cdaudio to " + p);
    Send("set cdaudio time format tmsf");
}

BUILTIN(F_CdOpenDoor)
{
    Send("open cdaudio");
    Send("set cdaudio door open");
}

BUILTIN(F_CdCloseDoor)
{
    Send("open cdaudio");
    Send("set cdaudio door closed");
}

BUILTIN(F_MciCommand)
{
    // The command text is sent as given, and the raw reply becomes the string result.
    result.SetString(RString(MciSend(ArgText(args[0]), kCommandReply)));
}

const RFunctionEntry kCDFunctions[] = {
    {"cd_init", F_CdInit, 0},
    {"cd_present", F_CdPresent, 0},
    {"cd_number", F_CdNumber, 0},
    {"cd_playing", F_CdPlaying, 0},
    {"cd_paused", F_CdPaused, 0},
    {"cd_track", F_CdTrack, 0},
    {"cd_length", F_CdLength, 0},
    {"cd_track_length", F_CdTrackLength, 1},
    {"cd_position", F_CdPosition, 0},
    {"cd_track_position", F_CdTrackPosition, 0},
    {"cd_play", F_CdPlay, 2},
    {"cd_stop", F_CdStop, 0},
    {"cd_pause", F_CdPause, 0},
    {"cd_resume", F_CdResume, 0},
    {"cd_set_position", F_CdSetPosition, 1},
    {"cd_set_track_position", F_CdSetTrackPosition, 1},
    {"cd_open_door", F_CdOpenDoor, 0},
    {"cd_close_door", F_CdCloseDoor, 0},
    {"MCI_command", F_MciCommand, 1},
};

}  // namespace

// Registers every entry of the table above.
void RegisterCDFunctions()
{
    RegisterFamily(kCDFunctions);
}
