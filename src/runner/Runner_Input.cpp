#include "runner/Runner_Input.h"

#include <filesystem>

#include "common/Game_Settings.h"
#include "debug/Debug_Session.h"
#include "graphics/Display_Device.h"
#include "graphics/Display_Window.h"
#include "graphics/Function_Display.h"
#include "io/Dialog_Answers.h"
#include "io/Dialog_Error.h"
#include "io/Dialog_Info.h"
#include "io/Function_Input.h"
#include "io/Input_Pump.h"
#include "io/Input_Record.h"
#include "platform/Platform_Clock.h"
#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Files.h"
#include "platform/Platform_Window.h"
#include "runner/Runner_Main.h"
#include "script/Code_Error.h"
#include "script/Run_State.h"
#include "world/Event_Input.h"
#include "world/Run_Main.h"
#include "world/Save_Game.h"

int PumpGameWindow(const std::function<void(const RWindowEvent&)>& handler)
{
    const int events = GameWindow().Exists() ? GameWindow().PumpEvents(handler) : 0;
    // The debug window's commands run where the game window's events do.
    DebugSessionProcessMessages();
    return events;
}

void WindowToRoom(double wx, double wy, double& x, double& y)
{
    int32_t rx = 0, ry = 0;
    WindowToViews(int32_t(wx), int32_t(wy), rx, ry);
    x = rx;
    y = ry;
}

// The window's own events: a window uncovered shows the last frame again.
void OtherWindowEvent(const RWindowEvent& event)
{
    if (event.kind == RWindowEvent::Exposed && DeviceExists()) PresentAgain();
}

namespace {

void ToggleFullscreen()
{
    SetFullscreen(!WindowState().fullscreen);
}

// F5 and F6: the quick save file in the working folder. The keys are looked
// at before anything else in the step, so loading at once is loading between steps.
void QuickSave()
{
    SaveGame(QuickSaveName());
}

void QuickLoad()
{
    LoadGame(QuickSaveName());
}

// F9: "screenshot" + n + ".png" in the working folder, n the first free number from 100.
void SaveScreenshot()
{
    if (!DeviceExists()) return;
    std::string name;
    for (int32_t n = 100;; ++n) {
        name = "screenshot" + std::to_string(n) + ".png";
        if (!FileExists(name)) break;
    }
    SaveScreen(name, 0, 0, GameDevice().AreaWidth(), GameDevice().AreaHeight());
}

}  // namespace

bool LongLoopMustStop()
{
    static int64_t step = -1, step_start = 0, last_look = 0;
    static bool stopping = false;
    // The real clock, also in --fast runs: the player waits in real time.
    const int64_t now = RealClockMicros();
    if (g_LoopState.steps_taken != step) {
        step = g_LoopState.steps_taken;
        step_start = last_look = now;
        stopping = false;
    }
    if (stopping) return true;
    // A heavy step that still ends is none of this; and the look costs a trip
    // to the window system, so at most ten a second.
    if (now - step_start < 1000000 || now - last_look < 100000) return false;
    last_look = now;
    bool close = false, escape = false;
    PeekStopRequest(close, escape);
    if (g_Settings.key_escape && (escape || (close && g_Settings.close_as_escape))) {
        g_RunState.room_change = ROOM_CHANGE_END;
        stopping = true;
    }
    return stopping;
}

RFunctionKeyActions GameFunctionKeys()
{
    RFunctionKeyActions keys;
    keys.toggle_fullscreen = ToggleFullscreen;
    keys.save_game = QuickSave;
    keys.load_game = QuickLoad;
    keys.save_screenshot = SaveScreenshot;
    keys.show_information = ShowGameInformation;
    return keys;
}

bool StartInputSession(RRunOptions& options, std::string& error)
{
    // Recording over the replay being played would lose it if the run broke off.
    std::error_code ec;
    if (!options.replay_path.empty() && !options.record_path.empty() &&
        std::filesystem::equivalent(options.replay_path, options.record_path, ec)) {
        error = "--record and --replay name the same file '" + options.record_path + "'";
        return false;
    }
    if (!options.replay_path.empty()) {
        RReplay replay;
        if (!ReadReplayFile(options.replay_path, replay, error)) return false;
        if (options.seed && *options.seed != replay.header.seed) {
            error = "--seed " + std::to_string(*options.seed) + " differs from the seed " +
                    std::to_string(replay.header.seed) + " the replay was recorded with";
            return false;
        }
        options.seed = replay.header.seed;
        StartReplay(std::move(replay));
    }
    if (!options.record_path.empty()) {
        if (!OpenRecording(options.record_path, error)) return false;
        if (!options.seed) options.seed = uint32_t(RealClockMicros());
    }
    if (!options.answers_path.empty() && !LoadAnswersFile(options.answers_path, error)) return false;
    // Dialogs answer from the script when no one can, and in a replay that kept their answers.
    SetScriptedDialogs(options.headless || !options.answers_path.empty() || ReplayCarriesAnswers());
    return true;
}

bool AttachGameInput()
{
    const CGameData& game = GameData();
    std::string error;
    if (!CheckReplayGame(game.game_id, game.guid, error)) {
        ShowPlainMessage(error);
        return false;
    }
    // Head-less runs have no devices: only replayed and synthesised input arrives.
    const bool devices = !g_RunOptions.headless;
    AttachInput(devices);
    SetLiveInput(devices);
    ResetInputEvents();
    SetErrorWindow(ShowErrorDialog);
    const RGameInformation& info = game.game_information;
    SetGameInformation({info.background_colour, info.in_game_window, info.caption, info.left, info.top,
                        info.width, info.height, info.show_border, info.sizeable, info.stay_on_top,
                        info.freeze_game, info.text});
    if (Recording()) {
        RReplayHeader header;
        header.game_id = game.game_id;
        header.guid = game.guid;
        header.seed = g_RunOptions.seed.value_or(0);
        header.numlock = g_Input.numlock;
        RecordHeader(header);
    }
    return true;
}

void FinishGameInput()
{
    SetErrorWindow(nullptr);
    CloseRecording(PumpCount());
    DetachInput();
}
