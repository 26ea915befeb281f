/*
 * Implements CSound, a sound resource that holds its file bytes, kind, effects, volume and pan,
 * and defines the global g_Sounds list. ReadRecord and WriteRecord move a versioned record, and
 * LoadFromFile replaces the data from disk. Prepare turns the data into a sample once the sound
 * engine runs, and Sample calls it lazily. A multimedia sound, or one whose load from memory
 * fails, is written to a uniquely named temporary file and loaded from there, after which its
 * bytes in memory are released.
 */
#include "sound/Sound_Class.h"

#include <atomic>

#include "platform/Platform_Files.h"
#include "sound/Sound_Main.h"

TResourceList<CSound> g_Sounds("sound");

namespace {

// The extension of a temporary file: only letters, digits and the dot, so that a
// stored file type cannot lead the name out of the temporary folder.
std::string SafeExtension(const std::string& file_type)
{
    // Example: "../x.wav" becomes "..x.wav", because the slash is dropped.
    std::string out;
    for (char c : file_type)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.') out += c;
    // Capped at 16 characters before a leading dot is added, so the result has at most 17.
    if (out.size() > 16) out.resize(16);
    if (!out.empty() && out[0] != '.') out.insert(out.begin(), '.');
    return out;
}

std::string NewTempFile(const std::string& file_type)
{
    // The counter is shared by all calls, and the loop skips names that already exist on disk.
    static int32_t counter = 0;
    // The system temporary folder is used when no sound folder is set.
    const std::string folder = SoundTempFolder().empty() ? SystemTempFolder() : SoundTempFolder();
    std::string path;
    do path = folder + "/sound" + std::to_string(++counter) + SafeExtension(file_type);
    while (FileExists(path));
    return path;
}

}  // namespace

CSound::~CSound()
{
    Discard();
}

bool CSound::ReadRecord(CStream& s)
{
    // A version mismatch returns false before any field is changed.
    if (s.ReadInteger() != SOUND_VERSION) return false;
    kind = s.ReadInteger();
    file_type = s.ReadString();
    file_name = s.ReadString();
    has_data = s.ReadBoolean();
    data.clear();
    if (has_data) {
        const int32_t length = s.ReadInteger();
        // The length is bounded by the remaining bytes before allocating, and a bad length throws
        // rather than returning false.
        if (length < 0 || size_t(length) > s.Remaining()) throw EStreamError("sound data cut short");
        data.resize(size_t(length));
        s.ReadBytes(data.data(), data.size());
    }
    effects = s.ReadInteger();
    volume = s.ReadReal();
    pan = s.ReadReal();
    preload = s.ReadBoolean();
    return true;
}

void CSound::WriteRecord(CStream& s) const
{
    s.WriteInteger(SOUND_VERSION);
    s.WriteInteger(kind);
    s.WriteString(file_type);
    s.WriteString(file_name);
    s.WriteBoolean(has_data);
    if (has_data) {
        s.WriteInteger(int32_t(data.size()));
        s.WriteBytes(data.data(), data.size());
    }
    s.WriteInteger(effects);
    s.WriteReal(volume);
    s.WriteReal(pan);
    s.WriteBoolean(preload);
}

bool CSound::LoadFromFile(const std::string& path, int32_t new_kind, bool new_preload)
{
    const std::string native = NativePath(path);
    std::vector<uint8_t> bytes;
    // The read happens before Discard, so a failed load keeps the current sample and data.
    if (!FileExists(native) || !ReadWholeFile(native, bytes)) return false;
    Discard();
    // With no slash, npos + 1 wraps to 0 and the whole path is the name.
    const std::string name = native.substr(native.find_last_of('/') + 1);
    const size_t dot = name.find_last_of('.');
    // The type keeps its dot, e.g. "song.mid" gives ".mid".
    file_type = dot == std::string::npos ? std::string() : name.substr(dot);
    file_name = name;
    data = std::move(bytes);
    has_data = true;
    kind = new_kind;
    preload = new_preload;
    if (preload) Prepare();
    return true;
}

int32_t CSound::Sample()
{
    if (m_sample < 0) Prepare();
    return m_sample;
}

void CSound::Prepare()
{
    // Does nothing before the engine runs. Sample then returns -1, and a later call tries again.
    if (m_sample >= 0 || !SoundEngineRunning()) return;
    if (kind >= SOUND_NORMAL && kind <= SOUND_3D && has_data) {
        m_sample = SampleLoadMemory(data, kind);
        // A failed load from memory turns the sound into multimedia for good, so it takes the
        // temporary-file path below, and WriteRecord saves that kind.
        if (m_sample < 0) kind = SOUND_MULTIMEDIA;
    }
    if (kind == SOUND_MULTIMEDIA) {
        if (has_data) {
            m_tempFile = NewTempFile(file_type);
            WriteWholeFile(m_tempFile, data.data(), data.size());
            // The bytes are dropped once they are on disk. has_data is then false, so a later
            // WriteRecord saves no data.
            data.clear();
            data.shrink_to_fit();
            has_data = false;
        }
        if (!m_tempFile.empty()) m_sample = SampleLoadFile(m_tempFile, SOUND_MULTIMEDIA);
    }
    if (m_sample < 0) return;
    // The stored effects, volume and pan are applied each time a sample is created.
    if (effects >= 1) SampleEffects(m_sample, effects);
    SampleVolume(m_sample, volume, 0);
    SamplePan(m_sample, pan);
}

void CSound::Discard()
{
    // Only the sample is freed; the data or temporary file stays, so Prepare can rebuild it.
    if (m_sample >= 0) SampleFree(m_sample);
    m_sample = -1;
}

void PrepareAllSounds()
{
    // Only sounds marked preload are prepared here; the rest wait for Sample.
    for (int32_t i = 0; i < g_Sounds.Count(); ++i)
        if (CSound* s = g_Sounds.Get(i); s && s->preload) s->Prepare();
}
