/*
 * Supplies dialog answers when no one is at the screen: from the replay while it carries answers,
 * otherwise from a queue filled from the answers file or by tests. NextAnswer passes each answer
 * it hands out, including none, to RecordAnswer, and typed answers reach the recording through
 * KeepTypedAnswer. NextErrorAnswerIsAbort takes a queued line only when it is one of the two error
 * tags, and records Ignore otherwise. OneLine and PrintDialogLine write each dialog as one output
 * line.
 */
#include "io/Dialog_Answers.h"

#include <cstdio>
#include <deque>
#include <fstream>

#include "io/Input_Record.h"

namespace {

bool g_scripted = false;
std::deque<std::string> g_answers;

const char kErrorAbort[] = "[error] abort";
const char kErrorIgnore[] = "[error] ignore";

// The answer source before recording: the replay's answers while it has
// them, then the file.
std::optional<std::string> TakeAnswer()
{
    // While the replay carries answers the file queue is never consulted, even once the replay has
    // none left.
    if (ReplayCarriesAnswers()) {
        TDialogAnswer answer;
        if (TakeReplayAnswer(answer)) return answer;
        return std::nullopt;
    }
    if (g_answers.empty()) return std::nullopt;
    std::string answer = std::move(g_answers.front());
    g_answers.pop_front();
    return answer;
}

}  // namespace

void SetScriptedDialogs(bool on)
{
    g_scripted = on;
}

bool ScriptedDialogs()
{
    return g_scripted;
}

bool LoadAnswersFile(const std::string& path, std::string& error)
{
    // Opened in binary so no line-end translation happens; a trailing CR is removed by hand below.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read the answers file '" + path + "'";
        return false;
    }
    std::vector<std::string> answers;
    std::string line;
    // Empty lines are kept as empty answers.
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        answers.push_back(std::move(line));
    }
    SetAnswers(std::move(answers));
    return true;
}

void SetAnswers(std::vector<std::string> answers)
{
    g_answers.assign(std::make_move_iterator(answers.begin()), std::make_move_iterator(answers.end()));
}

std::optional<std::string> NextAnswer()
{
    std::optional<std::string> answer = TakeAnswer();
    RecordAnswer(answer);
    return answer;
}

bool NextErrorAnswerIsAbort()
{
    // A replay repeats the error window's recorded answer like any other.
    if (ReplayCarriesAnswers()) {
        std::optional<std::string> answer = NextAnswer();
        return answer && *answer == kErrorAbort;
    }
    // A line that is no error tag stays queued for the next dialog, yet Ignore is still recorded
    // so that a replay meets a matching entry.
    if (g_answers.empty() || (g_answers.front() != kErrorAbort && g_answers.front() != kErrorIgnore)) {
        RecordAnswer(std::string(kErrorIgnore));
        return false;
    }
    return NextAnswer() == kErrorAbort;
}

void KeepTypedAnswer(const std::optional<std::string>& answer)
{
    RecordAnswer(answer);
}

std::string OneLine(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A CR LF pair becomes one \n: "a\r\nb" gives "a\nb" with a literal backslash.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] == '\r' || text[i] == '\n')
            out += "\\n";
        else
            out += text[i];
    }
    return out;
}

void PrintDialogLine(std::string_view kind, std::string_view text, std::string_view answer)
{
    const std::string line = "dialog " + std::string(kind) + ": " + OneLine(text) + " -> " + OneLine(answer);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}
