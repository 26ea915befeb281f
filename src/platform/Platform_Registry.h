#pragma once

#include <string>
#include <string_view>

// The registry games were written against, kept in one SQLite database file
// of this user: $ORVANA_REGISTRY when set, else $XDG_DATA_HOME/orvana/
// registry.db (~/.local/share/orvana/registry.db). Keys are paths of names
// separated by "\" under a root; key paths and value names compare without
// regard to case, as they did on Windows. Every write is one transaction, so
// a crash never leaves half a change. Failures (no folder, a locked or
// damaged file) are results, never exceptions.

enum class ERegistryRoot { CurrentUser = 1, LocalMachine = 2, ClassesRoot = 3, Users = 4, CurrentConfig = 5 };

bool RegistryKeyExists(ERegistryRoot root, std::string_view key);
// False when the key or the value does not exist or the file cannot be read.
bool RegistryReadString(ERegistryRoot root, std::string_view key, std::string_view name, std::string& value);
// Creates the key (and the keys above it) when missing, then sets the value.
bool RegistryWriteString(ERegistryRoot root, std::string_view key, std::string_view name,
                         std::string_view value);

// A value as games see it: a string or a real (a binary floating-point value).
struct RRegistryValue {
    bool is_real = false;
    double real = 0;
    std::string text;
};
// False when the key or the value does not exist or the file cannot be read.
bool RegistryReadValue(ERegistryRoot root, std::string_view key, std::string_view name,
                       RRegistryValue& value);
// Like RegistryWriteString, storing a real.
bool RegistryWriteReal(ERegistryRoot root, std::string_view key, std::string_view name, double value);

// Uses another database file from now on (tests); an empty path returns to
// the default. The open database is closed.
void SetRegistryFile(const std::string& path);
