/*
 * Turns device messages, dialog answers and a run's header into lines of text and back, and holds
 * the recording and replay state of the current run. The format functions write the lines
 * ParseReplay reads: four header lines, then "at", "answer" and "noanswer" lines, then one "end"
 * line. While recording, entries and answers that come before RecordHeader are buffered and
 * written right after the header. While replaying, StartReplay takes a parsed RReplay, and two
 * cursors hand out entries by round and answers in the order they were recorded.
 */
#include "io/Input_Record.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "script/Code_Constant.h"

namespace {

// The first word of every replay; ParseReplay refuses a file whose first line that is not blank or
// a comment starts with anything else.
const char kMagic[] = "orvana-replay";

struct RKindName {
    RInputMessage::EKind kind;
    const char* name;
};
// Writer and reader share this table, so a kind's name here is its word in the file; a kind
// without a row is written as "?" and refused when read.
const RKindName kKindNames[] = {
    {RInputMessage::KeyDown, "down"},    {RInputMessage::KeyUp, "up"},
    {RInputMessage::Char, "char"},       {RInputMessage::MouseMove, "move"},
    {RInputMessage::MouseDown, "press"}, {RInputMessage::MouseUp, "release"},
    {RInputMessage::Wheel, "wheel"},     {RInputMessage::Focus, "focus"},
    {RInputMessage::Close, "close"},     {RInputMessage::Joystick, "joystick"},
};

const char* KindName(RInputMessage::EKind kind)
{
    for (const RKindName& k : kKindNames)
        if (k.kind == kind) return k.name;
    return "?";
}

// Each byte gives two lowercase hex digits, so the 16 bytes make the 32 characters ParseGuid
// demands; the byte 0x0A is written "0a".
std::string GuidHex(const TGameGuid& guid)
{
    std::string hex;
    char two[3];
    for (uint8_t b : guid) {
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    return hex;
}

// Either case is accepted for each digit: "A0" gives 10 * 16 + 0 = 160. A length other than 32 or
// any non-hex character fails, and the digits before it stay written in `guid`.
bool ParseGuid(const std::string& hex, TGameGuid& guid)
{
    if (hex.size() != 32) return false;
    for (size_t i = 0; i < 16; ++i) {
        unsigned v = 0;
        for (size_t k = 0; k < 2; ++k) {
            const char c = hex[2 * i + k];
            const int d = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
            if (d < 0) return false;
            v = v * 16 + unsigned(d);
        }
        guid[i] = uint8_t(v);
    }
    return true;
}

// A key as a replay may write it: its code, 0 to 255, or its name as game.toml accepts
// it (the vk_* constants without vk_, and one letter or digit for those keys).
bool ParseKey(const std::string& word, int32_t& code)
{
    if (word.empty()) return false;
    // Words of more than three digits are refused before stoi, so the conversion cannot overflow;
    // a three-digit code must still lie below INPUT_KEYS.
    if (word.find_first_not_of("0123456789") == std::string::npos) {
        if (word.size() > 3) return false;
        code = std::stoi(word);
        return code < INPUT_KEYS;
    }
    // A single letter or digit stands for its uppercase character code, so "a" and "A" both give
    // 65.
    if (word.size() == 1 && std::isalnum(static_cast<unsigned char>(word[0]))) {
        code = std::toupper(static_cast<unsigned char>(word[0]));
        return true;
    }
    RValue value;
    // Any longer name is looked up as a script constant with "vk_" in front, so "space" is looked
    // up as vk_space; a constant that is not a real is refused.
    if (!FindConstant("vk_" + word, value) || value.kind != VALUE_REAL) return false;
    code = int32_t(value.real);
    return code >= 0 && code < INPUT_KEYS;
}

// What a message of each kind looks like, in the words of docs/replay-format.md.
const char* ExpectedForm(RInputMessage::EKind kind)
{
    // Each text continues a quote that ParseMessage opens with the kind's word and a space.
    switch (kind) {
        case RInputMessage::KeyDown:
        case RInputMessage::KeyUp:
            return "KEY SIDED\" with KEY a key code 0 to 255 or a key name (left, space, a, f1, ...) and "
                   "SIDED 0, "
                   "or 160 to 165 (or lshift, rshift, lcontrol, rcontrol, lalt, ralt) for a side's key";
        case RInputMessage::Char:
            return "C\" with C a character's byte, 0 to 255";
        case RInputMessage::MouseMove:
            return "X Y\" with X and Y whole numbers";
        case RInputMessage::MouseDown:
        case RInputMessage::MouseUp:
            return "B\" with B 1 (left), 2 (right) or 3 (middle)";
        case RInputMessage::Wheel:
            return "1\" or \"wheel -1\"";
        case RInputMessage::Focus:
            return "1\" or \"focus 0\"";
        case RInputMessage::Close:
            return "\" alone";
        case RInputMessage::Joystick:
            return "J EXISTS AXES BUTTONS POV X Y Z R U V MASK ANGLE NAME\" with J 0 or 1 and a NAME of at "
                   "most 32 characters";
    }
    return "\"";
}

// The fields of a message of a known kind; false when they are damaged.
bool ParseFields(std::istringstream& in, RInputMessage& m);

// The message after "at ROUND STEP", with nothing after it. When it is damaged, false
// with what was expected.
bool ParseMessage(std::istringstream& in, RInputMessage& m, std::string& expected)
{
    std::string word;
    bool known = false;
    if (in >> word)
        for (const RKindName& k : kKindNames)
            if (word == k.name) {
                m.kind = k.kind;
                known = true;
            }
    if (!known) {
        expected =
            "a message after \"at ROUND STEP\": down, up, char, move, press, release, wheel, focus, "
            "close or joystick";
        return false;
    }
    expected = "\"" + word + " " + ExpectedForm(m.kind);
    // The general form would give "close " with a stray space before the closing quote, so Close
    // gets its own wording.
    if (m.kind == RInputMessage::Close) expected = "\"close\" alone";
    std::string extra;
    // A word left after the fields makes the line damaged, so "wheel 1 2" fails.
    return ParseFields(in, m) && !(in >> extra);
}

bool ParseFields(std::istringstream& in, RInputMessage& m)
{
    switch (m.kind) {
        case RInputMessage::KeyDown:
        case RInputMessage::KeyUp: {
            std::string key, sided;
            if (!(in >> key >> sided) || !ParseKey(key, m.a)) return false;
            // A literal "0" means no side key; it is handled here because ParseKey would give 0,
            // which the 160 to 165 check below refuses.
            if (sided == "0") {
                m.b = 0;
                return true;
            }
            // The side key may be written as a number or a name, but either way it must come out
            // between 160 and 165.
            return ParseKey(sided, m.b) && m.b >= 160 && m.b <= 165;
        }
        case RInputMessage::Char:
            return bool(in >> m.a) && m.a >= 0 && m.a < 256;
        case RInputMessage::MouseMove:
            return bool(in >> m.a >> m.b);
        case RInputMessage::MouseDown:
        case RInputMessage::MouseUp:
            return bool(in >> m.a) && m.a >= 1 && m.a <= MOUSE_BUTTONS;
        case RInputMessage::Wheel:
            return bool(in >> m.a) && (m.a == 1 || m.a == -1);
        case RInputMessage::Focus:
            return bool(in >> m.a) && (m.a == 0 || m.a == 1);
        case RInputMessage::Close:
            return true;
        case RInputMessage::Joystick: {
            RJoystickState& j = m.joystick;
            int exists = 0, pov = 0;
            // The fields are read in the order FormatReplayEntry writes them: index, exists, axes,
            // buttons, has_pov, the positions, the mask, pov and the name.
            if (!(in >> m.a >> exists >> j.axes >> j.buttons >> pov)) return false;
            for (int32_t& p : j.pos)
                if (!(in >> p)) return false;
            if (!(in >> j.button_mask >> j.pov)) return false;
            // The name is the rest of the line after leading blanks, so it may hold spaces; this
            // is why the writer puts it last.
            std::getline(in >> std::ws, j.name);
            j.exists = exists != 0;
            j.has_pov = pov != 0;
            // The joystick index and the name's length are checked only once every field has been
            // read.
            return (m.a == 0 || m.a == 1) && j.name.size() <= 32;
        }
    }
    return false;
}

// The text after "answer ": the answer with \\, \r and \n for its
// backslashes and line ends; false for any other escape.
bool UnescapeAnswer(std::string_view text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // A backslash at the very end has nothing to escape, so the answer is damaged.
        if (++i >= text.size()) return false;
        const char c = text[i];
        if (c == '\\')
            out += '\\';
        else if (c == 'n')
            out += '\n';
        else if (c == 'r')
            out += '\r';
        else
            return false;
    }
    return true;
}

// The recording of this run.
std::FILE* g_recordFile = nullptr;
// Set by RecordHeader; until then entries and answers collect in g_pendingEntries rather than
// going to the file.
bool g_headerWritten = false;
std::string g_pendingEntries;

// The replay of this run.
bool g_replaying = false;
RReplay g_replay;
// Index of the next entry TakeReplayMessages hands out; entries before it have been delivered.
size_t g_replayNext = 0;
// Index of the next answer TakeReplayAnswer hands out.
size_t g_replayNextAnswer = 0;

void Write(const std::string& text)
{
    if (g_recordFile) std::fputs(text.c_str(), g_recordFile);
}

}  // namespace

std::string FormatReplayHeader(const RReplayHeader& h)
{
    // For version 2, game 5, seed 123 and Num Lock on this gives four lines: the magic word with
    // 2, "game 5" with the 32-digit guid, "seed 123" and "numlock 1".
    return std::string(kMagic) + " " + std::to_string(h.version) + "\ngame " + std::to_string(h.game_id) +
           " " + GuidHex(h.guid) + "\nseed " + std::to_string(h.seed) + "\nnumlock " +
           (h.numlock ? "1" : "0") + "\n";
}

std::string FormatReplayEntry(const RReplayEntry& e)
{
    const RInputMessage& m = e.message;
    // A key-down of code 65 with no side key in round 3 after step 40 gives "at 3 40 down 65 0";
    // keys are always written as numbers, although names read back too.
    std::string line = "at " + std::to_string(e.pump) + " " + std::to_string(e.step) + " " + KindName(m.kind);
    auto add = [&](int64_t v) { line += " " + std::to_string(v); };
    switch (m.kind) {
        case RInputMessage::KeyDown:
        case RInputMessage::KeyUp:
        case RInputMessage::MouseMove:
            add(m.a);
            add(m.b);
            break;
        case RInputMessage::Close:
            break;
        case RInputMessage::Joystick: {
            const RJoystickState& j = m.joystick;
            add(m.a);
            add(j.exists);
            add(j.axes);
            add(j.buttons);
            add(j.has_pov);
            for (int32_t p : j.pos) add(p);
            add(j.button_mask);
            add(j.pov);
            line += " " + j.name;
            break;
        }
        // Char, press, release, wheel and focus each carry one number.
        default:
            add(m.a);
    }
    return line + "\n";
}

std::string FormatReplayEnd(int64_t end_pump)
{
    return "end " + std::to_string(end_pump) + "\n";
}

std::string FormatReplayAnswer(const TDialogAnswer& answer)
{
    // An empty answer is written as "noanswer", so a dialog closed with Escape or its default
    // result reads back as no text, not as empty text.
    if (!answer) return "noanswer\n";
    std::string line = "answer ";
    // A line end inside the answer is escaped, so the answer stays on one line; "a\b" is written
    // "answer a\\b".
    for (char c : *answer) {
        if (c == '\\')
            line += "\\\\";
        else if (c == '\n')
            line += "\\n";
        else if (c == '\r')
            line += "\\r";
        else
            line += c;
    }
    return line + "\n";
}

bool ParseReplay(std::string_view text, RReplay& out, std::string& error)
{
    out = RReplay();
    std::istringstream lines{std::string(text)};
    std::string line;
    int line_number = 0;
    // The header's lines in their order, then entries until the end line.
    enum { MAGIC, GAME, SEED, NUMLOCK, ENTRIES, DONE } expect = MAGIC;
    const char* const truncated = "the file is truncated (it stops before its end line)";
    // A damaged last line that has no line end is where a cut-short file stops.
    const bool unterminated = !text.empty() && text.back() != '\n';
    auto fail = [&](const std::string& why) {
        error = unterminated && lines.peek() == EOF ? truncated
                                                    : "line " + std::to_string(line_number) + ": " + why;
        return false;
    };
    while (std::getline(lines, line)) {
        ++line_number;
        // Dropping a trailing CR lets files with CRLF line ends parse like LF ones.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Blank lines and lines starting with "#" are skipped wherever they appear, header
        // included.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        std::string word;
        in >> word;
        switch (expect) {
            case MAGIC:
                // This refusal does not go through `fail`, so even a cut-short file that is not a
                // replay is reported as such.
                if (word != kMagic) {
                    error = "not a replay file (it does not begin with \"" + std::string(kMagic) + "\")";
                    return false;
                }
                if (!(in >> out.header.version)) return fail("the version number is missing");
                if (out.header.version < REPLAY_OLDEST_VERSION || out.header.version > REPLAY_VERSION)
                    return fail("replay format version " + std::to_string(out.header.version) +
                                " is not supported (this runner reads versions " +
                                std::to_string(REPLAY_OLDEST_VERSION) + " to " +
                                std::to_string(REPLAY_VERSION) + ")");
                expect = GAME;
                break;
            case GAME: {
                std::string hex;
                if (word != "game" || !(in >> out.header.game_id >> hex) || !ParseGuid(hex, out.header.guid))
                    return fail("expected \"game ID GUID\"");
                expect = SEED;
                break;
            }
            case SEED: {
                long long seed = -1;
                // The seed is read as a long long, so negative values and values above 32 bits are
                // caught before it is narrowed.
                if (word != "seed" || !(in >> seed) || seed < 0 || seed > 0xFFFFFFFFll)
                    return fail("expected \"seed N\" with N from 0 to 4294967295");
                out.header.seed = uint32_t(seed);
                expect = NUMLOCK;
                break;
            }
            case NUMLOCK: {
                int on = -1;
                if (word != "numlock" || !(in >> on) || (on != 0 && on != 1))
                    return fail("expected \"numlock 0\" or \"numlock 1\"");
                out.header.numlock = on == 1;
                expect = ENTRIES;
                break;
            }
            case ENTRIES: {
                if (word == "end") {
                    if (!(in >> out.end_pump))
                        return fail("expected \"end ROUND\" with the round the recording ends in");
                    // The end round may equal the last message's round but may not come before it.
                    if (!out.entries.empty() && out.end_pump < out.entries.back().pump)
                        return fail("the end round comes before the round of the last message");
                    expect = DONE;
                    break;
                }
                if (word == "answer" || word == "noanswer") {
                    if (out.header.version < 2) return fail("answers need replay format version 2");
                    if (word == "noanswer") {
                        out.answers.emplace_back();
                        break;
                    }
                    std::string text;
                    // "answer " is 7 characters; min keeps a bare "answer" (6 characters) from
                    // going out of range and gives an empty answer.
                    if (!UnescapeAnswer(line.substr(std::min(line.size(), size_t(7))), text))
                        return fail("damaged answer \"" + line + "\"");
                    out.answers.emplace_back(std::move(text));
                    break;
                }
                RReplayEntry e;
                if (word != "at" || !(in >> e.pump >> e.step))
                    return fail(
                        "expected \"at ROUND STEP MESSAGE\", \"answer TEXT\", \"noanswer\" or \"end ROUND\"");
                if (e.pump < 1 || e.step < 0) return fail("ROUND must be 1 or more, and STEP 0 or more");
                // Rounds may repeat but may never go back; TakeReplayMessages depends on this,
                // stopping at the first later round.
                if (!out.entries.empty() && e.pump < out.entries.back().pump)
                    return fail("messages must be in the order of their rounds");
                std::string expected;
                if (!ParseMessage(in, e.message, expected))
                    return fail("expected " + expected + ", not \"" + line + "\"");
                out.entries.push_back(e);
                break;
            }
            case DONE:
                // Any line after "end" fails, unless it is blank or a comment.
                return fail("text after the end line");
        }
    }
    if (expect != DONE) {
        // With only blank or comment lines the file counts as empty; stopping at any later state
        // counts as truncated.
        error = expect == MAGIC ? "the file is empty" : truncated;
        return false;
    }
    return true;
}

bool ReadReplayFile(const std::string& path, RReplay& out, std::string& error)
{
    // The whole file is read unchanged; line ends and a missing final line end are left for
    // ParseReplay to judge.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read replay file '" + path + "'";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (!ParseReplay(text.str(), out, error)) {
        error = "replay file '" + path + "': " + error;
        return false;
    }
    return true;
}

bool OpenRecording(const std::string& path, std::string& error)
{
    // "wb" truncates an existing file at this path.
    g_recordFile = std::fopen(path.c_str(), "wb");
    if (!g_recordFile) {
        error = "cannot write the recording to '" + path + "': " + std::strerror(errno);
        return false;
    }
    // A new recording starts unbuffered and without a header, even if an earlier one was left
    // open.
    g_headerWritten = false;
    g_pendingEntries.clear();
    return true;
}

bool Recording()
{
    return g_recordFile != nullptr;
}

void RecordHeader(const RReplayHeader& header)
{
    if (!g_recordFile || g_headerWritten) return;
    Write(FormatReplayHeader(header));
    Write(g_pendingEntries);
    g_pendingEntries.clear();
    g_headerWritten = true;
    // Flushing puts the header and buffered entries on disk at once, so a run that breaks off
    // leaves a file that reads as cut short.
    std::fflush(g_recordFile);
}

void RecordEntry(const RReplayEntry& entry)
{
    if (!g_recordFile) return;
    if (g_headerWritten)
        Write(FormatReplayEntry(entry));
    else
        g_pendingEntries += FormatReplayEntry(entry);
}

void CloseRecording(int64_t end_pump)
{
    if (!g_recordFile) return;
    // Without a header no end line is written, and the pending buffer is left unwritten when the
    // file closes.
    if (g_headerWritten) Write(FormatReplayEnd(end_pump));
    std::fclose(g_recordFile);
    g_recordFile = nullptr;
}

void RecordAnswer(const TDialogAnswer& answer)
{
    if (!g_recordFile) return;
    if (g_headerWritten)
        Write(FormatReplayAnswer(answer));
    else
        g_pendingEntries += FormatReplayAnswer(answer);
    // The flush covers only what was written; an answer still in the buffer goes to disk when
    // RecordHeader writes it.
    std::fflush(g_recordFile);
}

void StartReplay(RReplay replay)
{
    g_replay = std::move(replay);
    g_replayNext = 0;
    g_replayNextAnswer = 0;
    g_replaying = true;
}

bool Replaying()
{
    return g_replaying;
}

const RReplayHeader& ReplayHeader()
{
    return g_replay.header;
}

bool CheckReplayGame(int32_t game_id, const TGameGuid& guid, std::string& error)
{
    // Without a replay any game passes; with one, both the id and the guid must match.
    if (!g_replaying || (g_replay.header.game_id == game_id && g_replay.header.guid == guid)) return true;
    error = "The replay file was recorded with another game (game id " +
            std::to_string(g_replay.header.game_id) + "), not with this one (game id " +
            std::to_string(game_id) + ").";
    return false;
}

void TakeReplayMessages(int64_t pump, std::vector<RReplayEntry>& out)
{
    if (!g_replaying) return;
    // Every entry up to this round is handed out: with the cursor at a round-4 entry, a call for
    // round 5 takes the entries of rounds 4 and 5.
    while (g_replayNext < g_replay.entries.size() && g_replay.entries[g_replayNext].pump <= pump)
        out.push_back(g_replay.entries[g_replayNext++]);
}

bool ReplayFinished(int64_t pump)
{
    // With end_pump 120 and every entry delivered, round 119 still reads as unfinished and round
    // 120 as finished.
    return !g_replaying || (g_replayNext >= g_replay.entries.size() && pump >= g_replay.end_pump);
}

void StopReplay()
{
    g_replaying = false;
    // Resets the replay and both cursors, so a later StartReplay begins from a clean state.
    g_replay = RReplay();
    g_replayNext = 0;
    g_replayNextAnswer = 0;
}

bool ReplayCarriesAnswers()
{
    // Only version 2 files have answer lines; version 1 files have none, as ParseReplay refuses
    // answers in them.
    return g_replaying && g_replay.header.version >= 2;
}

bool TakeReplayAnswer(TDialogAnswer& out)
{
    if (!g_replaying || g_replayNextAnswer >= g_replay.answers.size()) return false;
    // Each answer is handed out once, in the order the file lists them.
    out = g_replay.answers[g_replayNextAnswer++];
    return true;
}
