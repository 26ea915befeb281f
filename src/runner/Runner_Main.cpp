#include "runner/Runner_Main.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <functional>

#include "common/Game_Settings.h"
#include "common/Support_Text.h"
#include "debug/Debug_Main.h"
#include "debug/Debug_Session.h"
#include "extension/Extension_Main.h"
#include "graphics/Display_Device.h"
#include "graphics/Display_Load.h"
#include "graphics/Display_Start.h"
#include "graphics/Function_Display.h"
#include "io/IO_Main.h"
#include "platform/Platform_Clock.h"
#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Files.h"
#include "platform/Platform_Process.h"
#include "resources/Draw_Resource.h"
#include "resources/Font_List.h"
#include "resources/Path_Follow.h"
#include "resources/Resource_Main.h"
#include "runner/Game_File.h"
#include "runner/Runner_DataFile.h"
#include "runner/Runner_Families.h"
#include "runner/Runner_Input.h"
#include "runner/Runner_Progress.h"
#include "runner/Runner_TempDir.h"
#include "runner/Runner_Wiring.h"
#include "script/Code_Constant.h"
#include "script/Code_Error.h"
#include "script/Code_Output.h"
#include "script/Run_State.h"
#include "script/Script_Main.h"
#include "sound/Sound_Class.h"
#include "sound/Sound_Main.h"
#include "stdlib/Support_Random.h"
#include "world/Event_Collision.h"
#include "world/Event_Main.h"
#include "world/Function_Tile.h"
#include "world/Instance_List.h"
#include "world/Object_Class.h"
#include "world/Room_Class.h"
#include "world/Room_Draw.h"
#include "world/Run_Main.h"
#include "world/TimeLine_Class.h"
#include "world/Trigger_Class.h"
#include "world/Variable_Instance.h"

RRunOptions g_RunOptions;

namespace {

CGameData g_gameData;

bool SetPriority()
{
    RaiseProcessPriority(g_Settings.priority);
    return true;
}

bool ExtractIncludedFiles()
{
    ExportAllDataFiles();
    return true;
}

// The packages' files go to the temporary folder; their functions and
// constants exist from here on.
bool PrepareExtensions()
{
    std::vector<std::vector<std::vector<uint8_t>>> contents;
    for (const RExtensionPackage& package : g_gameData.extension_packages)
        if (!DecodePackageContents(package, contents.emplace_back())) return false;
    ExtensionsLoad(g_gameData.extension_packages, std::move(contents));
    return ExtensionsPrepare(TempDir(), g_WorldVariables.program_directory);
}

bool DefineConstants()
{
    return DefineGameConstants(g_gameData.constants);
}

bool CompileAllScripts()
{
    return CompileScripts();
}

// Time lines, triggers, rooms and the room order, after the objects that
// the rooms place.
bool FillWorldTables()
{
    TriggersClear();
    for (size_t i = 0; i < g_gameData.triggers.size(); ++i)
        if (!LoadTriggerSlot(static_cast<int32_t>(i), g_gameData.triggers[i].exists,
                             g_gameData.triggers[i].record))
            return false;
    TimeLinesClear();
    const std::vector<RResourceSlot>& lines = g_gameData.time_lines.slots;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string detail;
        if (!LoadTimeLineSlot(static_cast<int32_t>(i), lines[i].exists, lines[i].name, lines[i].record,
                              detail))
            return false;
    }
    RoomsClear();
    const std::vector<RResourceSlot>& rooms = g_gameData.rooms.slots;
    for (size_t i = 0; i < rooms.size(); ++i)
        if (!LoadRoomSlot(static_cast<int32_t>(i), rooms[i].exists, rooms[i].name, rooms[i].record))
            return false;
    SetRoomOrder(g_gameData.room_order);
    g_LastInstanceId = g_gameData.last_instance_id;
    g_LastTileId = g_gameData.last_tile_id;
    return true;
}

// Every slot of one section into its table; false at the first bad record.
template <class T>
bool FillResourceList(TResourceList<T>& list, const std::vector<RResourceSlot>& slots)
{
    list.Clear();
    for (size_t i = 0; i < slots.size(); ++i)
        if (!list.LoadSlot(static_cast<int32_t>(i), slots[i].exists, slots[i].name, slots[i].record))
            return false;
    return true;
}

// The game data is read as stored; the tables of the subsystems that exist
// take their resources from it here, as the load would fill them.
bool FillResourceTables()
{
    LoadDataFiles(g_gameData.included_files);
    ClearScripts();
    const std::vector<RResourceSlot>& scripts = g_gameData.scripts.slots;
    for (size_t i = 0; i < scripts.size(); ++i) {
        std::string detail;
        if (!LoadScriptRecord(static_cast<int32_t>(i), scripts[i].exists, scripts[i].name, scripts[i].record,
                              detail))
            return false;
    }
    if (!FillResourceList(g_Sounds, g_gameData.sounds.slots)) return false;
    // Rooms place instances at load: their boxes need the sprites.
    if (!FillResourceList(g_Sprites, g_gameData.sprites.slots)) return false;
    if (!FillResourceList(g_Backgrounds, g_gameData.backgrounds.slots)) return false;
    if (!FillResourceList(g_Paths, g_gameData.paths.slots)) return false;
    if (!FillResourceList(g_Fonts, g_gameData.fonts.slots)) return false;
    // After the scripts: actions look their functions up among them.
    ObjectsClear();
    const std::vector<RResourceSlot>& objects = g_gameData.objects.slots;
    for (size_t i = 0; i < objects.size(); ++i) {
        std::string detail;
        if (!LoadObjectSlot(static_cast<int32_t>(i), objects[i].exists, objects[i].name, objects[i].record,
                            detail))
            return false;
    }
    return FillWorldTables();
}

// --screenshot: each frame is kept once the step it was asked for has been
// taken; a frame not presented (a room change was pending) is followed by
// the next one presented.
std::vector<bool> g_shotTaken;
bool g_shotFailed = false;  // a frame asked for was not saved: the run fails

void TakeScreenshots(int64_t)
{
    const auto& shots = g_RunOptions.screenshots;
    g_shotTaken.resize(shots.size());
    for (size_t i = 0; i < shots.size(); ++i) {
        if (g_shotTaken[i] || shots[i].first > g_LoopState.steps_taken) continue;
        g_shotTaken[i] = true;
        if (!SaveScreen(shots[i].second, 0, 0, GameDevice().AreaWidth(), GameDevice().AreaHeight())) {
            std::fprintf(stderr, "orvana: cannot save the screenshot '%s'\n", shots[i].second.c_str());
            g_shotFailed = true;
        }
    }
}

void ReportScreenshotsNotTaken()
{
    const auto& shots = g_RunOptions.screenshots;
    g_shotTaken.resize(shots.size());
    for (size_t i = 0; i < shots.size(); ++i)
        if (!g_shotTaken[i]) {
            std::fprintf(stderr, "orvana: no screenshot '%s': the game ended before step %lld was shown\n",
                         shots[i].second.c_str(), static_cast<long long>(shots[i].first));
            g_shotFailed = true;
        }
}

// --time-frames W: the clocks when frame W was shown, and the last frame shown.
struct RFrameTiming {
    int64_t first = -1, last = -1;
    std::chrono::steady_clock::time_point wall;
    std::clock_t processor = 0;
} g_frameTiming;

}  // namespace

void WatchFrame(int64_t frame)
{
    if (!g_RunOptions.screenshots.empty()) TakeScreenshots(frame);
    if (g_RunOptions.time_frames_after < 0) return;
    g_frameTiming.last = frame;
    if (frame == g_RunOptions.time_frames_after) {
        g_frameTiming.first = frame;
        g_frameTiming.wall = std::chrono::steady_clock::now();
        g_frameTiming.processor = std::clock();
    }
}

namespace {

void ReportFrameTiming()
{
    if (g_RunOptions.time_frames_after < 0) return;
    const RFrameTiming& t = g_frameTiming;
    const int64_t frames = t.last - t.first;
    if (t.first < 0 || frames < 1) {
        std::fprintf(stderr, "orvana: no timing: the game showed %lld frames, not more than %lld\n",
                     static_cast<long long>(std::max<int64_t>(t.last, 0)),
                     static_cast<long long>(g_RunOptions.time_frames_after));
        return;
    }
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t.wall).count();
    const double processor = 1000.0 * double(std::clock() - t.processor) / CLOCKS_PER_SEC;
    std::fprintf(stderr, "orvana: frames %lld-%lld: %.2f ms a frame, %.2f ms of processor time\n",
                 static_cast<long long>(t.first + 1), static_cast<long long>(t.last), wall / double(frames),
                 processor / double(frames));
}

// The window and the device, the textures of every sprite and background,
// and the room drawing in the loop. A texture that cannot be made now is
// tried again when it is first drawn.
bool PrepareGraphics()
{
    if (!StartDisplay(g_RunOptions.headless)) return false;
    EnsureAllResourceTextures();
    g_shotTaken.assign(g_RunOptions.screenshots.size(), false);
    g_shotFailed = false;
    return true;
}

// Head-less runs and --audio-out mix into memory; the mix advances with the clock.
bool PrepareSounds()
{
    RSoundEngineOptions options;
    options.loopback = g_RunOptions.headless || !g_RunOptions.audio_out.empty();
    options.quiet = g_RunOptions.headless;
    options.temp_folder = TempDir();
    options.audio_out = g_RunOptions.audio_out;
    SoundEngineStart(options);
    MasterVolume(1.0);
    PrepareAllSounds();
    return true;
}

// The sounds go before the engine that plays them.
void StopSounds()
{
    g_Sounds.Clear();
    SoundEngineStop();
}

bool CompileObjectActions()
{
    return CompileObjects();
}

// With --log, show_debug_message prints on standard output, a line per line.
void PrintDebugMessage(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i] == '\r' ? '\n' : text[i];
    }
    std::printf("%s\n", GameToUtf8(out).c_str());
    std::fflush(stdout);
}

// In debug mode show_debug_message also goes to the debug window's messages.
void DebugModeMessage(std::string_view text)
{
    DebugAddMessage(text);
    if (g_RunOptions.log) PrintDebugMessage(text);
}

// One stage of preparing a game. A stage whose subsystem is not part of this
// build yet has no work; it still reports its progress, so the bar moves the
// same way whichever stages exist.
struct RPrepareStage {
    int percent;  // -1: the stage reports no progress
    const char* text;
    bool (*work)();        // nullptr: not built yet, skipped
    const char* failure;   // shown when work fails; nullptr: the work shows its own
    void (*on_failure)();  // clean-up before giving up; nullptr: none
};

const RPrepareStage kPrepareStages[] = {
    {-1, nullptr, SetPriority, nullptr, nullptr},
    {50, "Extracting included files", ExtractIncludedFiles, nullptr, nullptr},
    {55, "Preparing extension pacakges", PrepareExtensions, "Failed to prepare extension packages.", nullptr},
    {60, "Preparing constants", DefineConstants, "Failed to define the constants.", nullptr},
    {61, "Preparing triggers", PrepareTriggers, "Failed to prepare triggers.", nullptr},
    {62, "Compiling scripts", CompileAllScripts, "Failed to compile the scripts.", nullptr},
    {70, "Compiling time line actions", CompileTimeLines, "Failed to compile the actions in the time lines.",
     nullptr},
    {72, "Compiling object actions", CompileObjectActions, "Failed to compile the actions in the objects.",
     nullptr},
    // Starts the sound engine, sets the master volume to 1.0, prepares every sound.
    {80, "Preparing sounds", PrepareSounds, "Failed to prepare the sounds.", nullptr},
    // The display and device start-up shows its own messages; the sound engine
    // has to be stopped before the program gives up.
    {90, "Preparing graphics", PrepareGraphics, nullptr, StopSounds},
    // Installs the game window's keyboard and mouse handlers.
    {-1, nullptr, AttachGameInput, nullptr, nullptr},
};

// What a run releases after the game, in this order. Steps whose subsystem is
// not part of this build yet have nothing to release.
struct RFinishStep {
    void (*work)();
};

const RFinishStep kFinishSteps[] = {
    {FinishGameInput},    {StopDisplay},      // release the 3D device and its object
    {StopSounds},                             // stop the sound engine and free its players
    {RemoveAllDataFiles}, {ExtensionsClear},  // closes the libraries the game used
};

// Plays the prepared game until it ends (or --steps have been taken).
void RunTheGame()
{
    g_LoopState.max_steps = g_RunOptions.steps;
    g_LoopState.library_init_code = g_gameData.library_init_code;
    CheckWiring();
    // The REPL plays the prepared game its own way; a game started for
    // debugging runs with the debug window, which may pause it; the run is
    // over once the game has ended.
    if (g_RunOptions.play) {
        g_RunOptions.play();
    } else if (g_WorldVariables.debug_mode) {
        SetDebugMessageSink(DebugModeMessage);
        DebugSessionStart();
        DebugSessionRun();
        DebugSessionEnd();
    } else {
        RunGame();
    }
    ReportScreenshotsNotTaken();
    ReportFrameTiming();
}

// The exit status of a game that was loaded, prepared and played: a game that
// failed is told apart from one that ran clean, with one line saying why.
int PlayedStatus()
{
    if (g_ErrorState.aborting || g_RunState.room_change == ROOM_CHANGE_ABORT) {
        std::fprintf(stderr, "orvana: the game was ended by a fatal error\n");
        return 1;
    }
    if (g_shotFailed) return 1;
    if (g_RunOptions.strict && g_ErrorState.reported > 0) {
        std::fprintf(stderr, "orvana: %lld error%s reported (--strict)\n",
                     static_cast<long long>(g_ErrorState.reported),
                     g_ErrorState.reported == 1 ? " was" : "s were");
        return 1;
    }
    return 0;
}

void ShowAll(const std::vector<std::string>& messages)
{
    for (const std::string& m : messages) ShowPlainMessage(m);
}

// Load-and-run: `load` reads the game data into g_gameData and reports its
// own messages in `errors`.
bool LoadAndRun(const std::function<bool(std::vector<std::string>&)>& load)
{
    std::vector<std::string> errors;
    try {
        if (!load(errors)) {
            CloseProgress();
            ShowAll(errors);
            return false;
        }
        if (!FillResourceTables()) {
            CloseProgress();
            ShowPlainMessage("Error: Error in resource data.");
            return false;
        }
    } catch (...) {
        CloseProgress();
        ShowPlainMessage("Failed to load the game data. File seems corrupted.");
        return false;
    }
    g_Settings = g_gameData.settings;
    // What the game reads as game_id, debug_mode, temp_directory and program_directory.
    g_WorldVariables.game_id = g_gameData.game_id;
    g_WorldVariables.debug_mode = g_gameData.debug_mode || g_RunOptions.debug;
    g_WorldVariables.secure_mode = g_RunOptions.secure;
    g_WorldVariables.temp_directory = TempDir();
    std::error_code ec;
    g_WorldVariables.program_directory =
        std::filesystem::absolute(g_RunOptions.game_path, ec).parent_path().string();
    g_SecureMode = g_WorldVariables.secure_mode =
        StartFiles(g_WorldVariables.program_directory, g_gameData.game_id, g_WorldVariables.secure_mode,
                   g_RunOptions.parameters);
    try {
        if (!Prepare()) return false;
        RunTheGame();
    } catch (...) {
        CloseProgress();
        ShowPlainMessage("Unexpected error occured when running the game.");
        return false;
    }
    return true;
}

int Run(const RRunOptions& options, const std::function<bool(std::vector<std::string>&)>& load)
{
    g_RunOptions = options;
    SetDialogCaption(FileStem(options.game_path));
    SetDialogsHeadless(options.headless);
    SetVirtualClock(options.fast);
    SetErrorsToStandardOutput(options.log);
    if (options.log) SetDebugMessageSink(PrintDebugMessage);
    std::string scriptError;
    if (!DebugSessionPrepare({!options.headless, options.debug_script}, scriptError)) {
        std::fprintf(stderr, "orvana: %s\n", scriptError.c_str());
        return 2;
    }
    ResetErrorState();
    RegisterAllFunctions();
    InstallGameWiring();
    // Fixed before the temporary folder draws its name, so that a seeded run
    // repeats from the first random number on.
    if (options.seed) UseFixedRandomSeed(*options.seed);

    // A window shows the progress once the settings are read; head-less runs
    // keep the terminal line.
    if (!options.headless) {
        SetProgressSink([](int percent, const std::string& text) {
            ShowLoadWindow(g_gameData.settings, g_gameData.debug_mode, false);
            SetLoadProgress(percent, text);
        });
        SetProgressClose([] {
            CloseLoadWindow();
            SetProgressSink({});
        });
    }
    MakeTempDir(FolderOf(options.game_path));
    bool ok = LoadAndRun(load);
    if (ok) Finish();
    DeleteTempDir();
    return ok ? PlayedStatus() : 1;
}

}  // namespace

CGameData& GameData()
{
    return g_gameData;
}

bool Prepare()
{
    for (const RPrepareStage& stage : kPrepareStages) {
        if (stage.percent >= 0) SetProgress(stage.percent, stage.text);
        if (!stage.work || stage.work()) continue;
        if (stage.on_failure) stage.on_failure();
        CloseProgress();
        if (stage.failure) ShowPlainMessage(stage.failure);
        return false;
    }
    SetProgress(100, "Ready");
    CloseProgress();
    return true;
}

void Finish()
{
    for (const RFinishStep& step : kFinishSteps)
        if (step.work) step.work();
}

int RunGame(const RRunOptions& options)
{
    return Run(options, [&](std::vector<std::string>& errors) {
        return LoadGameFile(options.game_path, EGameImage::Named, g_gameData, errors, SetProgress);
    });
}

int RunOwnGame(const RRunOptions& options, CStream& image, int64_t marker)
{
    return Run(options, [&](std::vector<std::string>& errors) {
        return ReadGameData(image, marker, g_gameData, errors, SetProgress);
    });
}
