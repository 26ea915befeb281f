#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Sounds as a text project shows them: the audio file as a file of its own, and the
// other fields of the record in game.toml.
struct RSoundText {
    int32_t kind = 0;
    std::string file_type;  // with its dot, as stored
    std::string file_name;
    bool has_data = true;
    std::vector<uint8_t> data;
    int32_t effects = 0;
    double volume = 1.0;
    double pan = 0.0;
    bool preload = true;
};

// False for a record that does not read, or that would not come back byte for byte.
bool DecodeSoundRecord(const std::vector<uint8_t>& bytes, RSoundText& out);
std::vector<uint8_t> EncodeSoundRecord(const RSoundText& sound);

// Names of the kinds in game.toml ("normal", "music", "3d", "multimedia", and "none"
// for -1); nullptr / -2 outside.
const char* SoundKindName(int32_t kind);
int32_t SoundKindOfName(const std::string& name);
