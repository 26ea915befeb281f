#pragma once

#include <span>
#include <string>

// Shared libraries that a game calls into, and calls of their C functions
// whose signature is only known at run time (reals as double, texts as
// char*). Every call uses the platform's C calling convention.

// Opens a library with dlopen: a name with a folder part is opened as that
// file, a plain name through the normal library search. nullptr on failure,
// with the system's reason in `why`.
void* OpenLibrary(const std::string& name, std::string& why);
void CloseLibrary(void* library);
// The address of an exported function, or nullptr when there is none.
void* LibrarySymbol(void* library, const std::string& name);

// One argument of a native call: a double, or a pointer to a zero-terminated text.
struct RNativeArgument {
    bool is_text = false;
    double real = 0;
    const char* text = nullptr;
};

// The result of a native call: a double, or a copy of the returned text (a
// null pointer gives the empty text).
struct RNativeResult {
    double real = 0;
    std::string text;
};

// Calls `entry` with the arguments; the function returns a double, or a
// char* when `text_result`. False when the call could not be prepared.
bool CallNative(void* entry, std::span<const RNativeArgument> arguments, bool text_result,
                RNativeResult& result);
