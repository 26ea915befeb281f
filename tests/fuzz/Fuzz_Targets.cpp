#include "Fuzz_Targets.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/Support_Scramble.h"
#include "common/Support_Stream.h"
#include "graphics/D3D_Model.h"
#include "io/IO_Ini.h"
#include "io/Input_Record.h"
#include "io/Support_Rtf.h"
#include "net/Net_Packet.h"
#include "platform/Platform_Audio.h"
#include "platform/Platform_Image.h"
#include "project/Project_Read.h"
#include "runner/Game_Data.h"
#include "runner/Game_File.h"
#include "runner/Runner_Families.h"
#include "runner/Runner_Wiring.h"
#include "script/Code_Main.h"
#include "stdlib/Support_Data_Structures.h"
#include "world/Save_Game.h"
#include "world/Variable_Instance.h"

namespace {

std::string_view Text(const uint8_t* data, size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

std::vector<uint8_t> Bytes(const uint8_t* data, size_t size)
{
    return {data, data + size};
}

// Game data from its marker on (what follows the runner in a packed game):
// the marker checked, then every section read.
void GameData(const uint8_t* data, size_t size)
{
    CStream file(Bytes(data, size));
    const int64_t marker = FindGameData(file, 0);
    if (marker < 0) return;
    CGameData game;
    std::vector<std::string> errors;
    ReadGameData(file, marker, game, errors);
}

void Unscrambled(const uint8_t* data, size_t size)
{
    CStream source(Bytes(data, size));
    try {
        Unscramble(source);
    } catch (const EStreamError&) {
    }
}

void Inflated(const uint8_t* data, size_t size)
{
    try {
        Inflate(data, size);
    } catch (const EStreamError&) {
    }
}

// Source text compiled as a program and as an expression (running it needs a
// step budget the interpreter does not have yet).
void Script(const uint8_t* data, size_t size)
{
    for (const bool expression : {false, true}) {
        CCode code(std::string(Text(data, size)), expression);
        code.Compile();
        ClearErrorFlag();
    }
}

template <bool (*Decode)(const uint8_t*, size_t, RPixelImage&)>
void Picture(const uint8_t* data, size_t size)
{
    RPixelImage image;
    Decode(data, size, image);
}

void Gif(const uint8_t* data, size_t size)
{
    std::vector<RPixelImage> frames;
    DecodeGifFrames(data, size, 0, frames);
}

// The bytes as game.toml of a text project that has no other files.
void Project(const uint8_t* data, size_t size)
{
    RProjectFiles files;
    files["game.toml"] = std::string(Text(data, size));
    CMemorySource source(files);
    CGameData game;
    std::string error;
    ReadProject(source, game, error);
}

void Replay(const uint8_t* data, size_t size)
{
    RReplay replay;
    std::string error;
    ParseReplay(Text(data, size), replay, error);
}

// Every data structure's text form (what ds_*_read takes).
void DataStructureText(const uint8_t* data, size_t size)
{
    const std::string_view text = Text(data, size);
    CDS_Stack().Read(text);
    CDS_Queue().Read(text);
    CDS_List().Read(text);
    CDS_Map().Read(text);
    CDS_Priority().Read(text);
    CDS_Grid().Read(text);
}

void Rtf(const uint8_t* data, size_t size)
{
    RtfPlainText(ReadRtf(Text(data, size)));
}

// An INI file read, changed and written back, as the ini_* functions do.
void Ini(const uint8_t* data, size_t size)
{
    CIniDocument ini;
    ini.Parse(Text(data, size));
    std::string value;
    ini.Read("section", "key", value);
    ini.Write("section", "key", "value");
    ini.DeleteKey("a", "b");
    ini.Text();
}

// A saved game of this game (its version and game id in front), loaded into
// the running world, which must stay as it was when the file is damaged.
void SavedGame(const uint8_t* data, size_t size)
{
    CStream file;
    file.WriteInteger(SAVE_GAME_VERSION);
    file.WriteInteger(g_WorldVariables.game_id);
    std::vector<uint8_t> bytes(file.Data(), file.Data() + file.Size());
    bytes.insert(bytes.end(), data, data + size);
    LoadGameBytes(std::move(bytes), "fuzz.sav");
    ClearErrorFlag();
}

void Model(const uint8_t* data, size_t size)
{
    std::vector<RModelCommand> commands;
    ModelRead(std::string(Text(data, size)), commands);
}

// A sound file as sound_add and the media commands decode it (libsndfile's
// formats, or MIDI rendered by the synthesiser).
void Sound(const uint8_t* data, size_t size)
{
    RAudioPcm pcm;
    DecodeAudio(data, size, pcm);
}

void Packet(const uint8_t* data, size_t size)
{
    RGamePacket packet;
    DecodeGamePacket(std::span<const uint8_t>(data, size), packet);
}

const RFuzzTarget kTargets[] = {
    {"game_data", GameData, "game data from its marker on"},
    {"unscramble", Unscrambled, "a scrambled block"},
    {"inflate", Inflated, "a compressed block"},
    {"script", Script, "script source text"},
    {"bmp", Picture<DecodeBmp>, "a BMP picture"},
    {"png", Picture<DecodePng>, "a PNG picture"},
    {"jpeg", Picture<DecodeJpeg>, "a JPEG picture"},
    {"gif", Gif, "a GIF picture"},
    {"project", Project, "a game.toml"},
    {"replay", Replay, "a replay file"},
    {"ds_text", DataStructureText, "a data structure's text form"},
    {"rtf", Rtf, "an RTF document"},
    {"ini", Ini, "an INI file"},
    {"packet", Packet, "a multiplayer packet"},
    {"saved_game", SavedGame, "a saved game after its version and game id"},
    {"model", Model, "a 3D model file"},
    {"sound", Sound, "a sound file"},
};

}  // namespace

std::span<const RFuzzTarget> FuzzTargets()
{
    return kTargets;
}

const RFuzzTarget* FindFuzzTarget(const char* name)
{
    for (const RFuzzTarget& t : kTargets)
        if (std::strcmp(t.name, name) == 0) return &t;
    return nullptr;
}

void PrepareFuzzing()
{
    static bool done = false;
    if (done) return;
    done = true;
    RegisterAllFunctions();
    InstallGameWiring();
}
