#include "runner/Runner_Eval.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>

#include "io/Dialog_Answers.h"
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

// A file's text; "-" is standard input.
bool ReadFile(const std::string& path, std::string& text)
{
    std::ostringstream s;
    if (path == "-") {
        s << std::cin.rdbuf();
    } else {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        s << in.rdbuf();
    }
    text = s.str();
    return true;
}

// The input without the blanks and semicolons that end it, so that `x + 1;` is
// still an expression.
std::string WithoutTrailingSemicolons(std::string text)
{
    while (!text.empty() && (text.back() == ';' || std::isspace(static_cast<unsigned char>(text.back()))))
        text.pop_back();
    return text;
}

// Runs compiled code; what escapes the interpreter's own error handling is
// reported like a fatal error of a game, never as an abort of the process.
template <class F>
void Guarded(F&& run)
{
    try {
        run();
    } catch (const std::exception& e) {
        ShowError(std::string("Unexpected error: ") + e.what(), true);
    } catch (...) {
        ShowError("Unexpected error: unknown exception", true);
    }
}

}  // namespace

std::string FormatEvalValue(const RValue& value)
{
    if (value.IsString()) {
        const std::string text = value.str.str();
        const char quote = text.find('"') == std::string::npos ? '"' : '\'';
        return quote + text + quote;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", value.real + 0.0);  // + 0.0: no "-0"
    if (std::strtod(text, nullptr) != value.real) std::snprintf(text, sizeof text, "%.17g", value.real);
    return text;
}

bool RunEvalInput(const std::string& input, CInstance* self)
{
    const bool shown_before = g_ErrorShown;
    g_ErrorShown = false;
    std::string text = input;
    // `= EXPR` asks for the value of what would otherwise be a statement (a lone call).
    const size_t first = text.find_first_not_of(" \t\r\n");
    const bool value_asked = first != std::string::npos && text[first] == '=';
    if (value_asked) text.erase(0, first + 1);
    CCode program(text, false);
    if (!value_asked && program.Compile()) {
        Guarded([&] { ExecuteOrReport(self, self, program); });
    } else {
        const std::string program_error = value_asked ? std::string() : LastErrorText();
        ClearErrorFlag();
        CCode expression(WithoutTrailingSemicolons(text), true);
        if (!expression.Compile()) {
            // Not an expression either: the statements' error says more, unless a value was asked for.
            PrintLines(stderr, value_asked ? LastErrorText() : program_error);
            ClearErrorFlag();
            g_ErrorShown = true;
        } else {
            Guarded([&] {
                RValue value;
                if (Execute(self, self, expression, value)) {
                    PrintLines(stdout, FormatEvalValue(value));
                } else {
                    ShowError(LastErrorText(), false);
                    ClearErrorFlag();
                }
            });
        }
    }
    const bool ok = !g_ErrorShown;
    g_ErrorShown = g_ErrorShown || shown_before;
    return ok;
}

void StartEvalSession()
{
    RegisterAllFunctions();
    SetDebugMessageSink(PrintDebugMessage);
    SetErrorWindow(ShowErrorOnStderr);
    // There is no game window: dialogs print their line and take their default
    // answer, as in a head-less run, instead of opening a window and waiting.
    SetScriptedDialogs(true);
    InitGlobals();
}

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
    if (!have_program)
        return CommandError(
            "eval: no code given (orvana eval CODE or orvana eval -f FILE; -f - reads standard input)");

    StartEvalSession();
    if (!CompileScripts()) return 1;
    CInstance* self = CreateScratchInstance();
    for (long k = 1; k < instances; ++k) CreateScratchInstance();
    return RunEvalInput(program, self) ? 0 : 1;
}
