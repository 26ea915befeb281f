/*
 * Turns loaded game data into a text project: a map from relative path to file bytes, with
 * game.toml holding the values and pointing at the other files. SaveProjectFiles then writes that
 * map into a folder. CProjectWriter::Build walks the sections in a fixed order, appending tables
 * to one CTomlOut and files to m_files. Each folder gets its own CFileNamer, so names stay unique
 * even when case is ignored. Values equal to a default are left out, and a record that cannot be
 * shown as fields and pictures keeps its raw bytes under a `record` key.
 */
#include "project/Project_Write.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "project/Project_EventNames.h"
#include "project/Project_Fields.h"
#include "project/Project_Font.h"
#include "project/Project_Path.h"
#include "project/Project_Picture.h"
#include "project/Project_Records.h"
#include "project/Project_Sound.h"
#include "project/Project_Sprite.h"
#include "project/Project_Text.h"
#include "runner/Game_File.h"

namespace fs = std::filesystem;

namespace {

// Everything a project may put at its top level; `unpack --force` clears these only.
const char* const kProjectEntries[] = {
    "game.toml",  "information.rtf", "d3dx.bin",    "settings", "extensions", "triggers",
    "sounds",     "sprites",         "backgrounds", "paths",    "scripts",    "fonts",
    "time_lines", "objects",         "rooms",       "included", "library",
};

// File contents are held as std::string, so byte vectors are copied over unchanged.
std::string Bytes(const std::vector<uint8_t>& v)
{
    return std::string(v.begin(), v.end());
}

// game.toml as it is written: one "key = value" per line, tables in a fixed order.
class CTomlOut {
  public:
    // A blank line comes before each table header, so tables stand apart from the keys above them.
    void Header(const std::string& header) { m_text += "\n" + header + "\n"; }
    void Raw(const std::string& key, const std::string& rendered) { m_text += key + " = " + rendered + "\n"; }
    // Text and Path both quote through TomlQuoted, so a path is treated as game text.
    void Text(const std::string& key, const std::string& game_text) { Raw(key, TomlQuoted(game_text)); }
    void Path(const std::string& key, const std::string& path) { Raw(key, TomlQuoted(path)); }
    void Int(const std::string& key, int64_t v) { Raw(key, std::to_string(v)); }
    void Bool(const std::string& key, bool v) { Raw(key, v ? "true" : "false"); }
    // Colours read best as 0xBBGGRR, the way they are stored.
    void Number(const std::string& key, int32_t v)
    {
        // Only keys whose name holds "colour", with a value that is not negative, go to hex. 255
        // becomes 0x0000FF, while -1 stays -1 rather than turning into 0xFFFFFFFF.
        if (key.find("colour") == std::string::npos || v < 0) return Int(key, v);
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%06X", unsigned(v));
        Raw(key, hex);
    }
    const std::string& Result() const { return m_text; }

    // Against the default record of the type.
    template <class T>
    void Fields(const T& record, const std::vector<RField<T>>& fields)
    {
        // Built once per record type and shared by every call.
        static const T defaults{};
        Fields(record, defaults, fields);
    }

    template <class T>
    void Fields(const T& record, const T& defaults, const std::vector<RField<T>>& fields)
    {
        for (const RField<T>& f : fields) {
            // A field is written only when it differs from the default, so reading must start from
            // the same defaults. A member of any other type in the variant is not written here.
            if (auto b = std::get_if<bool T::*>(&f.member)) {
                if (record.*(*b) != defaults.*(*b)) Bool(f.key, record.*(*b));
            } else if (auto i = std::get_if<int32_t T::*>(&f.member)) {
                if (record.*(*i) != defaults.*(*i)) Number(f.key, record.*(*i));
            } else if (auto s = std::get_if<std::string T::*>(&f.member)) {
                if (record.*(*s) != defaults.*(*s)) Text(f.key, record.*(*s));
            }
        }
    }

  private:
    std::string m_text;
};

// Chooses the file of each record in one folder: the record's own name when it is a
// plain file name not yet taken (so the writer may leave the file key out), otherwise
// a made-up name that the record then names explicitly.
class CFileNamer {
  public:
    // Returns the file name; `made_up` tells whether it differs from name + extension.
    std::string Name(const std::string& name, const std::string& extension, size_t index, bool& made_up)
    {
        const std::string plain = name + extension;
        // Plain names are taken when not yet in m_used after case folding. "Hero.png" and then
        // "hero.png" in one folder gives the second a made-up name. A name that is not plain never
        // enters the set under its plain form.
        made_up = !IsPlainFileName(plain) || !m_used.insert(FoldCase(plain)).second;
        if (!made_up) return plain;
        std::string other = MadeUpFileName(name, index) + extension;
        // Recording the made-up name marks it as taken for the calls that follow.
        m_used.insert(FoldCase(other));
        return other;
    }

  private:
    std::set<std::string> m_used;
};

class CProjectWriter {
  public:
    // Holds references to the data and the progress callback, so both must outlive Build.
    CProjectWriter(const CGameData& data, const TProjectProgress& progress)
        : m_data(data), m_progress(progress)
    {
    }

    RProjectFiles Build()
    {
        // format is the first key, ahead of every table.
        m_toml.Raw("format", std::to_string(kProjectFormat));
        Game();
        Settings();
        Information();
        Packages();
        Triggers();
        Constants();
        // The binary kinds come in a fixed order. Kinds with their own writer are handled here,
        // and any other kind is written as one bytes file per slot.
        for (size_t k = 0; k < BinaryKinds().size(); ++k) {
            // Scripts sit between paths and fonts in the game data; keep that order.
            if (std::string(BinaryKinds()[k].key) == "font") Scripts();
            const std::string key = BinaryKinds()[k].key;
            if (key == "sound")
                Sounds();
            else if (key == "sprite")
                Sprites();
            else if (key == "background")
                Backgrounds();
            else if (key == "font")
                Fonts();
            else if (key == "path")
                Paths();
            else
                BinaryResources(BinaryKinds()[k]);
        }
        TimeLines();
        Objects();
        Rooms();
        IncludedFiles();
        // game.toml is stored last, once every section has appended its tables.
        m_files[kGameToml] =
            "# Orvana text project; docs/project-format.md describes it.\n" + m_toml.Result();
        // m_files is moved out, so each writer builds only once.
        return std::move(m_files);
    }

  private:
    void Stage(const std::string& what, size_t count)
    {
        // Progress labels read with spaces: Stage("time_lines", 4) reports "time lines (4)".
        // Without a callback nothing is reported.
        std::string label = what;
        for (char& c : label)
            if (c == '_') c = ' ';
        if (m_progress) m_progress(label + " (" + std::to_string(count) + ")");
    }

    void Game()
    {
        m_toml.Header("[game]");
        // A default-built CGameData gives the values that go unwritten.
        const CGameData d;
        if (m_data.game_id != d.game_id) m_toml.Int("id", m_data.game_id);
        if (m_data.guid != d.guid) {
            std::string hex;
            char pair[3];
            // Each byte becomes two lower-case hex digits, written as a quoted string.
            for (uint8_t b : m_data.guid) {
                std::snprintf(pair, sizeof pair, "%02x", b);
                hex += pair;
            }
            m_toml.Path("guid", hex);
        }
        if (m_data.debug_mode) m_toml.Bool("debug", true);
        // Packing moves the counters past every id placed in a readable room, so
        // they are written only where they go further than that.
        int32_t placed_instance_id = d.last_instance_id, placed_tile_id = d.last_tile_id;
        for (const RResourceSlot& slot : m_data.rooms.slots) {
            RRoomRecord room;
            if (!slot.exists || !DecodeRoomRecord(slot.record, room) ||
                room.backgrounds.size() < kRoomLayers || room.views.size() < kRoomLayers)
                continue;
            for (const RRoomInstance& i : room.instances)
                placed_instance_id = std::max(placed_instance_id, i.id);
            for (const RRoomTile& t : room.tiles) placed_tile_id = std::max(placed_tile_id, t.id);
        }
        if (m_data.last_instance_id != placed_instance_id)
            m_toml.Int("last_instance_id", m_data.last_instance_id);
        if (m_data.last_tile_id != placed_tile_id) m_toml.Int("last_tile_id", m_data.last_tile_id);
        if (m_data.d3dx_file_name != d.d3dx_file_name) m_toml.Text("d3dx_file_name", m_data.d3dx_file_name);
        if (!m_data.d3dx_library.empty()) {
            m_files["d3dx.bin"] = Bytes(m_data.d3dx_library);
            m_toml.Path("d3dx_library", "d3dx.bin");
        }
        if (!m_data.library_init_code.empty()) {
            std::string list;
            for (size_t i = 0; i < m_data.library_init_code.size(); ++i) {
                // Each init code gets its own file, library/init_0.osc and so on, and the list
                // keeps their order.
                const std::string path = "library/init_" + std::to_string(i) + ".osc";
                m_files[path] = GameToUtf8(m_data.library_init_code[i]);
                list += (i ? ", " : "") + TomlQuoted(path);
            }
            m_toml.Raw("library_init_code", "[" + list + "]");
        }
        // room_order closes the [game] table.
        RoomOrder();
    }

    // A resource by name where the name finds that very resource, so a hand edit reads
    // naturally; by index otherwise (an empty slot, a repeated name, -1 for none).
    static std::string Ref(int32_t index, const RResourceSection& section)
    {
        const auto& slots = section.slots;
        // Indexes out of range, including -1, and empty slots stay numbers.
        if (index < 0 || size_t(index) >= slots.size() || !slots[index].exists) return std::to_string(index);
        size_t first = 0;
        while (!(slots[first].exists && slots[first].name == slots[index].name)) ++first;
        return first == size_t(index) ? TomlQuoted(slots[index].name) : std::to_string(index);
    }

    // Left out when it is every room in index order (the default).
    void RoomOrder()
    {
        std::vector<int32_t> every;
        for (size_t i = 0; i < m_data.rooms.slots.size(); ++i)
            if (m_data.rooms.slots[i].exists) every.push_back(int32_t(i));
        // The key is left out only for a non-empty list of every existing room in order. With no
        // rooms at all, it is written even when the order is empty.
        if (m_data.room_order == every && !every.empty()) return;
        std::string list;
        for (size_t i = 0; i < m_data.room_order.size(); ++i)
            list += (i ? ", " : "") + Ref(m_data.room_order[i], m_data.rooms);
        m_toml.Raw("room_order", "[" + list + "]");
    }

    void Settings()
    {
        // The settings stage always reports a count of 1.
        Stage("settings", 1);
        m_toml.Header("[settings]");
        m_toml.Fields(m_data.settings, RGameSettings{}, SettingsFields());
        for (const RSettingsImage& image : SettingsImages()) {
            const RStoredImage& picture = m_data.settings.*image.member;
            // An image that is not there writes no key.
            if (!picture) continue;
            std::vector<uint8_t> png;
            // The stored image goes out as a PNG when BitmapAsPng accepts it, and otherwise as the
            // stored bytes under .bmp.
            const bool as_png = BitmapAsPng(*picture, png);
            const std::string path = std::string("settings/") + image.stem + (as_png ? ".png" : ".bmp");
            m_files[path] = Bytes(as_png ? png : *picture);
            m_toml.Path(image.key, path);
        }
    }

    void Information()
    {
        m_toml.Header("[information]");
        m_toml.Fields(m_data.game_information, RGameInformation{}, InformationFields());
        if (!m_data.game_information.text.empty()) {
            m_files["information.rtf"] = m_data.game_information.text;
            m_toml.Path("text", "information.rtf");
        }
    }

    void Packages()
    {
        Stage("extension packages", m_data.extension_packages.size());
        CFileNamer namer;
        for (size_t p = 0; p < m_data.extension_packages.size(); ++p) {
            const RExtensionPackage& package = m_data.extension_packages[p];
            m_toml.Header("[[package]]");
            m_toml.Fields(package, RExtensionPackage{}, PackageFields());
            // The files as files when the stored block reads; otherwise the block as it is.
            std::vector<std::vector<uint8_t>> contents;
            // Decoding is tried only when the block has at least the 4 bytes that are read as the
            // seed below.
            const bool as_files = package.contents.size() >= 4 && DecodePackageContents(package, contents);
            bool made_up;
            // The package's name is taken in the folder's namer even when no file uses it, so two
            // packages never share a folder.
            const std::string name = namer.Name(package.name, "", p, made_up);
            if (as_files) {
                m_toml.Int(
                    "seed",
                    int32_t(uint32_t(package.contents[0]) | uint32_t(package.contents[1]) << 8 |
                            uint32_t(package.contents[2]) << 16 | uint32_t(package.contents[3]) << 24));
            } else if (!package.contents.empty()) {
                const std::string path = "extensions/" + name + ".bin";
                m_files[path] = Bytes(package.contents);
                m_toml.Path("contents", path);
            }
            // Each package has its own namer for the files in its folder.
            CFileNamer file_namer;
            for (size_t k = 0; k < package.files.size(); ++k) {
                const RExtensionFile& file = package.files[k];
                m_toml.Header("[[package.file]]");
                m_toml.Fields(file, RExtensionFile{}, PackageFileFields());
                // The k-th decoded content is taken as the k-th file's bytes. Files of kind
                // EXTENSION_FILE_ACTIONS get no file.
                if (as_files && file.kind != EXTENSION_FILE_ACTIONS) {
                    const std::string path =
                        "extensions/" + name + "/" + file_namer.Name(file.file_name, "", k, made_up);
                    m_files[path] = Bytes(contents[k]);
                    m_toml.Path("file", path);
                }
                for (const RExtensionFunction& function : file.functions) {
                    m_toml.Header("[[package.file.function]]");
                    m_toml.Fields(function, RExtensionFunction{}, PackageFunctionFields());
                    if (function.arg_types != RExtensionFunction{}.arg_types) {
                        std::string list;
                        for (size_t i = 0; i < function.arg_types.size(); ++i)
                            list += (i ? ", " : "") + std::to_string(function.arg_types[i]);
                        m_toml.Raw("argument_types", "[" + list + "]");
                    }
                }
                for (const RConstantText& constant : file.constants) {
                    m_toml.Header("[[package.file.constant]]");
                    m_toml.Fields(constant, RConstantText{}, ConstantFields());
                }
            }
        }
    }

    // An empty slot is written as `exists = false` so that every index stays where it is.
    bool Slot(const char* key, bool exists)
    {
        m_toml.Header(std::string("[[") + key + "]]");
        // Callers skip the rest of the slot when this returns false, so an empty slot is only its
        // header and `exists = false`.
        if (!exists) m_toml.Bool("exists", false);
        return exists;
    }

    // Marks the later records of a repeated name, which the reader otherwise refuses.
    void Duplicate(std::set<std::string>& seen, const std::string& name)
    {
        // The first record of a name writes nothing; each later one gets `duplicate = true`.
        if (!seen.insert(name).second) m_toml.Bool("duplicate", true);
    }

    // The file of one slot: left out when it is the default FOLDER/NAME.EXT.
    void SlotFile(CFileNamer& namer, const std::string& key, const std::string& folder,
                  const std::string& name, const std::string& extension, size_t index, std::string bytes)
    {
        bool made_up;
        const std::string path = folder + "/" + namer.Name(name, extension, index, made_up);
        // The path is written only when it is not FOLDER/NAME.EXT, but the file is stored either
        // way.
        if (made_up) m_toml.Path(key, path);
        m_files[path] = std::move(bytes);
    }

    void Triggers()
    {
        Stage("triggers", m_data.triggers.size());
        CFileNamer namer;
        std::set<std::string> seen;
        for (size_t i = 0; i < m_data.triggers.size(); ++i) {
            const RTriggerSlot& slot = m_data.triggers[i];
            if (!Slot("trigger", slot.exists)) continue;
            RTriggerRecord trigger;
            if (!DecodeTriggerRecord(slot.record, trigger)) {
                // Kept as bytes; its name lives inside them.
                const std::string path = "triggers/" + MadeUpFileName("record", i) + ".bin";
                m_files[path] = Bytes(slot.record);
                m_toml.Path("record", path);
                continue;
            }
            m_toml.Text("name", trigger.name);
            Duplicate(seen, trigger.name);
            if (trigger.moment != RTriggerRecord{}.moment) m_toml.Int("moment", trigger.moment);
            if (!trigger.constant_name.empty()) m_toml.Text("constant_name", trigger.constant_name);
            // The condition code becomes the trigger's .osc file, converted to UTF-8.
            SlotFile(namer, "file", "triggers", trigger.name, ".osc", i, GameToUtf8(trigger.condition));
        }
    }

    void Constants()
    {
        Stage("constants", m_data.constants.size());
        std::set<std::string> seen;
        // Constants have no slots and no files; each one is a table with its name and value.
        for (const RConstantText& constant : m_data.constants) {
            m_toml.Header("[[constant]]");
            m_toml.Text("name", constant.name);
            Duplicate(seen, constant.name);
            m_toml.Text("value", constant.value);
        }
    }

    void Scripts()
    {
        const auto& slots = m_data.scripts.slots;
        Stage("scripts", slots.size());
        CFileNamer namer;
        std::set<std::string> seen;
        for (size_t i = 0; i < slots.size(); ++i) {
            if (!Slot("script", slots[i].exists)) continue;
            m_toml.Text("name", slots[i].name);
            Duplicate(seen, slots[i].name);
            std::string code;
            // Code that decodes becomes an .osc file. Otherwise the record bytes go to a .bin file
            // under a `record` key, whose path is always written.
            if (DecodeScriptRecord(slots[i].record, code)) {
                SlotFile(namer, "file", "scripts", slots[i].name, ".osc", i, GameToUtf8(code));
            } else {
                bool made_up;
                const std::string path = "scripts/" + namer.Name(slots[i].name, ".bin", i, made_up);
                m_files[path] = Bytes(slots[i].record);
                m_toml.Path("record", path);
            }
        }
    }

    void BinaryResources(const RBinaryKind& kind)
    {
        // kind.section points at the section's member in CGameData.
        const auto& slots = (m_data.*kind.section).slots;
        Stage(kind.folder, slots.size());
        CFileNamer namer;
        std::set<std::string> seen;
        for (size_t i = 0; i < slots.size(); ++i) {
            if (!Slot(kind.key, slots[i].exists)) continue;
            m_toml.Text("name", slots[i].name);
            Duplicate(seen, slots[i].name);
            SlotFile(namer, "file", kind.folder, slots[i].name, ".bin", i, Bytes(slots[i].record));
        }
    }

    // Points and settings as fields; a record they cannot give back keeps its bytes.
    void Paths()
    {
        const auto& slots = m_data.paths.slots;
        Stage("paths", slots.size());
        CFileNamer namer;
        std::set<std::string> seen;
        for (size_t i = 0; i < slots.size(); ++i) {
            if (!Slot("path", slots[i].exists)) continue;
            m_toml.Text("name", slots[i].name);
            Duplicate(seen, slots[i].name);
            RPathText path;
            if (!DecodePathRecord(slots[i].record, path)) {
                KeptRecord(namer, "paths", slots[i], i);
                continue;
            }
            // PathToml gives each key with its value already rendered as TOML.
            for (const auto& [key, value] : PathToml(path)) m_toml.Raw(key, value);
        }
    }

    // A TOML float that reads back as exactly this double.
    static std::string Real(double v)
    {
        // TOML spells these nan, inf and -inf.
        if (std::isnan(v)) return "nan";
        if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
        char text[64];
        // to_chars without a precision gives the shortest text that reads back as the same double.
        const auto end = std::to_chars(text, text + sizeof text, v).ptr;
        std::string out(text, end);
        // An integer-looking result gets ".0" so it reads as a float: 1 becomes "1.0", while 0.5
        // and 1e+20 stay as they are.
        if (out.find_first_of(".e") == std::string::npos) out += ".0";
        return out;
    }

    // The audio file as a file of its own, named after the sound with its stored
    // type; the fields that differ from a sound made from that file in game.toml.
    void Sounds()
    {
        const auto& slots = m_data.sounds.slots;
        Stage("sounds", slots.size());
        CFileNamer namer;
        std::set<std::string> seen;
        for (size_t i = 0; i < slots.size(); ++i) {
            if (!Slot("sound", slots[i].exists)) continue;
            m_toml.Text("name", slots[i].name);
            Duplicate(seen, slots[i].name);
            RSoundText sound;
            if (!DecodeSoundRecord(slots[i].record, sound)) {
                KeptRecord(namer, "sounds", slots[i], i);
                continue;
            }
            const RSoundText defaults;
            if (sound.kind != defaults.kind) m_toml.Text("kind", SoundKindName(sound.kind));
            std::string file;
            if (sound.has_data) {
                bool made_up;
                // A leading "a" lets an extension such as ".wav" pass the plain-name test, which a
                // leading dot fails. An extension that is not plain becomes ".bin", and an empty
                // type gives no extension.
                const std::string extension =
                    IsPlainFileName("a" + sound.file_type) ? sound.file_type : ".bin";
                file = "sounds/" + namer.Name(slots[i].name, extension, i, made_up);
                m_toml.Path("file", file);
                m_files[file] = Bytes(sound.data);
            } else {
                m_toml.Bool("has_data", false);
            }
            // Without data, `file` is empty and base is empty too, since npos + 1 wraps to 0.
            const std::string base = file.substr(file.find_last_of('/') + 1);
            const size_t dot = base.find_last_of('.');
            // file_type is written only where the file's extension does not already give it, for
            // example after a ".bin" fallback or when there is no data.
            if (sound.file_type != (dot == std::string::npos ? std::string() : base.substr(dot)))
                m_toml.Text("file_type", sound.file_type);
            // file_name is written when it differs from the name of the written file.
            if (sound.file_name != base) m_toml.Text("file_name", sound.file_name);
            if (sound.effects != defaults.effects) m_toml.Int("effects", sound.effects);
            // -0.0 compares equal to 0.0, so the sign bit is tested as well, to keep a negative
            // zero.
            if (sound.volume != defaults.volume || std::signbit(sound.volume))
                m_toml.Raw("volume", Real(sound.volume));
            if (sound.pan != defaults.pan || std::signbit(sound.pan)) m_toml.Raw("pan", Real(sound.pan));
            if (sound.preload != defaults.preload) m_toml.Bool("preload", sound.preload);
        }
    }

    // Frames as pictures and the mask settings as fields; a sprite whose masks no
    // settings rebuild, or whose frames no PNG holds, keeps its record bytes.
    void Sprites()
    {
        const auto& slots = m_data.sprites.slots;
        Stage("sprites", slots.size());
        CFileNamer namer;
        std::set<std::string> seen;
        for (size_t i = 0; i < slots.size(); ++i) {
            if (!Slot("sprite", slots[i].exists)) continue;
            m_toml.Text("name", slots[i].name);
            Duplicate(seen, slots[i].name);
            RSpriteText sprite;
            std::vector<std::string> pngs;
            // If the record does not decode, or any frame fails as a PNG, the whole sprite is kept
            // as bytes and the partly filled pngs are dropped.
            if (!DecodeSpriteRecord(slots[i].record, sprite) || !FramesAsPng(sprite.frames, pngs)) {
                KeptRecord(namer, "sprites", slots[i], i);
                continue;
            }
            const RSpriteText defaults;
            // frames is written for any count but 1, zero included.
            if (pngs.size() != 1) m_toml.Int("frames", int64_t(pngs.size()));
            m_toml.Fields(sprite, SpriteFields());
            // Shape and box mode are written by name, between the general fields and the box
            // fields.
            if (sprite.shape != defaults.shape) m_toml.Text("shape", MaskShapeName(sprite.shape));
            if (sprite.bbox_mode != defaults.bbox_mode) m_toml.Text("bbox", BoxModeName(sprite.bbox_mode));
            m_toml.Fields(sprite, SpriteBoxFields());
            // One frame is stored as sprites/NAME.png. Several go into a folder as 0.png, 1.png
            // and so on, whose path is written only when made up. No frames means no file.
            if (pngs.size() == 1) {
                SlotFile(namer, "file", "sprites", slots[i].name, ".png", i, std::move(pngs[0]));
            } else if (!pngs.empty()) {
                bool made_up;
                const std::string folder = "sprites/" + namer.Name(slots[i].name, "", i, made_up);
                if (made_up) m_toml.Path("folder", folder);
                for (size_t k = 0; k < pngs.size(); ++k)
                    m_files[folder + "/" + std::to_string(k) + ".png"] = std::move(pngs[k]);
            }
        }
    }

    static bool FramesAsPng(const std::vector<TBitmap32>& frames, std::vector<std::string>& pngs)
    {
        for (const TBitmap32& frame : frames) {
            std::vector<uint8_t> png;
            // Stops at the first frame that fails, leaving the earlier PNGs in `pngs`.
            if (!FrameAsPng(frame, png)) return false;
            pngs.push_back(Bytes(png));
        }
        return true;
    }

    void Backgrounds()
    {
        const auto& slots = m_data.backgrounds.slots;
        Stage("backgrounds", slots.size());
        CFileNamer namer;
        std::set<std::string> seen;
        for (size_t i = 0; i < slots.size(); ++i) {
            if (!Slot("background", slots[i].exists)) continue;
            m_toml.Text("name", slots[i].name);
            Duplicate(seen, slots[i].name);
            TBitmap32 image;
            std::vector<uint8_t> png;
            // A background becomes one PNG, or keeps its record bytes when either step fails.
            if (!DecodeBackgroundRecord(slots[i].record, image) || !FrameAsPng(image, png)) {
                KeptRecord(namer, "backgrounds", slots[i], i);
                continue;
            }
            SlotFile(namer, "file", "backgrounds", slots[i].name, ".png", i, Bytes(png));
        }
    }

    // The sheet is always named: a font without one is rasterised by `pack`.
    void Fonts()
    {
        const auto& slots = m_data.fonts.slots;
        Stage("fonts", slots.size());
        CFileNamer namer;
        std::set<std::string> seen;
        for (size_t i = 0; i < slots.size(); ++i) {
            if (!Slot("font", slots[i].exists)) continue;
            m_toml.Text("name", slots[i].name);
            Duplicate(seen, slots[i].name);
            CFont font;
            if (!DecodeFontRecord(slots[i].record, font)) {
                KeptRecord(namer, "fonts", slots[i], i);
                continue;
            }
            m_toml.Fields(font, FontFields());
            bool made_up;
            // The sheet path is written whether the name is made up or not.
            const std::string path = "fonts/" + namer.Name(slots[i].name, ".png", i, made_up);
            m_files[path] = Bytes(SheetAsPng(font));
            m_toml.Path("sheet", path);
            std::string list;
            for (size_t code = 0; code < font.glyphs.size(); ++code) {
                const RGlyph& g = font.glyphs[code];
                // Glyphs equal to a default RGlyph are left out. Each row starts with its
                // character code, which is its index in font.glyphs.
                if (g == RGlyph{}) continue;
                list += "    [" + std::to_string(code);
                for (int32_t v : {g.x, g.y, g.width, g.height, g.advance, g.offset})
                    list += ", " + std::to_string(v);
                list += "],\n";
            }
            if (!list.empty())
                m_toml.Raw("glyphs", "[  # code, x, y, width, height, advance, offset\n" + list + "]");
        }
    }

    // A record that does not decode is kept as its bytes, as `record = FILE`.
    void KeptRecord(CFileNamer& namer, const std::string& folder, const RResourceSlot& slot, size_t index)
    {
        bool made_up;
        // Named after the record with .bin; the `record` path is always written, made up or not.
        const std::string path = folder + "/" + namer.Name(slot.name, ".bin", index, made_up);
        m_files[path] = Bytes(slot.record);
        m_toml.Path("record", path);
    }

    void TimeLines()
    {
        const auto& slots = m_data.time_lines.slots;
        Stage("time_lines", slots.size());
        CFileNamer namer;
        std::set<std::string> seen;
        for (size_t i = 0; i < slots.size(); ++i) {
            if (!Slot("time_line", slots[i].exists)) continue;
            m_toml.Text("name", slots[i].name);
            Duplicate(seen, slots[i].name);
            RTimeLineRecord line;
            if (!DecodeTimeLineRecord(slots[i].record, line)) {
                KeptRecord(namer, "time_lines", slots[i], i);
                continue;
            }
            bool made_up;
            // A time line's code files share one folder, named step_N.osc after each moment's
            // step.
            const std::string stem = "time_lines/" + namer.Name(slots[i].name, "", i, made_up) + "/";
            for (const RMomentRecord& moment : line.moments) {
                m_toml.Header("[[time_line.moment]]");
                m_toml.Int("step", moment.step);
                Actions(moment.actions, "[[time_line.moment.action]]",
                        stem + "step_" + std::to_string(moment.step));
            }
        }
    }

    void Objects()
    {
        const auto& slots = m_data.objects.slots;
        Stage("objects", slots.size());
        CFileNamer namer;
        std::set<std::string> seen;
        for (size_t i = 0; i < slots.size(); ++i) {
            if (!Slot("object", slots[i].exists)) continue;
            m_toml.Text("name", slots[i].name);
            Duplicate(seen, slots[i].name);
            RObjectRecord object;
            if (!DecodeObjectRecord(slots[i].record, object)) {
                KeptRecord(namer, "objects", slots[i], i);
                continue;
            }
            const RObjectRecord defaults;
            // Sprite, parent and mask go through Ref, so they are written by name wherever the
            // name is unambiguous.
            if (object.sprite != defaults.sprite) m_toml.Raw("sprite", Ref(object.sprite, m_data.sprites));
            m_toml.Fields(object, ObjectFields());
            if (object.parent != defaults.parent) m_toml.Raw("parent", Ref(object.parent, m_data.objects));
            if (object.mask != defaults.mask) m_toml.Raw("mask", Ref(object.mask, m_data.sprites));
            if (object.event_types != defaults.event_types) m_toml.Int("event_types", object.event_types);
            bool made_up;
            const std::string stem = "objects/" + namer.Name(slots[i].name, "", i, made_up) + "/";
            for (const REventRecord& event : object.events) {
                m_toml.Header("[[object.event]]");
                const char* type = EventTypeName(event.type);
                if (type)
                    m_toml.Text("type", type);
                else
                    m_toml.Int("type", event.type);
                // A collision event's number is an object and goes through Ref. Other numbers use
                // their name when one exists, and a number of 0 is not written at all.
                if (event.type == kCollisionEvent)
                    m_toml.Raw("number", Ref(event.number, m_data.objects));
                else if (const char* name = EventNumberName(event.type, event.number);
                         name && event.number != 0)
                    m_toml.Text("number", name);
                else if (event.number != 0)
                    m_toml.Int("number", event.number);
                Actions(
                    event.actions, "[[object.event.action]]",
                    stem + (type ? type : std::to_string(event.type)) + "_" + std::to_string(event.number));
            }
        }
    }

    // The code of a code action goes to FILE_STEM.osc (with _k for the k-th action of
    // the list); everything that differs from a code action is written as keys.
    void Actions(const std::vector<RActionRecord>& actions, const char* header, const std::string& file_stem)
    {
        const RActionRecord defaults;
        for (size_t k = 0; k < actions.size(); ++k) {
            // A copy, because code moved to a file is cleared from the arguments before they are
            // compared.
            RActionRecord a = actions[k];
            m_toml.Header(header);
            m_toml.Fields(a, ActionFields());
            if (a.argument_kinds != defaults.argument_kinds) {
                std::string list;
                for (size_t i = 0; i < a.argument_kinds.size(); ++i)
                    list += (i ? ", " : "") + std::to_string(a.argument_kinds[i]);
                m_toml.Raw("argument_kinds", "[" + list + "]");
            }
            if (a.applies_to != defaults.applies_to)
                m_toml.Raw("applies_to", Ref(a.applies_to, m_data.objects));
            // Only an action of the default kind with a non-empty first argument gets a code file.
            if (a.kind == defaults.kind && !a.arguments.empty() && !a.arguments[0].empty()) {
                // Action 0 uses the stem as it is and action k adds _k. A path already in m_files
                // becomes STEM_k~1.osc, then ~2 and so on. Example: create_0.osc, then
                // create_0_2.osc for the third action.
                std::string path = file_stem + (k ? "_" + std::to_string(k) : "") + ".osc";
                for (int n = 1; m_files.count(path); ++n)
                    path = file_stem + "_" + std::to_string(k) + "~" + std::to_string(n) + ".osc";
                Code("code", path, a.arguments[0]);
                // Cleared so that the code is not written a second time in `arguments`.
                a.arguments[0].clear();
            }
            if (a.arguments != defaults.arguments) {
                std::string list;
                for (size_t i = 0; i < a.arguments.size(); ++i)
                    list += (i ? ", " : "") + TomlQuoted(a.arguments[i]);
                m_toml.Raw("arguments", "[" + list + "]");
            }
        }
    }

    void Rooms()
    {
        const auto& slots = m_data.rooms.slots;
        Stage("rooms", slots.size());
        CFileNamer namer;
        std::set<std::string> seen;
        for (size_t i = 0; i < slots.size(); ++i) {
            if (!Slot("room", slots[i].exists)) continue;
            m_toml.Text("name", slots[i].name);
            Duplicate(seen, slots[i].name);
            RRoomRecord room;
            bool made_up;
            // A room needs at least kRoomLayers backgrounds and views to be written as fields;
            // otherwise its bytes are kept.
            if (!DecodeRoomRecord(slots[i].record, room) || room.backgrounds.size() < kRoomLayers ||
                room.views.size() < kRoomLayers) {
                const std::string path = "rooms/" + namer.Name(slots[i].name, ".bin", i, made_up);
                m_files[path] = Bytes(slots[i].record);
                m_toml.Path("record", path);
                continue;
            }
            m_toml.Fields(room, RoomFields());
            // The room's name without an extension serves both as its creation-code file and as
            // the folder for instance code.
            const std::string stem = namer.Name(slots[i].name, "", i, made_up);
            if (!room.creation_code.empty())
                Code("creation_code", "rooms/" + stem + ".osc", room.creation_code);
            Layers(room.backgrounds, "[[room.background]]", [&](const RRoomBackground& b) {
                m_toml.Fields(b, RoomBackgroundFields());
                if (b.background != RRoomBackground{}.background)
                    m_toml.Raw("background", Ref(b.background, m_data.backgrounds));
            });
            Layers(room.views, "[[room.view]]", [&](const RRoomView& v) {
                m_toml.Fields(v, RoomViewFields());
                if (v.object != RRoomView{}.object) m_toml.Raw("object", Ref(v.object, m_data.objects));
            });
            for (size_t k = 0; k < room.instances.size(); ++k) {
                const RRoomInstance& instance = room.instances[k];
                m_toml.Header("[[room.instance]]");
                m_toml.Fields(instance, RoomInstanceFields());
                // object and id are written for every instance, default or not.
                m_toml.Raw("object", Ref(instance.object, m_data.objects));
                m_toml.Int("id", instance.id);
                if (!instance.creation_code.empty())
                    Code("creation_code", "rooms/" + stem + "/instance_" + std::to_string(k) + ".osc",
                         instance.creation_code);
            }
            for (const RRoomTile& tile : room.tiles) {
                m_toml.Header("[[room.tile]]");
                m_toml.Fields(tile, RoomTileFields());
                m_toml.Raw("background", Ref(tile.background, m_data.backgrounds));
                m_toml.Int("id", tile.id);
            }
        }
    }

    // Layers and views are positional: the ones up to the last that differs from the
    // default are written (all of them when a room has more than eight).
    template <class T, class F>
    void Layers(const std::vector<T>& layers, const char* header, F write)
    {
        size_t count = layers.size();
        // Trailing default layers are dropped only when there are exactly kRoomLayers; any other
        // count writes every layer.
        if (count == kRoomLayers)
            while (count > 0 && layers[count - 1] == T{}) --count;
        for (size_t i = 0; i < count; ++i) {
            m_toml.Header(header);
            write(layers[i]);
        }
    }

    void Code(const std::string& key, const std::string& path, const std::string& code)
    {
        // The code is stored as UTF-8, and the key points at its file.
        m_files[path] = GameToUtf8(code);
        m_toml.Path(key, path);
    }

    void IncludedFiles()
    {
        Stage("included files", m_data.included_files.size());
        CFileNamer namer;
        std::set<std::string> seen;
        for (size_t i = 0; i < m_data.included_files.size(); ++i) {
            const RIncludedFile& file = m_data.included_files[i];
            m_toml.Header("[[included_file]]");
            // The name is the one field a record always shows, even when it is empty.
            m_toml.Text("name", file.file_name);
            Duplicate(seen, file.file_name);
            // The defaults take the file's own name, so Fields does not write the name a second
            // time.
            RIncludedFile defaults = IncludedFileTextDefault();
            defaults.file_name = file.file_name;
            m_toml.Fields(file, defaults, IncludedFileFields());
            const bool carried = file.has_data && file.stored;
            // size is written only when it differs from what the reader can take from the
            // contents: their length when the contents are carried, and 0 otherwise.
            if (file.size != (carried ? int32_t(file.contents.size()) : 0)) m_toml.Int("size", file.size);
            // Included files keep their own name, with no extension added.
            if (carried) SlotFile(namer, "contents", "included", file.file_name, "", i, Bytes(file.contents));
        }
    }

    const CGameData& m_data;
    const TProjectProgress& m_progress;
    CTomlOut m_toml;
    RProjectFiles m_files;
};

bool WriteOneFile(const fs::path& path, const std::string& bytes, std::string& error)
{
    std::error_code ec;
    // Missing parent folders are created first; create_directories reports no error for a folder
    // that already exists.
    fs::create_directories(path.parent_path(), ec);
    if (ec) {
        error = path.parent_path().string() + ": cannot create the folder: " + ec.message();
        return false;
    }
    // errno is cleared so that only a cause set during this write is shown.
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    // Checked after close, so a failure while flushing counts as well.
    if (!out) {
        const int cause = errno;
        error =
            path.string() + ": cannot be written" + (cause ? std::string(": ") + std::strerror(cause) : "");
        return false;
    }
    return true;
}

}  // namespace

RProjectFiles BuildProjectFiles(const CGameData& data, const TProjectProgress& progress)
{
    return CProjectWriter(data, progress).Build();
}

bool SaveProjectFiles(const RProjectFiles& files, const std::string& dir, bool force, std::string& error)
{
    std::error_code ec;
    const fs::path root(dir);
    // An existing folder that is not empty is replaced only with force, and then only the entries
    // in kProjectEntries are removed; other files stay. remove_all on an entry that is not there
    // is not an error.
    if (fs::exists(root, ec)) {
        if (!fs::is_directory(root, ec)) {
            error = dir + ": exists and is not a folder";
            return false;
        }
        if (!fs::is_empty(root, ec)) {
            if (!force) {
                error = dir + ": folder is not empty (use --force to replace the project in it)";
                return false;
            }
            for (const char* entry : kProjectEntries) {
                fs::remove_all(root / entry, ec);
                if (ec) {
                    error = (root / entry).string() + ": cannot be removed: " + ec.message();
                    return false;
                }
            }
        }
    }
    fs::create_directories(root, ec);
    if (ec) {
        error = dir + ": cannot create the folder: " + ec.message();
        return false;
    }
    // Stops at the first file that fails; files written before it remain.
    for (const auto& [path, bytes] : files)
        if (!WriteOneFile(root / path, bytes, error)) return false;
    return true;
}
