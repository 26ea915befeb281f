#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "script/Code_Value.h"

// The table of bound library functions behind external_define and the
// library-kind functions of extension packages. An entry's index is the id
// that scripts call it by.

enum : int32_t { DLL_MAX_ARGUMENTS = 16, DLL_MAX_TEXT_ARGUMENTS = 4 };

// A name ending in ".dll", any case.
bool IsWindowsLibraryName(const std::string& name);

// Which file a library name opens. A name ending in ".dll" names a Windows
// library: its native counterpart NAME.so or libNAME.so (any case) is looked
// for in `folders` in order, below the name's own relative folder part; an
// absolute name or one with ".." is refused, so no name reaches outside those
// folders. Any other name is opened as written (the system's library search
// for a plain name). False with the reason, naming the library and `function`.
bool ResolveLibraryName(const std::string& library, const std::string& function,
                        const std::vector<std::string>& folders, std::string& path, std::string& why);

struct RDllSignature {
    int32_t convention = 0;  // 0 cdecl, 1 stdcall: both are made as C calls here
    bool text_result = false;
    std::vector<bool> text_arguments;  // one per argument
};

// Binds `function` of `library`; its id, or -1 with the reason in `why`. A
// library already open under the same name (any case) is shared; otherwise
// it is opened (ResolveLibraryName with `folders`). The export is looked up
// before anything is added, so a missing symbol is never called.
int32_t DllDefine(const std::string& library, const std::string& function, const RDllSignature& signature,
                  const std::vector<std::string>& folders, std::string& why);
// Calls an entry: nothing (result real 0) unless the id exists, its library
// is open and `argc` is the defined count.
void DllCall(int32_t id, int argc, const RValue* args, RValue& result);
// Closes a library once and marks every entry of it unloaded.
void DllFree(const std::string& library);
// Closes every open library and empties the table (program end, tests).
void DllFreeAll();
