// The game's own handling of its included files.

#include "runner/Function_DataFile.h"

#include "io/IO_Main.h"
#include "platform/Platform_Files.h"
#include "runner/Runner_DataFile.h"
#include "script/Code_Error.h"
#include "script/Function_Args.h"
#include "script/Function_Registry.h"

namespace {

CDataFile* Find(const RValue& name, const char* missing)
{
    // The name is resolved to an index and then to a file; an unknown name yields nullptr after
    // the message is shown.
    CDataFile* file = GetDataFile(FindDataFile(ArgText(name)));
    if (!file) ShowError(missing, false);
    return file;
}

BUILTIN(F_ExportIncludeFile)
{
    if (CDataFile* file = Find(args[0], "Trying to export non-existing file.")) ExportDataFile(*file);
}

BUILTIN(F_ExportIncludeFileLocation)
{
    // Secure mode refuses before the file is looked up.
    if (SecureMode()) return ShowError("In secure mode you cannot export a file to a location.", false);
    CDataFile* file = Find(args[0], "Trying to export non-existing file.");
    const std::string destination = GamePath(ArgText(args[1]));
    // A missing file has already shown its error; an empty destination does nothing.
    if (file && !destination.empty()) WriteDataFile(*file, destination);
}

BUILTIN(F_DiscardIncludeFile)
{
    if (CDataFile* file = Find(args[0], "Trying to discard non-existing file.")) DiscardDataFile(*file);
}

// The counts match the arguments each function reads.
const RFunctionEntry kDataFileFunctions[] = {
    {"export_include_file", F_ExportIncludeFile, 1},
    {"export_include_file_location", F_ExportIncludeFileLocation, 2},
    {"discard_include_file", F_DiscardIncludeFile, 1},
};

}  // namespace

void RegisterDataFileFunctions()
{
    RegisterFamily(kDataFileFunctions);
}
