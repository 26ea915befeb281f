/*
 * Checks that sound resources survive the trip from game data to project text files and back.
 * SoundGame builds sound slots holding encoded records, plus an empty slot and one record that
 * does not decode. BuildProjectFiles turns the game into game.toml plus one file per sound, and
 * ReadProject reads those files back into game data. The second test reads a game.toml written by
 * hand, and the third checks the message given for each kind of mistake in the text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "project/Project_Read.h"
#include "project/Project_Room.h"
#include "project/Project_Sound.h"
#include "project/Project_Write.h"

namespace {

// Copies each char as one byte, so NULs survive when the string was built with an explicit length,
// as for the MIDI header below.
std::vector<uint8_t> Bytes(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Fills only kind, file type, name and data; every other field keeps the default of RSoundText, so
// the game below changes some of them by hand.
RSoundText Sound(int32_t kind, const std::string& type, const std::string& file_name, const std::string& data)
{
    RSoundText s;
    s.kind = kind;
    s.file_type = type;
    s.file_name = file_name;
    s.data = Bytes(data);
    return s;
}

CGameData SoundGame()
{
    std::vector<RSoundText> sounds = {
        Sound(0, ".wav", "snd_jump.wav", "RIFF...."),
        Sound(1, ".mid", "theme song.mid", std::string("MThd\0\0\0\6", 8)),
        Sound(3, ".mp3", "voice.mp3", "ID3"),
        Sound(2, "", "", "raw"),
        Sound(0, "/../x", "odd", "bytes"),  // a type that is no file extension
    };
    // Each of these moves one field away from its default so the round trip has to carry it, down
    // to a volume of negative zero.
    sounds[1].preload = false;
    sounds[1].volume = 0.1;
    sounds[2].effects = 65;
    sounds[2].pan = -0.75;
    sounds[3].has_data = false;
    // A sound without audio: has_data is false and the data is empty, which the test expects to be
    // written as `has_data = false`.
    sounds[3].data.clear();
    sounds[4].volume = -0.0;
    CGameData game;
    const char* names[] = {"snd_jump", "snd_theme", "snd_voice", "snd_empty", "snd odd"};
    for (size_t i = 0; i < sounds.size(); ++i)
        game.sounds.slots.push_back(RResourceSlot{true, names[i], EncodeSoundRecord(sounds[i])});
    // An empty slot at index 2 pushes the later sounds up by one; reading back must keep the gap
    // so the slot indices still match.
    game.sounds.slots.insert(game.sounds.slots.begin() + 2, RResourceSlot{});
    // Bytes that are no sound record; the writer keeps them as a file of their own,
    // sounds/snd_bad.bin.
    game.sounds.slots.push_back(RResourceSlot{true, "snd_bad", Bytes("not a sound record")});
    game.rooms.slots = {RResourceSlot{true, "rm", EncodeRoomRecord(RRoomRecord{})}};
    game.room_order = {0};
    return game;
}

// A failed read marks the test as failed through EXPECT_TRUE, printing the error, but still
// returns whatever was read.
CGameData ReadFiles(const RProjectFiles& files)
{
    CGameData back;
    std::string error;
    EXPECT_TRUE(ReadProject(CMemorySource(files), back, error)) << error;
    return back;
}

TEST(Sounds, GameToTextAndBack)
{
    const CGameData game = SoundGame();
    const RProjectFiles files = BuildProjectFiles(game);
    const std::string& toml = files.at("game.toml");
    // The audio files are files of their own under their names; the fields in game.toml.
    EXPECT_EQ(files.at("sounds/snd_jump.wav"), "RIFF....");
    // Comparing against the 8-char string checks that the bytes after the first NUL reach the
    // file.
    EXPECT_EQ(files.at("sounds/snd_theme.mid"), std::string("MThd\0\0\0\6", 8));
    EXPECT_NE(toml.find("kind = \"music\""), std::string::npos) << toml;
    EXPECT_NE(toml.find("file_name = \"theme song.mid\""), std::string::npos) << toml;
    // The trailing newline makes the match exact, so 0.1 must be written as just 0.1 with nothing
    // after it.
    EXPECT_NE(toml.find("volume = 0.1\n"), std::string::npos) << toml;
    EXPECT_NE(toml.find("pan = -0.75\n"), std::string::npos) << toml;
    EXPECT_NE(toml.find("has_data = false"), std::string::npos) << toml;
    EXPECT_NE(toml.find("file_type = \"/../x\""), std::string::npos) << toml;
    // A record that does not read keeps its bytes.
    EXPECT_NE(toml.find("record = \"sounds/snd_bad.bin\""), std::string::npos) << toml;
    const CGameData back = ReadFiles(files);
    ASSERT_EQ(back.sounds.slots.size(), game.sounds.slots.size());
    for (size_t i = 0; i < game.sounds.slots.size(); ++i)
        EXPECT_EQ(back.sounds.slots[i], game.sounds.slots[i]) << i;
    // Writing the read-back game again must give the same files, so the text form stays the same
    // from one save to the next.
    EXPECT_EQ(BuildProjectFiles(back), files);
}

TEST(Sounds, WrittenByHandTakesTypeAndNameFromTheFile)
{
    RProjectFiles files;
    files["game.toml"] =
        "format = 1\n[[sound]]\nname = \"snd_a\"\nfile = \"audio/boom.ogg\"\nkind = \"3d\"\n"
        "volume = 1\npreload = false\n[[room]]\nname = \"rm\"\n";
    files["audio/boom.ogg"] = "OggS";
    const CGameData game = ReadFiles(files);
    ASSERT_EQ(game.sounds.slots.size(), 1u);
    RSoundText sound;
    // The type and file name come from the path `audio/boom.ogg`, with the directory dropped, and
    // kind "3d" reads as 2.
    ASSERT_TRUE(DecodeSoundRecord(game.sounds.slots[0].record, sound));
    EXPECT_EQ(sound.kind, 2);
    EXPECT_EQ(sound.file_type, ".ogg");
    EXPECT_EQ(sound.file_name, "boom.ogg");
    EXPECT_EQ(sound.data, Bytes("OggS"));
    EXPECT_FALSE(sound.preload);
}

TEST(Sounds, MistakesAreNamed)
{
    struct RCase {
        const char* toml;
        const char* message;
    } cases[] = {
        {"[[sound]]\nname = \"s\"\n", "a sound needs `file"},
        {"[[sound]]\nname = \"s\"\nfile = \"a.wav\"\nkind = \"loud\"\n",
         "`kind` must be one of normal, music"},
        {"[[sound]]\nname = \"s\"\nfile = \"a.wav\"\nvolume = \"high\"\n", "`volume` must be a number"},
        {"[[sound]]\nname = \"s\"\nhas_data = false\nfile = \"a.wav\"\n", "has no `file`"},
        {"[[sound]]\nname = \"s\"\nfile = \"missing.wav\"\n", "missing.wav: missing"},
    };
    // Each text has one mistake. a.wav exists in every case, so only the named mistake can make
    // the read fail, and its message must appear in the error.
    for (const RCase& c : cases) {
        RProjectFiles files;
        files["game.toml"] = std::string("format = 1\n") + c.toml;
        files["a.wav"] = "RIFF";
        CGameData game;
        std::string error;
        EXPECT_FALSE(ReadProject(CMemorySource(files), game, error)) << c.toml;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
