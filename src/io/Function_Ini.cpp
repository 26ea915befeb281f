// INI files: one open at a time, in the game's folder, every change written
// to the file at once and atomically.

#include "io/Function_File.h"
#include "io/IO_Ini.h"
#include "io/IO_Main.h"
#include "platform/Platform_Files.h"
#include "script/Code_Error.h"
#include "script/Function_Args.h"
#include "script/Function_Registry.h"

namespace {

void Fail(const std::string& message)
{
    ShowError(message, false);
}

BUILTIN(F_IniOpen)
{
    const std::string name = ArgText(args[0]);
    // The check comes before CloseIni, so a refused name leaves the INI file that was open still
    // open.
    if (HasSeparator(name)) return Fail("INI files must be located in the same directory as the program");
    // Only one INI file is open at a time; opening another first closes the current one.
    CloseIni();
    const std::string native = GamePath(name);
    CIniDocument document;
    std::vector<uint8_t> bytes;
    // A file that cannot be read starts empty, as a missing one does; it is
    // replaced only when the game writes to it.
    if (!native.empty() && FileExists(native) && ReadWholeFile(native, bytes))
        document.Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // The game's name is kept for messages and the MayWrite check, and the native path for saving.
    SetOpenIni(name, native, std::move(document));
}

BUILTIN(F_IniClose)
{
    CloseIni();
}

RIniFile* ForReading()
{
    RIniFile* ini = OpenIni();
    // With no INI file open, the reading builtins show this message and leave their result
    // untouched.
    if (!ini) Fail("Trying to read from undefined INI file");
    return ini;
}

// Writes the changed document; on a failure the file keeps what it had.
void Save(RIniFile& ini)
{
    // The in-memory document already holds the change, so later reads see it even when writing is
    // refused or fails.
    if (!MayWrite(ini.name, ini.native)) return Fail("In secure mode you cannot write file " + ini.name);
    if (ini.native.empty() || !WriteFileAtomically(ini.native, ini.document.Text()))
        Fail("Error writing INI file " + ini.name);
}

BUILTIN(F_IniReadString)
{
    RIniFile* ini = ForReading();
    if (!ini) return;
    std::string value;
    // The third argument is the default when the key is missing.
    if (!ini->document.Read(ArgText(args[0]), ArgText(args[1]), value)) value = ArgText(args[2]);
    result.SetString(RString(value));
}

BUILTIN(F_IniReadReal)
{
    RIniFile* ini = ForReading();
    if (!ini) return;
    std::string value;
    if (ini->document.Read(ArgText(args[0]), ArgText(args[1]), value))
        result.SetReal(ParseIniReal(value));
    else
        result.SetReal(args[2].real);
}

template <bool Real>
BUILTIN(F_IniWrite)
{
    RIniFile* ini = OpenIni();
    if (!ini) return Fail("Trying to write to undefined INI file");
    // Reals are stored as text through FormatIniReal.
    const std::string value = Real ? FormatIniReal(args[2].real) : ArgText(args[2]);
    ini->document.Write(ArgText(args[0]), ArgText(args[1]), value);
    Save(*ini);
}

BUILTIN(F_IniKeyExists)
{
    if (RIniFile* ini = ForReading())
        result.SetReal(ini->document.KeyExists(ArgText(args[0]), ArgText(args[1])));
}

BUILTIN(F_IniSectionExists)
{
    if (RIniFile* ini = ForReading()) result.SetReal(ini->document.SectionExists(ArgText(args[0])));
}

template <bool Section>
BUILTIN(F_IniDelete)
{
    RIniFile* ini = OpenIni();
    if (!ini) return Fail("Trying to change undefined INI file");
    if (Section) {
        // Deleting a missing section or key does not rewrite the file.
        if (!ini->document.SectionExists(ArgText(args[0]))) return;
        ini->document.DeleteSection(ArgText(args[0]));
    } else {
        if (!ini->document.KeyExists(ArgText(args[0]), ArgText(args[1]))) return;
        ini->document.DeleteKey(ArgText(args[0]), ArgText(args[1]));
    }
    Save(*ini);
}

const RFunctionEntry kIniFunctions[] = {
    {"ini_open", F_IniOpen, 1},
    {"ini_close", F_IniClose, 0},
    {"ini_read_string", F_IniReadString, 3},
    {"ini_read_real", F_IniReadReal, 3},
    {"ini_write_string", F_IniWrite<false>, 3},
    {"ini_write_real", F_IniWrite<true>, 3},
    {"ini_key_exists", F_IniKeyExists, 2},
    {"ini_section_exists", F_IniSectionExists, 1},
    {"ini_key_delete", F_IniDelete<false>, 2},
    {"ini_section_delete", F_IniDelete<true>, 1},
};

}  // namespace

void RegisterIniFunctions()
{
    RegisterFamily(kIniFunctions);
}
