#pragma once

// The game file: a runner image with the game data appended behind it.
//
// Reading (the runner shell and `orvana unpack`/`info`):
//
//     CGameData data;
//     std::vector<std::string> errors;
//     if (!LoadGameFile(path, EGameImage::Named, data, errors, progress))
//         for (auto& e : errors) ShowMessage(e);   // one message box each, in order
//
//   - EGameImage::Own for the running program's own file: the marker search starts past
//     the end of its ELF image, so a stray 1234321 inside the program is never taken for
//     the marker. EGameImage::Named for a file given on the command line: a Windows game
//     is probed from 699392; an ELF file (a game made by `orvana pack`) can only carry its
//     data behind its image, so it is probed from there, as its own image would be.
//   - `progress(percent, text)` is called before every stage with the runner's own
//     stage texts. The first call, (1, "Reading data"), comes right after the header
//     and settings are read: data.debug_mode and data.settings are valid from then on,
//     which is where the shell shows its loading window.
//   - On failure `errors` holds the messages to show, in order (usually one;
//     a failing extension package gives two). `data` is then partly filled and must
//     not be used.
//
// Writing (`orvana pack`):
//
//     std::string error;
//     if (!WriteGameFile(data, "/proc/self/exe", out_path, error)) complain(error);
//
//   WriteGameFile copies the ELF image of the runner (any data already appended to it is
//   left out), pads with zeros to the first marker position the reader probes for its
//   own image, appends the game data and makes the result executable. It writes to a
//   temporary file beside `out_path` and renames it, so `out_path` is never partly written.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runner/Game_Data.h"

class CStream;

constexpr int32_t kGameDataMarker = 1234321;
constexpr int64_t kFirstMarkerProbe = 699392;
constexpr int64_t kMarkerProbeStep = 10000;

using TLoadProgress = std::function<void(int percent, const std::string& text)>;

enum class EGameImage {
    Own,    // the running program's file: probes start past its ELF image
    Named,  // a game file named by the user: past its ELF image if it is one, else 699392
};

// End of the ELF image at the start of `file` (the furthest byte any header, program
// segment or section covers); 0 when the file does not start with an ELF header.
int64_t ElfImageEnd(const CStream& file);
// The first probed marker position at or after `end`.
int64_t FirstProbeAtOrAfter(int64_t end);
// Where the marker search starts for a file of the given kind.
int64_t FirstProbe(const CStream& file, EGameImage kind);

// Position of the marker, probing first_probe, first_probe + 10000, ...; -1 when no
// probe holds it. Never reads outside the stream; the position is left unspecified.
int64_t FindGameData(CStream& file, int64_t first_probe);

// Reads the game data whose marker is at `marker` into `data` (which is reset first).
// Never throws: truncated or corrupt data gives "Failed to load the game data. File
// seems corrupted.".
bool ReadGameData(CStream& file, int64_t marker, CGameData& data, std::vector<std::string>& errors,
                  const TLoadProgress& progress = {});

// Loads the file at `path` whole, finds the marker and reads the game data.
bool LoadGameFile(const std::string& path, EGameImage kind, CGameData& data, std::vector<std::string>& errors,
                  const TLoadProgress& progress = {});

// Writes the marker and the whole game data at the stream's position. `seed` chooses the
// scrambling table and filler; any value gives data that reads back the same. Without
// one it is derived from the content, so that the same game always gives the same bytes.
void WriteGameData(const CGameData& data, CStream& out, std::optional<uint32_t> seed = 0x5EED1234u);

// Runner image + zero padding + game data, as an executable file (mode 0755). Refuses a
// model with an empty room order, which no reader would accept.
// The data is scrambled with `seed`, or without one reproducibly (see WriteGameData).
bool WriteGameFile(const CGameData& data, const std::string& runner_image, const std::string& out_path,
                   std::string& error, std::optional<uint32_t> seed = std::nullopt);

// The contents block of an extension package: an int32 seed, then the substituted bytes
// of one compressed block per file whose kind is not 3 (action library), in file order.
// Decoding gives one entry per file of the package (kind-3 files get an empty entry);
// false when the block does not hold what the package's files say.
bool DecodePackageContents(const RExtensionPackage& package, std::vector<std::vector<uint8_t>>& files);
// Builds `package.contents` from the files' bytes (one entry per file; kind-3 entries
// are ignored) with the substitution key `seed`.
void EncodePackageContents(RExtensionPackage& package, const std::vector<std::vector<uint8_t>>& files,
                           int32_t seed);
