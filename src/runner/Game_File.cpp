/*
 * Finds, reads and writes game data stored behind an executable image in one file. LoadGameFile
 * loads the whole file, FirstProbe uses ElfImageEnd to skip any ELF image, and FindGameData then
 * checks every kMarkerProbeStep bytes from there for kGameDataMarker. ReadGameData reads an
 * unscrambled header (marker, version, debug flag, settings, stored library), unscrambles the
 * rest, and ReadBody runs the GameSections table in order. WriteGameFile mirrors this: it keeps
 * only the runner's ELF image, pads it with zeros to the first probe position, and WriteGameData
 * appends the header and a scrambled body built from the same table. The package functions encode
 * and decode an extension package's per-file contents block.
 */
#include "runner/Game_File.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <random>

#include "common/Support_Scramble.h"
#include "common/Support_Stream.h"
#include "runner/Game_Sections.h"

namespace {

// Written right after the marker by WriteGameData and required exactly by ReadAll; any other value
// gives the wrong-version message.
constexpr int32_t kGameVersion = 800;

// Messages pushed onto errors in the order they arise; a later failure adds its message after any
// earlier one.
const char kCannotRead[] = "Error: Cannot read the game file.";
const char kNotValid[] = "Error: Not a valid game file.";
const char kWrongVersion[] = "Error: Wrong version number.";
const char kResourceError[] = "Error: Error in resource data.";
const char kCorrupted[] = "Failed to load the game data. File seems corrupted.";

// Little- or big-endian unsigned field of an ELF header, or nothing when it lies
// outside the file.
struct RElfReader {
    const uint8_t* data;
    size_t size;
    // Taken from byte 5 of the ELF identification: 2 means the most significant byte comes first.
    bool big_endian;

    bool Read(uint64_t offset, int width, uint64_t& value) const
    {
        // Written as size - offset so the bound check cannot overflow, however large a damaged
        // offset is.
        if (offset > size || uint64_t(width) > size - offset) return false;
        value = 0;
        for (int k = 0; k < width; ++k) {
            // Builds the value most significant byte first: for little-endian, k = 0 takes the
            // last byte, so bytes 34 12 with width 2 give 0x1234.
            uint8_t b = data[offset + uint64_t(big_endian ? k : width - 1 - k)];
            value = value << 8 | b;
        }
        return true;
    }
};

// offset + length, saturated so that a damaged header cannot wrap around.
uint64_t EndOf(uint64_t offset, uint64_t length)
{
    // Any end at or past 2^62 is clamped to 2^62, far beyond any stream, so a huge field pushes
    // the image end out of range instead of wrapping to a small number.
    constexpr uint64_t kLimit = uint64_t(1) << 62;
    return offset >= kLimit || length >= kLimit - offset ? kLimit : offset + length;
}

}  // namespace

// The image end is the largest of the header size, the program header table, the section header
// table, and the file range of each segment and of each section that occupies file bytes.
int64_t ElfImageEnd(const CStream& file)
{
    const uint8_t* d = file.Data();
    size_t n = file.Size();
    // 52 bytes is the 32-bit ELF header; fields of a longer 64-bit header that lie past the file
    // are caught by Read.
    if (n < 52 || d[0] != 0x7F || d[1] != 'E' || d[2] != 'L' || d[3] != 'F') return 0;
    // Byte 4 is the class (1 for 32-bit, 2 for 64-bit) and byte 5 the byte order (1 little, 2
    // big); any other value is treated as not ELF.
    bool wide = d[4] == 2;
    if ((d[4] != 1 && !wide) || (d[5] != 1 && d[5] != 2)) return 0;
    RElfReader r{d, n, d[5] == 2};
    int word = wide ? 8 : 4;

    uint64_t phoff = 0, shoff = 0, ehsize = 0, phentsize = 0, phnum = 0, shentsize = 0, shnum = 0;
    // The program header offset sits at 0x1C in a 32-bit header and 0x20 in a 64-bit one, followed
    // by the section header offset of the same word size.
    uint64_t base = wide ? 0x20 : 0x1C;
    if (!r.Read(base, word, phoff) || !r.Read(base + word, word, shoff)) return 0;
    // 64-bit: 0x20 + 16 + 4 = 52; 32-bit: 0x1C + 8 + 4 = 40. From there come five 16-bit fields:
    // header size, program entry size and count, section entry size and count.
    uint64_t sizes = base + 2 * word + 4;  // past the flags word
    if (!r.Read(sizes, 2, ehsize) || !r.Read(sizes + 2, 2, phentsize) || !r.Read(sizes + 4, 2, phnum) ||
        !r.Read(sizes + 6, 2, shentsize) || !r.Read(sizes + 8, 2, shnum))
        return 0;

    // Each failed Read below simply leaves end as it is, so a partly damaged header still yields
    // the best end it can.
    uint64_t end = ehsize;
    end = std::max(end, EndOf(phoff, phnum * phentsize));
    // More than 0xFFFF sections: the real count sits in the first section header.
    if (shnum == 0 && shoff != 0) r.Read(shoff + (wide ? 32 : 20), word, shnum);
    // The extended count is read from the size field of the first section header; if that Read
    // fails, shnum stays 0 and the section table adds nothing.
    end = std::max(end, EndOf(shoff, shnum * shentsize));

    // Segment file offset sits at 4 or 8 and file size at 16 or 32 (32-bit or 64-bit); a header
    // lying past the file is skipped rather than ending the scan.
    for (uint64_t k = 0; k < phnum; ++k) {
        uint64_t at = phoff + k * phentsize, offset, filesz;
        if (r.Read(at + (wide ? 8 : 4), word, offset) && r.Read(at + (wide ? 32 : 16), word, filesz))
            end = std::max(end, EndOf(offset, filesz));
    }
    constexpr uint64_t kNoBits = 8;  // a section that takes no room in the file
    // The cap of one million bounds the loop when a damaged or extended section count is huge.
    for (uint64_t k = 0; k < shnum && k < 1000000; ++k) {
        uint64_t at = shoff + k * shentsize, type, offset, size;
        if (!r.Read(at + 4, 4, type) || type == kNoBits) continue;
        // Section file offset sits at 16 or 24 and size at 20 or 32.
        if (r.Read(at + (wide ? 24 : 16), word, offset) && r.Read(at + (wide ? 32 : 20), word, size))
            end = std::max(end, EndOf(offset, size));
    }
    // end is at most 2^62 through EndOf, and the header size is at most 0xFFFF, so the cast never
    // turns negative.
    return int64_t(end);
}

// Rounds up to the probe grid kFirstMarkerProbe + k * kMarkerProbeStep: an end of 700000 gives
// steps = (608 + 9999) / 10000 = 1 and returns 709392; an end of 0 (no ELF) returns 699392.
int64_t FirstProbeAtOrAfter(int64_t end)
{
    if (end <= kFirstMarkerProbe) return kFirstMarkerProbe;
    int64_t steps = (end - kFirstMarkerProbe + kMarkerProbeStep - 1) / kMarkerProbeStep;
    return kFirstMarkerProbe + steps * kMarkerProbeStep;
}

int64_t FirstProbe(const CStream& file, EGameImage kind)
{
    // Our own image is always an ELF file. A named file that is one was made by pack and
    // so holds its data behind the image; a Windows game has no ELF header and is probed
    // from the first position. One rule serves both kinds.
    (void)kind;
    return FirstProbeAtOrAfter(ElfImageEnd(file));
}

// Each probe reads one 32-bit integer at p; ReadAll seeks to the returned position again, so where
// the search leaves the stream does not matter.
int64_t FindGameData(CStream& file, int64_t first_probe)
{
    int64_t size = int64_t(file.Size());
    if (first_probe < 0) return -1;
    // A probe with fewer than four bytes left cannot hold the marker.
    for (int64_t p = first_probe; p + 4 <= size; p += kMarkerProbeStep) {
        file.Seek(size_t(p));
        if (file.ReadInteger() == kGameDataMarker) return p;
    }
    return -1;
}

namespace {

// The body: filler, reserved flag, ids, then every section. Messages on failure.
bool ReadBody(CStream& body, CGameData& data, std::vector<std::string>& errors, const TLoadProgress& progress)
{
    // filler counts the 32-bit words WriteGameData puts first (0 to 15); a zero or negative count
    // skips nothing.
    int32_t filler = body.ReadInteger();
    if (filler > 0) body.Skip(size_t(filler) * 4);
    body.ReadBoolean();  // reserved
    data.game_id = body.ReadInteger();
    // The guid is read at its fixed size, so the writer must write exactly guid.size() bytes.
    body.ReadBytes(data.guid.data(), data.guid.size());
    // Sections run in table order, the order WriteGameData writes them; progress gets each
    // section's percent before its read, and the first failing section ends the load with
    // kResourceError after any message the section added itself.
    for (const RGameSection& section : GameSections()) {
        if (progress) progress(section.percent, section.text);
        if (!section.read(body, data, errors)) {
            errors.push_back(kResourceError);
            return false;
        }
    }
    return true;
}

bool ReadAll(CStream& file, int64_t marker, CGameData& data, std::vector<std::string>& errors,
             const TLoadProgress& progress)
{
    // ReadGameData has already checked that marker lies inside the file.
    file.Seek(size_t(marker));
    if (file.ReadInteger() != kGameDataMarker) {
        errors.push_back(kNotValid);
        return false;
    }
    if (file.ReadInteger() != kGameVersion) {
        errors.push_back(kWrongVersion);
        return false;
    }
    // debug_mode and settings are read before the first progress call, so a caller may rely on
    // them from that call on.
    data.debug_mode = file.ReadBoolean();
    if (!ReadSettings(file, data.settings)) {
        errors.push_back(kResourceError);
        return false;
    }
    if (progress) progress(1, "Reading data");

    // The stored library is kept, never loaded (our own math layer stands in), so a
    // writer may store it empty, even as a block of no bytes at all.
    data.d3dx_file_name = file.ReadString();
    // A first integer of 0 is taken as an empty library and consumed; otherwise the position is
    // rewound so ReadCompressed reads from where the library starts.
    size_t at = file.Position();
    if (file.ReadInteger() == 0) {
        data.d3dx_library.clear();
    } else {
        file.Seek(at);
        data.d3dx_library = std::move(file.ReadCompressed()->Bytes());
    }

    // Everything after the library goes through Unscramble, and ReadBody reads the returned stream
    // rather than file.
    std::unique_ptr<CStream> body = Unscramble(file);
    return ReadBody(*body, data, errors, progress);
}

}  // namespace

bool ReadGameData(CStream& file, int64_t marker, CGameData& data, std::vector<std::string>& errors,
                  const TLoadProgress& progress)
{
    // Reset first, so a failed read leaves defaults plus whatever was read before the failure.
    data = CGameData();
    // A stream error, an allocation failure or a length error from a damaged size all end in
    // kCorrupted, added after any message already pushed.
    try {
        // A marker outside the file is thrown rather than returned so that it takes the same
        // corrupted-file path.
        if (marker < 0 || uint64_t(marker) > file.Size()) throw EStreamError("marker outside the file");
        return ReadAll(file, marker, data, errors, progress);
    } catch (const EStreamError&) {
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    errors.push_back(kCorrupted);
    return false;
}

bool LoadGameFile(const std::string& path, EGameImage kind, CGameData& data, std::vector<std::string>& errors,
                  const TLoadProgress& progress)
{
    CStream file;
    if (!file.LoadFromFile(path)) {
        errors.push_back(kCannotRead);
        return false;
    }
    // kind is passed on, but FirstProbe treats both kinds alike.
    int64_t marker = FindGameData(file, FirstProbe(file, kind));
    // No marker gives kNotValid here; a marker whose header then fails gives kNotValid or
    // kWrongVersion from ReadAll instead.
    if (marker < 0) {
        errors.push_back(kNotValid);
        return false;
    }
    return ReadGameData(file, marker, data, errors, progress);
}

namespace {

// FNV-1a over the bytes, continuing from `hash`.
uint32_t HashBytes(const uint8_t* bytes, size_t count, uint32_t hash = 2166136261u)
{
    // Passing one call's result as the next call's starting hash hashes the two ranges as if they
    // were joined.
    for (size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

}  // namespace

// The header, marker through library, goes to out unscrambled, matching what ReadAll reads before
// Unscramble; the sections are built in a separate stream first because the default seed depends
// on them.
void WriteGameData(const CGameData& data, CStream& out, std::optional<uint32_t> seed)
{
    // start is kept so the default seed hashes only the bytes this call writes, not the runner
    // image before them.
    const size_t start = out.Position();
    out.WriteInteger(kGameDataMarker);
    out.WriteInteger(kGameVersion);
    out.WriteBoolean(data.debug_mode);
    WriteSettings(out, data.settings);
    out.WriteString(data.d3dx_file_name);
    out.WriteCompressed(data.d3dx_library.data(), data.d3dx_library.size());

    CStream sections;
    // Same order ReadBody reads: reserved flag, game id, guid, then each section from
    // GameSections.
    sections.WriteBoolean(false);  // reserved
    sections.WriteInteger(data.game_id);
    sections.WriteBytes(data.guid.data(), data.guid.size());
    for (const RGameSection& section : GameSections()) section.write(sections, data);
    // With no seed given, the seed is the hash of the header bytes followed by the section bytes,
    // so identical data gives identical output.
    if (!seed)
        seed = HashBytes(sections.Data(), sections.Size(),
                         HashBytes(out.Data() + start, out.Position() - start));

    CStream body;
    // The filler count, rng() % 16, is 0 to 15 and every filler word comes from the same
    // generator, so the seed fixes every byte of the body.
    std::mt19937 rng(*seed ^ 0x9E3779B9u);
    int32_t filler = int32_t(rng() % 16);
    body.WriteInteger(filler);
    for (int32_t k = 0; k < filler; ++k) body.WriteInteger(int32_t(rng()));
    body.WriteBytes(sections.Data(), sections.Size());
    Scramble(out, body.Data(), body.Size(), *seed);
}

bool WriteGameFile(const CGameData& data, const std::string& runner_image, const std::string& out_path,
                   std::string& error, std::optional<uint32_t> seed)
{
    namespace fs = std::filesystem;
    // Checked up front because ReadRoomOrder returns false on a count below 1, so such a file
    // could never be loaded back.
    if (data.room_order.empty()) {
        error = "the game has no room order, so it could never start";
        return false;
    }
    CStream file;
    if (!file.LoadFromFile(runner_image)) {
        error = "cannot read the runner image " + runner_image;
        return false;
    }
    // Only the ELF image itself: data a packed game already carries is left behind.
    int64_t image_end = ElfImageEnd(file);
    // A non-ELF image, or one whose headers claim more than the file holds, is kept whole.
    if (image_end <= 0 || image_end > int64_t(file.Size())) image_end = int64_t(file.Size());
    // Padding to the probe grid puts the marker at the first position FirstProbe gives when the
    // file is read back: an image ending at 700000 is padded to 709392. A longer file is cut to
    // that size.
    file.Bytes().resize(size_t(FirstProbeAtOrAfter(image_end)), 0);
    // resize zeroes only bytes it adds; this also zeroes bytes kept from the old file between
    // image_end and the new size, such as the start of data a packed game carried.
    std::fill(file.Bytes().begin() + image_end, file.Bytes().end(), 0);
    file.Seek(file.Size());
    try {
        WriteGameData(data, file, seed);
    } catch (const EStreamError& e) {
        error = std::string("cannot store the game data: ") + e.what();
        return false;
    }

    std::error_code ec;
    fs::path target(out_path);
    fs::path temp = target;
    // The random suffix keeps the temporary file in the target's own directory, so the rename
    // replaces out_path in one step.
    temp += ".part" + std::to_string(std::random_device{}() % 1000000);
    // errno is cleared so that a failure which sets none gives a message without a cause.
    errno = 0;
    if (!file.SaveToFile(temp.string())) {
        // The cause is taken before the clean-up, which may set errno again.
        const int cause = errno;
        fs::remove(temp, ec);
        error = "cannot write " + out_path + (cause ? std::string(": ") + std::strerror(cause) : "");
        return false;
    }
    // The mode is replaced with 0755; a failure here skips the rename and reaches the clean-up
    // below.
    fs::permissions(temp, fs::perms(0755), fs::perm_options::replace, ec);
    if (!ec) fs::rename(temp, target, ec);
    if (ec) {
        // The message is taken first because remove reuses ec.
        const std::string cause = ec.message();
        fs::remove(temp, ec);
        error = "cannot write " + out_path + ": " + cause;
        return false;
    }
    return true;
}

bool DecodePackageContents(const RExtensionPackage& package, std::vector<std::vector<uint8_t>>& files)
{
    // One entry per package file is made up front, so kind-3 files, and every file after a
    // failure, end with an empty entry.
    files.assign(package.files.size(), {});
    bool any = false;
    for (const RExtensionFile& f : package.files) any = any || f.kind != 3;
    // When every file is kind 3 the block is never read, so such a package may carry empty
    // contents.
    if (!any) return true;
    try {
        CStream block(package.contents);
        // The leading integer is the seed EncodePackageContents wrote; Unsubstitute gets it with
        // the same 4 and 0 that Substitute was given.
        int32_t key = block.ReadInteger();
        Unsubstitute(block, key, 4, 0);
        for (size_t k = 0; k < package.files.size(); ++k)
            if (package.files[k].kind != 3) files[k] = std::move(block.ReadCompressed()->Bytes());
        return true;
    } catch (const EStreamError&) {
        // Reset so the caller never sees a partly decoded set.
        files.assign(package.files.size(), {});
        return false;
    }
}

void EncodePackageContents(RExtensionPackage& package, const std::vector<std::vector<uint8_t>>& files,
                           int32_t seed)
{
    CStream block;
    block.WriteInteger(seed);
    for (size_t k = 0; k < package.files.size(); ++k) {
        if (package.files[k].kind == 3) continue;
        // When files is shorter than the package, each missing entry is written as an empty block,
        // keeping the block count in step with the files.
        const std::vector<uint8_t>* bytes = k < files.size() ? &files[k] : nullptr;
        block.WriteCompressed(bytes ? bytes->data() : nullptr, bytes ? bytes->size() : 0);
    }
    // Substitute runs after every block is written, with the seed that also leads the block.
    Substitute(block, seed, 4, 0);
    package.contents = std::move(block.Bytes());
}
