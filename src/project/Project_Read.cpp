/*
 * Turns a text project, game.toml and the files it names, into a CGameData, or into one message
 * naming file, line and column. ReadProject runs a CProjectReader over a CProjectSource, either a
 * folder or a map of files in memory. Read parses game.toml, rejects unknown top-level keys,
 * clears the data and fills it section by section. Each TOML table is read through a CTableIn that
 * records the keys asked for, so Done can reject the rest. Sections that name others (objects,
 * rooms, room order) come after the ones they name, every named file is claimed once in
 * m_used_files, and any problem throws EProjectError, caught only in ReadProject.
 */
#include "project/Project_Read.h"

#include <toml++/toml.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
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
#include "project/Project_TomlWords.h"
#include "runner/Game_File.h"
#include "runner/Runner_Suggest.h"

namespace fs = std::filesystem;

// Each failing return leaves `why` set to the reason of the step that failed: "missing" until the
// file is found, then the link message, then "cannot be read".
bool CFolderSource::Read(const std::string& path, std::string& bytes, std::string& why) const
{
    const fs::path full = fs::path(m_dir) / path;
    std::error_code ec;
    why = "missing";
    if (!fs::is_regular_file(full, ec)) return false;
    // Paths in game.toml cannot leave the folder; a symbolic link must not either, or
    // packing a project from elsewhere could put any file of this machine into the game.
    const fs::path root = fs::canonical(m_dir, ec), target = fs::canonical(full, ec);
    // std::mismatch walks the components of both canonical paths, and the target lies inside only
    // when every component of the root matched. With root /work/game, the target
    // /work/game/sprites/a.png stops at the root's end, while /work/other/a.png stops at `other`
    // and is refused.
    const auto [end, _] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
    if (ec || end != root.end()) {
        why = "a link that leads outside the project folder";
        return false;
    }
    std::ifstream in(full, std::ios::binary);
    why = "cannot be read";
    if (!in) return false;
    // Reads the whole file as raw bytes. Reaching end of file sets eofbit and failbit, which is
    // normal here, so only badbit counts as a read error.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::string CFolderSource::Describe(const std::string& path) const
{
    // Only joins the folder and the relative path for messages; the file need not exist.
    return (fs::path(m_dir) / path).string();
}

std::vector<std::string> CFolderSource::List(const std::string& folder) const
{
    std::vector<std::string> out;
    std::error_code ec;
    // Lists only the folder's own entries, without recursion, and keeps regular files. An error
    // opening or stepping the folder ends the loop and returns what was gathered, so a missing
    // folder gives an empty list.
    for (fs::directory_iterator it(fs::path(m_dir) / folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) out.push_back(folder + "/" + it->path().filename().string());
    // Sorted, so the hand-added resources built from this list come in the same order whatever
    // order the file system gives.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> CMemorySource::List(const std::string& folder) const
{
    std::vector<std::string> out;
    const std::string prefix = folder + "/";
    // m_files is ordered by path, so every key beginning with `folder/` sits in one run starting
    // at lower_bound, and the run ends at the first key without the prefix. The result is
    // therefore already sorted.
    for (auto it = m_files.lower_bound(prefix); it != m_files.end() && it->first.starts_with(prefix); ++it)
        if (it->first.find('/', prefix.size()) == std::string::npos) out.push_back(it->first);
    return out;
}

bool CMemorySource::Read(const std::string& path, std::string& bytes, std::string& why) const
{
    auto it = m_files.find(path);
    why = "missing";
    if (it == m_files.end()) return false;
    // Copies the stored bytes; the map keeps its own.
    bytes = it->second;
    return true;
}

namespace {

// Raised by the reader at the first problem; caught once in ReadProject, so the
// reading code stays a straight line of field reads.
struct EProjectError {
    // The complete text handed back as ReadProject's error, already beginning with the place of
    // the problem.
    std::string message;
};

// Words for a node's type in messages. Every type not listed, such as the date and time kinds,
// falls to the last case.
const char* TypeName(const toml::node& node)
{
    switch (node.type()) {
        case toml::node_type::table:
            return "a table";
        case toml::node_type::array:
            return "an array";
        case toml::node_type::string:
            return "a string";
        case toml::node_type::integer:
            return "a whole number";
        case toml::node_type::floating_point:
            return "a real number";
        case toml::node_type::boolean:
            return "true or false";
        default:
            return "a date or time";
    }
}

// Declared first because CTableIn keeps a reference to the reader. CTableIn::Fail is defined after
// CProjectReader, since it asks the reader for the place of a node.
class CProjectReader;

// How messages name the record of a table: by its name when it has one, else by its
// place among the tables of its kind (`object "obj_ball"`, `room 2`).
std::string Label(const std::string& kind, size_t index, const toml::table& table)
{
    // A name that is absent, not a string or empty falls back to the index, so the third [[room]]
    // without a name is `room 2`.
    if (const toml::node* n = table.get("name"); n && n->is_string() && !n->as_string()->get().empty())
        return kind + " \"" + n->as_string()->get() + "\"";
    return kind + " " + std::to_string(index);
}

// One TOML table of game.toml: typed reads of its keys, and at the end a check that
// no key was left unread (a misspelt key is an error, not a silent default).
class CTableIn {
  public:
    // `what` is the label used in this table's messages. `table` must outlive this object, which
    // keeps only a reference to it.
    CTableIn(CProjectReader& reader, const toml::table& table, std::string what)
        : m_reader(reader), m_table(table), m_what(std::move(what))
    {
    }

    // Marks the key as read even when it is absent, so Done accepts it and DidYouMean can offer
    // it. Every typed read below goes through here.
    const toml::node* Get(const char* key)
    {
        m_read.insert(key);
        return m_table.get(key);
    }
    // Looks without marking: a key tested only with Has still counts as unknown in Done unless
    // something also reads it with Get.
    bool Has(const char* key) const { return m_table.contains(key); }
    // Throws EProjectError; an `at` of nullptr gives a place with no line and column.
    [[noreturn]] void Fail(const toml::node* at, const std::string& message) const;

    // Returns false, leaving `out` untouched, when the key is absent, so `out` keeps whatever
    // default the caller set. A present value of another type throws.
    bool Bool(const char* key, bool& out)
    {
        const toml::node* n = Get(key);
        if (!n) return false;
        if (!n->is_boolean())
            Fail(n, std::string("`") + key + "` must be true or false, not " + TypeName(*n));
        out = n->as_boolean()->get();
        return true;
    }

    bool Int(const char* key, int32_t& out)
    {
        const toml::node* n = Get(key);
        if (!n) return false;
        out = IntOf(*n, key);
        return true;
    }

    // The range check works on the 64-bit TOML integer, so 3000000000 is refused rather than
    // wrapped into an int32_t.
    int32_t IntOf(const toml::node& n, const std::string& key) const
    {
        if (!n.is_integer()) Fail(&n, "`" + key + "` must be a whole number, not " + TypeName(n));
        const int64_t v = n.as_integer()->get();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            Fail(&n, "`" + key + "` must lie between -2147483648 and 2147483647");
        return int32_t(v);
    }

    // A text of the game: UTF-8 in the file, 8-bit in the game.
    bool Text(const char* key, std::string& out)
    {
        const toml::node* n = Get(key);
        if (!n) return false;
        out = TextOf(*n, key);
        return true;
    }

    // Utf8ToGame turns the UTF-8 string into the game's 8-bit text and fails on a character it
    // cannot store. The failing offset it reports is not used in this message.
    std::string TextOf(const toml::node& n, const std::string& key) const
    {
        if (!n.is_string()) Fail(&n, "`" + key + "` must be a string, not " + TypeName(n));
        std::string bytes;
        size_t bad;
        if (!Utf8ToGame(n.as_string()->get(), bytes, bad))
            Fail(&n, "`" + key + "` holds a character that game texts cannot store (they are Windows-1252)");
        return bytes;
    }

    // A file of the project: a relative "/" path that stays inside the project folder.
    bool Path(const char* key, std::string& out)
    {
        const toml::node* n = Get(key);
        if (!n) return false;
        if (!n->is_string())
            Fail(n, std::string("`") + key + "` must be a file path string, not " + TypeName(*n));
        out = n->as_string()->get();
        if (!IsInsideProject(out))
            Fail(n, std::string("`") + key + "` = \"" + out +
                        "\" must be a relative path inside the project folder, written with /");
        return true;
    }

    // Example: "sprites/ball.png" splits into sprites and ball.png and passes. "/x", "a//b" and
    // "a/" each yield an empty part, "../x" yields a parent part, and "C:/x" or a path with a
    // backslash fails before the split.
    static bool IsInsideProject(const std::string& path)
    {
        if (path.empty() || path.find('\\') != std::string::npos || path.find(':') != std::string::npos)
            return false;
        size_t start = 0;
        // The `<=` lets one more round run after a trailing '/', so the empty last part is seen
        // and refused.
        while (start <= path.size()) {
            size_t end = path.find('/', start);
            if (end == std::string::npos) end = path.size();
            const std::string part = path.substr(start, end - start);
            if (part.empty() || part == "." || part == "..") return false;
            start = end + 1;
        }
        return true;
    }

    // Reads each field with the typed read that matches its member pointer's type. A field whose
    // key is absent leaves the record's member at its default.
    template <class T>
    void Fields(T& record, const std::vector<RField<T>>& fields)
    {
        for (const RField<T>& f : fields) {
            if (auto b = std::get_if<bool T::*>(&f.member))
                Bool(f.key, record.*(*b));
            else if (auto i = std::get_if<int32_t T::*>(&f.member))
                Int(f.key, record.*(*i));
            else if (auto s = std::get_if<std::string T::*>(&f.member))
                Text(f.key, record.*(*s));
        }
    }

    // The array of tables under `key` ([[key]] ...); empty when absent.
    std::vector<const toml::table*> Tables(const char* key)
    {
        std::vector<const toml::table*> out;
        const toml::node* n = Get(key);
        if (!n) return out;
        // An absent key gives an empty list. A `key = [...]` holding non-tables and a `key =
        // {...}` table both fail with the same message.
        const toml::array* a = n->as_array();
        if (!a) Fail(n, std::string("`") + key + "` must be written as [[" + key + "]] tables");
        for (const toml::node& item : *a) {
            if (!item.is_table())
                Fail(&item, std::string("`") + key + "` must be written as [[" + key + "]] tables");
            out.push_back(item.as_table());
        }
        return out;
    }

    const toml::table* Table(const char* key)
    {
        const toml::node* n = Get(key);
        if (!n) return nullptr;
        // A present key of another type fails; an absent one gives nullptr, so the caller skips
        // the section.
        if (!n->is_table()) Fail(n, std::string("`") + key + "` must be a table ([" + key + "])");
        return n->as_table();
    }

    // Call only after every read of this table: a key first read after Done would already have
    // been reported unknown. The suggestions come from every key this table asked for, present or
    // not.
    void Done() const
    {
        for (auto&& [key, node] : m_table)
            if (!m_read.count(std::string(key.str())))
                Fail(&node, "unknown key `" + std::string(key.str()) + "` in " + m_what +
                                DidYouMean(std::string(key.str()), {m_read.begin(), m_read.end()}));
    }

    const toml::table& Table() const { return m_table; }
    const std::string& What() const { return m_what; }

  private:
    // Used only by Fail, to turn a node into a place.
    CProjectReader& m_reader;
    const toml::table& m_table;
    std::string m_what;
    // Every key passed to Get, present or absent.
    std::set<std::string> m_read;
};

class CProjectReader {
  public:
    CProjectReader(const CProjectSource& source, CGameData& data, const TProjectProgress& progress,
                   RCodePlaces* places)
        : m_source(source), m_data(data), m_progress(progress), m_places(places)
    {
    }

    // A node's place is game.toml's described path plus line:column from toml++'s source region;
    // nullptr gives the path alone.
    std::string Place(const toml::node* at) const
    {
        std::string place = m_source.Describe(kGameToml);
        if (at)
            place += ":" + std::to_string(at->source().begin.line) + ":" +
                     std::to_string(at->source().begin.column);
        return place;
    }

    void Read()
    {
        std::string text, why;
        // game.toml is required; a source that cannot give it ends the read before anything else.
        if (!m_source.Read(kGameToml, text, why))
            throw EProjectError{m_source.Describe(kGameToml) + ": " + why + " (every project has one)"};
        toml::table root;
        try {
            root = toml::parse(text, m_source.Describe(kGameToml));
        } catch (const toml::parse_error& e) {
            const RTomlProblem p = TomlProblemInWords(text, std::string(e.description()),
                                                      e.source().begin.line, e.source().begin.column);
            throw EProjectError{m_source.Describe(kGameToml) + ":" + std::to_string(p.line) + ":" +
                                std::to_string(p.column) + ": " + p.message};
        }
        CTableIn top(*this, root, "game.toml");
        // An absent `format` keeps kProjectFormat and passes; a stated one must lie from 1 to
        // kProjectFormat.
        int32_t format = int32_t(kProjectFormat);
        if (top.Int("format", format) && (format < 1 || format > kProjectFormat))
            top.Fail(top.Get("format"), "format " + std::to_string(format) +
                                            " is not known to this program (it reads format 1)");
        // A misspelt table is reported before anything it would have changed.
        for (const char* key : {"game", "settings", "information", "package", "trigger", "constant", "script",
                                "time_line", "object", "room", "included_file"})
            top.Get(key);
        // Each binary kind's key is marked too, so every top-level table the reader knows is
        // accepted by the Done below.
        for (const RBinaryKind& kind : BinaryKinds()) top.Get(kind.key);
        top.Done();
        // The data is cleared only after the top-level keys pass, so a misspelt top key leaves
        // `data` as the caller had it. A failure after this point leaves it partly filled.
        m_data = CGameData{};
        Game(top);
        Settings(top);
        Information(top);
        Packages(top);
        Triggers(top);
        Constants(top);
        // Resources are read in the order BinaryKinds gives. The scripts are read just before the
        // kind whose key is "font". Each kind with its own reader goes there, and any other kind
        // goes through BinaryResources.
        for (const RBinaryKind& kind : BinaryKinds()) {
            const std::string key = kind.key;
            if (key == "font") Scripts(top);
            if (key == "sound")
                Sounds(top);
            else if (key == "sprite")
                Sprites(top);
            else if (key == "background")
                Backgrounds(top);
            else if (key == "font")
                Fonts(top);
            else if (key == "path")
                Paths(top);
            else
                BinaryResources(top, kind);
        }
        // Objects resolve sprite and mask names, and rooms resolve background and object names,
        // against sections already filled. That is why these run after the resource loop.
        // RoomOrder runs last, since it names rooms.
        TimeLinesAndObjects(top);
        Rooms(top);
        IncludedFiles(top);
        RoomOrder();
    }

  private:
    // Builds a progress label with underscores turned to spaces: Stage("time_lines", 3) reports
    // "time lines (3)". Nothing is reported when no callback is set.
    void Stage(const std::string& what, size_t count)
    {
        std::string label = what;
        for (char& c : label)
            if (c == '_') c = ' ';
        if (m_progress) m_progress(label + " (" + std::to_string(count) + ")");
    }

    // The bytes of a file named by a record; `at` is where it was named.
    // `KEY = FILE` naming a binary file: its bytes into `out`; false when the key is absent.
    bool BinaryFile(CTableIn& in, const char* key, std::vector<uint8_t>& out)
    {
        std::string path;
        if (!in.Path(key, path)) return false;
        // in.Get(key) here only fetches the node for messages; Path has already marked the key.
        const std::string bytes = File(path, in.Get(key));
        out.assign(bytes.begin(), bytes.end());
        return true;
    }

    std::string File(const std::string& path, const toml::node* at)
    {
        // Claims the path before reading it. The map key is FoldCase of the path, so two spellings
        // it maps alike count as one file, and the value is the naming line, or 0 when no node
        // named it. A second claim fails whatever the first record used the file for.
        auto [it, fresh] = m_used_files.emplace(FoldCase(path), at ? at->source().begin.line : 0);
        if (!fresh)
            throw EProjectError{Place(at) + ": file \"" + path + "\" is already used by the record at line " +
                                std::to_string(it->second)};
        std::string bytes, why;
        // A failed read reports the file's described place first, then where game.toml named it.
        if (!m_source.Read(path, bytes, why))
            throw EProjectError{m_source.Describe(path) + ": " + why + " (named at " + Place(at) + ")"};
        return bytes;
    }

    void Placed(const std::string& key, const std::string& file, uint32_t line = 0)
    {
        if (m_places) (*m_places)[key] = {m_source.Describe(file), line};
    }

    // A code file: UTF-8 on disk, 8-bit in the game.
    std::string Code(const std::string& path, const toml::node* at)
    {
        const std::string text = File(path, at);
        std::string bytes;
        size_t bad;
        // On failure `bad` is a byte offset into the file's text, which LineColumnOf turns into
        // the position given in the message.
        if (!Utf8ToGame(text, bytes, bad))
            throw EProjectError{
                m_source.Describe(path) + ":" + LineColumnOf(text, bad) +
                ": not UTF-8, or a character that game texts cannot store (they are Windows-1252)"};
        return bytes;
    }

    // The file of a slot: `key` when given, otherwise FOLDER/NAME.EXT.
    std::string SlotPath(CTableIn& in, const char* key, const std::string& folder, const std::string& name,
                         const std::string& extension)
    {
        std::string path;
        if (in.Path(key, path)) return path;
        // The default path uses the record's name as a file name, so a name that IsPlainFileName
        // refuses needs an explicit key. Example: a sprite named ball defaults to
        // sprites/ball.png.
        if (!IsPlainFileName(name + extension))
            in.Fail(&in.Table(), "the name \"" + GameToUtf8(name) + "\" is not a plain file name, so " +
                                     in.What() + " needs `" + key + " = \"" + folder + "/...\"`");
        return folder + "/" + name + extension;
    }

    // An empty slot is `exists = false` and nothing else.
    bool SlotExists(CTableIn& in)
    {
        // `exists` defaults to true. With false, the table's size must be 1, and that count
        // includes the `exists` key itself.
        bool exists = true;
        in.Bool("exists", exists);
        if (!exists && in.Table().size() > 1)
            in.Fail(&in.Table(), "`exists = false` marks an empty slot, which has no other keys");
        return exists;
    }

    // Two records of one table with the same name are a mistake unless marked.
    void CheckName(CTableIn& in, std::map<std::string, uint32_t>& seen, const std::string& name)
    {
        // `duplicate` is read on every record, so it is never an unknown key. It only excuses a
        // repeat; the first record with a name needs no mark. `seen` maps each name to the line of
        // its first record.
        bool duplicate = false;
        in.Bool("duplicate", duplicate);
        auto [it, fresh] = seen.emplace(name, in.Table().source().begin.line);
        if (!fresh && !duplicate)
            in.Fail(&in.Table(), "duplicate name \"" + GameToUtf8(name) + "\" (first at line " +
                                     std::to_string(it->second) +
                                     "); write `duplicate = true` if that is meant");
    }

    void Game(CTableIn& top)
    {
        const toml::table* t = top.Table("game");
        if (!t) return;
        CTableIn in(*this, *t, "[game]");
        in.Int("id", m_data.game_id);
        if (const toml::node* n = in.Get("guid")) {
            // A non-string guid becomes an empty string and so fails the same length check.
            const std::string hex = n->is_string() ? std::string(n->as_string()->get()) : "";
            if (hex.size() != 32 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                in.Fail(n, "`guid` must be a string of 32 hex digits");
            // Two hex digits make each byte, in order: a guid starting "0aFF" gives guid[0] = 10
            // and guid[1] = 255.
            for (size_t i = 0; i < 16; ++i)
                m_data.guid[i] = uint8_t(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
        }
        in.Bool("debug", m_data.debug_mode);
        in.Int("last_instance_id", m_data.last_instance_id);
        in.Int("last_tile_id", m_data.last_tile_id);
        in.Text("d3dx_file_name", m_data.d3dx_file_name);
        BinaryFile(in, "d3dx_library", m_data.d3dx_library);
        // Each path is checked, placed under its index in library_init_code and read as code in
        // array order, so the placed index matches the entry pushed next.
        if (const toml::node* n = in.Get("library_init_code")) {
            if (!n->is_array()) in.Fail(n, "`library_init_code` must be an array of .osc file paths");
            for (const toml::node& item : *n->as_array()) {
                // A non-string item becomes empty and so fails IsInsideProject.
                const std::string p = item.is_string() ? std::string(item.as_string()->get()) : "";
                if (!CTableIn::IsInsideProject(p))
                    in.Fail(&item,
                            "`library_init_code` must hold relative file paths inside the project folder");
                Placed(CodePlaceKey("library", {int64_t(m_data.library_init_code.size())}), p);
                m_data.library_init_code.push_back(Code(p, &item));
            }
        }
        // Only the node is kept here; the names inside are resolved in RoomOrder, once every room
        // exists. m_room_order_table stays null when [game] is absent.
        m_room_order = in.Get("room_order");
        if (m_room_order && !m_room_order->is_array())
            in.Fail(m_room_order, "`room_order` must be an array of room names or indexes");
        m_room_order_table = t;
        in.Done();
    }

    void Settings(CTableIn& top)
    {
        // Reported as one stage whether or not [settings] exists.
        Stage("settings", 1);
        const toml::table* t = top.Table("settings");
        if (!t) return;
        CTableIn in(*this, *t, "[settings]");
        RGameSettings& s = m_data.settings;
        // The fields come first because the images below test show_progress_bar, which Fields
        // sets.
        in.Fields(s, SettingsFields());
        for (const RSettingsImage& image : SettingsImages()) {
            std::string path;
            if (!in.Path(image.key, path)) continue;
            const toml::node* at = in.Get(image.key);
            // With the progress bar off, only load_image is allowed.
            if (!s.show_progress_bar && image.member != &RGameSettings::load_image)
                in.Fail(at,
                        std::string("`") + image.key +
                            "` is stored only when show_progress_bar is true; remove it or turn the bar on");
            // The extension is the last four characters, folded, so "Splash.PNG" counts as .png. A
            // path shorter than four characters has no extension and fails.
            const std::string extension = path.size() >= 4 ? FoldCase(path.substr(path.size() - 4)) : "";
            if (extension != ".bmp" && extension != ".png")
                in.Fail(at, std::string("`") + image.key + "` must name a .png or .bmp file");
            const std::string bytes = File(path, at);
            std::vector<uint8_t> picture(bytes.begin(), bytes.end());
            // A bitmap goes in as it is: it is what the game data holds.
            if (extension == ".png" && !PngAsBitmap(std::vector<uint8_t>(picture), picture))
                throw EProjectError{m_source.Describe(path) + ": not a PNG picture (named at " + Place(at) +
                                    ")"};
            s.*image.member = std::move(picture);
        }
        in.Done();
    }

    void Information(CTableIn& top)
    {
        const toml::table* t = top.Table("information");
        if (!t) return;
        CTableIn in(*this, *t, "[information]");
        in.Fields(m_data.game_information, InformationFields());
        std::string path;
        // The text file's bytes go in through File rather than Code, so no UTF-8 conversion is
        // made.
        if (in.Path("text", path)) m_data.game_information.text = File(path, in.Get("text"));
        in.Done();
    }

    void Packages(CTableIn& top)
    {
        const auto tables = top.Tables("package");
        Stage("extension packages", tables.size());
        std::map<std::string, uint32_t> seen;
        for (size_t p = 0; p < tables.size(); ++p) {
            CTableIn in(*this, *tables[p], "package " + std::to_string(p));
            RExtensionPackage& package = m_data.extension_packages.emplace_back();
            in.Fields(package, PackageFields());
            CheckName(in, seen, package.name);
            // `contents` names a file holding the package's stored block as it is.
            const bool stored_block = BinaryFile(in, "contents", package.contents);
            int32_t seed = 0;
            in.Int("seed", seed);
            // Each file's contents from its own file, or none: then the stored block holds them.
            std::vector<std::vector<uint8_t>> contents;
            // Stays false unless some [[file]] names its own file. Only then are the per-file
            // contents encoded in place of the stored block.
            bool any_file = false;
            const auto files = in.Tables("file");
            for (size_t f = 0; f < files.size(); ++f) {
                CTableIn fin(*this, *files[f], in.What() + " file " + std::to_string(f));
                RExtensionFile& file = package.files.emplace_back();
                fin.Fields(file, PackageFileFields());
                // A per-file `file` and the package's `contents` exclude each other.
                if (const toml::node* n = fin.Get("file"); n && stored_block)
                    fin.Fail(n, "`file` cannot be used with the package's `contents`");
                // Every [[file]] adds one entry to `contents`, empty when it names no file, so
                // `contents` lines up with package.files by index. BinaryFile is written first so
                // the `||` never skips it.
                any_file = BinaryFile(fin, "file", contents.emplace_back()) || any_file;
                const auto functions = fin.Tables("function");
                for (size_t k = 0; k < functions.size(); ++k) {
                    CTableIn kin(*this, *functions[k], fin.What() + " function " + std::to_string(k));
                    RExtensionFunction& function = file.functions.emplace_back();
                    kin.Fields(function, PackageFunctionFields());
                    if (const toml::node* n = kin.Get("argument_types")) {
                        const toml::array* a = n->as_array();
                        // Fail never returns, so the loop below runs only on an array no longer
                        // than arg_types. Entries past the listed ones keep their defaults.
                        if (!a || a->size() > function.arg_types.size())
                            kin.Fail(n, "`argument_types` must be an array of at most 17 whole numbers");
                        for (size_t i = 0; i < a->size(); ++i)
                            function.arg_types[i] = kin.IntOf(*a->get(i), "argument_types");
                    }
                    kin.Done();
                }
                for (const toml::table* c : fin.Tables("constant")) {
                    CTableIn cin(*this, *c, fin.What() + " constant");
                    cin.Fields(file.constants.emplace_back(), ConstantFields());
                    cin.Done();
                }
                fin.Done();
            }
            // Only when some file was named are the per-file bytes and the seed handed to
            // EncodePackageContents. Otherwise the package keeps the block read from `contents`,
            // or none.
            if (any_file) EncodePackageContents(package, contents, seed);
            in.Done();
        }
    }

    void Triggers(CTableIn& top)
    {
        const auto tables = top.Tables("trigger");
        Stage("triggers", tables.size());
        std::map<std::string, uint32_t> seen;
        for (size_t i = 0; i < tables.size(); ++i) {
            CTableIn in(*this, *tables[i], Label("trigger", i, *tables[i]));
            RTriggerSlot& slot = m_data.triggers.emplace_back();
            // An empty slot still takes its place in the list, so later indexes stay those of the
            // game data.
            slot.exists = SlotExists(in);
            if (!slot.exists) continue;
            // `record = FILE` keeps the encoded bytes as they are. Done runs at once, so only
            // `exists` and `record` are then accepted.
            if (BinaryFile(in, "record", slot.record)) {
                in.Done();
                continue;
            }
            std::string path;
            RTriggerRecord trigger;
            in.Text("name", trigger.name);
            CheckName(in, seen, trigger.name);
            in.Int("moment", trigger.moment);
            in.Text("constant_name", trigger.constant_name);
            path = SlotPath(in, "file", "triggers", trigger.name, ".osc");
            // The code's messages point at the `file` node when one is given, otherwise at the
            // table, because a default path has no node of its own.
            trigger.condition = Code(path, in.Has("file") ? in.Get("file") : &in.Table());
            Placed(CodePlaceKey("trigger", {int64_t(i)}), path);
            slot.record = EncodeTriggerRecord(trigger);
            in.Done();
        }
    }

    void Constants(CTableIn& top)
    {
        const auto tables = top.Tables("constant");
        Stage("constants", tables.size());
        std::map<std::string, uint32_t> seen;
        for (size_t i = 0; i < tables.size(); ++i) {
            CTableIn in(*this, *tables[i], Label("constant", i, *tables[i]));
            RConstantText& constant = m_data.constants.emplace_back();
            in.Fields(constant, ConstantFields());
            CheckName(in, seen, constant.name);
            // A constant's value sits in game.toml itself, so its place is the table's line there.
            Placed(CodePlaceKey("constant", {int64_t(i)}), kGameToml, tables[i]->source().begin.line);
            in.Done();
        }
    }

    void Scripts(CTableIn& top)
    {
        const auto tables = top.Tables("script");
        Stage("scripts", tables.size());
        std::map<std::string, uint32_t> seen;
        for (size_t i = 0; i < tables.size(); ++i) {
            CTableIn in(*this, *tables[i], Label("script", i, *tables[i]));
            RResourceSlot& slot = m_data.scripts.slots.emplace_back();
            slot.exists = SlotExists(in);
            if (!slot.exists) continue;
            in.Text("name", slot.name);
            CheckName(in, seen, slot.name);
            std::string path;
            // A kept script record is still named and checked for duplicates before its bytes are
            // taken, unlike a kept trigger.
            if (in.Path("record", path)) {
                const std::string bytes = File(path, in.Get("record"));
                slot.record.assign(bytes.begin(), bytes.end());
            } else {
                path = SlotPath(in, "file", "scripts", slot.name, ".osc");
                slot.record = EncodeScriptRecord(Code(path, in.Has("file") ? in.Get("file") : &in.Table()));
                Placed(CodePlaceKey("script", {int64_t(i)}), path);
            }
            in.Done();
        }
    }

    void BinaryResources(CTableIn& top, const RBinaryKind& kind)
    {
        const auto tables = top.Tables(kind.key);
        Stage(kind.folder, tables.size());
        std::map<std::string, uint32_t> seen;
        // The kind names its section by member pointer, so one reader serves every kind that has
        // no reader of its own.
        RResourceSection& section = m_data.*kind.section;
        for (size_t i = 0; i < tables.size(); ++i) {
            CTableIn in(*this, *tables[i], Label(kind.key, i, *tables[i]));
            RResourceSlot& slot = section.slots.emplace_back();
            slot.exists = SlotExists(in);
            if (!slot.exists) continue;
            in.Text("name", slot.name);
            CheckName(in, seen, slot.name);
            // Records of these kinds are always whole files: FOLDER/NAME.bin unless `file` names
            // another.
            const std::string path = SlotPath(in, "file", kind.folder, slot.name, ".bin");
            const std::string bytes = File(path, in.Has("file") ? in.Get("file") : &in.Table());
            slot.record.assign(bytes.begin(), bytes.end());
            in.Done();
        }
    }

    void Paths(CTableIn& top)
    {
        const auto tables = top.Tables("path");
        Stage("paths", tables.size());
        std::map<std::string, uint32_t> seen;
        for (size_t i = 0; i < tables.size(); ++i) {
            CTableIn in(*this, *tables[i], Label("path", i, *tables[i]));
            RResourceSlot& slot = m_data.paths.slots.emplace_back();
            slot.exists = SlotExists(in);
            if (!slot.exists) continue;
            in.Text("name", slot.name);
            CheckName(in, seen, slot.name);
            // KeptRecord runs after the name check, so a kept path still needs a unique name.
            if (KeptRecord(in, slot)) continue;
            // PathFromToml reads the table directly, not through CTableIn, so these keys are
            // marked here; otherwise Done would call them unknown.
            for (const char* key : kPathKeys) in.Get(key);
            RPathText path;
            std::string why;
            const toml::node* at;
            // A failure without a node points at the path's table.
            if (!PathFromToml(in.Table(), path, why, at)) in.Fail(at ? at : &in.Table(), why);
            in.Done();
            slot.record = EncodePathRecord(path);
        }
    }

    // A real number (a whole number is one too).
    double Real(CTableIn& in, const char* key, double value)
    {
        // An absent key keeps `value`, and an integer is converted, so `volume = 1` reads as 1.0.
        const toml::node* n = in.Get(key);
        if (!n) return value;
        if (n->is_integer()) return double(n->as_integer()->get());
        if (!n->is_floating_point())
            in.Fail(n, std::string("`") + key + "` must be a number, not " + TypeName(*n));
        return n->as_floating_point()->get();
    }

    // The audio file is `file`; its type and name default to that file's.
    void Sounds(CTableIn& top)
    {
        const auto tables = top.Tables("sound");
        Stage("sounds", tables.size());
        std::map<std::string, uint32_t> seen;
        for (size_t i = 0; i < tables.size(); ++i) {
            CTableIn in(*this, *tables[i], Label("sound", i, *tables[i]));
            RResourceSlot& slot = m_data.sounds.slots.emplace_back();
            slot.exists = SlotExists(in);
            if (!slot.exists) continue;
            in.Text("name", slot.name);
            CheckName(in, seen, slot.name);
            if (KeptRecord(in, slot)) continue;
            RSoundText sound;
            // The kind may be written as a name or a number; an absent one keeps RSoundText's
            // default.
            sound.kind = NamedNumber(in, "kind", sound.kind, SoundKindName, SoundKindOfName);
            in.Bool("has_data", sound.has_data);
            std::string path;
            // With data, `file` is required; without data, it is refused.
            if (sound.has_data) {
                if (!in.Path("file", path))
                    in.Fail(&in.Table(),
                            "a sound needs `file = \"sounds/...\"`, its audio file (or `has_data = false`)");
                const std::string bytes = File(path, in.Get("file"));
                sound.data.assign(bytes.begin(), bytes.end());
            } else if (in.Has("file")) {
                in.Fail(in.Get("file"), "a sound with `has_data = false` has no `file`");
            }
            // `path` is empty when there is no data: find_last_of gives npos, npos + 1 wraps to 0,
            // and `base` is empty. With "sounds/boom.wav", base is boom.wav and file_type is .wav,
            // dot included; a name without a dot gets an empty type.
            const std::string base = path.substr(path.find_last_of('/') + 1);
            const size_t dot = base.find_last_of('.');
            sound.file_type = dot == std::string::npos ? std::string() : base.substr(dot);
            sound.file_name = base;
            // Read after the defaults, so stated values replace them.
            in.Text("file_type", sound.file_type);
            in.Text("file_name", sound.file_name);
            in.Int("effects", sound.effects);
            sound.volume = Real(in, "volume", sound.volume);
            sound.pan = Real(in, "pan", sound.pan);
            in.Bool("preload", sound.preload);
            in.Done();
            slot.record = EncodeSoundRecord(sound);
        }
    }

    void Sprites(CTableIn& top)
    {
        const auto tables = top.Tables("sprite");
        Stage("sprites", tables.size());
        std::map<std::string, uint32_t> seen;
        for (size_t i = 0; i < tables.size(); ++i) {
            CTableIn in(*this, *tables[i], Label("sprite", i, *tables[i]));
            RResourceSlot& slot = m_data.sprites.slots.emplace_back();
            slot.exists = SlotExists(in);
            if (!slot.exists) continue;
            in.Text("name", slot.name);
            CheckName(in, seen, slot.name);
            if (KeptRecord(in, slot)) continue;
            RSpriteText sprite;
            in.Fields(sprite, SpriteFields());
            // Checked after Fields, so a stated value is the one tested.
            if (sprite.tolerance < 0 || sprite.tolerance > 255)
                in.Fail(in.Get("tolerance"), "`tolerance` is an alpha value from 0 to 255");
            sprite.shape = NamedNumber(in, "shape", sprite.shape, MaskShapeName, MaskShapeOfName);
            sprite.bbox_mode = NamedNumber(in, "bbox", sprite.bbox_mode, BoxModeName, BoxModeOfName);
            // Each box key that is present under any bbox mode other than manual fails before the
            // box fields are read.
            for (const RField<RSpriteText>& f : SpriteBoxFields())
                if (in.Has(f.key) && sprite.bbox_mode != BBOX_MANUAL)
                    in.Fail(in.Get(f.key),
                            std::string("`") + f.key + "` is used only with bbox = \"manual\"");
            in.Fields(sprite, SpriteBoxFields());
            // `frames` defaults to 1, which takes one picture from `file` or sprites/NAME.png.
            // With 0, no picture is taken and `file` and `folder` are refused. With 3, the
            // pictures are FOLDER/0.png to 2.png, where FOLDER is `folder` or sprites/NAME.
            int32_t frames = 1;
            if (in.Int("frames", frames) && frames < 0)
                in.Fail(in.Get("frames"), "`frames` is the number of frames, 0 or more");
            if (frames == 1) {
                const std::string path = SlotPath(in, "file", "sprites", slot.name, ".png");
                sprite.frames.push_back(Picture(path, in.Has("file") ? in.Get("file") : &in.Table()));
            } else if (in.Has("file")) {
                in.Fail(in.Get("file"), "`file` names the picture of a sprite of one frame; " +
                                            std::to_string(frames) +
                                            " frames are `folder`/0.png, 1.png, ...");
            }
            // This block is also entered when `folder` is present with fewer than two frames, but
            // only to report it.
            if (frames > 1 || in.Has("folder")) {
                if (frames < 2)
                    in.Fail(in.Get("folder"), "`folder` holds the pictures of a sprite of 2 or more frames");
                const std::string folder = SlotPath(in, "folder", "sprites", slot.name, "");
                const toml::node* at = in.Has("folder") ? in.Get("folder") : &in.Table();
                for (int32_t k = 0; k < frames; ++k)
                    sprite.frames.push_back(Picture(folder + "/" + std::to_string(k) + ".png", at));
            }
            in.Done();
            slot.record = EncodeSpriteRecord(sprite);
        }
        // Runs after every listed sprite, so the files those claimed are skipped. Each unclaimed
        // PNG becomes a one-frame sprite with RSpriteText's other defaults.
        HandAddedPictures(m_data.sprites, "sprites", [](TBitmap32 picture) {
            RSpriteText sprite;
            sprite.frames.push_back(std::move(picture));
            return EncodeSpriteRecord(sprite);
        });
    }

    void Backgrounds(CTableIn& top)
    {
        const auto tables = top.Tables("background");
        Stage("backgrounds", tables.size());
        std::map<std::string, uint32_t> seen;
        for (size_t i = 0; i < tables.size(); ++i) {
            CTableIn in(*this, *tables[i], Label("background", i, *tables[i]));
            RResourceSlot& slot = m_data.backgrounds.slots.emplace_back();
            slot.exists = SlotExists(in);
            if (!slot.exists) continue;
            in.Text("name", slot.name);
            CheckName(in, seen, slot.name);
            if (KeptRecord(in, slot)) continue;
            const std::string path = SlotPath(in, "file", "backgrounds", slot.name, ".png");
            slot.record =
                EncodeBackgroundRecord(Picture(path, in.Has("file") ? in.Get("file") : &in.Table()));
            in.Done();
        }
        // A background record is encoded straight from its picture, so EncodeBackgroundRecord
        // serves directly as the record maker.
        HandAddedPictures(m_data.backgrounds, "backgrounds", EncodeBackgroundRecord);
    }

    void Fonts(CTableIn& top)
    {
        const auto tables = top.Tables("font");
        Stage("fonts", tables.size());
        std::map<std::string, uint32_t> seen;
        for (size_t i = 0; i < tables.size(); ++i) {
            CTableIn in(*this, *tables[i], Label("font", i, *tables[i]));
            RResourceSlot& slot = m_data.fonts.slots.emplace_back();
            slot.exists = SlotExists(in);
            if (!slot.exists) continue;
            in.Text("name", slot.name);
            CheckName(in, seen, slot.name);
            if (KeptRecord(in, slot)) continue;
            CFont font;
            in.Fields(font, FontFields());
            std::string path;
            // With `sheet`, PngAsSheet takes the sheet from the PNG, and `glyphs` places
            // characters on it.
            if (in.Path("sheet", path)) {
                if (!PngAsSheet(File(path, in.Get("sheet")), font))
                    throw EProjectError{m_source.Describe(path) + ": not a PNG picture (named at " +
                                        Place(in.Get("sheet")) + ")"};
                Glyphs(in, font);
            } else {
                // Written by hand: the glyphs and the sheet come from the typeface, as
                // for a font the game adds while it runs.
                if (in.Has("glyphs"))
                    in.Fail(in.Get("glyphs"),
                            "`glyphs` place characters on a `sheet`; without one the font is "
                            "rasterised from its typeface");
                // A failed Rasterise is reported at the table, since no single key is at fault.
                if (!font.Rasterise())
                    in.Fail(&in.Table(), "no typeface could be opened to rasterise the font");
            }
            in.Done();
            slot.record = EncodeFontRecord(font);
        }
    }

    // `glyphs = [[code, x, y, width, height, advance, offset], ...]`; codes not listed are zero.
    void Glyphs(CTableIn& in, CFont& font)
    {
        const toml::node* n = in.Get("glyphs");
        if (!n) return;
        const char* const shape = "`glyphs` must be a list of [code, x, y, width, height, advance, offset]";
        if (!n->is_array()) in.Fail(n, shape);
        std::set<int32_t> seen;
        for (const toml::node& item : *n->as_array()) {
            const toml::array* entry = item.as_array();
            // Fail never returns, so the seven reads below stay within the entry.
            if (!entry || entry->size() != 7) in.Fail(&item, shape);
            int32_t v[7];
            // Every element is read as a 32-bit whole number. For example, [65, 0, 0, 8, 12, 9, 0]
            // sets glyph 65 to x 0, y 0, width 8, height 12, advance 9, offset 0.
            for (size_t k = 0; k < 7; ++k) v[k] = in.IntOf(*entry->get(k), "glyphs");
            if (v[0] < 0 || v[0] > 255) in.Fail(&item, "a glyph's code lies between 0 and 255");
            // Each code may appear once; a second entry fails rather than replacing the first.
            if (!seen.insert(v[0]).second)
                in.Fail(&item, "the glyph of code " + std::to_string(v[0]) + " is listed twice");
            font.glyphs[size_t(v[0])] = RGlyph{v[1], v[2], v[3], v[4], v[5], v[6]};
        }
    }

    // A PNG put into the folder that no record names becomes a resource of its own,
    // named after the file and added after the listed ones, so a picture dropped into
    // a project is in the game without writing anything.
    template <class F>
    void HandAddedPictures(RResourceSection& section, const std::string& folder, F record_of)
    {
        // List gives paths as FOLDER/FILE, sorted, so the additions follow file-name order.
        for (const std::string& path : m_source.List(folder)) {
            // Strips the "FOLDER/" prefix: "sprites/Star.png" gives Star.png.
            const std::string file = path.substr(folder.size() + 1);
            // The file name needs more than the four-character extension, matched without case.
            // Any file that File has claimed so far is skipped.
            if (file.size() <= 4 || FoldCase(file.substr(file.size() - 4)) != ".png" ||
                m_used_files.count(FoldCase(path)))
                continue;
            std::string name;
            size_t bad;
            // The name is the file name without .png, in the game's encoding: Star.PNG gives Star.
            if (!Utf8ToGame(file.substr(0, file.size() - 4), name, bad))
                throw EProjectError{m_source.Describe(path) +
                                    ": the file name cannot be a resource name (names are Windows-1252)"};
            // Only existing slots take part in the name check.
            for (const RResourceSlot& slot : section.slots)
                if (slot.exists && slot.name == name)
                    throw EProjectError{m_source.Describe(path) +
                                        ": no record names this picture, and the name \"" + GameToUtf8(name) +
                                        "\" is taken; name it in a record with `file = \"" + path +
                                        "\"` or rename it"};
            section.slots.push_back(RResourceSlot{true, name, record_of(Picture(path, nullptr))});
        }
    }

    // A picture of a sprite or background: the PNG's pixels as they are.
    TBitmap32 Picture(const std::string& path, const toml::node* at)
    {
        TBitmap32 picture;
        // PngAsFrame gives the pixels. Without a naming node, the message names only the file.
        if (!PngAsFrame(File(path, at), picture))
            throw EProjectError{m_source.Describe(path) + ": not a PNG picture" +
                                (at ? " (named at " + Place(at) + ")" : "")};
        return picture;
    }

    // A number that game.toml writes as one of a few names, or as the number itself.
    int32_t NamedNumber(CTableIn& in, const char* key, int32_t value, const char* (*name_of)(int32_t),
                        int32_t (*of_name)(const std::string&))
    {
        const toml::node* n = in.Get(key);
        if (!n) return value;
        // A string goes through of_name and a number through IntOf. Either is valid only when
        // name_of gives it a name, so an unknown name and an unnamed number fail alike.
        value = n->is_string() ? of_name(std::string(n->as_string()->get())) : in.IntOf(*n, key);
        if (!name_of(value)) {
            std::string names;
            // The list of choices runs from 0 up to the first number that name_of leaves unnamed.
            for (int32_t k = 0; name_of(k); ++k) names += std::string(k ? ", " : "") + name_of(k);
            in.Fail(n, std::string("`") + key + "` must be one of " + names);
        }
        return value;
    }

    // An event's number: a whole number, the other object of a collision by name, or a
    // name of the type's numbers (a key, a mouse or other event, a step kind).
    int32_t EventNumber(CTableIn& in, const toml::node& n, int32_t type)
    {
        // For collisions the number is the other object, given by name or index. For other types,
        // a non-string number goes through RefOf's integer case and is taken as written.
        if (type == kCollisionEvent || !n.is_string())
            return RefOf(in, n, m_data.objects, "number", "object");
        const std::string name = in.TextOf(n, "number");
        // A negative result marks an unknown name.
        const int32_t number = EventNumberOfName(type, name);
        if (number >= 0) return number;
        std::vector<std::string> names;
        for (const REventNumberName& known : EventNumberNames(type)) names.push_back(known.name);
        // For types whose numbers have no names at all, the message asks for the number instead of
        // suggesting a name.
        if (names.empty())
            in.Fail(&n, std::string("the numbers of ") +
                            (EventTypeName(type) ? EventTypeName(type) : "these") +
                            " events have no names; write the number");
        in.Fail(&n, "unknown " + std::string(IsKeyEventType(type) ? "key" : "event") + " name \"" +
                        GameToUtf8(name) + "\"" + DidYouMean(name, names) +
                        " (docs/project-format.md lists the names)");
    }

    // A resource named by its name (the first with it) or given by its index.
    int32_t RefOf(CTableIn& in, const toml::node& n, const RResourceSection& section, const std::string& key,
                  const std::string& kind)
    {
        // An integer is returned as written, without looking up a slot at that index.
        if (n.is_integer()) return in.IntOf(n, key);
        if (!n.is_string())
            in.Fail(&n, "`" + key + "` must be " + kind + " names or indexes, not " + TypeName(n));
        const std::string name = in.TextOf(n, key);
        // The search covers only the slots filled so far, so a name resolves only to a resource
        // read before this point. NameSlots makes objects and time lines known early for this
        // reason.
        for (size_t i = 0; i < section.slots.size(); ++i)
            if (section.slots[i].exists && section.slots[i].name == name) return int32_t(i);
        in.Fail(&n,
                "`" + key + "` names the " + kind + " \"" + GameToUtf8(name) + "\", which does not exist");
    }

    // Time lines and objects name objects (parents, collisions, applies-to) that may come
    // later in the file, so every slot is named before any record is read.
    void TimeLinesAndObjects(CTableIn& top)
    {
        const auto lines = top.Tables("time_line");
        const auto objects = top.Tables("object");
        Stage("time_lines", lines.size());
        Stage("objects", objects.size());
        // Each CTableIn lives from NameSlots to the second pass, so the keys it marked then (name,
        // exists, duplicate) still count as read when its Done runs.
        std::vector<std::unique_ptr<CTableIn>> line_in, object_in;
        NameSlots(lines, "time_line", m_data.time_lines, line_in);
        NameSlots(objects, "object", m_data.objects, object_in);
        for (size_t i = 0; i < lines.size(); ++i) {
            RResourceSlot& slot = m_data.time_lines.slots[i];
            // Empty and kept slots need nothing more; KeptRecord has already run Done.
            if (!slot.exists || KeptRecord(*line_in[i], slot)) continue;
            CTableIn& in = *line_in[i];
            RTimeLineRecord line;
            const auto moments = in.Tables("moment");
            for (size_t k = 0; k < moments.size(); ++k) {
                CTableIn min(*this, *moments[k], in.What() + " moment " + std::to_string(k));
                RMomentRecord& moment = line.moments.emplace_back();
                min.Int("step", moment.step);
                // The place key of a moment's actions is built from the time line's index and the
                // moment's step.
                moment.actions = Actions(min, CodePlaceKey("time_line", {int64_t(i), moment.step}));
                min.Done();
            }
            in.Done();
            slot.record = EncodeTimeLineRecord(line);
        }
        for (size_t i = 0; i < objects.size(); ++i) {
            RResourceSlot& slot = m_data.objects.slots[i];
            if (!slot.exists || KeptRecord(*object_in[i], slot)) continue;
            CTableIn& in = *object_in[i];
            RObjectRecord object;
            in.Fields(object, ObjectFields());
            if (const toml::node* n = in.Get("sprite"))
                object.sprite = RefOf(in, *n, m_data.sprites, "sprite", "sprite");
            if (const toml::node* n = in.Get("parent"))
                object.parent = RefOf(in, *n, m_data.objects, "parent", "object");
            if (const toml::node* n = in.Get("mask"))
                object.mask = RefOf(in, *n, m_data.sprites, "mask", "sprite");
            // `event_types` bounds the event types stored in this record; a type at or above it
            // fails below.
            in.Int("event_types", object.event_types);
            if (object.event_types < 0 || object.event_types > 1000)
                in.Fail(in.Get("event_types"), "`event_types` must lie between 0 and 1000");
            const auto events = in.Tables("event");
            for (size_t k = 0; k < events.size(); ++k) {
                CTableIn ein(*this, *events[k], in.What() + " event " + std::to_string(k));
                REventRecord& event = object.events.emplace_back();
                const toml::node* type = ein.Get("type");
                // Fail never returns, so `type` is non-null below.
                if (!type) ein.Fail(&ein.Table(), "an event needs its `type`");
                if (type->is_string()) {
                    event.type = EventTypeOfName(ein.TextOf(*type, "type"));
                    if (event.type < 0)
                        ein.Fail(type, "unknown event type \"" + ein.TextOf(*type, "type") +
                                           "\" (create, destroy, alarm, step, collision, keyboard, mouse, "
                                           "other, draw, keypress, keyrelease, trigger)");
                } else {
                    event.type = ein.IntOf(*type, "type");
                }
                // A type out of range fails: for example, type 7 when event_types is 7.
                if (event.type < 0 || event.type >= object.event_types)
                    ein.Fail(type, "event type " + std::to_string(event.type) +
                                       " is not stored (`event_types` is " +
                                       std::to_string(object.event_types) + ")");
                // An absent number keeps REventRecord's default, which must still be 0 or more.
                if (const toml::node* n = ein.Get("number")) event.number = EventNumber(ein, *n, event.type);
                if (event.number < 0) ein.Fail(ein.Get("number"), "an event number is 0 or more");
                event.actions = Actions(ein, CodePlaceKey("object", {int64_t(i), event.type, event.number}));
                // The event table's line is kept too, under a table/ key, beside the places of its
                // actions.
                Placed(CodePlaceKey("table/object", {int64_t(i), event.type, event.number}), kGameToml,
                       events[k]->source().begin.line);
                ein.Done();
            }
            in.Done();
            slot.record = EncodeObjectRecord(object);
        }
    }

    void NameSlots(const std::vector<const toml::table*>& tables, const std::string& key,
                   RResourceSection& section, std::vector<std::unique_ptr<CTableIn>>& ins)
    {
        std::map<std::string, uint32_t> seen;
        for (size_t i = 0; i < tables.size(); ++i) {
            // One CTableIn per table is kept in `ins`, in table order, so ins[i] and
            // section.slots[i] belong to table i, empty slots included.
            ins.push_back(std::make_unique<CTableIn>(*this, *tables[i], Label(key, i, *tables[i])));
            RResourceSlot& slot = section.slots.emplace_back();
            slot.exists = SlotExists(*ins.back());
            if (!slot.exists) continue;
            ins.back()->Text("name", slot.name);
            CheckName(*ins.back(), seen, slot.name);
        }
    }

    // `record = FILE`: the record's bytes, kept as they are.
    bool KeptRecord(CTableIn& in, RResourceSlot& slot)
    {
        // Done runs right after `record`, so a kept record's table may hold only the keys read up
        // to this point.
        if (!BinaryFile(in, "record", slot.record)) return false;
        in.Done();
        return true;
    }

    // The [[...action]] tables of an event or a moment.
    std::vector<RActionRecord> Actions(CTableIn& owner, const std::string& place)
    {
        std::vector<RActionRecord> actions;
        const auto tables = owner.Tables("action");
        // Each action's place is the owner's place key followed by "/" and the action's index in
        // the list.
        for (size_t k = 0; k < tables.size(); ++k) {
            CTableIn in(*this, *tables[k], owner.What() + " action " + std::to_string(k));
            RActionRecord& a = actions.emplace_back();
            in.Fields(a, ActionFields());
            // A stated list replaces the default kinds entirely.
            if (const toml::node* n = in.Get("argument_kinds")) {
                const toml::array* list = n->as_array();
                if (!list) in.Fail(n, "`argument_kinds` must be a list of whole numbers");
                a.argument_kinds.clear();
                for (const toml::node& item : *list)
                    a.argument_kinds.push_back(in.IntOf(item, "argument_kinds"));
            }
            if (const toml::node* n = in.Get("applies_to"))
                a.applies_to = RefOf(in, *n, m_data.objects, "applies_to", "object");
            if (const toml::node* n = in.Get("arguments")) {
                const toml::array* list = n->as_array();
                if (!list) in.Fail(n, "`arguments` must be a list of strings");
                a.arguments.clear();
                for (const toml::node& item : *list) a.arguments.push_back(in.TextOf(item, "arguments"));
            }
            std::string path;
            if (in.Path("code", path)) {
                // `code` replaces the first argument, adding one when the list is empty; the other
                // arguments stay.
                if (a.arguments.empty()) a.arguments.resize(1);
                a.arguments[0] = Code(path, in.Get("code"));
                Placed(place + "/" + std::to_string(k), path);
            } else {
                // An action without a code file is placed at its table's line in game.toml.
                Placed(place + "/" + std::to_string(k), kGameToml, tables[k]->source().begin.line);
            }
            in.Done();
        }
        return actions;
    }

    // An instance or tile written without `id`; numbered once every stated id is known.
    struct RMissingId {
        // Index into the `rooms` list in Rooms, which holds only rooms read from fields, not the
        // slot index.
        size_t room;
        // Position in that room's instances or tiles.
        size_t index;
    };

    void Rooms(CTableIn& top)
    {
        const auto tables = top.Tables("room");
        Stage("rooms", tables.size());
        std::map<std::string, uint32_t> seen;
        // Room records wait here until every id is known. The first member is the slot that
        // receives the encoded record.
        std::vector<std::pair<size_t, RRoomRecord>> rooms;  // slot, record
        std::vector<RMissingId> no_instance_id, no_tile_id;
        // The counting starts from the counters [game] gave, so new ids also come after those.
        int32_t top_instance_id = m_data.last_instance_id, top_tile_id = m_data.last_tile_id;
        for (size_t i = 0; i < tables.size(); ++i) {
            CTableIn in(*this, *tables[i], Label("room", i, *tables[i]));
            RResourceSlot& slot = m_data.rooms.slots.emplace_back();
            slot.exists = SlotExists(in);
            if (!slot.exists) continue;
            in.Text("name", slot.name);
            CheckName(in, seen, slot.name);
            // A kept room record is taken as it is; its instances and tiles are not read and get
            // no ids.
            if (BinaryFile(in, "record", slot.record)) {
                in.Done();
                continue;
            }
            std::string path;
            RRoomRecord room;
            Placed(CodePlaceKey("table/room", {int64_t(i)}), kGameToml, tables[i]->source().begin.line);
            in.Fields(room, RoomFields());
            if (in.Path("creation_code", path)) {
                room.creation_code = Code(path, in.Get("creation_code"));
                Placed(CodePlaceKey("room", {int64_t(i)}), path);
            }
            // A background layer may name its background by name or index.
            Layers(in, "background", room.backgrounds, [&](CTableIn& layer, RRoomBackground& b) {
                layer.Fields(b, RoomBackgroundFields());
                if (const toml::node* n = layer.Get("background"))
                    b.background = RefOf(layer, *n, m_data.backgrounds, "background", "background");
            });
            Layers(in, "view", room.views, [&](CTableIn& layer, RRoomView& v) {
                layer.Fields(v, RoomViewFields());
                if (const toml::node* n = layer.Get("object"))
                    v.object = RefOf(layer, *n, m_data.objects, "object", "object");
            });
            const auto instances = in.Tables("instance");
            for (size_t k = 0; k < instances.size(); ++k) {
                CTableIn iin(*this, *instances[k], in.What() + " instance " + std::to_string(k));
                RRoomInstance& instance = room.instances.emplace_back();
                iin.Fields(instance, RoomInstanceFields());
                if (const toml::node* n = iin.Get("object"))
                    instance.object = RefOf(iin, *n, m_data.objects, "object", "object");
                // A stated id raises the top; a missing one is remembered by room and position.
                if (iin.Int("id", instance.id))
                    top_instance_id = std::max(top_instance_id, instance.id);
                else
                    no_instance_id.push_back({rooms.size(), k});
                if (iin.Path("creation_code", path)) {
                    instance.creation_code = Code(path, iin.Get("creation_code"));
                    Placed(CodePlaceKey("room", {int64_t(i), int64_t(k)}), path);
                }
                iin.Done();
            }
            const auto tiles = in.Tables("tile");
            for (size_t k = 0; k < tiles.size(); ++k) {
                CTableIn tin(*this, *tiles[k], in.What() + " tile " + std::to_string(k));
                RRoomTile& tile = room.tiles.emplace_back();
                tin.Fields(tile, RoomTileFields());
                if (const toml::node* n = tin.Get("background"))
                    tile.background = RefOf(tin, *n, m_data.backgrounds, "background", "background");
                if (tin.Int("id", tile.id))
                    top_tile_id = std::max(top_tile_id, tile.id);
                else
                    no_tile_id.push_back({rooms.size(), k});
                tin.Done();
            }
            in.Done();
            rooms.emplace_back(m_data.rooms.slots.size() - 1, std::move(room));
        }
        // New ids come after every id in use, and the counters move past every id placed,
        // written or given, so the instances and tiles the game makes itself never
        // repeat one.
        if ((!no_instance_id.empty() && top_instance_id > INT32_MAX - int32_t(no_instance_id.size())) ||
            (!no_tile_id.empty() && top_tile_id > INT32_MAX - int32_t(no_tile_id.size())))
            throw EProjectError{Place(nullptr) +
                                ": no ids are left for the instances or tiles written without one"};
        // Ids are handed out in file order. With top 100005 and two instances without ids, they
        // get 100006 and 100007, and last_instance_id becomes 100007.
        for (const RMissingId& m : no_instance_id)
            rooms[m.room].second.instances[m.index].id = ++top_instance_id;
        for (const RMissingId& m : no_tile_id) rooms[m.room].second.tiles[m.index].id = ++top_tile_id;
        m_data.last_instance_id = top_instance_id;
        m_data.last_tile_id = top_tile_id;
        // Encoded only now, after every missing id is filled.
        for (auto& [slot, room] : rooms) m_data.rooms.slots[slot].record = EncodeRoomRecord(room);
    }

    // Layers and views: the ones listed, then defaults up to eight.
    template <class T, class F>
    void Layers(CTableIn& in, const char* key, std::vector<T>& layers, F read)
    {
        const auto tables = in.Tables(key);
        // Every listed table fills a layer from index 0 on. When fewer than kRoomLayers are
        // listed, default layers fill the rest; more listed tables are all kept.
        layers.assign(std::max(tables.size(), kRoomLayers), T{});
        for (size_t k = 0; k < tables.size(); ++k) {
            CTableIn layer(*this, *tables[k], in.What() + " " + key + " " + std::to_string(k));
            read(layer, layers[k]);
            layer.Done();
        }
    }

    void IncludedFiles(CTableIn& top)
    {
        const auto tables = top.Tables("included_file");
        Stage("included files", tables.size());
        std::map<std::string, uint32_t> seen;
        for (size_t i = 0; i < tables.size(); ++i) {
            CTableIn in(*this, *tables[i], Label("included_file", i, *tables[i]));
            // Starts from IncludedFileTextDefault, so unstated fields keep its values.
            RIncludedFile& file = m_data.included_files.emplace_back(IncludedFileTextDefault());
            in.Fields(file, IncludedFileFields());
            CheckName(in, seen, file.file_name);
            // Contents come from a file only when both flags are true; the default path is
            // included/FILE_NAME.
            const bool carried = file.has_data && file.stored;
            if (carried) {
                const std::string path = SlotPath(in, "contents", "included", file.file_name, "");
                const std::string bytes = File(path, in.Has("contents") ? in.Get("contents") : &in.Table());
                file.contents.assign(bytes.begin(), bytes.end());
            } else if (in.Has("contents")) {
                in.Fail(in.Get("contents"),
                        "`contents` is stored only when has_data and stored are both true");
            }
            // `size` defaults to the number of bytes read, or 0 without them; a stated `size`
            // replaces it.
            file.size = carried ? int32_t(file.contents.size()) : 0;
            in.Int("size", file.size);
            in.Done();
        }
    }

    // Names are looked up once every room is known; the default is every room in
    // index order.
    void RoomOrder()
    {
        const auto& rooms = m_data.rooms.slots;
        // Without room_order, the order is the slot index of every existing room, so three rooms
        // with the second empty give [0, 2].
        if (!m_room_order) {
            for (size_t i = 0; i < rooms.size(); ++i)
                if (rooms[i].exists) m_data.room_order.push_back(int32_t(i));
            if (m_data.room_order.empty())
                throw EProjectError{
                    // m_room_order_table is null when [game] is absent, so this places the error
                    // at game.toml alone.
                    Place(m_room_order_table) +
                    ": the game has no room; add a [[room]] (a game starts in the first room of "
                    "`room_order`)"};
            return;
        }
        // A CTableIn over [game] is built here only to place messages. Done is not called, since
        // [game] was already checked.
        CTableIn in(*this, *m_room_order_table, "[game]");
        for (const toml::node& item : *m_room_order->as_array())
            m_data.room_order.push_back(RefOf(in, item, m_data.rooms, "room_order", "room"));
        // An empty array fails at the `room_order` node.
        if (m_data.room_order.empty()) in.Fail(m_room_order, "`room_order` must name at least one room");
    }

    const CProjectSource& m_source;
    CGameData& m_data;
    // The caller's callback, held by reference for the length of the read.
    const TProjectProgress& m_progress;
    // Null when the caller wants no code places.
    RCodePlaces* m_places;
    // Filled by File; HandAddedPictures reads it to skip pictures a record already named.
    std::map<std::string, uint32_t> m_used_files;  // folded path -> line that named it
    // Set by Game and read by RoomOrder; null when [game] has no room_order.
    const toml::node* m_room_order = nullptr;
    const toml::table* m_room_order_table = nullptr;
};

// Defined here because it needs CProjectReader::Place.
void CTableIn::Fail(const toml::node* at, const std::string& message) const
{
    throw EProjectError{m_reader.Place(at) + ": " + message};
}

}  // namespace

bool ReadProject(const CProjectSource& source, CGameData& data, std::string& error,
                 const TProjectProgress& progress, RCodePlaces* places)
{
    // The places are cleared first, so after any call they hold only entries from that call's
    // read.
    if (places) places->clear();
    try {
        // Only EProjectError becomes a false return with its message; any other exception passes
        // on to the caller.
        CProjectReader(source, data, progress, places).Read();
    } catch (const EProjectError& e) {
        error = e.message;
        return false;
    }
    return true;
}
