/*
 * Answers text commands by splitting them into words and dispatching on the first word (the verb)
 * and the second (the device or alias). Files opened with "open" are kept in g_files by lower-case
 * alias. Each holds a sound-engine sample index and a pending seek position, and FileCommand maps
 * the commands on an alias onto Sample calls. The "cdaudio" device is answered by CdAudio, which
 * keeps no state. Files stay open until "close", "close all" or MciCloseAll, which SoundEngineStop
 * calls.
 */
#include "sound/Support_MCI.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "platform/Platform_Files.h"
#include "sound/Sound_Main.h"

namespace {

struct RMediaFile {
    int32_t sample = -1;
    double seek_ms = 0;  // where the next play starts, after a seek
};

std::map<std::string, RMediaFile> g_files;  // by alias, lower case
// Counts successful opens; the first open replies "1". Closing files does not reset it.
int32_t g_lastId = 0;

// Only ASCII letters are changed; other bytes are kept.
std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// Words separated by blanks; a word in double quotes may hold blanks.
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        if (i >= text.size()) break;
        std::string word;
        if (text[i] == '"') {
            // A quote that is never closed takes the rest of the text as one word.
            const size_t end = text.find('"', i + 1);
            word = text.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            i = end == std::string::npos ? text.size() : end + 1;
        } else {
            while (i < text.size() && text[i] != ' ' && text[i] != '\t') word += text[i++];
        }
        out.push_back(word);
    }
    return out;
}

// The value after `key` among the words from `from` on, or "".
std::string After(const std::vector<std::string>& w, size_t from, const std::string& key)
{
    // The loop stops before the last word, so a key with nothing after it is not found. Words are
    // lower-cased before the compare, so keys are passed in lower case.
    for (size_t i = from; i + 1 < w.size(); ++i)
        if (Lower(w[i]) == key) return w[i + 1];
    return {};
}

bool Has(const std::vector<std::string>& w, size_t from, const std::string& key)
{
    for (size_t i = from; i < w.size(); ++i)
        if (Lower(w[i]) == key) return true;
    return false;
}

std::string Number(double v)
{
    // Rounds down and turns non-finite values into 0. For example, 1234.9 gives "1234".
    return std::to_string(int64_t(std::floor(std::isfinite(v) ? v : 0)));
}

// The "cdaudio" device: present, without a disc.
std::string CdAudio(const std::string& verb, const std::vector<std::string>& w)
{
    if (verb == "open" || verb == "close") return "";
    if (verb == "status" && Lower(After(w, 1, "media")) == "present") return "false";
    if (verb == "status" && w.size() > 2 && Lower(w[2]) == "mode") return "not ready";
    return "";
}

// open FILE [type T] [alias A] [shareable] [wait|notify]
std::string Open(const std::vector<std::string>& w)
{
    // w[1] exists because MciSend only dispatches commands of two or more words.
    const std::string path = NativePath(w[1]);
    std::string alias = After(w, 2, "alias");
    // Without an alias, the file name as written becomes the alias.
    if (alias.empty()) alias = w[1];
    alias = Lower(alias);
    // An alias that is already open, or a missing file, fails with an empty reply.
    if (g_files.count(alias) || !FileExists(path)) return "";
    const int32_t sample = SampleLoadFile(path, SOUND_NORMAL);
    // Without a device, or for a file no decoder reads, SampleLoadFile gives a multimedia slot.
    // That slot is freed and the open fails. SampleFree ignores -1.
    if (sample < 0 || SampleKind(sample) != SOUND_NORMAL) {
        SampleFree(sample);
        return "";
    }
    g_files[alias].sample = sample;
    return std::to_string(++g_lastId);
}

std::string FileCommand(const std::string& verb, RMediaFile& f, const std::vector<std::string>& w)
{
    if (verb == "play") {
        const std::string from = After(w, 2, "from");
        const bool paused = SamplePaused(f.sample);
        // Play on a paused file without "from" resumes at the paused place instead of restarting.
        if (paused && from.empty()) {
            SampleResume(f.sample);
            return "";
        }
        SamplePlay(f.sample, Has(w, 2, "repeat"));
        // The seek follows the play, so the voice starts at the place given by "from" or by an
        // earlier seek. The pending seek is then used up.
        SampleSeekMs(f.sample, from.empty() ? f.seek_ms : std::atof(from.c_str()));
        f.seek_ms = 0;
        return "";
    }
    if (verb == "stop") SampleStop(f.sample);
    if (verb == "pause") SamplePause(f.sample);
    if (verb == "resume") SampleResume(f.sample);
    if (verb == "seek") {
        // Seeking stops the file; the next play starts there.
        const std::string to = Lower(After(w, 2, "to"));
        SampleStop(f.sample);
        // "end" seeks to the length and "start" to 0; any other text is read by atof, so text that
        // is not a number gives 0.
        f.seek_ms = to == "end" ? SampleLengthMs(f.sample) : to == "start" ? 0 : std::atof(to.c_str());
    }
    if (verb == "status" && w.size() > 2) {
        const std::string what = Lower(w[2]);
        if (what == "mode")
            return SampleIsPlaying(f.sample) ? "playing" : SamplePaused(f.sample) ? "paused" : "stopped";
        if (what == "length") return Number(SampleLengthMs(f.sample));
        if (what == "position")
            return Number(SampleIsPlaying(f.sample) || SamplePaused(f.sample) ? SamplePositionMs(f.sample)
                                                                              : f.seek_ms);
        if (what == "ready") return "true";
        if (what == "time") return "milliseconds";
        return "";
    }
    // Everything else, "set ... time format milliseconds" included, has no reply.
    return "";
}

}  // namespace

std::string MciSend(const std::string& command, size_t reply_size)
{
    const std::vector<std::string> w = Words(command);
    std::string reply;
    // A command of fewer than two words gets an empty reply.
    if (w.size() >= 2) {
        const std::string verb = Lower(w[0]), device = Lower(w[1]);
        if (device == "cdaudio") {
            reply = CdAudio(verb, w);
        } else if (verb == "open") {
            reply = Open(w);
        } else if (verb == "close" && device == "all") {
            MciCloseAll();
        } else if (auto it = g_files.find(device); it != g_files.end()) {
            if (verb == "close") {
                SampleFree(it->second.sample);
                g_files.erase(it);
            } else {
                reply = FileCommand(verb, it->second, w);
            }
        }
    }
    // For example, reply_size 5 keeps at most 4 characters, and reply_size 0 returns nothing.
    if (reply_size == 0) return {};
    if (reply.size() > reply_size - 1) reply.resize(reply_size - 1);
    return reply;
}

void MciCloseAll()
{
    for (auto& [alias, file] : g_files) SampleFree(file.sample);
    g_files.clear();
}
