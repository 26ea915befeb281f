#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/Input_State.h"

// Recording and replaying what the devices reported, so that a run can be
// played again exactly (docs/replay-format.md describes the file).

// Version 2 added the answers of dialogs; files of version 1 still read.
enum : int32_t { REPLAY_VERSION = 2, REPLAY_OLDEST_VERSION = 1 };

using TGameGuid = std::array<uint8_t, 16>;

// What a replay must agree on with the run that plays it back.
struct RReplayHeader {
    int32_t version = REPLAY_VERSION;
    int32_t game_id = 0;
    TGameGuid guid{};
    uint32_t seed = 0;
    bool numlock = false;
};

// One device message, delivered when messages are processed for the
// `pump`-th time in the run (counted from 1); `step` is the number of steps
// taken by then, kept for people reading the file.
struct RReplayEntry {
    int64_t pump = 0;
    int64_t step = 0;
    RInputMessage message;
};

// What one dialog was answered with; no text: it took its Escape or default
// result.
using TDialogAnswer = std::optional<std::string>;

struct RReplay {
    RReplayHeader header;
    std::vector<RReplayEntry> entries;   // in pump order
    std::vector<TDialogAnswer> answers;  // in the order the dialogs were shown
    int64_t end_pump = 0;                // the last pump of the recorded run
};

// Reads the text of a replay file. False with a one-line reason (without
// the file's name) for a wrong version, a damaged line or a file that stops
// before its end line.
bool ParseReplay(std::string_view text, RReplay& out, std::string& error);
// The text ParseReplay reads back.
std::string FormatReplayHeader(const RReplayHeader& header);
std::string FormatReplayEntry(const RReplayEntry& entry);
std::string FormatReplayEnd(int64_t end_pump);
// "answer TEXT" (backslash, CR and LF written as \\, \r, \n) or "noanswer".
std::string FormatReplayAnswer(const TDialogAnswer& answer);

// Reads and parses a replay file; the error names the file.
bool ReadReplayFile(const std::string& path, RReplay& out, std::string& error);

// ---- The session of this run ------------------------------------------------------------

// Opens the file a recording goes to (written as the run goes on, so a run
// that breaks off leaves a file that reads as cut short). False with the
// reason when it cannot be written.
bool OpenRecording(const std::string& path, std::string& error);
bool Recording();
// Messages before the header is written are kept and written after it.
void RecordHeader(const RReplayHeader& header);
void RecordEntry(const RReplayEntry& entry);
// Writes the end line and closes the file.
void CloseRecording(int64_t end_pump);
// Keeps the answer a dialog got, so that the replay gives it again.
void RecordAnswer(const TDialogAnswer& answer);

// The replay this run plays instead of the devices.
void StartReplay(RReplay replay);
bool Replaying();
const RReplayHeader& ReplayHeader();
// False with the message when the replay was recorded with another game.
bool CheckReplayGame(int32_t game_id, const TGameGuid& guid, std::string& error);
// Appends the entries recorded for this pump.
void TakeReplayMessages(int64_t pump, std::vector<RReplayEntry>& out);
// True once every recorded message has been delivered and the recorded run's
// last pump has passed.
bool ReplayFinished(int64_t pump);
void StopReplay();
// Whether the replay recorded dialog answers (files of version 1 have none).
bool ReplayCarriesAnswers();
// The next recorded answer; false once every recorded answer has been taken.
bool TakeReplayAnswer(TDialogAnswer& out);
