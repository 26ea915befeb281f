/*
 * Binds script-declared functions to native shared libraries and calls them. DllDefine resolves
 * the library name (a Windows ".dll" name becomes a ".so" file found, ignoring case, in the given
 * folders), opens it or reuses a handle already held under the same name, looks up the symbol and
 * appends a record to g_Functions, whose index is the function's id. DllCall converts script
 * values to native arguments by the recorded signature and stores the native result. DllFree
 * closes a library and clears the handle in each of its records but keeps them, so ids stay
 * stable; DllFreeAll also drops every record.
 */
#include "extension/Extension_Dll.h"

#include <algorithm>
#include <cctype>

#include "platform/Platform_Files.h"
#include "platform/Platform_Library.h"

namespace {

struct RFunction {
    std::string library;
    // Records of the same library, compared ignoring case, share one handle.
    void* handle = nullptr;  // nullptr once the library was freed
    std::string name;
    void* entry = nullptr;
    RDllSignature signature;
};

std::vector<RFunction> g_Functions;

std::string Lower(std::string text)
{
    // Converted through unsigned char because tolower is undefined for negative char values.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A relative name without "..": it stays below whichever folder it is looked up in.
bool StaysInside(const std::string& name)
{
    // Rejects empty names, absolute paths and names with a drive letter.
    if (name.empty() || name[0] == '/') return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        // Only a component that is exactly ".." is rejected: "a/../b" fails, "a/..b" passes.
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

// The entry of `folder` whose name is one of `wanted` (lower case), in the
// order of `wanted`; empty when none.
std::string FindIgnoringCase(const std::string& folder, const std::vector<std::string>& wanted)
{
    std::vector<std::string> names;
    // A folder that cannot be listed yields no match.
    if (!ListFolder(folder, names)) return {};
    // The wanted names form the outer loop, so "x.so" is preferred to "libx.so" whatever order the
    // folder lists them in.
    for (const std::string& w : wanted)
        for (const std::string& n : names)
            if (Lower(n) == w && FileExists(folder + "/" + n)) return folder + "/" + n;
    return {};
}

}  // namespace

bool IsWindowsLibraryName(const std::string& name)
{
    // The suffix is compared ignoring case, so ".DLL" also counts.
    return name.size() >= 4 && Lower(name.substr(name.size() - 4)) == ".dll";
}

bool ResolveLibraryName(const std::string& library, const std::string& function,
                        const std::vector<std::string>& folders, std::string& path, std::string& why)
{
    if (!IsWindowsLibraryName(library)) {
        // Names of other kinds go to the loader unchanged.
        path = library;
        return true;
    }
    std::string name = library;
    std::replace(name.begin(), name.end(), '\\', '/');
    if (!StaysInside(name)) {
        why = "The library " + library + " for the function " + function +
              " is not looked for: a library name may not leave the game's folder.";
        return false;
    }
    const size_t slash = name.rfind('/');
    // "Plugins\Audio.DLL" becomes "Plugins/Audio.DLL", giving sub "/Plugins" and stem "audio";
    // without a slash, npos + 1 wraps to 0, so "foo.dll" gives stem "foo".
    const std::string sub = slash == std::string::npos ? "" : "/" + name.substr(0, slash);
    const std::string stem = Lower(name.substr(slash + 1, name.size() - slash - 5));
    // Folders are tried in the given order and the first hit wins.
    for (const std::string& folder : folders) {
        path = FindIgnoringCase(folder + sub, {stem + ".so", "lib" + stem + ".so"});
        if (!path.empty()) return true;
    }
    why = "The function " + function + " needs the Windows library " + library +
          ", which has no native counterpart: put " + stem + ".so or lib" + stem + ".so beside the game.";
    return false;
}

int32_t DllDefine(const std::string& library, const std::string& function, const RDllSignature& signature,
                  const std::vector<std::string>& folders, std::string& why)
{
    void* handle = nullptr;
    const std::string key = Lower(library);
    for (const RFunction& f : g_Functions)
        if (f.handle && Lower(f.library) == key) handle = f.handle;
    // Only a library opened by this call is closed on a missing symbol, so records already sharing
    // an older handle keep it open.
    const bool opened_now = !handle;
    if (opened_now) {
        std::string path, reason;
        if (!ResolveLibraryName(library, function, folders, path, why)) return -1;
        handle = OpenLibrary(path, reason);
        if (!handle) {
            why = "The library " + library + " for the function " + function + " cannot be loaded: " + reason;
            return -1;
        }
    }
    void* entry = LibrarySymbol(handle, function);
    if (!entry) {
        why = "The library " + library + " has no function " + function + ".";
        if (opened_now) CloseLibrary(handle);
        return -1;
    }
    // Defining the same function again appends another record with a new id.
    g_Functions.push_back({library, handle, function, entry, signature});
    return int32_t(g_Functions.size() - 1);
}

void DllCall(int32_t id, int argc, const RValue* args, RValue& result)
{
    result = RValue();
    // A bad id, a freed library or a wrong argument count leaves the result as the default RValue.
    if (id < 0 || id >= int32_t(g_Functions.size())) return;
    const RFunction& f = g_Functions[size_t(id)];
    if (!f.handle || argc != int(f.signature.text_arguments.size())) return;
    // The texts live until the call returns; each argument gets its own copy.
    std::vector<std::string> texts(static_cast<size_t>(argc));
    std::vector<RNativeArgument> arguments(static_cast<size_t>(argc));
    for (size_t i = 0; i < size_t(argc); ++i) {
        if (f.signature.text_arguments[i]) {
            if (args[i].IsString()) texts[i] = args[i].str.str();
            arguments[i].is_text = true;
            arguments[i].text = texts[i].c_str();
        } else {
            arguments[i].real = args[i].IsString() ? 0.0 : args[i].real;
        }
    }
    RNativeResult native;
    // A failed call leaves the default result.
    if (!CallNative(f.entry, arguments, f.signature.text_result, native)) return;
    if (f.signature.text_result)
        result.SetString(native.text);
    else
        result.SetReal(native.real);
}

void DllFree(const std::string& library)
{
    const std::string key = Lower(library);
    void* handle = nullptr;
    // Every record of the library loses its handle, and the handle is closed once.
    for (RFunction& f : g_Functions)
        if (f.handle && Lower(f.library) == key) {
            handle = f.handle;
            f.handle = nullptr;
        }
    CloseLibrary(handle);
}

void DllFreeAll()
{
    for (RFunction& f : g_Functions)
        if (f.handle) DllFree(f.library);
    // Clearing the list makes every earlier id invalid.
    g_Functions.clear();
}
