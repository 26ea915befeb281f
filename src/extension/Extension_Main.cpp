/*
 * Keeps the running game's extension packages in file-scope tables and turns every package
 * function into a prepared entry that scripts call by its record number. ExtensionsLoad stores the
 * packages and their file contents. ExtensionsPrepare or ExtensionsDeclare then walks packages,
 * files and functions in order: each function is appended to g_Functions, each number is mapped to
 * its first entry, source files are split into named sections to compile, and constants are
 * defined. CallExtensionFunction dispatches a number either to a bound library entry or to
 * compiled code, and RunInitFunctions and RunFinalFunctions reach file functions through it.
 * ExtensionsClear drops all of it and frees the libraries.
 */
#include "extension/Extension_Main.h"

#include <map>
#include <memory>

#include "extension/Extension_Dll.h"
#include "io/IO_Main.h"
#include "platform/Platform_Files.h"
#include "script/Code_Constant.h"
#include "script/Code_Error.h"
#include "script/Code_Exec.h"
#include "script/Code_Main.h"
#include "script/Function_Registry.h"

namespace {

// Used two ways: reported as a fatal error by RunFileFunctions, and set as the last error text by
// CallExtensionFunction.
const char kSecure[] = "In secure mode you cannot use extension packages.";

// One function of a package file, once prepared.
struct CFunction {
    // Both pointers point into g_Packages, so they stay valid only while g_Packages is unchanged;
    // ExtensionsLoad and ExtensionsClear empty g_Functions before they replace or clear the
    // packages.
    const RExtensionFunction* record = nullptr;
    const RExtensionFile* file = nullptr;
    std::unique_ptr<CCode> code;  // a source function with its section
    int32_t library_id = -1;      // a library function that could be bound
    std::string library_problem;  // why a library function could not be bound
    // Set at the first call that finds library_problem, so each function shows its binding failure
    // once.
    bool problem_shown = false;
};

std::vector<RExtensionPackage> g_Packages;
// Indexed [package][file], always one entry per file once ExtensionsLoad has resized it, so
// contents[k] matches files[k].
std::vector<std::vector<std::vector<uint8_t>>> g_Contents;
std::vector<CFunction> g_Functions;    // packages, files and functions in order
// Holds indexes, not pointers, because emplace_back on g_Functions may reallocate. emplace keeps
// the first index, so a later function with a repeated number is never reached by number.
std::map<int32_t, size_t> g_ByNumber;  // the first function with each number

// Strips only spaces and tabs from both ends: "  foo\t" gives "foo", and an all-blank text gives
// an empty string.
std::string Trim(std::string_view text)
{
    const size_t a = text.find_first_not_of(" \t");
    if (a == std::string_view::npos) return {};
    const size_t b = text.find_last_not_of(" \t");
    return std::string(text.substr(a, b - a + 1));
}

// The section or export a function names; the loader fills an empty one in,
// a project read for checking does not.
const std::string& ExternalName(const RExtensionFunction& f)
{
    return f.external_name.empty() ? f.name : f.external_name;
}

CFunction* ByNumber(int32_t number)
{
    auto it = g_ByNumber.find(number);
    return it == g_ByNumber.end() ? nullptr : &g_Functions[it->second];
}

// Only library and "other" files are written; source files are read from memory and action
// libraries have no contents. Any file whose plain name is empty, or whose folder or write fails,
// stops the whole package.
bool WriteFiles(const RExtensionPackage& package, const std::vector<std::vector<uint8_t>>& contents,
                const std::string& folder)
{
    for (size_t k = 0; k < package.files.size(); ++k) {
        const RExtensionFile& file = package.files[k];
        if (file.kind != EXTENSION_FILE_LIBRARY && file.kind != EXTENSION_FILE_OTHER) continue;
        const std::string name = PlainPart(file.file_name);
        if (name.empty() || !MakeFolders(folder)) return false;
        const std::vector<uint8_t>& bytes = contents[k];
        if (!WriteWholeFile(folder + "/" + name, bytes.data(), bytes.size())) return false;
    }
    return true;
}

// Convention 12 becomes 0 (cdecl) and anything else becomes 1. At most DLL_MAX_ARGUMENTS types are
// copied. For example, argc 2 with types {1, 2} gives text_arguments {true, false}.
RDllSignature Signature(const RExtensionFunction& f)
{
    RDllSignature s;
    s.convention = f.convention == EXTENSION_CDECL ? 0 : 1;
    s.text_result = f.result_type == EXTENSION_TYPE_TEXT;
    for (int32_t i = 0; i < f.argc && i < DLL_MAX_ARGUMENTS; ++i)
        s.text_arguments.push_back(f.arg_types[size_t(i)] == EXTENSION_TYPE_TEXT);
    return s;
}

// Binds a library function: a Windows library by its name beside the
// written file or the game, any other file by its path in the temporary folder.
void Bind(CFunction& f, const std::string& folder, const std::string& game_folder)
{
    const std::string name = PlainPart(f.file->file_name);
    // A Windows name such as "sub/Foo.DLL" is reduced to "Foo.DLL" and left for DllDefine to find
    // in `folder`, then `game_folder`. Any other name, such as "lib.so", becomes the full path of
    // the copy written into `folder`.
    const std::string library = IsWindowsLibraryName(name) ? name : folder + "/" + name;
    // Both "any number" (-1) and more than 16 arguments are refused. The entry then keeps
    // library_id -1 and a problem text that the first call shows.
    if (f.record->argc < 0 || f.record->argc > DLL_MAX_ARGUMENTS) {
        f.library_problem = "The library function " + f.record->name + " must have 0 to 16 arguments.";
        return;
    }
    // On failure DllDefine returns -1 and leaves the reason in library_problem.
    f.library_id = DllDefine(library, ExternalName(*f.record), Signature(*f.record), {folder, game_folder},
                             f.library_problem);
}

// Compiles a source function; false after the fatal compilation error.
bool Compile(CFunction& f, const RExtensionPackage& package, const std::string& text)
{
    f.code = std::make_unique<CCode>(text, false);
    // Cleared first so that LastErrorText after a failed Compile describes this compilation only.
    ClearErrorFlag();
    if (f.code->Compile()) return true;
    ReportError("COMPILATION ERROR in extension package " + package.name + "\r" + LastErrorText(), true);
    return false;
}

// With `write_and_bind` false nothing is written and no library opened.
bool PreparePackage(const RExtensionPackage& package, const std::vector<std::vector<uint8_t>>& contents,
                    const std::string& temp_folder, const std::string& game_folder, bool write_and_bind)
{
    // Only the last part of the package folder is used. "ext\\My" gives temp_folder + "/My", and a
    // folder of "." or ".." gives temp_folder + "/".
    const std::string folder = temp_folder + "/" + PlainPart(package.folder);
    if (write_and_bind && !WriteFiles(package, contents, folder)) return false;
    for (size_t k = 0; k < package.files.size(); ++k) {
        const RExtensionFile& file = package.files[k];
        // Only source files fill this map, so functions of library and other files never find a
        // section and are never compiled.
        std::map<std::string, std::string> sections;
        if (file.kind == EXTENSION_FILE_SOURCE) {
            const std::vector<uint8_t>& bytes = contents[k];
            for (auto& [name, text] :
                 SourceSections(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
                sections.emplace(name, text);  // the first section of a name counts
        }
        for (const RExtensionFunction& record : file.functions) {
            CFunction& f = g_Functions.emplace_back();
            f.record = &record;
            f.file = &file;
            // The entry is appended even when binding or compiling fails later, so numbers still
            // resolve to it.
            g_ByNumber.emplace(record.id, g_Functions.size() - 1);
            // In checking mode a library function keeps id -1 with an empty problem, so its calls
            // return 0 silently.
            if (file.kind == EXTENSION_FILE_LIBRARY && write_and_bind) Bind(f, folder, game_folder);
            auto section = sections.find(ExternalName(record));
            // A function without a matching section keeps a null code and returns 0 when called. A
            // failed compilation ends the preparation, and entries added so far stay in the
            // tables.
            if (section != sections.end() && !Compile(f, package, section->second)) return false;
        }
        for (const RConstantText& c : file.constants)
            if (!DefineConstant(c.name, c.value)) return false;
    }
    return true;
}

// Runs the named function of each file; `which` picks the name from the file.
bool RunFileFunctions(CInstance* scratch, std::string RExtensionFile::*which, const char* missing)
{
    // `which` is a member pointer choosing init_function or final_function. Secure mode refuses
    // only when some file names such a function. The name is searched case-sensitively among the
    // same file's functions, then called by its number with no arguments; with repeated numbers
    // the first entry runs.
    for (const RExtensionPackage& package : g_Packages)
        for (const RExtensionFile& file : package.files) {
            const std::string& name = file.*which;
            if (name.empty()) continue;
            if (SecureMode()) {
                ReportError(kSecure, true);
                return false;
            }
            const RExtensionFunction* function = nullptr;
            for (const RExtensionFunction& f : file.functions)
                if (f.name == name) {
                    function = &f;
                    break;
                }
            if (!function) {
                ReportError(std::string(missing) + name, true);
                return false;
            }
            RValue result;
            if (!CallExtensionFunction(function->id, scratch, scratch, 0, nullptr, result)) {
                ReportError(LastErrorText(), true);
                return false;
            }
        }
    return true;
}

}  // namespace

// Example: "a/b\\c.dll" gives "c.dll", while "dir/" and "x/.." give an empty string.
std::string PlainPart(std::string_view name)
{
    const size_t slash = name.find_last_of("/\\");
    std::string part(slash == std::string_view::npos ? name : name.substr(slash + 1));
    return part == "." || part == ".." ? std::string() : part;
}

std::vector<std::pair<std::string, std::string>> SourceSections(std::string_view text)
{
    std::vector<std::pair<std::string, std::string>> sections;
    std::string line;
    bool started = false;  // the current section has a line
    // Lines starting "#define" open a new empty section; "#definefoo" also counts and is named
    // "foo". Each other line joins the last section, with CR LF between lines but none before the
    // first. For example, "#define a\r\nx\r\ny" gives one section "a" holding "x\r\ny".
    auto finish_line = [&] {
        if (line.compare(0, 7, "#define") == 0) {
            sections.emplace_back(Trim(std::string_view(line).substr(7)), std::string());
            started = false;
        } else if (!sections.empty()) {
            std::string& body = sections.back().second;
            if (started) body += "\r\n";
            body += line;
            started = true;
        }
        line.clear();
    };
    for (char c : text) {
        // An LF is dropped wherever it appears, so text using LF alone is read as a single line.
        if (c == '\n') continue;
        if (c == '\r')
            finish_line();
        else
            line += c;
    }
    // A last line with no CR after it still counts; an empty remainder adds nothing.
    if (!line.empty()) finish_line();
    return sections;
}

void ExtensionsLoad(std::vector<RExtensionPackage> packages,
                    std::vector<std::vector<std::vector<uint8_t>>> contents)
{
    // Cleared first so that no prepared entry keeps pointing into the packages being replaced.
    ExtensionsClear();
    g_Packages = std::move(packages);
    g_Contents = std::move(contents);
    // Resized so that missing contents become empty entries and extra ones are dropped, giving one
    // entry per package and per file.
    g_Contents.resize(g_Packages.size());
    for (size_t p = 0; p < g_Packages.size(); ++p) g_Contents[p].resize(g_Packages[p].files.size());
}

bool ExtensionsPrepare(const std::string& temp_folder, const std::string& game_folder)
{
    for (size_t p = 0; p < g_Packages.size(); ++p)
        if (!PreparePackage(g_Packages[p], g_Contents[p], temp_folder, game_folder, true)) return false;
    return true;
}

bool ExtensionsDeclare()
{
    for (size_t p = 0; p < g_Packages.size(); ++p)
        if (!PreparePackage(g_Packages[p], g_Contents[p], "", "", false)) return false;
    return true;
}

// A linear scan that returns the record's number, not the table index.
int32_t FindExtensionFunction(std::string_view name)
{
    for (const CFunction& f : g_Functions)
        if (f.record->name == name) return f.record->id;
    return -1;
}

int32_t ExtensionArgumentCount(int32_t number)
{
    const CFunction* f = ByNumber(number);
    return f ? f->record->argc : -100;
}

bool CallExtensionFunction(int32_t number, CInstance* self, CInstance* other, int argc, RValue* args,
                           RValue& result)
{
    // Reset first, so that every early return below leaves a default result.
    result = RValue();
    if (SecureMode()) {
        SetLastErrorText(kSecure);
        return false;
    }
    CFunction* f = ByNumber(number);
    // An unknown number is no error: true with the default result.
    if (!f) return true;
    if (f->file->kind == EXTENSION_FILE_LIBRARY) {
        // Without a problem text (checking mode) a failed bind stays silent.
        if (f->library_id >= 0) {
            DllCall(f->library_id, argc, args, result);
        } else if (!f->problem_shown && !f->library_problem.empty()) {
            // A library that is missing here is said once; its calls give 0.
            f->problem_shown = true;
            ShowError(f->library_problem, false);
        }
        return true;
    }
    if (!f->code) return true;
    // Arguments are copied into a fixed array of MAX_ARGUMENTS; extra ones are dropped and unused
    // slots stay default.
    RValue slots[MAX_ARGUMENTS];
    for (int i = 0; i < argc && i < MAX_ARGUMENTS; ++i) slots[i] = args[i];
    if (ExecuteWithArguments(self, other, *f->code, slots, result)) return true;
    // The failing function's name is put before the error text that the execution left.
    SetLastErrorText("In extension function " + f->record->name + ":\r" + LastErrorText());
    return false;
}

bool RunInitFunctions(CInstance* scratch)
{
    return RunFileFunctions(scratch, &RExtensionFile::init_function,
                            "Could not locate initialization function ");
}

bool RunFinalFunctions(CInstance* scratch)
{
    return RunFileFunctions(scratch, &RExtensionFile::final_function,
                            "Could not locate finalization function ");
}

void ExtensionsClear()
{
    // g_Functions is cleared before g_Packages, which its pointers refer to; the libraries are
    // closed last.
    g_Functions.clear();
    g_ByNumber.clear();
    g_Packages.clear();
    g_Contents.clear();
    DllFreeAll();
}
