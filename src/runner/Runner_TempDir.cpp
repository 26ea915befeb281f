#include "runner/Runner_TempDir.h"

#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Files.h"
#include "stdlib/Support_Random.h"

namespace {

std::string g_tempDir;
bool g_made = false;

std::string JoinPath(const std::string& folder, const std::string& name)
{
    // An empty base means the root of the drive, as "" + "\name" would.
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) return folder + name;
    return folder + "/" + name;
}

bool TryBase(const std::string& base)
{
    // Missing parents are made; the folder itself must be new, or someone
    // sharing the base could hand us a folder of theirs.
    bool baseReady = base.empty() || MakeFolders(base);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path;
        do {
            path = JoinPath(base, "ov_ttt_" + std::to_string(RandomBelow(100000)));
        } while (PathExists(path));
        g_tempDir = path;
        if (!baseReady) return false;
        if (MakeNewFolder(path)) return true;
        if (!PathExists(path)) return false;  // not a lost race: nothing can be made here
    }
    return false;
}

}  // namespace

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
    Randomize();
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
        path = JoinPath(g_tempDir, "a" + std::to_string(RandomBelow(100000)) + extension);
    } while (PathExists(path));
    return path;
}
