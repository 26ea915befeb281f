#include "script/Function_Code.h"

#include <fstream>
#include <string>

#include "platform/Platform_Files.h"
#include "script/Code_Error.h"
#include "script/Code_Exec.h"
#include "script/Code_Main.h"
#include "script/Function_Registry.h"
#include "script/Variable_Main.h"

namespace {

// Compiles `text` as a program and runs it for the caller with the arguments
// after the first in argument0 onward; the caller's slots come back however
// the code ends.
void RunText(CInstance* self, CInstance* other, int argc, RValue& result, RValue* args, std::string text,
             ECompileSite site)
{
    RValue slots[ARGUMENT_SLOTS];
    for (int i = 0; i + 1 < argc; ++i) slots[i] = args[i + 1];
    CCode code(std::move(text), false);
    if (!code.Compile()) {
        ShowError(CompilationErrorText(site, "", LastErrorText()), false);
        ClearErrorFlag();
    } else if (!ExecuteWithArguments(self, other, code, slots, result)) {
        ShowError(LastErrorText(), false);
        ClearErrorFlag();
    }
}

BUILTIN(F_ExecuteString)
{
    if (argc < 1) return;
    RunText(self, other, argc, result, args, args[0].str.str(), ECompileSite::ExecutedString);
}

BUILTIN(F_ExecuteFile)
{
    if (argc < 1) return;
    std::ifstream in(NativePath(args[0].str.view()), std::ios::binary);
    if (!in) {
        ShowError("Trying to execute non-existing file.", false);
        return;
    }
    // The file's lines, each ended by CR, whatever line ends it had.
    std::string text, line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        text += line;
        text += '\r';
    }
    RunText(self, other, argc, result, args, std::move(text), ECompileSite::ExecutedFile);
}

const RFunctionEntry kCodeFunctions[] = {
    {"execute_string", F_ExecuteString, -1},
    {"execute_file", F_ExecuteFile, -1},
};

}  // namespace

void RegisterCodeFunctions()
{
    RegisterFamily(kCodeFunctions);
}
