// The registry functions: values of the game's own key, and of any key under
// the root chosen with registry_set_root.

#include "io/Function_File.h"
#include "io/IO_Main.h"
#include "platform/Platform_Registry.h"
#include "script/Code_Error.h"
#include "script/Function_Args.h"
#include "script/Function_Registry.h"

namespace {

// Read only by the _ext functions. It starts as the current-user root and keeps whatever
// registry_set_root last chose.
ERegistryRoot g_root = ERegistryRoot::CurrentUser;

std::string GameKey()
{
    // The game's own key ends in FilesGameId, so each game id gets its own subkey.
    return "\\Software\\Orvana\\" + std::to_string(FilesGameId());
}

// The key and the root a call works on: the game's own key, or the key of
// the first argument under the chosen root.
struct RPlace {
    ERegistryRoot root;
    std::string key;
};

template <bool Ext>
RPlace Place(const RValue* args)
{
    // An _ext call takes the key from its first argument, which moves the name and value one place
    // right. A plain call always uses the current-user root, whatever registry_set_root chose.
    if (Ext) return {g_root, ArgText(args[0])};
    return {ERegistryRoot::CurrentUser, GameKey()};
}

template <bool Ext, bool Real>
BUILTIN(F_RegistryWrite)
{
    const RPlace place = Place<Ext>(args);
    // Secure mode refuses only writes to keys the script names; writes to the game's own key and
    // all reads still go ahead.
    if (Ext && SecureMode())
        return ShowError("In Secure mode you cannot write registry entries in " + place.key, false);
    const std::string name = ArgText(args[Ext ? 1 : 0]);
    const RValue& value = args[Ext ? 2 : 1];
    // Real picks the stored type; a string write converts its argument through ArgText.
    const bool ok = Real ? RegistryWriteReal(place.root, place.key, name, value.real)
                         : RegistryWriteString(place.root, place.key, name, ArgText(value));
    // Locked or damaged: the game goes on and the database keeps what it had.
    if (!ok)
        ShowError("Cannot write registry entry " + name + " (the registry database cannot be written)",
                  false);
}

template <bool Ext, bool Real>
BUILTIN(F_RegistryRead)
{
    const RPlace place = Place<Ext>(args);
    RRegistryValue value;
    const bool found = RegistryReadValue(place.root, place.key, ArgText(args[Ext ? 1 : 0]), value);
    // A value of the other type reads as 0 or the empty string, the same as a missing value.
    if (Real)
        result.SetReal(found && value.is_real ? value.real : 0);
    else
        result.SetString(RString(found && !value.is_real ? value.text : std::string()));
}

template <bool Ext>
BUILTIN(F_RegistryExists)
{
    const RPlace place = Place<Ext>(args);
    RRegistryValue value;
    // True for any value with that name, whether it is stored as a real or as a string.
    result.SetReal(RegistryReadValue(place.root, place.key, ArgText(args[Ext ? 1 : 0]), value) ? 1 : 0);
}

BUILTIN(F_RegistrySetRoot)
{
    // 1, 2 and 3 pick the other roots; any other number, 0 included, falls back to the current
    // user.
    switch (ArgInt(args[0])) {
        case 1:
            g_root = ERegistryRoot::LocalMachine;
            break;
        case 2:
            g_root = ERegistryRoot::ClassesRoot;
            break;
        case 3:
            g_root = ERegistryRoot::Users;
            break;
        default:
            g_root = ERegistryRoot::CurrentUser;
            break;
    }
}

const RFunctionEntry kRegistryKeyFunctions[] = {
    {"registry_write_string", F_RegistryWrite<false, false>, 2},
    {"registry_write_real", F_RegistryWrite<false, true>, 2},
    {"registry_read_string", F_RegistryRead<false, false>, 1},
    {"registry_read_real", F_RegistryRead<false, true>, 1},
    {"registry_exists", F_RegistryExists<false>, 1},
    {"registry_write_string_ext", F_RegistryWrite<true, false>, 3},
    {"registry_write_real_ext", F_RegistryWrite<true, true>, 3},
    {"registry_read_string_ext", F_RegistryRead<true, false>, 2},
    {"registry_read_real_ext", F_RegistryRead<true, true>, 2},
    {"registry_exists_ext", F_RegistryExists<true>, 2},
    {"registry_set_root", F_RegistrySetRoot, 1},
};

}  // namespace

void RegisterRegistryKeyFunctions()
{
    RegisterFamily(kRegistryKeyFunctions);
}
