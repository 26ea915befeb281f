/*
 * Shows the game's dialogs in desktop form: message boxes go through SDL, while text, list, colour
 * and file questions run the zenity or kdialog program found on PATH and read its answer from
 * standard output. DisplayAvailable decides whether any window may open at all, DialogProgram
 * picks the helper program once per run, and RunDialogProgram forks it with a pipe on its standard
 * output and waits for it to end. The caption and the head-less flag are file-wide settings that
 * the setters change and the display check reads. Each question falls back to a fixed answer, or
 * to standard error, when no display or helper is there.
 */
#include "platform/Platform_Dialogs.h"

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// Used as the caption of the plain message box only; ShowButtonsWindow takes its caption as an
// argument.
std::string g_caption = "Orvana";
// When set, DisplayAvailable reports no display whatever the environment says.
bool g_headless = false;

// A display counts only when the run is not head-less, the SDL video driver is not one of the
// window-less "offscreen" or "dummy" ones, and DISPLAY or WAYLAND_DISPLAY is set and non-empty.
bool DisplayAvailable()
{
    if (g_headless) return false;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) return false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// The text of a button or label without its hot-key marks ("&&" shows "&").
std::string WithoutHotKeys(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Each '&' with a character after it is skipped and that character is kept, so "&&" gives
        // "&" and "&Yes" gives "Yes"; a lone '&' at the very end stays.
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

// The dialog program of this desktop, looked up once: "zenity", "kdialog" or "".
const std::string& DialogProgram()
{
    // The local static runs its lambda once, on the first call, so later changes to the
    // environment or to the head-less flag do not change the answer for the rest of the run.
    static const std::string program = [] {
        if (!DisplayAvailable()) return std::string();
        const char* path = std::getenv("PATH");
        std::istringstream folders(path ? path : "");
        std::string folder;
        std::vector<std::string> all;
        while (std::getline(folders, folder, ':')) all.push_back(folder);
        // The names form the outer loop, so zenity anywhere on PATH wins over kdialog even when
        // kdialog's folder comes first; empty PATH entries are skipped.
        for (const char* name : {"zenity", "kdialog"})
            for (const std::string& f : all)
                if (!f.empty() && ::access((f + "/" + name).c_str(), X_OK) == 0) return std::string(name);
        return std::string();
    }();
    return program;
}

// Runs the dialog program with `args` and collects what it prints. False when
// it cannot run or ends with a status other than 0 (the user cancelled).
bool RunDialogProgram(const std::vector<std::string>& args, std::string& output)
{
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipe_ends[0]);
        ::close(pipe_ends[1]);
        return false;
    }
    // In the child, standard output becomes the pipe's write end and the helper is started by name
    // through a PATH search; exit status 127 marks a failed start, which the parent then reads as
    // a non-zero status.
    if (child == 0) {
        ::dup2(pipe_ends[1], STDOUT_FILENO);
        ::close(pipe_ends[0]);
        ::close(pipe_ends[1]);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(DialogProgram().c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipe_ends[1]);
    // The parent has closed its own write end just above, so read returns 0 only once the child's
    // side is closed too; only then does it wait for the child.
    output.clear();
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0) output.append(buffer, size_t(n));
    ::close(pipe_ends[0]);
    int status = 0;
    // waitpid is retried when a signal interrupts it, so the status checked below is really the
    // child's.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    // Only a normal exit with status 0 counts; a cancel, a failed start or death by a signal all
    // give false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Zenity()
{
    return DialogProgram() == "zenity";
}

}  // namespace

void ShowPlainMessage(const std::string& text)
{
    // SDL_ShowSimpleMessageBox returns 0 on success; when it fails or no display is there, the
    // text goes to standard error and is flushed at once.
    if (DisplayAvailable() &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, g_caption.c_str(), text.c_str(), nullptr) == 0)
        return;
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

void SetDialogCaption(const std::string& caption)
{
    g_caption = caption;
}

void SetDialogsHeadless(bool headless)
{
    g_headless = headless;
}

bool ErrorStreamIsTerminal()
{
    // isatty returns 1 only when the descriptor refers to a terminal.
    return ::isatty(STDERR_FILENO) == 1;
}

int ShowButtonsWindow(const std::string& caption, const std::string& text,
                      const std::array<std::string, 3>& buttons)
{
    // All labels are built before any button takes a pointer into them, so the vector never
    // reallocates under those c_str pointers.
    std::vector<std::string> labels;
    std::vector<SDL_MessageBoxButtonData> data;
    for (size_t i = 0; i < buttons.size(); ++i)
        if (!buttons[i].empty()) labels.push_back(WithoutHotKeys(buttons[i]));
    for (size_t i = 0, k = 0; i < buttons.size(); ++i) {
        if (buttons[i].empty()) continue;
        // Only the first button shown gets the Return-key flag, and ids are the slot numbers i +
        // 1: buttons {"", "&Yes", "No"} give ids 2 and 3, with 2 as the Return default.
        const Uint32 flags = data.empty() ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
        data.push_back({flags, int(i + 1), labels[k++].c_str()});
    }
    if (DisplayAvailable()) {
        const std::string shown = WithoutHotKeys(text);
        SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, nullptr,     caption.c_str(), shown.c_str(),
                               int(data.size()),           data.data(), nullptr};
        int pressed = -1;
        // SDL_ShowMessageBox returns 0 on success and leaves -1 when the box closed without a
        // button, which becomes 0; a failure to show falls through to standard error.
        if (SDL_ShowMessageBox(&box, &pressed) == 0) return pressed < 0 ? 0 : pressed;
    }
    // This fallback prints the text with its hot-key marks still in it.
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    return 0;
}

bool AskTextInWindow(const std::string& caption, const std::string& prompt, const std::string& initial,
                     std::string& out)
{
    // With no helper the answer is false and out is untouched; once the helper has run, the answer
    // is true even after a cancel.
    if (DialogProgram().empty()) return false;
    std::string answer;
    const std::string shown = WithoutHotKeys(prompt);
    // zenity takes the start text through --entry-text, while kdialog takes it as the argument
    // after the prompt.
    const bool ok =
        Zenity() ? RunDialogProgram({"--entry", "--title", caption, "--text", shown, "--entry-text", initial},
                                    answer)
                 : RunDialogProgram({"--title", caption, "--inputbox", shown, initial}, answer);
    // Cancelling keeps what the box held, which the program does not say: the start text.
    out = ok ? answer : initial;
    return true;
}

int ChooseFromListInWindow(const std::string& caption, const std::vector<std::string>& items)
{
    if (DialogProgram().empty() || items.empty()) return -1;
    std::vector<std::string> args;
    if (Zenity()) {
        // The first, hidden column holds the item's index and is the one printed, so the helper
        // answers with an index such as "1" rather than the item's text; kdialog's --menu prints
        // the tag, which here is also the index.
        args = {"--list", "--title",       caption, "--column",       "n", "--column",
                "",       "--hide-column", "1",     "--print-column", "1", "--hide-header"};
        for (size_t i = 0; i < items.size(); ++i) {
            args.push_back(std::to_string(i));
            args.push_back(WithoutHotKeys(items[i]));
        }
    } else {
        args = {"--title", caption, "--menu", ""};
        for (size_t i = 0; i < items.size(); ++i) {
            args.push_back(std::to_string(i));
            args.push_back(WithoutHotKeys(items[i]));
        }
    }
    std::string answer;
    // A cancel or empty output gives -1.
    if (!RunDialogProgram(args, answer) || answer.empty()) return -1;
    char* end = nullptr;
    const long chosen = std::strtol(answer.c_str(), &end, 10);
    // strtol must use up the whole answer and land in range: for items {"A", "B"} the answer "1"
    // gives 1, while "1x" or "5" give -1.
    return (*end == '\0' && chosen >= 0 && chosen < long(items.size())) ? int(chosen) : -1;
}

int32_t AskColourInWindow(int32_t initial)
{
    if (DialogProgram().empty()) return -1;
    char start[16];
    // The colour is 0x00BBGGRR, so its low byte is red: initial 0x00336699 gives "#996633".
    std::snprintf(start, sizeof start, "#%02x%02x%02x", initial & 0xFF, (initial >> 8) & 0xFF,
                  (initial >> 16) & 0xFF);
    std::string answer;
    const bool ok = Zenity() ? RunDialogProgram({"--color-selection", "--color", start}, answer)
                             : RunDialogProgram({"--getcolor", "--default", start}, answer);
    if (!ok) return -1;
    unsigned r = 0, g = 0, b = 0;
    // Three forms are accepted: rgb(r,g,b), the start of rgba(r,g,b,a), and #rrggbb; each channel
    // is masked to one byte and packed back, so "#996633" returns 0x00336699.
    if (std::sscanf(answer.c_str(), "rgb(%u,%u,%u)", &r, &g, &b) == 3 ||
        std::sscanf(answer.c_str(), "rgba(%u,%u,%u", &r, &g, &b) == 3 ||
        std::sscanf(answer.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3)
        return int32_t((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
    return -1;
}

std::string AskFileInWindow(EFileDialog kind, const std::string& caption, const std::string& filter,
                            const std::string& start)
{
    if (DialogProgram().empty()) return "";
    // The filter's pairs: a description, then patterns separated by ";".
    std::vector<std::pair<std::string, std::string>> pairs;
    std::vector<std::string> parts;
    std::istringstream in(filter);
    std::string part;
    while (std::getline(in, part, '|')) parts.push_back(part);
    // Parts are taken in pairs and an odd last part is dropped: "Pictures|*.bmp;*.png|All|*.*"
    // gives ("Pictures", "*.bmp *.png") and ("All", "*.*"), with each ';' turned into a space.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string patterns = parts[i + 1];
        for (char& c : patterns)
            if (c == ';') c = ' ';
        pairs.emplace_back(parts[i], patterns);
    }
    std::vector<std::string> args;
    if (Zenity()) {
        args = {"--file-selection", "--title", caption};
        // Save asks before overwriting an existing file, and Folder lets only folders be chosen.
        if (kind == EFileDialog::Save) args.insert(args.end(), {"--save", "--confirm-overwrite"});
        if (kind == EFileDialog::Folder) args.push_back("--directory");
        if (!start.empty()) args.insert(args.end(), {"--filename", start});
        for (const auto& [description, patterns] : pairs)
            args.insert(args.end(), {"--file-filter", description + " | " + patterns});
    } else {
        const char* what = kind == EFileDialog::Open   ? "--getopenfilename"
                           : kind == EFileDialog::Save ? "--getsavefilename"
                                                       : "--getexistingdirectory";
        // kdialog needs a start path argument, so "." is passed when no start is given.
        args = {"--title", caption, what, start.empty() ? "." : start};
        // kdialog's filter is one argument of lines "patterns|description" joined by newlines,
        // such as "*.bmp *.png|Pictures" then "*.*|All"; a folder chooser gets no filter.
        std::string kfilter;
        for (const auto& [description, patterns] : pairs)
            kfilter += (kfilter.empty() ? "" : "\n") + patterns + "|" + description;
        if (kind != EFileDialog::Folder && !kfilter.empty()) args.push_back(kfilter);
    }
    std::string answer;
    // A cancel or a failed start gives "".
    return RunDialogProgram(args, answer) ? answer : "";
}
