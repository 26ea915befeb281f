/*
 * Reads and writes each section of the game body, and holds GameSections, the fixed table that
 * ReadBody and WriteGameData both walk so the reader meets sections in the order they were
 * written. Every section starts with a version integer: a reader returns false on any other value,
 * while a damaged count throws EStreamError from ReadCount, which ReadGameData turns into its
 * corrupted-file message. Resource-like sections share one framing: a count, then one compressed
 * block per slot holding an exists flag and, when set, a name and a raw record kept for other code
 * to parse. Each writer emits its fields in exactly the order its reader takes them.
 */
#include "runner/Game_Sections.h"

#include <algorithm>
#include <memory>

#include "common/Support_Stream.h"

namespace {

// The version each section starts with; the writer writes the same constant its reader demands, so
// the two always change together.
constexpr int32_t kResourceVersion = 800;
constexpr int32_t kExtensionVersion = 700;
constexpr int32_t kIncludedVersion = 800;
constexpr int32_t kTriggerVersion = 800;
constexpr int32_t kInformationVersion = 800;
constexpr int32_t kLibraryCodeVersion = 500;
constexpr int32_t kRoomOrderVersion = 700;

// Added by ReadExtensions before ReadBody adds its own resource message, which is why a failing
// package yields two messages.
const char kPackageFailed[] = "Error in loading extension packages.";

// A count followed by items of at least `min_each` bytes. A negative count, or more
// items than the rest of the stream could hold, is corrupt data; checking it here
// keeps a damaged count from sizing anything.
size_t ReadCount(CStream& in, size_t min_each)
{
    // A count of 1000 with min_each 4 needs at least 4000 bytes left after it, or EStreamError is
    // thrown before anything is resized.
    int32_t n = in.ReadInteger();
    if (n < 0) throw EStreamError("negative count");
    if (size_t(n) * min_each > in.Remaining()) throw EStreamError("count beyond the data");
    return size_t(n);
}

void WriteCount(CStream& out, size_t n)
{
    // Written as the int32 that ReadCount reads back.
    out.WriteInteger(int32_t(n));
}

// What is left of the block after its position, taken out of the block (moved
// within its own buffer rather than copied into a new one: resource records are
// most of a game's data).
std::vector<uint8_t> RestOf(CStream& block)
{
    // The whole buffer is moved out, then the bytes before the stream's position are erased; the
    // min caps the erase at the buffer's length.
    std::vector<uint8_t> bytes = std::move(block.Bytes());
    bytes.erase(bytes.begin(), bytes.begin() + long(std::min(block.Position(), bytes.size())));
    // Clear leaves the stream emptied, so it is not used with its buffer taken.
    block.Clear();
    return bytes;
}

// --- resource sections: bool exists, then name and the owner's record ---------------

bool ReadResources(CStream& in, RResourceSection& section)
{
    // Cleared before the version check, so a wrong version leaves an empty section.
    section.slots.clear();
    if (in.ReadInteger() != kResourceVersion) return false;
    size_t count = ReadCount(in, 4);
    // Every slot, even a missing one, has its own compressed block, so slot indexes match their
    // positions in the file.
    section.slots.resize(count);
    for (RResourceSlot& slot : section.slots) {
        std::unique_ptr<CStream> block = in.ReadCompressed();
        slot.exists = block->ReadBoolean();
        // A missing slot keeps an empty name and record.
        if (!slot.exists) continue;
        slot.name = block->ReadString();
        // The record is the rest of the block after the name, kept as raw bytes.
        slot.record = RestOf(*block);
    }
    return true;
}

void WriteResources(CStream& out, const RResourceSection& section)
{
    out.WriteInteger(kResourceVersion);
    WriteCount(out, section.slots.size());
    for (const RResourceSlot& slot : section.slots) {
        // A fresh block per slot, since the reader decompresses each slot on its own.
        CStream block;
        block.WriteBoolean(slot.exists);
        if (slot.exists) {
            block.WriteString(slot.name);
            block.WriteBytes(slot.record.data(), slot.record.size());
        }
        out.WriteCompressed(block);
    }
}

// Binds the shared framing to one CGameData member so the table can hold a plain function per
// resource kind; the errors argument goes unused because ReadResources adds no message.
template <RResourceSection CGameData::*Section>
bool ReadResourceSection(CStream& in, CGameData& data, std::vector<std::string>&)
{
    return ReadResources(in, data.*Section);
}

template <RResourceSection CGameData::*Section>
void WriteResourceSection(CStream& out, const CGameData& data)
{
    WriteResources(out, data.*Section);
}

// --- extension packages --------------------------------------------------------------

bool ReadFunction(CStream& in, RExtensionFunction& f)
{
    if (in.ReadInteger() != kExtensionVersion) return false;
    f.name = TrimBlanks(in.ReadString());
    f.external_name = TrimBlanks(in.ReadString());
    // An empty external name falls back to the trimmed name.
    if (f.external_name.empty()) f.external_name = f.name;
    f.convention = in.ReadInteger();
    f.id = in.ReadInteger();
    f.argc = in.ReadInteger();
    // arg_types is read at its fixed array length, whatever argc says.
    for (int32_t& t : f.arg_types) t = in.ReadInteger();
    f.result_type = in.ReadInteger();
    // Any result type other than 1 becomes 2, so only those two values leave the reader.
    if (f.result_type != 1) f.result_type = 2;
    // A DLL function with 5 or more arguments takes reals only.
    if (f.argc >= 5) f.arg_types.fill(2);
    return true;
}

void WriteFunction(CStream& out, const RExtensionFunction& f)
{
    // Writes the values as held, so data that has been read back holds the normalized result and
    // argument types rather than the stored ones.
    out.WriteInteger(kExtensionVersion);
    out.WriteString(f.name);
    out.WriteString(f.external_name);
    out.WriteInteger(f.convention);
    out.WriteInteger(f.id);
    out.WriteInteger(f.argc);
    for (int32_t t : f.arg_types) out.WriteInteger(t);
    out.WriteInteger(f.result_type);
}

bool ReadFile(CStream& in, RExtensionFile& file)
{
    // Each constant below carries its own version integer before its name and value.
    if (in.ReadInteger() != kExtensionVersion) return false;
    file.file_name = in.ReadString();
    file.kind = in.ReadInteger();
    file.init_function = in.ReadString();
    file.final_function = in.ReadString();
    // The list is sized before reading, so a function that fails leaves the rest at their
    // defaults.
    file.functions.resize(ReadCount(in, 4));
    for (RExtensionFunction& f : file.functions)
        if (!ReadFunction(in, f)) return false;
    file.constants.resize(ReadCount(in, 4));
    for (RConstantText& c : file.constants) {
        if (in.ReadInteger() != kExtensionVersion) return false;
        c.name = in.ReadString();
        c.value = in.ReadString();
    }
    return true;
}

void WriteFile(CStream& out, const RExtensionFile& file)
{
    out.WriteInteger(kExtensionVersion);
    out.WriteString(file.file_name);
    out.WriteInteger(file.kind);
    out.WriteString(file.init_function);
    out.WriteString(file.final_function);
    WriteCount(out, file.functions.size());
    for (const RExtensionFunction& f : file.functions) WriteFunction(out, f);
    WriteCount(out, file.constants.size());
    for (const RConstantText& c : file.constants) {
        out.WriteInteger(kExtensionVersion);
        out.WriteString(c.name);
        out.WriteString(c.value);
    }
}

bool ReadPackage(CStream& in, RExtensionPackage& package)
{
    if (in.ReadInteger() != kExtensionVersion) return false;
    package.name = in.ReadString();
    package.folder = in.ReadString();
    package.files.resize(ReadCount(in, 4));
    for (RExtensionFile& file : package.files)
        if (!ReadFile(in, file)) return false;
    package.contents = std::move(in.ReadStream()->Bytes());
    return true;
}

bool ReadExtensions(CStream& in, CGameData& data, std::vector<std::string>& errors)
{
    data.extension_packages.clear();
    // A wrong outer version returns false with no message of its own; only a failing package adds
    // kPackageFailed.
    if (in.ReadInteger() != kExtensionVersion) return false;
    data.extension_packages.resize(ReadCount(in, 4));
    for (RExtensionPackage& package : data.extension_packages) {
        if (!ReadPackage(in, package)) {
            errors.push_back(kPackageFailed);
            return false;
        }
    }
    return true;
}

void WriteExtensions(CStream& out, const CGameData& data)
{
    // Each package is written inline in the order ReadPackage reads it: version, name, folder,
    // files, then contents.
    out.WriteInteger(kExtensionVersion);
    WriteCount(out, data.extension_packages.size());
    for (const RExtensionPackage& package : data.extension_packages) {
        out.WriteInteger(kExtensionVersion);
        out.WriteString(package.name);
        out.WriteString(package.folder);
        WriteCount(out, package.files.size());
        for (const RExtensionFile& file : package.files) WriteFile(out, file);
        out.WriteStream(package.contents.data(), package.contents.size());
    }
}

// --- triggers ------------------------------------------------------------------------

// The record belongs to the trigger code; its version decides the load, so it is
// checked here, and reading it through shows a record cut short.
bool CheckTriggerRecord(CStream& block)
{
    if (block.ReadInteger() != kTriggerVersion) return false;
    block.ReadString();   // name
    block.ReadString();   // condition
    block.ReadInteger();  // moment
    block.ReadString();   // constant name
    return true;
}

bool ReadTriggers(CStream& in, CGameData& data, std::vector<std::string>&)
{
    data.triggers.clear();
    if (in.ReadInteger() != kResourceVersion) return false;
    data.triggers.resize(ReadCount(in, 4));
    for (RTriggerSlot& slot : data.triggers) {
        std::unique_ptr<CStream> block = in.ReadCompressed();
        slot.exists = block->ReadBoolean();
        if (!slot.exists) continue;
        // The check consumes the fields, so the position is saved and restored and the kept record
        // starts at its version.
        const size_t record_start = block->Position();
        if (!CheckTriggerRecord(*block)) return false;
        block->Seek(record_start);
        slot.record = RestOf(*block);
    }
    return true;
}

void WriteTriggers(CStream& out, const CGameData& data)
{
    out.WriteInteger(kResourceVersion);
    WriteCount(out, data.triggers.size());
    for (const RTriggerSlot& slot : data.triggers) {
        CStream block;
        block.WriteBoolean(slot.exists);
        // A missing trigger writes only its flag; an existing one writes the stored record,
        // version included.
        if (slot.exists) block.WriteBytes(slot.record.data(), slot.record.size());
        out.WriteCompressed(block);
    }
}

// --- constants -----------------------------------------------------------------------

bool ReadConstants(CStream& in, CGameData& data, std::vector<std::string>&)
{
    data.constants.clear();
    if (in.ReadInteger() != kResourceVersion) return false;
    // Counted at 8 bytes per constant, twice the 4 used for one-string items such as library code.
    data.constants.resize(ReadCount(in, 8));
    for (RConstantText& c : data.constants) {
        c.name = in.ReadString();
        c.value = in.ReadString();
    }
    return true;
}

void WriteConstants(CStream& out, const CGameData& data)
{
    out.WriteInteger(kResourceVersion);
    WriteCount(out, data.constants.size());
    for (const RConstantText& c : data.constants) {
        out.WriteString(c.name);
        out.WriteString(c.value);
    }
}

// --- rooms: the common framing, then the last ids handed out -------------------------

bool ReadRooms(CStream& in, CGameData& data, std::vector<std::string>&)
{
    // Rooms use the resource framing followed by two ids outside it, which the writer must keep
    // after the last slot.
    if (!ReadResources(in, data.rooms)) return false;
    data.last_instance_id = in.ReadInteger();
    data.last_tile_id = in.ReadInteger();
    return true;
}

void WriteRooms(CStream& out, const CGameData& data)
{
    WriteResources(out, data.rooms);
    out.WriteInteger(data.last_instance_id);
    out.WriteInteger(data.last_tile_id);
}

// --- included files ------------------------------------------------------------------

bool ReadIncluded(CStream& in, RIncludedFile& f)
{
    // Reset first, so fields not read keep their defaults.
    f = RIncludedFile();
    if (in.ReadInteger() != kIncludedVersion) return false;
    f.file_name = in.ReadString();
    f.source_path = in.ReadString();
    f.has_data = in.ReadBoolean();
    f.size = in.ReadInteger();
    f.stored = in.ReadBoolean();
    // Contents exist only when both flags are set; the writer uses the same condition, so the two
    // must stay in step.
    if (f.has_data && f.stored) f.contents = std::move(in.ReadStream()->Bytes());
    f.export_mode = in.ReadInteger();
    f.folder = in.ReadString();
    f.overwrite = in.ReadBoolean();
    f.free_after_export = in.ReadBoolean();
    f.remove_at_end = in.ReadBoolean();
    return true;
}

bool ReadIncludedFiles(CStream& in, CGameData& data, std::vector<std::string>&)
{
    data.included_files.clear();
    if (in.ReadInteger() != kIncludedVersion) return false;
    data.included_files.resize(ReadCount(in, 4));
    for (RIncludedFile& f : data.included_files)
        if (!ReadIncluded(*in.ReadCompressed(), f)) return false;
    return true;
}

void WriteIncludedFiles(CStream& out, const CGameData& data)
{
    out.WriteInteger(kIncludedVersion);
    WriteCount(out, data.included_files.size());
    for (const RIncludedFile& f : data.included_files) {
        CStream block;
        // Fields in the order ReadIncluded takes them, with the version inside the block.
        block.WriteInteger(kIncludedVersion);
        block.WriteString(f.file_name);
        block.WriteString(f.source_path);
        block.WriteBoolean(f.has_data);
        block.WriteInteger(f.size);
        block.WriteBoolean(f.stored);
        if (f.has_data && f.stored) block.WriteStream(f.contents.data(), f.contents.size());
        block.WriteInteger(f.export_mode);
        block.WriteString(f.folder);
        block.WriteBoolean(f.overwrite);
        block.WriteBoolean(f.free_after_export);
        block.WriteBoolean(f.remove_at_end);
        out.WriteCompressed(block);
    }
}

// --- game information ----------------------------------------------------------------

bool ReadInformation(CStream& in, CGameData& data, std::vector<std::string>&)
{
    RGameInformation& g = data.game_information;
    g = RGameInformation();
    // Unlike the other sections, the version sits outside and the whole record is one compressed
    // block with no count.
    if (in.ReadInteger() != kInformationVersion) return false;
    std::unique_ptr<CStream> block = in.ReadCompressed();
    g.background_colour = block->ReadInteger();
    g.in_game_window = block->ReadBoolean();
    g.caption = block->ReadString();
    g.left = block->ReadInteger();
    g.top = block->ReadInteger();
    g.width = block->ReadInteger();
    g.height = block->ReadInteger();
    g.show_border = block->ReadBoolean();
    g.sizeable = block->ReadBoolean();
    g.stay_on_top = block->ReadBoolean();
    g.freeze_game = block->ReadBoolean();
    auto text = block->ReadStream();
    // The text stream's bytes are copied into the string unchanged.
    g.text.assign(text->Bytes().begin(), text->Bytes().end());
    return true;
}

void WriteInformation(CStream& out, const CGameData& data)
{
    const RGameInformation& g = data.game_information;
    CStream block;
    block.WriteInteger(g.background_colour);
    block.WriteBoolean(g.in_game_window);
    block.WriteString(g.caption);
    block.WriteInteger(g.left);
    block.WriteInteger(g.top);
    block.WriteInteger(g.width);
    block.WriteInteger(g.height);
    block.WriteBoolean(g.show_border);
    block.WriteBoolean(g.sizeable);
    block.WriteBoolean(g.stay_on_top);
    block.WriteBoolean(g.freeze_game);
    block.WriteStream(reinterpret_cast<const uint8_t*>(g.text.data()), g.text.size());
    // The block is built first, then version and block are written in the order the reader
    // expects.
    out.WriteInteger(kInformationVersion);
    out.WriteCompressed(block);
}

// --- library init code and room order ------------------------------------------------

bool ReadLibraryCode(CStream& in, CGameData& data, std::vector<std::string>&)
{
    data.library_init_code.clear();
    if (in.ReadInteger() != kLibraryCodeVersion) return false;
    data.library_init_code.resize(ReadCount(in, 4));
    for (std::string& code : data.library_init_code) code = in.ReadString();
    return true;
}

void WriteLibraryCode(CStream& out, const CGameData& data)
{
    out.WriteInteger(kLibraryCodeVersion);
    WriteCount(out, data.library_init_code.size());
    for (const std::string& code : data.library_init_code) out.WriteString(code);
}

bool ReadRoomOrder(CStream& in, CGameData& data, std::vector<std::string>&)
{
    data.room_order.clear();
    if (in.ReadInteger() != kRoomOrderVersion) return false;
    // Checked by hand instead of through ReadCount because zero is also refused: an empty order
    // returns false, a resource error, while a count beyond the data throws and reports a
    // corrupted file.
    int32_t count = in.ReadInteger();
    if (count < 1) return false;  // a game needs a first room
    if (size_t(count) * 4 > in.Remaining()) throw EStreamError("count beyond the data");
    data.room_order.resize(size_t(count));
    for (int32_t& room : data.room_order) room = in.ReadInteger();
    return true;
}

void WriteRoomOrder(CStream& out, const CGameData& data)
{
    out.WriteInteger(kRoomOrderVersion);
    // WriteGameFile refuses an empty order before this runs, since the reader returns false on it.
    WriteCount(out, data.room_order.size());
    for (int32_t room : data.room_order) out.WriteInteger(room);
}

}  // namespace

std::string TrimBlanks(const std::string& s)
{
    // Bytes at or below space, control bytes included, are trimmed from both ends; comparing as
    // uint8_t keeps bytes above 127 from counting as blank where char is signed. A tab, f, newline
    // gives f.
    size_t b = 0, e = s.size();
    while (b < e && uint8_t(s[b]) <= ' ') ++b;
    while (e > b && uint8_t(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

const std::array<RGameSection, 16>& GameSections()
{
    // The order of entries is the file layout: reader and writer both walk it front to back, so
    // moving an entry changes the format for both. The percent values, 0 to 49, go to the progress
    // callback before each section is read.
    static const std::array<RGameSection, 16> sections = {{
        {0, "Loading extension packages", ReadExtensions, WriteExtensions},
        {5, "Loading triggers", ReadTriggers, WriteTriggers},
        {6, "Loading constants", ReadConstants, WriteConstants},
        {7, "Loading sounds", ReadResourceSection<&CGameData::sounds>,
         WriteResourceSection<&CGameData::sounds>},
        {10, "Loading sprites", ReadResourceSection<&CGameData::sprites>,
         WriteResourceSection<&CGameData::sprites>},
        {23, "Loading backgrounds", ReadResourceSection<&CGameData::backgrounds>,
         WriteResourceSection<&CGameData::backgrounds>},
        {30, "Loading paths", ReadResourceSection<&CGameData::paths>,
         WriteResourceSection<&CGameData::paths>},
        {32, "Loading scripts", ReadResourceSection<&CGameData::scripts>,
         WriteResourceSection<&CGameData::scripts>},
        {34, "Loading fonts", ReadResourceSection<&CGameData::fonts>,
         WriteResourceSection<&CGameData::fonts>},
        {36, "Loading time lines", ReadResourceSection<&CGameData::time_lines>,
         WriteResourceSection<&CGameData::time_lines>},
        {38, "Loading objects", ReadResourceSection<&CGameData::objects>,
         WriteResourceSection<&CGameData::objects>},
        {40, "Loading rooms", ReadRooms, WriteRooms},
        {43, "Loading included files", ReadIncludedFiles, WriteIncludedFiles},
        {45, "Loading help", ReadInformation, WriteInformation},
        {47, "Loading library init code", ReadLibraryCode, WriteLibraryCode},
        {49, "Loading room order", ReadRoomOrder, WriteRoomOrder},
    }};
    return sections;
}
