#include "world/Save_Game.h"

#include <memory>
#include <vector>

#include "common/Support_Stream.h"
#include "platform/Platform_Files.h"
#include "script/Code_Error.h"
#include "script/Run_State.h"
#include "script/Variable_Main.h"
#include "world/Function_Tile.h"
#include "world/Instance_List.h"
#include "world/Room_Class.h"
#include "world/Run_Main.h"
#include "world/Variable_Instance.h"

namespace {

std::string g_PendingLoad;

// The game values of the file, held until the whole file has been read.
struct RSavedValues {
    int32_t room = -1;
    int32_t transition_kind = 0;
    int32_t score = 0;
    int32_t lives = -1;
    double health = 100;
    int32_t cursor_sprite = -1;
    int32_t cursor_counter = 0;
    bool automatic_draw = true;
    int32_t last_instance_id = 0;
    int32_t last_tile_id = 0;
};

// Reads everything after the version and the game id. Throws EStreamError
// on a damaged file; the globals are then already overwritten, which the
// caller undoes.
std::vector<std::unique_ptr<CRoom>> ReadBody(CStream& s, RSavedValues& v)
{
    v.room = s.ReadInteger();
    v.transition_kind = s.ReadInteger();
    v.score = s.ReadInteger();
    v.lives = s.ReadInteger();
    v.health = s.ReadReal();
    v.cursor_sprite = s.ReadInteger();
    v.cursor_counter = s.ReadInteger();
    v.automatic_draw = s.ReadBoolean();
    if (!ReadGlobals(s)) throw EStreamError("bad globals");
    const int32_t n = s.ReadInteger();
    if (n < 0 || size_t(n) > s.Remaining() / 4) throw EStreamError("bad room count");
    std::vector<std::unique_ptr<CRoom>> states(static_cast<size_t>(n));
    for (auto& slot : states) {
        if (!s.ReadBoolean()) continue;
        slot = std::make_unique<CRoom>();
        if (!slot->ReadState(s)) throw EStreamError("bad room state version");
    }
    v.last_instance_id = s.ReadInteger();
    v.last_tile_id = s.ReadInteger();
    // Without the room that was being played there is nothing to go on with.
    if (v.room < 0 || v.room >= n || !states[size_t(v.room)]) throw EStreamError("no current room");
    return states;
}

}  // namespace

bool SaveGame(const std::string& name)
{
    if (g_WorldVariables.secure_mode && name.find_first_of("\\/") != std::string::npos) {
        ShowError("In secure mode you cannot save game to file " + name, false);
        return false;
    }
    CStream s;
    s.WriteInteger(SAVE_GAME_VERSION);
    s.WriteInteger(g_WorldVariables.game_id);
    s.WriteInteger(CurrentRoomIndex());
    s.WriteInteger(g_LoopState.transition_kind);
    s.WriteInteger(g_Score.score);
    s.WriteInteger(g_Score.lives);
    s.WriteReal(g_Score.health);
    s.WriteInteger(g_WorldVariables.cursor_sprite);
    s.WriteInteger(g_LoopState.cursor_counter);
    s.WriteBoolean(g_LoopState.automatic_draw);
    WriteGlobals(s);
    s.WriteInteger(RoomStateCount());
    for (int32_t i = 0; i < RoomStateCount(); ++i) {
        const CRoom* room = RoomState(i);
        s.WriteBoolean(room != nullptr);
        if (room) room->WriteState(s);
    }
    s.WriteInteger(g_LastInstanceId);
    s.WriteInteger(g_LastTileId);
    // Through a temporary file: a full disk or a crash keeps the old save whole.
    const std::string_view bytes(reinterpret_cast<const char*>(s.Data()), s.Size());
    if (!WriteFileAtomically(NativePath(name), bytes)) {
        ShowError("Failed to save game to file " + name, false);
        return false;
    }
    return true;
}

bool LoadGame(const std::string& name)
{
    if (!FileExists(name)) return false;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(name, bytes)) {
        ShowError("Failed to load game from file " + name, false);
        return false;
    }
    return LoadGameBytes(std::move(bytes), name);
}

bool LoadGameBytes(std::vector<uint8_t> bytes, const std::string& name)
{
    CStream s(std::move(bytes));
    CStream globals;
    WriteGlobals(globals);
    RSavedValues v;
    std::vector<std::unique_ptr<CRoom>> states;
    try {
        if (s.ReadInteger() != SAVE_GAME_VERSION) {
            ShowError("Cannot load game saved with other version.", false);
            return false;
        }
        if (s.ReadInteger() != g_WorldVariables.game_id) {
            ShowError("This is a save file for a different game!", false);
            return false;
        }
        states = ReadBody(s, v);
    } catch (const EStreamError&) {
        // A damaged file changes nothing: the globals read so far go back.
        globals.Seek(0);
        ReadGlobals(globals);
        ShowError("Failed to load game from file " + name, false);
        return false;
    }
    g_LoopState.transition_kind = v.transition_kind;
    g_Score.score = v.score;
    g_Score.lives = v.lives;
    g_Score.health = v.health;
    g_WorldVariables.cursor_sprite = v.cursor_sprite;
    g_LoopState.cursor_counter = v.cursor_counter;
    g_LoopState.automatic_draw = v.automatic_draw;
    ReplaceRoomStates(std::move(states), v.room);
    g_LastInstanceId = v.last_instance_id;
    g_LastTileId = v.last_tile_id;
    // The drawing region needs no word: room drawing fits it to the current
    // room and its views at every frame.
    return true;
}

void RequestLoad(const std::string& name)
{
    g_PendingLoad = name;
    g_RunState.room_change = ROOM_CHANGE_LOAD;
}

const std::string& PendingLoadFile()
{
    return g_PendingLoad;
}

std::string QuickSaveName()
{
    return "_save" + std::to_string(g_WorldVariables.game_id) + ".sav";
}
