#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "project/Import_Project.h"
#include "project/Import_Xml.h"
#include "project/Project_Object.h"

// The state of one import, shared by the units that read one resource kind each
// (Import_Settings, Import_Resources, Import_Events, Import_Room). Each unit appends
// its part of game.toml and the files it names.

enum EImportKind {
    IK_SPRITE,
    IK_SOUND,
    IK_BACKGROUND,
    IK_PATH,
    IK_SCRIPT,
    IK_FONT,
    IK_TIME_LINE,
    IK_OBJECT,
    IK_ROOM,
    IK_COUNT
};

// The folder of a kind in the split layout ("Time Lines") and in the text project ("time_lines").
const char* SplitFolderOf(EImportKind kind);
const char* ProjectFolderOf(EImportKind kind);

// Event categories of the layout ("KEYRELEASE") to event types (10); -1 when unknown.
int32_t EventTypeOfCategory(const std::string& category);
// Spellings of action fields to numbers; -1 when unknown. A decimal number is taken too.
int32_t ActionKindOf(const std::string& text);
int32_t ExecutionOf(const std::string& text);
int32_t ArgumentKindOf(const std::string& text);

class CImporter {
  public:
    CImporter(std::string root, RImportResult& out) : m_root(std::move(root)), m_out(out) {}
    void Run();

    // Pass 1: the lists, so that every name is known before any reference is read.
    void ReadLists();
    void ReadObjectIds();

    // Settings, game information, constants, extension packages (Import_Settings).
    void Settings();
    void Information();
    void Constants();
    void Packages();
    // One per kind (Import_Resources, Import_Events, Import_Room).
    void Sprites();
    void Backgrounds();
    void Sounds();
    void Fonts();
    void Paths();
    void Scripts();
    void TimeLines();
    void Objects();
    void Rooms();

    // An action list (<actions>) as [[TABLE.action]] tables; code arguments become files
    // named CODE_BASE (+ "_K" for the K-th action) + ".osc".
    // `place` gives the key of the K-th action's place (CodePlaceKey).
    void Actions(const CXmlFile& file, pugi::xml_node actions, const std::string& table,
                 const std::string& code_base, const std::function<std::string(int64_t)>& place,
                 std::string& toml);

    // A reference by name to a resource of `kind`, as a TOML value: the name, or -1 for
    // an empty name. An unknown name is an error at `at`.
    std::string Ref(EImportKind kind, const CXmlIn& in, pugi::xml_node at, const std::string& name) const;
    int32_t IndexOf(EImportKind kind, const CXmlIn& in, pugi::xml_node at, const std::string& name) const;
    // A TOML string of a text read from the layout.
    static std::string Q(const std::string& utf8);
    // Adds a code file of the text project, line ends made CR LF, and remembers where it came from.
    void AddCode(const std::string& path, const std::string& code, const std::string& from, uint32_t line);
    // Remembers where a piece of code or an action of ReadProject's `key` came from.
    void AddPlace(const std::string& key, const std::string& from, uint32_t line);
    void AddFile(const std::string& path, std::string bytes) { m_out.files[path] = std::move(bytes); }
    // A file stem for a resource of the text project: the name when it is plain and not
    // yet used in that folder (regardless of case), otherwise a made-up one.
    std::string Stem(EImportKind kind, const std::string& name, size_t index);
    // The file names in a folder of the split layout (relative to it), sorted; empty when no folder.
    std::vector<std::string> ListFolder(const std::string& folder) const;
    bool Exists(const std::string& path) const;
    std::string ReadBytes(const std::string& path) const;  // throws when it cannot be read
    std::string Describe(const std::string& path) const { return m_root + "/" + path; }
    const std::string& Root() const { return m_root; }
    void Warn(const std::string& text) { m_log.warnings.push_back(text); }
    void Count(EImportKind kind, const std::string& line) { m_summary[kind] = line; }

    const std::vector<std::string>& Names(EImportKind kind) const { return m_lists[kind]; }

  private:
    std::string m_root;
    RImportResult& m_out;
    RImportLog m_log;
    std::array<std::vector<std::string>, IK_COUNT> m_lists;  // names in list order
    std::array<std::map<std::string, int32_t>, IK_COUNT> m_index;
    std::array<std::map<std::string, bool>, IK_COUNT> m_stems;
    std::map<int32_t, std::string> m_objects_by_id;  // object index to name
    std::array<std::string, IK_COUNT> m_summary;

  public:
    // The parts of game.toml, joined in this order at the end.
    std::string toml_top, toml_constants, toml_kinds[IK_COUNT];
    RImportLog& Log() { return m_log; }
    const std::map<int32_t, std::string>& ObjectsById() const { return m_objects_by_id; }
};

// Code text with every line end (LF, CR LF or CR) made CR LF.
std::string CrLfLines(const std::string& text);
// A .gml file's bytes as UTF-8: taken as UTF-8 when valid, else as Windows-1252.
std::string CodeFileText(const std::string& bytes);
