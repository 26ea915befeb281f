#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "extension/Extension_Records.h"
#include "script/Code_Value.h"

class CInstance;

// The extension packages of the running game: their files in the temporary
// folder, their functions (callable by name like built-in functions, by the
// number stored in each function's record) and constants, and the
// initialisation and finalisation functions of their files.

// Takes the packages as loaded, with the contents of each file (one entry
// per file, in file order; empty for action libraries).
void ExtensionsLoad(std::vector<RExtensionPackage> packages,
                    std::vector<std::vector<std::vector<uint8_t>>> contents);

// Writes the library and other files to temp_folder/<package folder>/,
// gives each source function its section, binds the library functions
// (Windows libraries are looked for beside the written file, then in
// `game_folder`), compiles the functions and defines the constants. False
// after a fatal error or a constant's message.
bool ExtensionsPrepare(const std::string& temp_folder, const std::string& game_folder);
// The same without touching the system, for checking a game: no file is
// written and no library opened, so library functions give 0 when called.
bool ExtensionsDeclare();

// The number of the first function with that name (packages, files and
// functions in order, case-sensitive), or -1.
int32_t FindExtensionFunction(std::string_view name);
// Its argument count (-1: any); -100 when there is no function with that number.
int32_t ExtensionArgumentCount(int32_t number);
// Calls a function with the caller's self and other; false with the last
// error text set when it failed.
bool CallExtensionFunction(int32_t number, CInstance* self, CInstance* other, int argc, RValue* args,
                           RValue& result);

// The initialisation (finalisation) functions of every file that names one,
// in package and file order, each with `scratch` as self and other. False
// after a fatal error.
bool RunInitFunctions(CInstance* scratch);
bool RunFinalFunctions(CInstance* scratch);

// Frees the libraries and forgets the packages (program end, tests).
void ExtensionsClear();

// The sections of a source file: lines split at CR (LF dropped); each line
// that begins with "#define" starts one, named by the rest of the line
// trimmed, holding the following lines joined with CR LF. Lines before the
// first "#define" belong to none.
std::vector<std::pair<std::string, std::string>> SourceSections(std::string_view text);

// A name for a file or folder written from package data: its last part after
// any '/' or '\', or empty when that is empty, "." or "..".
std::string PlainPart(std::string_view name);
