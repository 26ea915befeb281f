// `orvana run` (the tool face playing a game file) and the game face (this
// program playing the game data appended to its own image).

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "common/Support_Stream.h"
#include "platform/Platform_Files.h"
#include "platform/Platform_Process.h"
#include "runner/Game_File.h"
#include "runner/Runner_BuiltGame.h"
#include "runner/Runner_Command.h"
#include "runner/Runner_Input.h"
#include "runner/Runner_Main.h"
#include "runner/Runner_RunOptions.h"
#include "runner/Runner_Suggest.h"
#include "runner/Runner_Watch.h"

namespace {

// Printed as is to standard output by CommandRun for --help or -h; it describes the options
// ParseRunOptions handles, so the two should change together.
const char kRunHelp[] =
    "usage: orvana run [options] GAME [game arguments...]\n"
    "\n"
    "Plays the game in GAME: a game executable made by the Orvana tool, or one made by\n"
    "`orvana pack`, or a project folder (text or split-XML), packed first into a\n"
    "temporary folder. Everything after GAME is handed to the game (parameter_count,\n"
    "parameter_string); options go before GAME, and `--` ends them.\n"
    "\n"
    "options:\n"
    "  --headless          no display server: draw off screen, mix sound in memory (no sound\n"
    "                      card), open no window\n"
    "  --steps N           end the game after N steps\n"
    "  --fast              virtual clock: never wait; every step advances time by exactly\n"
    "                      one step period, so runs repeat exactly\n"
    "  --seed N            seed the random generator with N instead of the clock\n"
    "  --log               also print debug messages and error texts on standard output\n"
    "                      (error texts then only there, not also on standard error)\n"
    "  --strict            end with status 1 when any error was reported, even one the\n"
    "                      game went on after\n"
    "  --secure            secure mode (secure_mode reads 1): the game may not save\n"
    "                      games to a file name with a folder in it\n"
    "  --record FILE       write the keys, mouse and joystick input of each step, the seed\n"
    "                      and the game's identity to FILE (see docs/replay-format.md)\n"
    "  --replay FILE       take the input from a recording instead of the devices; with\n"
    "                      --fast the run repeats the recorded one exactly\n"
    "  --answers FILE      answer the game's dialogs from FILE, one answer a line, instead of\n"
    "                      opening them; each dialog prints a line (see docs/dialogs.md)\n"
    "  --screenshot STEP:FILE.png\n"
    "                      save the frame shown after step STEP (1 is the first step) as a\n"
    "                      picture; may be given several times\n"
    "  --time-frames W     when the game ends, print on standard error the wall-clock and\n"
    "                      processor milliseconds (every thread) per frame of the frames\n"
    "                      shown after the first W\n"
    "  --audio-out FILE.wav\n"
    "                      mix the sound of the run in memory instead of playing it, and\n"
    "                      write it to FILE.wav (16-bit stereo) when the game ends\n"
    "  --watch             play the game, and play it again from its start whenever a\n"
    "                      file of GAME (a folder: any file in it) changes; a project\n"
    "                      that no longer builds shows its errors and the game goes on\n"
    "  --debug             debug mode: the debug window opens beside the game (not with\n"
    "                      --headless) and debug_mode reads 1 (see docs/debugging.md)\n"
    "  --debug-script FILE debug mode, with the debug window's commands read from FILE and\n"
    "                      what it would show printed on standard output\n"
    "  --help              show this text\n"
    "\n"
    "ORVANA_OPTIONS holds more options, split into words like a shell would (quotes,\n"
    "no expansion); they come before those of the command line, which win. A packed\n"
    "game reads its options only from there: its command line is the game's.\n"
    "\n"
    "exit status: 0 the game ran; 1 it could not start, a fatal error ended it (also\n"
    "with abort_on_error), a --screenshot was not saved, or with --strict any error\n"
    "was reported; 2 the command line was wrong.\n";

// The candidates DidYouMean picks from when an option is unknown; "-h" is not listed, so a
// suggestion is always a long name.
const std::vector<std::string> kRunOptionNames = {
    "--headless",  "--steps",  "--fast",   "--seed",         "--log",        "--secure",
    "--strict",    "--record", "--replay", "--answers",      "--screenshot", "--time-frames",
    "--audio-out", "--watch",  "--debug",  "--debug-script", "--help"};

// Accepts only a base-10 number that fills all of text and lies in [low, high], and leaves value
// untouched on failure: "12x" fails on its leftover character, while a leading sign or blanks are
// taken as strtoll takes them.
bool ParseInteger(const std::string& text, long long low, long long high, long long& value)
{
    if (text.empty()) return false;
    // Cleared first because strtoll only sets errno on a range error and never resets it, so an
    // earlier failure would otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    value = v;
    return true;
}

// Parses `[options] GAME [game args...]`; on a problem returns false with the
// one-line message in `error`. `help` is set for --help. With `options_only` (the
// words of ORVANA_OPTIONS) every word must be an option and no game follows;
// otherwise `game_at` learns where GAME is among `args`.
bool ParseRunOptions(const std::vector<std::string>& args, RRunOptions& options, bool& help,
                     std::string& error, bool options_only = false, size_t* game_at = nullptr)
{
    help = false;
    // Declared outside the loop because afterwards i points at GAME, or past the end when there is
    // none.
    size_t i = 0;
    for (; i < args.size(); ++i) {
        std::string word = args[i];
        // In ORVANA_OPTIONS mode there is no game to find, so the first non-option word, or "--",
        // is an error rather than the end of the options.
        if (options_only && (word == "--" || word.size() < 2 || word[0] != '-')) {
            error = "'" + word + "' is not an option; only options go there";
            return false;
        }
        // After "--" the next word is GAME even when it starts with '-'.
        if (word == "--") {
            ++i;
            break;
        }
        // The first word that is not an option (a lone "-" counts as one) is GAME; the loop stops
        // with i on it.
        if (word.size() < 2 || word[0] != '-') break;
        std::string value;
        bool inlineValue = false;
        // Only long options split at the first '=': "--steps=10" gives word "--steps" and value
        // "10", while "-h=x" stays whole and is reported as unknown.
        if (size_t eq = word.find('='); word.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = word.substr(eq + 1);
            word = word.substr(0, eq);
            inlineValue = true;
        }
        // Without an inline value the next word is consumed by advancing i, so the loop's ++i then
        // skips it; an inline empty value such as "--record=" passes here and is caught by that
        // option's own check.
        auto takeValue = [&](const char* what) {
            if (inlineValue) return true;
            if (i + 1 >= args.size()) {
                error = "option " + word + " needs " + what;
                return false;
            }
            value = args[++i];
            return true;
        };
        // Flags reject an inline value, so "--fast=1" is an error instead of being read as --fast.
        auto noValue = [&]() {
            if (inlineValue) error = "option " + word + " takes no value";
            return !inlineValue;
        };
        long long number = 0;
        // Returns at once: later words are not checked and no GAME is required.
        if (word == "--help" || word == "-h") {
            help = true;
            return true;
        } else if (word == "--headless") {
            if (!noValue()) return false;
            options.headless = true;
        } else if (word == "--fast") {
            if (!noValue()) return false;
            options.fast = true;
        } else if (word == "--log") {
            if (!noValue()) return false;
            options.log = true;
        } else if (word == "--secure") {
            if (!noValue()) return false;
            options.secure = true;
        } else if (word == "--strict") {
            if (!noValue()) return false;
            options.strict = true;
        } else if (word == "--watch") {
            // --watch is refused inside ORVANA_OPTIONS; CommandRun rebuilds each round from the
            // command-line words alone.
            if (options_only) {
                error = "--watch goes on the command line";
                return false;
            }
            if (!noValue()) return false;
            options.watch = true;
        } else if (word == "--debug") {
            if (!noValue()) return false;
            options.debug = true;
        } else if (word == "--debug-script") {
            if (!takeValue("a file name")) return false;
            if (value.empty()) {
                error = "option --debug-script needs a file name";
                return false;
            }
            // --debug-script turns on debug mode as well.
            options.debug = true;
            options.debug_script = value;
        } else if (word == "--steps") {
            if (!takeValue("a number of steps")) return false;
            // A step count of 0 is accepted.
            if (!ParseInteger(value, 0, INT64_MAX, number)) {
                error = "--steps needs a whole number of 0 or more, not '" + value + "'";
                return false;
            }
            options.steps = number;
        } else if (word == "--time-frames") {
            if (!takeValue("a number of frames")) return false;
            if (!ParseInteger(value, 0, INT64_MAX, number)) {
                error = "--time-frames needs a whole number of 0 or more, not '" + value + "'";
                return false;
            }
            options.time_frames_after = number;
        } else if (word == "--seed") {
            if (!takeValue("a seed")) return false;
            // The range covers both signed and unsigned 32-bit readings, and the cast below wraps
            // negatives, so --seed -1 and --seed 4294967295 give the same seed; "-1" is taken as
            // the value, not as an option.
            if (!ParseInteger(value, INT32_MIN, UINT32_MAX, number)) {
                error = "--seed needs a whole number between -2147483648 and 4294967295, not '" + value + "'";
                return false;
            }
            options.seed = static_cast<uint32_t>(number);
        } else if (word == "--audio-out") {
            if (!takeValue("a file name")) return false;
            if (value.empty()) {
                error = "option --audio-out needs a file name";
                return false;
            }
            options.audio_out = value;
        } else if (word == "--answers") {
            if (!takeValue("a file name")) return false;
            if (value.empty()) {
                error = "option --answers needs a file name";
                return false;
            }
            options.answers_path = value;
        } else if (word == "--record" || word == "--replay") {
            // Both options share the check, and the message names whichever one was given.
            if (!takeValue("a file name")) return false;
            if (value.empty()) {
                error = "option " + word + " needs a file name";
                return false;
            }
            (word == "--record" ? options.record_path : options.replay_path) = value;
        } else if (word == "--screenshot") {
            if (!takeValue("STEP:FILE")) return false;
            const size_t colon = value.find(':');
            // Splits at the first colon, so "5:shots/a:b.png" is step 5 with file "shots/a:b.png";
            // "5:" or a step of 0 fails. Repeated --screenshot options add up in order.
            if (colon == std::string::npos || colon + 1 >= value.size() ||
                !ParseInteger(value.substr(0, colon), 1, INT64_MAX, number)) {
                error = "--screenshot needs STEP:FILE with a step of 1 or more, not '" + value + "'";
                return false;
            }
            options.screenshots.emplace_back(number, value.substr(colon + 1));
        } else {
            // The message quotes the word as typed, "=value" included, while the suggestion
            // compares the name alone: "--stesp=3" reports '--stesp=3' and suggests `--steps`.
            error = "unknown option '" + args[i] + "'" + DidYouMean(word, kRunOptionNames) +
                    " (see `orvana run --help`)";
            return false;
        }
    }
    // Environment words never name a game, so running out of words counts as success there.
    if (options_only) return true;
    if (i >= args.size()) {
        error = "no game file given (usage: orvana run [options] GAME [game arguments...])";
        return false;
    }
    if (game_at) *game_at = i;
    options.game_path = args[i];
    // The game's parameters start with GAME itself, then every later word, whether or not it looks
    // like an option: "run --fast g.exe --fast" gives {"g.exe", "--fast"}.
    options.parameters.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    return true;
}

// True when the program file ends exactly where its ELF section table ends, the
// last thing a linker writes: then nothing is appended and the whole image
// need not be read. Anything unusual answers false, and the full search decides.
bool PlainElfImage(const std::string& path)
{
    std::vector<uint8_t> head;
    // Only the 64-byte ELF64 header is read; a shorter file or a failed read falls back to the
    // full search.
    if (!ReadFileRange(path, 0, 64, head) || head.size() < 64) return false;
    if (head[0] != 0x7F || head[1] != 'E' || head[2] != 'L' || head[3] != 'F') return false;
    if (head[4] != 2 || head[5] != 1) return false;  // 64-bit little-endian only
    // Reads n bytes at offset at as little-endian, with the last byte the most significant: 0x40
    // 0x00 gives 64.
    auto le = [&](size_t at, int n) {
        uint64_t v = 0;
        for (int i = n - 1; i >= 0; --i) v = (v << 8) | head[at + static_cast<size_t>(i)];
        return v;
    };
    // The section header table's offset plus its entry size times its entry count: offset 10000
    // with 30 entries of 64 bytes ends at 11920, so a file of exactly 11920 bytes has nothing
    // appended.
    uint64_t tableEnd = le(0x28, 8) + le(0x3A, 2) * le(0x3C, 2);
    // A zero end, as when there is no section table, never counts as plain.
    return tableEnd != 0 && static_cast<uint64_t>(FileSize(path)) == tableEnd;
}

// The run options in ORVANA_OPTIONS, if any; false with the one-line message.
bool ReadEnvironmentOptions(RRunOptions& options, std::string& error)
{
    const char* text = std::getenv("ORVANA_OPTIONS");
    // When the variable is unset, options stay untouched; a set but blank value splits into no
    // words and also succeeds.
    if (!text) return true;
    std::vector<std::string> words;
    bool help = false;
    // Parsed with options_only, so every word must be an option, no game is looked for, and
    // --watch is refused.
    if (SplitOptionWords(text, words, error) && ParseRunOptions(words, options, help, error, true)) {
        if (!help) return true;
        error = "--help is not a run option";
    }
    // Split and parse errors both get the prefix: an unclosed quote reads "ORVANA_OPTIONS: a ' is
    // not closed".
    error = "ORVANA_OPTIONS: " + error;
    return false;
}

}  // namespace

// Environment options are read first and the command line is parsed over them into the same
// RRunOptions, so a flag or number given in both takes the command line's value, while
// --screenshot entries from both add up.
int CommandRun(const std::vector<std::string>& args)
{
    RRunOptions options;
    bool help = false;
    std::string error;
    size_t game_at = 0;
    if (!ReadEnvironmentOptions(options, error)) return CommandError(error);
    if (!ParseRunOptions(args, options, help, error, false, &game_at)) return CommandError(error);
    if (help) {
        std::fputs(kRunHelp, stdout);
        return 0;
    }
    if (options.watch) {
        // The watcher plays each round in a program of its own, started with these
        // words less --watch (the game's own arguments are left as they are).
        std::vector<std::string> round;
        // Only "--watch" words before GAME are dropped; the same word among the game's own
        // arguments is kept.
        for (size_t i = 0; i < args.size(); ++i)
            if (i >= game_at || args[i] != "--watch") round.push_back(args[i]);
        // The display is checked once here, before the first round starts.
        if (!options.headless && !DisplayReady("use --headless to run without one")) return 1;
        return WatchAndRun(options.game_path, round);
    }
    CBuiltGame built;
    // A folder is turned into a game file first; when FolderGameBuilder returns false, folders are
    // refused outright.
    if (FolderExists(options.game_path)) {
        if (!FolderGameBuilder())
            return CommandError("'" + options.game_path + "' is a folder, not a game file");
        // Build gets the folder and options.game_path as separate arguments; the FileExists test
        // below checks whatever game_path holds once Build returns.
        const std::string folder = options.game_path;
        if (!built.Build(folder, options.game_path, error)) return CommandError(error);
        // The places from the build go to the error hook so action errors can name FILE:LINE; a
        // plain game file sets none.
        UseCodePlaces(std::move(built.Places()));
    }
    if (!FileExists(options.game_path))
        return CommandError("game file '" + options.game_path + "' does not exist");
    // The reader takes the path as this system names it.
    options.game_path = NativePath(options.game_path);
    // The input session starts before the display check, so its own error is reported even where
    // there is no display.
    if (!StartInputSession(options, error)) return CommandError(error);
    if (!options.headless && !DisplayReady("use --headless to run without one")) return 1;
    return RunGame(options);
}

// Returns false when this program carries no game data, so the caller goes on as the tool;
// otherwise returns true with status set, whether the game ran or could not start.
bool PlayOwnGameData(int argc, char** argv, int& status)
{
    std::string self = OwnExecutablePath();
    // The ELF check spares reading a plain tool binary whole.
    if (self.empty() || PlainElfImage(self)) return false;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(self, bytes)) return false;
    CStream image(std::move(bytes));
    int64_t marker = FindGameData(image, FirstProbe(image, EGameImage::Own));
    // A negative marker means no game data was found in the image.
    if (marker < 0) return false;

    RRunOptions options;
    std::string error;
    // A bad ORVANA_OPTIONS still counts as handled: status carries the error and the tool face
    // does not run.
    if (!ReadEnvironmentOptions(options, error)) {
        status = CommandError(error);
        return true;
    }
    options.game_face = true;
    options.game_path = self;
    // The game takes no options: every word is the game's, its own name first.
    options.parameters.assign(argv, argv + argc);
    // An empty argv still yields one parameter, the image's own path.
    if (options.parameters.empty()) options.parameters.push_back(self);
    if (!StartInputSession(options, error)) {
        status = CommandError(error);
        return true;
    }
    // The hint names ORVANA_OPTIONS because a packed game's command line belongs to the game and
    // cannot carry --headless.
    if (!options.headless && !DisplayReady("set ORVANA_OPTIONS=--headless to run without one")) {
        status = 1;
        return true;
    }
    status = RunOwnGame(options, image, marker);
    return true;
}
