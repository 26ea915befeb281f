#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/Support_Stream.h"
#include "resources/Resource_List.h"

enum : int32_t { SOUND_VERSION = 800 };

// A sound resource: the bytes of an audio file with how the game plays it. The
// sample it plays through is loaded at start (preload) or on first use, and freed
// with the resource.
class CSound {
  public:
    CSound() = default;
    ~CSound();
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    int32_t kind = 0;       // 0 normal, 1 background music, 2 3D, 3 multimedia; -1 empty
    std::string file_type;  // the extension with its dot, as stored
    std::string file_name;  // the file it was made from, without folder
    bool has_data = false;
    std::vector<uint8_t> data;
    int32_t effects = 0;
    double volume = 1.0;
    double pan = 0.0;
    bool preload = true;

    // The game-file record (version 800). False on a wrong version.
    bool ReadRecord(CStream& s);
    void WriteRecord(CStream& s) const;
    // Reads a sound file from disk; false when it does not exist.
    bool LoadFromFile(const std::string& path, int32_t kind, bool preload);

    // The sample, loaded now when it is not loaded yet; -1 when there is none.
    int32_t Sample();
    // Loads the sample as at start; for the multimedia kind the data goes to a
    // temporary file first.
    void Prepare();
    // Frees the sample (sound_discard); Prepare loads it again.
    void Discard();
    bool Loaded() const { return m_sample >= 0; }
    const std::string& TempFile() const { return m_tempFile; }

  private:
    int32_t m_sample = -1;
    std::string m_tempFile;
};

extern TResourceList<CSound> g_Sounds;

// Loads every sound whose preload flag is set (the prepare stage of a run).
void PrepareAllSounds();
