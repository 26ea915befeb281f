/*
 * Keeps the running game's id, its arguments and the secure-write switch for the file and INI
 * code, and decides where a game may write. StartFiles must run first: it closes what an earlier
 * game left open, sets the folders, stores the id and arguments, then turns secure writes on when
 * the caller's flag or the stored registry preference asks for it.
 */
#include "io/IO_Main.h"

#include <cctype>

#include "io/IO_Files.h"
#include "io/IO_Ini.h"
#include "platform/Platform_Files.h"
#include "platform/Platform_Registry.h"

namespace {

int32_t g_gameId = 0;
std::vector<std::string> g_parameters;

// A registry preference reads true as a real of 0.5 or more or as the text
// "1" or "true".
bool PreferenceTrue(const RRegistryValue& v)
{
    // A real of 0.7 reads true and 0.4 false; text is lowercased first, so "TRUE" counts as well
    // as "true".
    if (v.is_real) return v.real >= 0.5;
    std::string t;
    for (char c : v.text) t += char(std::tolower(static_cast<unsigned char>(c)));
    return t == "1" || t == "true";
}

}  // namespace

bool StartFiles(const std::string& gameFolder, int32_t gameId, bool secure,
                std::vector<std::string> parameters)
{
    CloseAllFiles();
    SetGameFolders(gameFolder, DefaultDriveRoot(gameId));
    g_gameId = gameId;
    g_parameters = std::move(parameters);
    // The preference can only add secure mode: a false preference never turns off a `secure` the
    // caller asked for.
    SetSecureWrites(secure || SecurePreference());
    return SecureWrites();
}

bool SecureMode()
{
    return SecureWrites();
}

void SetSecureMode(bool on)
{
    SetSecureWrites(on);
}

bool SecurePreference()
{
    const char* key = "\\Software\\Orvana\\Version 8\\Preferences";
    RRegistryValue warning, running;
    if (!RegistryReadValue(ERegistryRoot::CurrentUser, key, "Warning", warning) || !PreferenceTrue(warning))
        return false;
    // With "Warning" true, a missing "OrvanaRunning" leaves the preference on; one that exists
    // must read true as well.
    if (RegistryReadValue(ERegistryRoot::CurrentUser, key, "OrvanaRunning", running))
        return PreferenceTrue(running);
    return true;
}

int32_t FilesGameId()
{
    return g_gameId;
}

const std::vector<std::string>& GameParameters()
{
    return g_parameters;
}

bool HasSeparator(std::string_view name)
{
    return name.find_first_of("\\/") != std::string_view::npos;
}

bool MayWrite(std::string_view name, const std::string& native)
{
    if (!SecureWrites()) return true;
    // In secure mode both checks must pass, and an empty native name is refused outright.
    return !HasSeparator(name) && !native.empty() && IsInsideFolder(native, GameFolder());
}

void CloseAllFiles()
{
    CloseFileSlots();
    CloseIni();
}
