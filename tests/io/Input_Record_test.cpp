/*
 * Tests the replay text format and the record-and-replay session built on it. FormatReplayHeader,
 * FormatReplayEntry and FormatReplayEnd write a header, one line per message tagged with its round
 * and step, and an end line; ParseReplay reads this back or refuses it with a line-numbered
 * reason. OpenRecording, RecordHeader, RecordEntry and CloseRecording write the same format to a
 * file, and ReadReplayFile reads it back. StartReplay then feeds the recorded messages into the
 * global input state at the rounds given by ProcessMessages. The tests share that state, so each
 * stops its replay before it ends.
 */
#include "io/Input_Record.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "io/Input_Pump.h"
#include "script/Run_State.h"

namespace {

// Builds a replay holding every message kind, two per round from round 2, with the step set one
// below the round, a joystick message at round 7 and the end at round 9.
RReplay Sample()
{
    RReplay r;
    r.header.game_id = 4711;
    // The GUID bytes run 0, 17, 34 up to 255, so every byte differs.
    for (size_t i = 0; i < 16; ++i) r.header.guid[i] = uint8_t(i * 17);
    // The largest 32-bit value, to catch a seed cut short on the way through text.
    r.header.seed = 4294967295u;
    r.header.numlock = true;
    auto add = [&](int64_t pump, RInputMessage::EKind kind, int32_t a, int32_t b = 0) {
        RReplayEntry e;
        e.pump = pump;
        e.step = pump - 1;
        e.message.kind = kind;
        e.message.a = a;
        e.message.b = b;
        r.entries.push_back(e);
    };
    add(2, RInputMessage::KeyDown, 16, 161);
    add(2, RInputMessage::Char, 0xE9);
    // A negative coordinate checks that signs survive the text.
    add(3, RInputMessage::MouseMove, -5, 700);
    add(3, RInputMessage::MouseDown, 3);
    add(4, RInputMessage::MouseUp, 3);
    add(4, RInputMessage::Wheel, -1);
    add(5, RInputMessage::Focus, 0);
    add(5, RInputMessage::Close, 0);
    add(6, RInputMessage::KeyUp, 16, 161);
    RReplayEntry joy;
    joy.pump = 7;
    joy.message.kind = RInputMessage::Joystick;
    joy.message.a = 1;
    joy.message.joystick.exists = true;
    joy.message.joystick.name = "Pad with a long name";
    joy.message.joystick.axes = 4;
    joy.message.joystick.buttons = 12;
    joy.message.joystick.has_pov = true;
    joy.message.joystick.pos[0] = 0;
    joy.message.joystick.pos[1] = 65535;
    joy.message.joystick.button_mask = 0x80000001u;
    joy.message.joystick.pov = 27000;
    r.entries.push_back(joy);
    r.end_pump = 9;
    return r;
}

// Joins the three formatters in the order a file holds them.
std::string Text(const RReplay& r)
{
    std::string text = FormatReplayHeader(r.header);
    for (const RReplayEntry& e : r.entries) text += FormatReplayEntry(e);
    return text + FormatReplayEnd(r.end_pump);
}

TEST(InputRecord, FormatAndParseAgree)
{
    const RReplay r = Sample();
    RReplay back;
    std::string error;
    ASSERT_TRUE(ParseReplay(Text(r), back, error)) << error;
    EXPECT_EQ(back.header.game_id, r.header.game_id);
    EXPECT_EQ(back.header.guid, r.header.guid);
    EXPECT_EQ(back.header.seed, r.header.seed);
    EXPECT_EQ(back.header.numlock, r.header.numlock);
    EXPECT_EQ(back.end_pump, 9);
    ASSERT_EQ(back.entries.size(), r.entries.size());
    for (size_t i = 0; i < r.entries.size(); ++i) {
        EXPECT_EQ(back.entries[i].pump, r.entries[i].pump) << i;
        EXPECT_EQ(back.entries[i].step, r.entries[i].step) << i;
        EXPECT_EQ(back.entries[i].message, r.entries[i].message) << i;
    }
}

// Comments, blank lines and Windows line ends are allowed in a file written by hand.
TEST(InputRecord, HandWrittenFile)
{
    // A version 1 file with a comment, CRLF line ends and a blank line; each message line reads
    // "at ROUND STEP" followed by the message.
    const std::string text =
        "orvana-replay 1\r\n# typed by hand\r\ngame 3 000102030405060708090a0b0c0d0e0f\r\nseed 1\r\n"
        "numlock 0\r\n\r\nat 2 1 down 65 0\r\nat 3 2 up 65 0\r\nend 3\r\n";
    RReplay r;
    std::string error;
    ASSERT_TRUE(ParseReplay(text, r, error)) << error;
    ASSERT_EQ(r.entries.size(), 2u);
    EXPECT_EQ(r.entries[1].message.kind, RInputMessage::KeyUp);
    // The GUID is written as 32 hex digits, the last pair giving byte 15.
    EXPECT_EQ(r.header.guid[15], 0x0f);
}

// Keys may be written by name, as game.toml names them, or by code (a number is always a code).
TEST(InputRecord, KeysMayBeWrittenByName)
{
    const std::string head = FormatReplayHeader(Sample().header);
    RReplay r;
    std::string error;
    ASSERT_TRUE(
        ParseReplay(head + "at 2 1 down left 0\nat 3 1 down a 0\nat 4 1 up 7 0\nat 5 1 down shift lshift\n"
                           "at 6 1 up f12 0\nat 7 1 down 37 0\nend 7\n",
                    r, error))
        << error;
    // left gives 37, a gives 65, the bare number 7 stays code 7, shift with lshift gives 16 and
    // 160, and f12 gives 123.
    const int32_t codes[][2] = {{37, 0}, {65, 0}, {7, 0}, {16, 160}, {123, 0}, {37, 0}};
    ASSERT_EQ(r.entries.size(), std::size(codes));
    for (size_t i = 0; i < r.entries.size(); ++i) {
        EXPECT_EQ(r.entries[i].message.a, codes[i][0]) << i;
        EXPECT_EQ(r.entries[i].message.b, codes[i][1]) << i;
    }
}

TEST(InputRecord, DamagedFilesAreRefusedWithTheReason)
{
    const std::string good = Text(Sample());
    const std::string head = FormatReplayHeader(Sample().header);
    struct RCase {
        std::string text;
        std::string error;
    };
    const RCase cases[] = {
        {"", "the file is empty"},
        {"PK\x03\x04 something else", "not a replay file (it does not begin with \"orvana-replay\")"},
        {"orvana-replay 3\n",
         "line 1: replay format version 3 is not supported (this runner reads versions 1 to 2)"},
        {good.substr(0, good.size() - 6), "the file is truncated (it stops before its end line)"},
        {good.substr(0, good.size() - 30),
         "the file is truncated (it stops before its end line)"},  // inside a line
        {good.substr(0, 40) + "\n", "line 2: expected \"game ID GUID\""},
        {head + "at 2 1 down 300 0\nend 2\n",
         "line 5: expected \"down KEY SIDED\" with KEY a key code 0 to 255 or a key name (left, space, a, "
         "f1, ...) "
         "and SIDED 0, or 160 to 165 (or lshift, rshift, lcontrol, rcontrol, lalt, ralt) for a side's key, "
         "not "
         "\"at 2 1 down 300 0\""},
        {head + "at 2 1 up lfet 0\nend 2\n", "line 5: expected \"up KEY SIDED\" ..."},
        {head + "at 2 1 down left 37\nend 2\n", "line 5: expected \"down KEY SIDED\" ..."},
        {head + "at 2 1 press 4\nend 2\n",
         "line 5: expected \"press B\" with B 1 (left), 2 (right) or 3 (middle), not \"at 2 1 press 4\""},
        {head + "at 2 1 jump 1\nend 2\n",
         "line 5: expected a message after \"at ROUND STEP\": down, up, char, move, press, release, wheel, "
         "focus, "
         "close or joystick, not \"at 2 1 jump 1\""},
        {head + "at 2 1 wheel 2\nend 2\n",
         "line 5: expected \"wheel 1\" or \"wheel -1\", not \"at 2 1 wheel 2\""},
        {head + "at 2 1 close now\nend 2\n", "line 5: expected \"close\" alone, not \"at 2 1 close now\""},
        {head + "at 3 1 close\nat 2 1 close\nend 3\n",
         "line 6: messages must be in the order of their rounds"},
        {head + "at 0 0 close\nend 3\n", "line 5: ROUND must be 1 or more, and STEP 0 or more"},
        {head + "end 2\nat 3 1 close\n", "line 6: text after the end line"},
        {head + "at 5 1 close\nend 2\n", "line 6: the end round comes before the round of the last message"},
    };
    for (const RCase& c : cases) {
        RReplay r;
        std::string error;
        EXPECT_FALSE(ParseReplay(c.text, r, error)) << c.text;
        // An expected reason ending in "..." is compared only up to those dots, so long reasons
        // need not be written out in full.
        const bool prefix = c.error.ends_with("...");
        EXPECT_EQ(prefix ? error.substr(0, c.error.size() - 3) : error,
                  prefix ? c.error.substr(0, c.error.size() - 3) : c.error)
            << c.text;
    }
}

TEST(InputRecord, ReplayFromAnotherGameIsRefused)
{
    RReplay r = Sample();
    const RReplayHeader header = r.header;
    StartReplay(std::move(r));
    std::string error;
    // Both the game id and the GUID must match; the message gives both ids.
    EXPECT_TRUE(CheckReplayGame(header.game_id, header.guid, error));
    EXPECT_FALSE(CheckReplayGame(12, header.guid, error));
    EXPECT_EQ(
        error,
        "The replay file was recorded with another game (game id 4711), not with this one (game id 12).");
    TGameGuid other = header.guid;
    // Flipping a single bit of one GUID byte is enough to refuse the replay.
    other[3] ^= 1;
    EXPECT_FALSE(CheckReplayGame(header.game_id, other, error));
    // Stops the replay so later tests do not inherit it.
    StopReplay();
}

// A recording written through the session, read back, and fed to the input
// at the same rounds of message processing.
TEST(InputRecord, RecordThenReplay)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "orvana_io_record_test.txt";
    std::string error;
    ASSERT_TRUE(OpenRecording(path.string(), error)) << error;
    RReplay r = Sample();
    // An entry recorded before the header is held back and written after the header, so the file
    // still parses.
    RecordEntry(r.entries[0]);  // before the header: kept and written after it
    RecordHeader(r.header);
    for (size_t i = 1; i < r.entries.size(); ++i) RecordEntry(r.entries[i]);
    CloseRecording(r.end_pump);

    RReplay back;
    ASSERT_TRUE(ReadReplayFile(path.string(), back, error)) << error;
    EXPECT_EQ(back.entries.size(), r.entries.size());

    StartReplay(back);
    // Attaching after the replay has started takes Num Lock from the recording's header.
    AttachInput(false);
    EXPECT_TRUE(g_Input.numlock);  // from the recording, not the keyboard
    // Each ProcessMessages call is one round, and messages are applied in the round given by their
    // pump number.
    ProcessMessages();             // round 1: nothing recorded
    EXPECT_FALSE(g_Input.physical[161]);
    ProcessMessages();  // round 2: right shift and a typed character
    EXPECT_TRUE(g_Input.physical[161]);
    EXPECT_TRUE(g_Input.key_pressed[16]);
    EXPECT_EQ(g_Input.keyboard_string, "\xE9");
    ProcessMessages();
    EXPECT_EQ(g_Input.mouse_button, 3);
    EXPECT_EQ(g_Input.window_mouse_x, -5);
    // The end round is 9, so the replay has not finished after round 3.
    EXPECT_FALSE(ReplayFinished(PumpCount()));
    // Six more rounds reach round 9, passing the joystick message at round 7.
    for (int i = 0; i < 6; ++i) ProcessMessages();
    EXPECT_TRUE(g_Input.joysticks[1].exists);
    EXPECT_EQ(g_Input.joysticks[1].name, "Pad with a long name");
    EXPECT_TRUE(ReplayFinished(PumpCount()));
    StopReplay();

    // A cut-short file names itself and says so.
    {
        // Only the header and one entry are written, with no end line.
        std::ofstream cut(path, std::ios::binary | std::ios::trunc);
        cut << FormatReplayHeader(r.header) << FormatReplayEntry(r.entries[0]);
    }
    EXPECT_FALSE(ReadReplayFile(path.string(), back, error));
    EXPECT_EQ(error,
              "replay file '" + path.string() + "': the file is truncated (it stops before its end line)");
    // Once the file is gone, the reason changes to one about reading the file.
    std::filesystem::remove(path);
    EXPECT_FALSE(ReadReplayFile(path.string(), back, error));
    EXPECT_EQ(error, "cannot read replay file '" + path.string() + "'");
}

// Window events recorded as they arrive and replayed without the window give
// the same input state after every round of message processing.
TEST(InputRecord, RecordedWindowEventsReplayTheSame)
{
    // Static so that the capture-less lambdas below can use it; each inner list is the set of
    // window events for one round.
    static const std::vector<std::vector<RWindowEvent>> kRounds = [] {
        auto ev = [](RWindowEvent::EKind kind, int32_t a = 0, int32_t b = 0, int32_t button = 0,
                     std::string text = {}) {
            RWindowEvent e;
            e.kind = kind;
            e.a = a;
            e.b = b;
            e.button = button;
            e.text = std::move(text);
            return e;
        };
        using W = RWindowEvent;
        return std::vector<std::vector<RWindowEvent>>{
            {},
            {ev(W::KeyDown, 4 /* A */, 'a'), ev(W::Text, 0, 0, 0, "a\xC3\xA9")},
            {ev(W::KeyDown, 4, 'a'), ev(W::MouseMove, 12, 34), ev(W::Resized, 800, 600)},
            {ev(W::KeyUp, 4, 'a'), ev(W::MouseDown, 50, 60, 3), ev(W::MouseWheel, 0, 1)},
            {ev(W::FocusLost), ev(W::MouseUp, 51, 61, 3), ev(W::KeyDown, 42 /* backspace */)},
            {ev(W::FocusGained), ev(W::Quit)},
            {},
        };
    }();
    // Advanced by the pump lambda after each round it delivers.
    static size_t round = 0;
    struct RSnapshot {
        std::string text;
        int32_t key, lastkey, button, lastbutton, mx, my;
        bool a_down, a_pressed, right_down, wheel, active, escape;
        bool operator==(const RSnapshot&) const = default;
    };
    auto snapshot = [] {
        return RSnapshot{g_Input.keyboard_string, g_Input.keyboard_key,     g_Input.keyboard_lastkey,
                         g_Input.mouse_button,    g_Input.mouse_lastbutton, g_Input.window_mouse_x,
                         g_Input.window_mouse_y,  g_Input.key_down[65],     g_Input.key_pressed[65],
                         g_Input.mouse_down[2],   g_Input.wheel_up,         g_Input.window_active,
                         g_Input.key_down[27]};
    };
    // Counts the events passed to the handler for events that are not input; static for the same
    // reason, and reset because a static keeps its value across runs.
    static int others = 0;
    others = 0;
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "orvana_io_devices_test.txt";
    std::string error;
    ASSERT_TRUE(OpenRecording(path.string(), error)) << error;
    AttachInput(false);
    RecordHeader(RReplayHeader());
    round = 0;
    // Each call delivers the next round's events and returns how many there were.
    SetWindowEventPump([](const std::function<void(const RWindowEvent&)>& handler) {
        for (const RWindowEvent& e : kRounds[round]) handler(e);
        return int(kRounds[round++].size());
    });
    SetOtherWindowEventHandler([](const RWindowEvent&) { ++others; });
    std::vector<RSnapshot> live;
    for (size_t i = 0; i < kRounds.size(); ++i) {
        ProcessMessages();
        live.push_back(snapshot());
        // Closes each step as the game would, so per-step state is the same in both runs.
        InputStepEnd();
    }
    CloseRecording(PumpCount());
    EXPECT_EQ(others, 1);  // the resize went to the display
    EXPECT_EQ(live[2].text, "a\xE9");
    EXPECT_EQ(live[4].text, "a");
    // After the round with Quit, key 27 reads as held.
    EXPECT_TRUE(live[5].escape);

    RReplay replay;
    ASSERT_TRUE(ReadReplayFile(path.string(), replay, error)) << error;
    std::filesystem::remove(path);
    StartReplay(std::move(replay));
    // Removes the pump and the handler so the second run gets its input from the replay alone.
    SetWindowEventPump(nullptr);
    SetOtherWindowEventHandler(nullptr);
    AttachInput(false);
    for (size_t i = 0; i < kRounds.size(); ++i) {
        ProcessMessages();
        // After every round the state must equal the live run's state for the same round.
        EXPECT_EQ(snapshot(), live[i]) << "round " << i + 1;
        InputStepEnd();
    }
    StopReplay();
}

// During a replay the window's keys are not heard; its close button ends the run.
TEST(InputRecord, ReplayIgnoresTheDevicesButNotTheCloseButton)
{
    RReplay empty;
    empty.end_pump = 5;
    StartReplay(empty);
    AttachInput(false);
    g_RunState.room_change = ROOM_CHANGE_NONE;
    // Delivers a key press and a quit in the same round.
    SetWindowEventPump([](const std::function<void(const RWindowEvent&)>& handler) {
        RWindowEvent e;
        e.kind = RWindowEvent::KeyDown;
        e.a = 4;  // A
        handler(e);
        e.kind = RWindowEvent::Quit;
        handler(e);
        return 2;
    });
    ProcessMessages();
    SetWindowEventPump(nullptr);
    // The key is dropped while a replay runs, both as the game's key and as the physical key.
    EXPECT_FALSE(g_Input.key_down[65]);
    EXPECT_FALSE(g_Input.physical[65]);
    // Quit still takes effect by setting the room change to end the run.
    EXPECT_EQ(g_RunState.room_change, ROOM_CHANGE_END);
    // Restores the shared run state so later tests do not see the end request.
    g_RunState.room_change = ROOM_CHANGE_NONE;
    StopReplay();
}

}  // namespace
