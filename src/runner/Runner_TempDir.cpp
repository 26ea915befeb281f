#include "runner/Runner_TempDir.h"

#include "platform/Platform_Clock.h"
#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Files.h"

namespace {

std::string g_tempDir;
bool g_made = false;

// The shared random generator of the math library is not part of the runner
// shell's dependencies yet, and the folder is made before any game seeds it,
// so the folder names come from a local generator with the same step.
uint32_t g_seed = 0;

std::string JoinPath(const std::string& folder, const std::string& name)
{
    // An empty base means the root of the drive, as "" + "\name" would.
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) return folder + name;
    return folder + "/" + name;
}

bool TryBase(const std::string& base)
{
    std::string path;
    do {
        path = JoinPath(base, "ov_ttt_" + std::to_string(TempRandomBelow(100000)));
    } while (PathExists(path));
    g_tempDir = path;
    return MakeFolders(path);
}

}  // namespace

uint32_t TempRandomBelow(uint32_t n)
{
    g_seed = g_seed * 134775813u + 1u;
    return static_cast<uint32_t>((static_cast<uint64_t>(n) * g_seed) >> 32);
}

void SeedTempRandom(uint32_t seed)
{
    g_seed = seed;
}

std::string ChooseTempBase(const std::string& gameFolder)
{
    std::string line;
    if (ReadFirstLine(JoinPath(gameFolder, "tempdir.txt"), line)) return line;
    std::string value;
    for (const char* name : {"temp", "tmp", "TMPDIR"})
        if (GetEnvironment(name, value) && !value.empty()) return value;
    return SystemTempFolder();
}

bool MakeTempDir(const std::string& gameFolder)
{
    SeedTempRandom(static_cast<uint32_t>(RealClockMicros()));
    for (const std::string& base : {ChooseTempBase(gameFolder), SystemTempFolder(), WorkingFolder()}) {
        if (TryBase(base)) {
            g_tempDir = NativePath(g_tempDir);
            g_made = true;
            return true;
        }
    }
    ShowPlainMessage("Failed to create temp dir. This can cause serious problems with sounds, etc.");
    return false;
}

void DeleteTempDir()
{
    if (!g_made) return;
    RemoveFolderTree(g_tempDir, g_tempDir);
    g_made = false;
}

const std::string& TempDir()
{
    return g_tempDir;
}

std::string TempFileName(const std::string& extension)
{
    std::string path;
    do {
        path = JoinPath(g_tempDir, "a" + std::to_string(TempRandomBelow(100000)) + extension);
    } while (PathExists(path));
    return path;
}
