#include "runner/Runner_Repl.h"

#include <readline/history.h>
#include <readline/readline.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "graphics/Display_Device.h"
#include "io/Dialog_Answers.h"
#include "platform/Platform_Files.h"
#include "runner/Runner_BuiltGame.h"
#include "runner/Runner_Command.h"
#include "runner/Runner_Eval.h"
#include "runner/Runner_Main.h"
#include "script/Code_Error.h"
#include "script/Code_Instance.h"
#include "script/Code_Output.h"
#include "script/Run_State.h"
#include "script/Script_Main.h"
#include "world/Room_Draw.h"
#include "world/Run_Main.h"

namespace {

const char kReplHelp[] =
    "Type code and press Enter. Statements run (x = 3; show_debug_message(x)); an\n"
    "expression that is no statement prints its value (x * 2); `= EXPR` prints the\n"
    "value of any expression (= sqrt(2)). Input goes on over several lines while a\n"
    "brace is open. Variables stay set between inputs, and so do instances made.\n"
    "  :step [N]   take N steps of the game (1 by default): events, drawing\n"
    "  :help       show this text\n"
    "  :quit       end the session (also Ctrl+D)\n";

// Where the lines typed are kept between sessions.
std::string HistoryPath()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    std::filesystem::path folder;
    if (state && *state)
        folder = state;
    else if (home && *home)
        folder = std::filesystem::path(home) / ".local" / "state";
    else
        return "";
    folder /= "orvana";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return (folder / "history").string();
}

// Reads one line: through readline with its editing and history at a terminal,
// plainly and with no prompt from a pipe. False at the end of the input.
class CLineReader {
  public:
    CLineReader() : m_terminal(::isatty(STDIN_FILENO) != 0)
    {
        if (!m_terminal) return;
        m_history = HistoryPath();
        if (!m_history.empty()) read_history(m_history.c_str());
    }
    ~CLineReader()
    {
        if (m_terminal && !m_history.empty()) {
            write_history(m_history.c_str());
            history_truncate_file(m_history.c_str(), 1000);
        }
    }
    bool Read(const char* prompt, std::string& line)
    {
        if (!m_terminal) return static_cast<bool>(std::getline(std::cin, line));
        char* text = readline(prompt);
        if (!text) return false;
        line = text;
        if (!line.empty()) add_history(text);
        std::free(text);
        return true;
    }
    bool Terminal() const { return m_terminal; }

  private:
    bool m_terminal;
    std::string m_history;
};

// How many braces the text leaves open, outside strings and comments.
int OpenBraces(const std::string& text)
{
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            const size_t end = text.find(c, i + 1);
            if (end == std::string::npos) break;
            i = end;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            i = text.find('\n', i);
            if (i == std::string::npos) break;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i = text.find("*/", i + 2);
            if (i == std::string::npos) break;
            ++i;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            --depth;
        }
    }
    return depth;
}

// The session's game: none (an empty world of scratch instances), or a project's,
// entered into its first room with its events running.
struct RSession {
    CInstance* self = nullptr;
    bool game = false;  // a project's game is loaded
};

RSession g_session;

// :step N: the steps of the main loop, without its waiting.
void TakeSteps(long count)
{
    if (!g_session.game || !g_RunState.running) {
        std::fprintf(stderr, "orvana: %s\n",
                     g_session.game ? "the game has ended" : "no game to step: start with --project DIR");
        return;
    }
    for (long i = 0; i < count && g_RunState.running; ++i) {
        TakeStep();
        ++g_LoopState.steps_taken;
        if (g_RunState.room_change == ROOM_CHANGE_NONE && g_LoopState.automatic_draw && DeviceExists())
            ShowFrame();
        if (!CarryOutRoomChange()) GameEnd();
    }
    if (!g_RunState.running)
        std::printf("the game ended after step %lld\n", (long long)g_LoopState.steps_taken);
    std::fflush(stdout);
}

// A fatal error ends the game, as in a run, and the session goes on: the abort
// mark is cleared so that later errors are shown again.
void SettleFatalError()
{
    if (!g_ErrorState.aborting) return;
    if (g_session.game && g_RunState.running && g_RunState.room_change == ROOM_CHANGE_ABORT) {
        CarryOutRoomChange();
        GameEnd();
        std::printf("the game ended: a fatal error\n");
        std::fflush(stdout);
    }
    g_RunState.room_change = ROOM_CHANGE_NONE;
    g_ErrorState.aborting = false;
}

// Runs one line beginning with ':'; false for :quit.
bool RunReplCommand(const std::string& line)
{
    char word[32] = {};
    long count = 1;
    const int n = std::sscanf(line.c_str(), ":%31s %ld", word, &count);
    const std::string command = n >= 1 ? word : "";
    if (command == "quit" || command == "q") return false;
    if (command == "help") {
        std::fputs(kReplHelp, stdout);
    } else if (command == "step" && count >= 1) {
        TakeSteps(count);
    } else if (command == "step") {
        std::fprintf(stderr, "orvana: :step wants a number of steps of 1 or more\n");
    } else {
        std::fprintf(stderr, "orvana: unknown command '%s' (:help lists them)\n", line.c_str());
    }
    std::fflush(stdout);
    return true;
}

void ReadAndRun()
{
    CLineReader reader;
    std::string line, input;
    while (reader.Read(input.empty() ? "orvana> " : "...> ", line)) {
        if (input.empty() && !line.empty() && line[0] == ':') {
            if (!RunReplCommand(line)) return;
            SettleFatalError();
            continue;
        }
        input += input.empty() ? line : "\n" + line;
        if (OpenBraces(input) > 0) continue;
        if (input.find_first_not_of(" \t\r") != std::string::npos) RunEvalInput(input, g_session.self);
        SettleFatalError();
        input.clear();
    }
    // The end of the input leaves the session like :quit; a terminal gets its line back.
    if (reader.Terminal()) std::printf("\n");
}

void PrintDebugMessage(std::string_view text)
{
    std::printf("%.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stdout);
}

// The REPL in place of the main loop: the game starts (its first room entered,
// its create events run) and then steps only when asked.
void PlayFromRepl()
{
    SetDebugMessageSink(PrintDebugMessage);
    g_RunState.running = true;
    g_RunState.room_change = ROOM_CHANGE_NONE;
    g_LoopState.steps_taken = 0;
    if (!GameStart()) {
        g_RunState.running = false;
    } else if (!CarryOutRoomChange()) {
        GameEnd();
    }
    // Code typed runs for an instance of no object outside the room, like a room's creation code.
    CInstance session;
    session.Create(0, -1, 0, 0);
    g_session.self = &session;
    g_session.game = true;
    ReadAndRun();
    if (g_RunState.running) {
        g_RunState.running = false;
        GameEnd();
    }
    g_session = {};
}

}  // namespace

int CommandRepl(const std::vector<std::string>& args)
{
    std::string project;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--project" && i + 1 < args.size())
            project = args[++i];
        else
            return CommandError("repl: unexpected argument '" + args[i] +
                                "' (usage: orvana repl [--project DIR])");
    }
    if (project.empty()) {
        StartEvalSession();
        CompileScripts();
        g_session.self = CreateScratchInstance();
        ReadAndRun();
        return 0;
    }
    // The project is built as `orvana run` builds it and played head-less, its loop
    // replaced by this session.
    if (!FolderExists(project)) return CommandError("repl: '" + project + "' is not a project folder");
    if (!FolderGameBuilder()) return CommandError("repl: projects cannot be built by this program");
    CBuiltGame built;
    RRunOptions options;
    std::string error;
    if (!built.Build(project, options.game_path, error)) return CommandError(error);
    UseCodePlaces(std::move(built.Places()));
    options.headless = true;
    options.fast = true;
    options.parameters = {options.game_path};
    options.play = PlayFromRepl;
    // Head-less: a dialog or the error window prints its line and takes its
    // default answer instead of waiting for a window no one sees.
    SetScriptedDialogs(true);
    return RunGame(options);
}
