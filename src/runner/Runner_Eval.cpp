#include "runner/Runner_Eval.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>

#include "runner/Runner_Command.h"
#include "runner/Runner_Families.h"
#include "script/Code_Error.h"
#include "script/Code_Exec.h"
#include "script/Code_Instance.h"
#include "script/Code_Main.h"
#include "script/Code_Output.h"
#include "script/Script_Main.h"
#include "script/Variable_Main.h"

namespace {

bool g_ErrorShown = false;

// One line per line of the text, whatever line breaks it uses.
void PrintLines(FILE* out, std::string_view text)
{
    std::string s;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            s += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            s += text[i];
        }
    }
    std::fprintf(out, "%s\n", s.c_str());
    std::fflush(out);
}

void PrintDebugMessage(std::string_view text)
{
    PrintLines(stdout, text);
}

// Errors answer as if the player pressed Ignore: the program goes on.
bool ShowErrorOnStderr(const std::string& text, bool)
{
    g_ErrorShown = true;
    PrintLines(stderr, text);
    return false;
}

bool ReadFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

}  // namespace

int CommandEval(const std::vector<std::string>& args)
{
    std::string program;
    bool have_program = false;
    long instances = 1;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--instances") {
            // More instances beside self, so `with` and selectors have a room to walk.
            char* end = nullptr;
            if (i + 1 < args.size()) instances = std::strtol(args[i + 1].c_str(), &end, 10);
            if (i + 1 >= args.size() || *end != '\0' || instances < 1 || instances > 1000000)
                return CommandError("eval: --instances wants a whole number from 1 to 1000000");
            ++i;
            continue;
        }
        if (a == "-f" || a == "--script") {
            if (i + 1 >= args.size()) return CommandError("eval: " + a + " needs an argument");
            const std::string& v = args[++i];
            if (a == "-f") {
                if (have_program) return CommandError("eval: more than one program given");
                if (!ReadFile(v, program)) return CommandError("eval: cannot read " + v);
                have_program = true;
                continue;
            }
            size_t eq = v.find('=');
            std::string text;
            if (eq == std::string::npos || eq == 0) return CommandError("eval: --script wants NAME=FILE");
            if (!ReadFile(v.substr(eq + 1), text))
                return CommandError("eval: cannot read " + v.substr(eq + 1));
            AddScript(v.substr(0, eq), std::move(text));
        } else if (!have_program && (a.empty() || a[0] != '-' || a == "-")) {
            program = a;
            have_program = true;
        } else {
            return CommandError("eval: unexpected argument '" + a + "' (see `orvana help eval`)");
        }
    }
    if (!have_program) return CommandError("eval: no code given (orvana eval CODE or orvana eval -f FILE)");

    RegisterAllFunctions();
    SetDebugMessageSink(PrintDebugMessage);
    SetErrorWindow(ShowErrorOnStderr);
    InitGlobals();
    if (!CompileScripts()) return 1;

    CCode code(program, false);
    if (!code.Compile()) {
        PrintLines(stderr, LastErrorText());
        return 1;
    }
    CInstance* self = CreateScratchInstance();
    for (long k = 1; k < instances; ++k) CreateScratchInstance();
    // Whatever escapes the interpreter's own error handling is reported like a
    // fatal error of a game, never as an abort of the process.
    try {
        ExecuteOrReport(self, self, code);
    } catch (const std::exception& e) {
        ShowError(std::string("Unexpected error: ") + e.what(), true);
    } catch (...) {
        ShowError("Unexpected error: unknown exception", true);
    }
    return g_ErrorShown ? 1 : 0;
}
