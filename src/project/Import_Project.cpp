/*
 * Turns a split-XML project into the files of a text project. ImportSplitProject finds the root
 * folder and runs a CImporter on it. CImporter::Run first reads every kind's _resources.list.xml
 * into name lists and name-to-index maps, then reads the object ids, then converts the settings
 * and each kind in a fixed order. Each step appends TOML to its own buffer and adds code or data
 * files to the result. Run joins the buffers into game.toml, writes the kept elements under kept/,
 * and fills the summary and warnings. CImportedSource and MapCodePlaces use the recorded origins
 * and places to point messages back at the split layout's files.
 */
#include "project/Import_Project.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "project/Import_Context.h"
#include "project/Project_Text.h"

namespace fs = std::filesystem;

namespace {

// This is the file whose presence marks a folder as the root of a split project.
const char kRootFile[] = "Global Game Settings.xml";

// Each kind has three spellings: its folder in the split layout, its folder in the text project,
// and the plural word used in summaries, warnings and errors.
struct RKindNames {
    const char* split;
    const char* project;
    const char* summary;
};
// The rows are indexed by EImportKind, so they must follow that enum's order. IndexOf makes a
// singular by dropping the last letter of summary, so each summary must end in one plural letter.
const RKindNames kKinds[IK_COUNT] = {
    {"Sprites", "sprites", "sprites"},
    {"Sounds", "sounds", "sounds"},
    {"Backgrounds", "backgrounds", "backgrounds"},
    {"Paths", "paths", "paths"},
    {"Scripts", "scripts", "scripts"},
    {"Fonts", "fonts", "fonts"},
    {"Time Lines", "time_lines", "time lines"},
    {"Objects", "objects", "objects"},
    {"Rooms", "rooms", "rooms"},
};

// A name from a list becomes part of file names, so it must stay one file name.
bool UsableName(const std::string& name)
{
    // The name is joined to a folder, as in "Objects/" + name + ".xml", so a name like "a/b" would
    // reach into a sub-folder. That is why empty names, "." and "..", slashes, backslashes and
    // NULs are refused.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

}  // namespace

const char* SplitFolderOf(EImportKind kind)
{
    // There is no bounds check, so kind must be below IK_COUNT.
    return kKinds[kind].split;
}

const char* ProjectFolderOf(EImportKind kind)
{
    return kKinds[kind].project;
}

// Every line ending becomes CR LF, whether it was a lone CR, a lone LF or a CR LF pair. For
// example, "a\rb\nc\r\n" becomes "a\r\nb\r\nc\r\n".
std::string CrLfLines(const std::string& text)
{
    std::string out;
    // This reserves roughly one extra byte per 16 for added CRs; the string still grows past that
    // when lines are shorter.
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += "\r\n";
            // Stepping over the LF of a CR LF pair keeps it from turning into CR LF CR LF.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (text[i] == '\n') {
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

// Bytes that convert from UTF-8 to game text are kept unchanged. Anything else is taken as game
// bytes and converted to UTF-8, so the result is UTF-8 either way.
std::string CodeFileText(const std::string& bytes)
{
    std::string game;
    size_t bad = 0;
    if (Utf8ToGame(bytes, game, bad)) return bytes;
    return GameToUtf8(bytes);
}

std::string CImporter::Q(const std::string& utf8)
{
    // TomlQuoted escapes game bytes; a text of the layout is UTF-8, so it is quoted
    // through its Windows-1252 form when it has one and as it is otherwise, which
    // `pack` then reports with the line of game.toml.
    std::string game;
    size_t bad = 0;
    if (Utf8ToGame(utf8, game, bad)) return TomlQuoted(game);
    // In this fallback only quote and backslash get a backslash, and the UTF-8 bytes go in
    // unchanged.
    std::string out = "\"";
    for (char c : utf8) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

void CImporter::AddCode(const std::string& path, const std::string& code, const std::string& from,
                        uint32_t line)
{
    // The line ends become CR LF. A later call with the same path replaces both the text and its
    // origin.
    m_out.files[path] = CrLfLines(code);
    m_out.origins[path] = RCodePlace{Describe(from), line};
}

void CImporter::AddPlace(const std::string& key, const std::string& from, uint32_t line)
{
    // This records where the code under a ReadProject place key came from; MapCodePlaces later
    // copies it over the place ReadProject reports.
    m_out.places[key] = RCodePlace{Describe(from), line};
}

// The list name is kept as the file stem when IsPlainFileName accepts it and no earlier stem of
// this kind folds to the same text. Otherwise MadeUpFileName builds a stem from the name and its
// list index. Each chosen stem is marked case-folded in m_stems, so sprites "Ball" then "ball"
// give "Ball" and a made-up stem.
std::string CImporter::Stem(EImportKind kind, const std::string& name, size_t index)
{
    std::map<std::string, bool>& used = m_stems[kind];
    std::string stem = name;
    if (!IsPlainFileName(name) || used.count(FoldCase(name))) stem = MadeUpFileName(name, index);
    used[FoldCase(stem)] = true;
    return stem;
}

std::vector<std::string> CImporter::ListFolder(const std::string& folder) const
{
    std::vector<std::string> names;
    std::error_code ec;
    // A missing or unreadable folder sets ec and yields no entries instead of throwing, so the
    // list is then empty.
    for (const fs::directory_entry& e : fs::directory_iterator(m_root + "/" + folder, ec))
        names.push_back(e.path().filename().string());
    // Sorting makes the result independent of the order in which the file system returns entries.
    std::sort(names.begin(), names.end());
    return names;
}

bool CImporter::Exists(const std::string& path) const
{
    std::error_code ec;
    // This gives false for a folder or on any error, because the error_code overload does not
    // throw.
    return fs::is_regular_file(m_root + "/" + path, ec);
}

std::string CImporter::ReadBytes(const std::string& path) const
{
    std::ifstream in(m_root + "/" + path, std::ios::binary);
    // A file that cannot be opened becomes an EImportError, named the way Describe names it.
    if (!in) throw EImportError(Describe(path) + ": cannot be read");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// An empty name gives -1. Objects are found by a linear search of m_objects_by_id, so their result
// is the id from the object's own file. Other kinds give their position in the list read by
// ReadLists. Unknown names are reported through in.Fail at the referring node.
int32_t CImporter::IndexOf(EImportKind kind, const CXmlIn& in, pugi::xml_node at,
                           const std::string& name) const
{
    if (name.empty()) return -1;
    if (kind == IK_OBJECT) {
        for (const auto& [id, object] : m_objects_by_id)
            if (object == name) return id;
    } else if (auto it = m_index[kind].find(name); it != m_index[kind].end()) {
        return it->second;
    }
    std::string singular = kKinds[kind].summary;
    // Dropping the final letter turns "time lines" into "time line".
    singular.pop_back();
    in.Fail(at, "\"" + name + "\" names no " + singular + " (not in " + SplitFolderOf(kind) +
                    "/_resources.list.xml)");
}

std::string CImporter::Ref(EImportKind kind, const CXmlIn& in, pugi::xml_node at,
                           const std::string& name) const
{
    // An empty name is written as -1. Any other name is written quoted, once IndexOf has confirmed
    // it exists.
    return IndexOf(kind, in, at, name) < 0 ? "-1" : Q(name);
}

// resources := <resources> { <resource name="NAME" type="RESOURCE"/> } </resources>
void CImporter::ReadLists()
{
    for (int k = 0; k < IK_COUNT; ++k) {
        const std::string list = std::string(kKinds[k].split) + "/_resources.list.xml";
        // A missing list only warns and leaves the kind with no names, so the later steps import
        // none of it.
        if (!Exists(list)) {
            Warn(Describe(list) + ": missing; no " + kKinds[k].summary);
            continue;
        }
        const CXmlFile file(m_root, list);
        CXmlIn top(file, file.Root(), m_log);
        if (std::string(file.Root().name()) != "resources")
            top.Fail(file.Root(), "the root element must be <resources>");
        for (pugi::xml_node r : file.Root().children()) {
            if (r.type() != pugi::node_element) continue;
            if (std::string(r.name()) != "resource") continue;  // reported by Done()
            const std::string name = r.attribute("name").value();
            const std::string type = r.attribute("type").value();
            if (type != "RESOURCE")
                top.Fail(r, "resource type \"" + type +
                                "\" is not known (only RESOURCE is; groups are not read yet)");
            if (!UsableName(name)) top.Fail(r, "\"" + name + "\" cannot be a resource name of this layout");
            // Names are compared exactly, so names that differ only in case are both accepted;
            // Stem keeps their files apart.
            if (m_index[k].count(name)) top.Fail(r, "\"" + name + "\" is listed twice");
            // The index is the position in the list, so the first listed resource of each kind
            // gets 0.
            m_index[k][name] = static_cast<int32_t>(m_lists[k].size());
            m_lists[k].push_back(name);
        }
        top.Skip("resource");
        top.Done();
    }
}

// Objects are the one kind whose files carry their index: <object id="K">.
void CImporter::ReadObjectIds()
{
    // This depends on ReadLists having filled the object list first.
    for (const std::string& name : m_lists[IK_OBJECT]) {
        const CXmlFile file(m_root, "Objects/" + name + ".xml");
        const pugi::xml_node root = file.Root();
        CXmlIn in(file, root, m_log);
        // The presence check is needed because IntAttribute falls back to 0, which would otherwise
        // pass for a missing id.
        if (!root.attribute("id")) in.Fail(root, "<object> has no id");
        const int32_t id = IntAttribute(in, root, "id", 0);
        // Valid ids run from 0 to 1000000 inclusive.
        if (id < 0 || id > 1000000) in.Fail(root, "object id " + std::to_string(id) + " is out of range");
        // Two objects may not share an id; the message names the object listed earlier.
        if (auto it = m_objects_by_id.find(id); it != m_objects_by_id.end())
            in.Fail(root, "object id " + std::to_string(id) + " is also the id of " + it->second);
        m_objects_by_id[id] = name;
    }
}

void CImporter::Run()
{
    // The lists and object ids come first because every later step gets its names through Names,
    // IndexOf or Ref.
    ReadLists();
    ReadObjectIds();
    Settings();
    Information();
    Constants();
    Packages();
    Sprites();
    Sounds();
    Backgrounds();
    Paths();
    Scripts();
    Fonts();
    TimeLines();
    Objects();
    Rooms();

    // game.toml is laid out as the format line, the top settings, the constants, then one block
    // per kind in enum order.
    std::string toml = "format = 1\n\n" + toml_top + toml_constants;
    for (const std::string& part : toml_kinds) toml += part;
    m_out.files["game.toml"] = toml;
    // Each kept fragment is wrapped in one <kept> element so that the file has a single root.
    for (const auto& [file, xml] : m_log.kept) m_out.files["kept/" + file] = "<kept>\n" + xml + "</kept>\n";

    // A kind without its own summary reports its list size, as in "sprites: 2 imported"; Fonts
    // sets its own line through Count.
    for (int k = 0; k < IK_COUNT; ++k)
        m_out.summary.push_back(
            std::string(kKinds[k].summary) + ": " +
            (m_summary[k].empty() ? std::to_string(m_lists[k].size()) + " imported" : m_summary[k]));
    // With one kept element this reads "kept, not mapped: 1 element (in kept/)", and with none
    // "kept, not mapped: 0 elements".
    m_out.summary.push_back("kept, not mapped: " + std::to_string(m_log.kept_elements) + " element" +
                            (m_log.kept_elements == 1 ? "" : "s") +
                            (m_log.kept_elements ? " (in kept/)" : ""));
    m_out.warnings = m_log.warnings;
}

std::string FindSplitRoot(const std::string& dir)
{
    std::error_code ec;
    // Errors are swallowed through ec, so an unreadable dir simply finds nothing.
    if (fs::is_regular_file(fs::path(dir) / kRootFile, ec)) return dir;
    std::string found;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        if (!e.is_directory(ec) || !fs::is_regular_file(e.path() / kRootFile, ec)) continue;
        // A second match makes the root ambiguous, so the search stops at once with no result.
        if (!found.empty()) return "";
        found = e.path().string();
    }
    return found;
}

bool ImportSplitProject(const std::string& dir, RImportResult& out, std::string& error)
{
    // out is reset before anything else so that it never carries files from an earlier use.
    out = RImportResult{};
    const std::string root = FindSplitRoot(dir);
    if (root.empty()) {
        error = dir + ": no \"" + std::string(kRootFile) + "\" here or in one sub-folder";
        return false;
    }
    try {
        // Only EImportError is caught and turned into error; any other exception reaches the
        // caller.
        CImporter(root, out).Run();
    } catch (const EImportError& e) {
        error = e.what();
        return false;
    }
    return true;
}

std::string CImportedSource::Describe(const std::string& path) const
{
    // Text-project files that came from the split layout are named by their origin file. Others,
    // such as game.toml, get their own path with an "(imported)" prefix.
    if (auto it = m_result.origins.find(path); it != m_result.origins.end()) return it->second.file;
    return "(imported) " + path;
}

void MapCodePlaces(const RImportResult& result, RCodePlaces& places)
{
    // Only places with a recorded origin are rewritten; the rest keep what ReadProject gave them.
    for (auto& [key, place] : places)
        if (auto it = result.places.find(key); it != result.places.end()) place = it->second;
}
