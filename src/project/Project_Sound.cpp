/*
 * Maps the sound record to RSoundText and back, using CSound to read and write the record.
 * Decoding copies the fields out of a read CSound; encoding fills a CSound and lets it write the
 * record. The kind names table is indexed by kind plus one.
 */
#include "project/Project_Sound.h"

#include "common/Support_Stream.h"
#include "sound/Sound_Class.h"

namespace {

constexpr const char* kKindNames[] = {"none", "normal", "music", "3d", "multimedia"};

}  // namespace

bool DecodeSoundRecord(const std::vector<uint8_t>& bytes, RSoundText& out)
{
    CSound sound;
    CStream s(bytes);
    try {
        // Leftover bytes after the record make decoding fail. The fields are copied into out only
        // after this check.
        if (!sound.ReadRecord(s) || s.Remaining() != 0) return false;
    } catch (const EStreamError&) {
        return false;
    }
    out.kind = sound.kind;
    out.file_type = sound.file_type;
    out.file_name = sound.file_name;
    out.has_data = sound.has_data;
    out.data = std::move(sound.data);
    out.effects = sound.effects;
    out.volume = sound.volume;
    out.pan = sound.pan;
    out.preload = sound.preload;
    return EncodeSoundRecord(out) == bytes;
}

std::vector<uint8_t> EncodeSoundRecord(const RSoundText& text)
{
    CSound sound;
    sound.kind = text.kind;
    sound.file_type = text.file_type;
    sound.file_name = text.file_name;
    sound.has_data = text.has_data;
    // Stored audio is copied only when has_data is set, so data is ignored otherwise.
    if (text.has_data) sound.data = text.data;
    sound.effects = text.effects;
    sound.volume = text.volume;
    sound.pan = text.pan;
    sound.preload = text.preload;
    CStream s;
    sound.WriteRecord(s);
    return s.Bytes();
}

const char* SoundKindName(int32_t kind)
{
    return kind >= -1 && kind <= 3 ? kKindNames[kind + 1] : nullptr;
}

int32_t SoundKindOfName(const std::string& name)
{
    for (int32_t k = -1; k <= 3; ++k)
        if (name == kKindNames[k + 1]) return k;
    // The result is -2 because -1 is itself a valid kind, "none".
    return -2;
}
