#include "project/Project_Check.h"

#include <cctype>
#include <cstdlib>

#include "common/Game_Settings.h"
#include "common/Support_Stream.h"
#include "extension/Extension_Main.h"
#include "platform/Platform_Dialogs.h"
#include "project/Project_Room.h"
#include "resources/Font_List.h"
#include "resources/Resource_Main.h"
#include "runner/Game_File.h"
#include "runner/Runner_Families.h"
#include "runner/Runner_Sources.h"
#include "runner/Runner_Wiring.h"
#include "script/Code_Constant.h"
#include "script/Code_Error.h"
#include "script/Code_Main.h"
#include "script/Script_Main.h"
#include "script/Variable_Main.h"
#include "world/Event_Main.h"
#include "world/Instance_List.h"
#include "world/Object_Class.h"
#include "world/Room_Class.h"
#include "world/Run_Main.h"
#include "world/TimeLine_Class.h"
#include "world/Trigger_Class.h"

namespace {

// The column an error text names ("at position N: ..." after its code line), or 0.
uint32_t ErrorColumn(const std::string& text)
{
    const size_t at = text.find("\nat position ");
    if (at == std::string::npos) return 0;
    return uint32_t(std::strtoul(text.c_str() + at + 13, nullptr, 10));
}

// The runner's error block shows the code line indented by three blanks and a caret
// line under it that is one place to the left (the in-game error window keeps that
// layout). Here the caret goes under the character itself, with the code's tabs copied
// so that it stays there in a terminal or an editor.
void AlignCaret(std::vector<std::string>& lines)
{
    for (size_t i = 2; i < lines.size(); ++i) {
        const std::string& code = lines[i - 2];
        const std::string& caret = lines[i - 1];
        if (lines[i].rfind("at position ", 0) != 0 || code.rfind("   ", 0) != 0 || caret.empty() ||
            caret.back() != '^' || caret.find_first_not_of(' ') != caret.size() - 1)
            continue;
        const size_t column = std::strtoul(lines[i].c_str() + 12, nullptr, 10);
        if (column == 0 || column > code.size() - 2) continue;
        std::string aligned = "   ";
        for (size_t k = 3; k < column + 2; ++k) aligned += code[k] == '\t' ? '\t' : ' ';
        lines[i - 1] = aligned + "^";
    }
}

// The runner shows compile errors in its error window; while checking, the window
// is this collector, which answers Ignore so nothing ends.
std::string g_shown;

bool Collect(const std::string& text, bool)
{
    g_shown += (g_shown.empty() ? "" : "\n") + text;
    return false;
}

std::string UnifyLineEnds(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i] == '\r' ? '\n' : text[i];
    }
    return out;
}

bool IsIdentifier(const std::string& name)
{
    if (name.empty() || std::isdigit(uint8_t(name[0]))) return false;
    for (char c : name)
        if (!std::isalnum(uint8_t(c)) && c != '_') return false;
    return true;
}

std::string Trimmed(const std::string& text)
{
    const size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return "";
    return text.substr(start, text.find_last_not_of(" \t\r\n") - start + 1);
}

class CChecker {
  public:
    CChecker(const CGameData& data, const std::string& file, const RCodePlaces& places)
        : m_data(data), m_file(file), m_places(places)
    {
    }

    std::vector<RCheckProblem> Run()
    {
        Environment();
        LoadTables();
        Extensions();
        Constants();
        Triggers();
        Scripts();
        TimeLines();
        Objects();
        Rooms();
        LibraryCode();
        SetErrorWindow(nullptr);
        return std::move(m_problems);
    }

  private:
    // What start-up sets before it compiles: the built-in functions, settings that
    // neither stop at an error nor write the error log, and a clean error state.
    void Environment()
    {
        RegisterAllFunctions();
        ResetConstants();
        InitGlobals();
        g_Settings = m_data.settings;
        g_Settings.display_errors = true;
        g_Settings.abort_on_error = false;
        g_Settings.write_errors = false;
        ResetErrorState();
        g_ErrorContext = RErrorContext{};
        SetErrorWindow(Collect);
        SetDialogsHeadless(true);
        g_shown.clear();
    }

    void Problem(const std::string& place_key, const std::string& resource, const std::string& text)
    {
        RCheckProblem p;
        p.resource = resource;
        p.text = UnifyLineEnds(text);
        const auto it = m_places.find(place_key);
        if (it == m_places.end()) {
            p.file = m_file;
        } else {
            p.file = it->second.file;
            // Code that is a file of its own is counted from its first line; code
            // written inside game.toml is named by its table's line.
            p.line = it->second.line ? it->second.line : LineOfError(p.text);
            if (!it->second.line && p.line) p.column = ErrorColumn(p.text);
        }
        m_problems.push_back(std::move(p));
    }

    // Whatever the runner showed since the last call becomes one problem.
    bool Shown(const std::string& place_key, const std::string& resource)
    {
        if (g_shown.empty()) return false;
        Problem(place_key, resource, g_shown);
        g_shown.clear();
        ResetErrorState();
        return true;
    }

    // `place` is what the runner's message puts after "COMPILATION ERROR in ".
    bool CompileOrReport(const std::string& text, bool expression, const std::string& place_key,
                         const std::string& resource, const std::string& place)
    {
        CCode code(text, expression);
        ClearErrorFlag();
        if (code.Compile()) return true;
        Problem(place_key, resource, "COMPILATION ERROR in " + place + "\r" + LastErrorText());
        ClearErrorFlag();
        return false;
    }

    // The tables the runner fills at load, so that resource names are known while
    // compiling; a record that does not load is a problem of its own.
    void LoadTables()
    {
        ClearScripts();
        for (size_t i = 0; i < m_data.scripts.slots.size(); ++i) {
            const RResourceSlot& s = m_data.scripts.slots[i];
            std::string error;
            if (!LoadScriptRecord(int32_t(i), s.exists, s.name, s.record, error))
                Problem(CodePlaceKey("script", {int64_t(i)}), "script " + s.name, error);
        }
        LoadList(g_Sprites, m_data.sprites, "sprite");
        LoadList(g_Backgrounds, m_data.backgrounds, "background");
        LoadList(g_Paths, m_data.paths, "path");
        LoadList(g_Fonts, m_data.fonts, "font");
        ObjectsClear();
        for (size_t i = 0; i < m_data.objects.slots.size(); ++i) {
            const RResourceSlot& s = m_data.objects.slots[i];
            std::string error;
            const bool loaded = LoadObjectSlot(int32_t(i), s.exists, s.name, s.record, error);
            Shown("", "object " + s.name);  // an action function that does not exist
            if (!loaded) Problem("", "object " + s.name, error);
        }
        TriggersClear();
        for (size_t i = 0; i < m_data.triggers.size(); ++i)
            if (!Guarded([&] {
                    return LoadTriggerSlot(int32_t(i), m_data.triggers[i].exists, m_data.triggers[i].record);
                }))
                Problem(CodePlaceKey("trigger", {int64_t(i)}), "trigger " + std::to_string(i),
                        "the trigger record does not load");
        TimeLinesClear();
        for (size_t i = 0; i < m_data.time_lines.slots.size(); ++i) {
            const RResourceSlot& s = m_data.time_lines.slots[i];
            std::string error;
            const bool loaded =
                Guarded([&] { return LoadTimeLineSlot(int32_t(i), s.exists, s.name, s.record, error); });
            Shown("", "time line " + s.name);
            if (!loaded)
                Problem("", "time line " + s.name, error.empty() ? "the record does not load" : error);
        }
        RoomsClear();
        for (size_t i = 0; i < m_data.rooms.slots.size(); ++i) {
            const RResourceSlot& s = m_data.rooms.slots[i];
            if (!Guarded([&] { return LoadRoomSlot(int32_t(i), s.exists, s.name, s.record); }))
                Problem("", "room " + s.name, "the room record does not load");
        }
        InstallGameWiring();
    }

    // A record cut short raises EStreamError in the table loaders; here it is a
    // failed load like any other.
    template <class F>
    static bool Guarded(F load)
    {
        try {
            return load();
        } catch (const EStreamError&) {
            return false;
        }
    }

    template <class T>
    void LoadList(TResourceList<T>& list, const RResourceSection& section, const std::string& kind)
    {
        list.Clear();
        for (size_t i = 0; i < section.slots.size(); ++i) {
            const RResourceSlot& s = section.slots[i];
            if (!Guarded([&] { return list.LoadSlot(int32_t(i), s.exists, s.name, s.record); }))
                Problem("", kind + " " + s.name, "the " + kind + " record does not load");
        }
    }

    // The packages' functions and constants, so that code may use them; their
    // files are not written and their libraries not opened.
    void Extensions()
    {
        std::vector<std::vector<std::vector<uint8_t>>> contents;
        for (size_t p = 0; p < m_data.extension_packages.size(); ++p) {
            const RExtensionPackage& package = m_data.extension_packages[p];
            if (!DecodePackageContents(package, contents.emplace_back()))
                Problem("", "extension package " + package.name, "Error in loading extension packages.");
        }
        ExtensionsLoad(m_data.extension_packages, std::move(contents));
        if (!ExtensionsDeclare()) {
            Problem("", "extension packages", g_ErrorState.last);
            ResetErrorState();
        }
    }

    // Constants are evaluated as the runner does, so that later code sees their values.
    void Constants()
    {
        for (size_t i = 0; i < m_data.constants.size(); ++i) {
            const RConstantText& c = m_data.constants[i];
            const std::string key = CodePlaceKey("constant", {int64_t(i)});
            const std::string name = Trimmed(c.name);
            const std::string resource = "constant " + name;
            if (!IsIdentifier(name)) {
                Problem(key, resource, "Constant name " + name + "  is not valid.");
                continue;
            }
            CCode value(c.value, true);
            ClearErrorFlag();
            if (!value.Compile()) {
                Problem(key, resource, "Value for constant " + name + "  is not valid.\r" + LastErrorText());
                ClearErrorFlag();
                continue;
            }
            DefineConstant(c.name, c.value);
            Shown(key, resource);
        }
    }

    void Triggers()
    {
        for (int32_t i = 0; i < TriggerCount(); ++i) {
            CTrigger* t = TriggerGet(i);
            if (!t) continue;
            CompileOrReport(t->condition, false, CodePlaceKey("trigger", {i}), "trigger " + t->name,
                            "condition of trigger " + t->name);
        }
        // Only for the trigger names in event names; a failure it shows is one already
        // reported above.
        PrepareTriggers();
        g_shown.clear();
        ResetErrorState();
    }

    void Scripts()
    {
        for (size_t i = 0; i < m_data.scripts.slots.size(); ++i) {
            const RResourceSlot& s = m_data.scripts.slots[i];
            if (!s.exists) continue;
            std::string text;
            if (!Guarded([&] {
                    CStream stream(s.record);
                    stream.ReadInteger();
                    text = stream.ReadString();
                    return true;
                }))
                continue;  // reported while loading
            CompileOrReport(text, false, CodePlaceKey("script", {int64_t(i)}), "script " + s.name,
                            "Script: " + s.name);
        }
    }

    // Each action is prepared by the runner's own code, which shows what fails.
    void Prepare(CActionList& actions, const std::string& place, const std::string& resource)
    {
        for (size_t a = 0; a < actions.size(); ++a) {
            const std::string key = place + "/" + std::to_string(a);
            const std::string where = resource + ", action " + std::to_string(a + 1);
            CAction& action = *actions[a];
            // Loading the action already told the player, in a message of its own.
            if (action.execution == EXECUTE_FUNCTION && action.function_id < 0)
                Problem(key, where, "Failed to locate action function " + action.function_name);
            g_ErrorContext.action = int32_t(a);
            action.Prepare();
            Shown(key, where);
        }
    }

    void TimeLines()
    {
        for (int32_t i = 0; i < TimeLineCount(); ++i) {
            CTimeLine* line = TimeLineGet(i);
            if (!line) continue;
            for (int32_t m = 0; m < line->Count(); ++m)
                Prepare(*line->actions[size_t(m)], CodePlaceKey("time_line", {i, line->steps[size_t(m)]}),
                        "time line " + TimeLineName(i) + ", step " + std::to_string(line->steps[size_t(m)]));
        }
    }

    void Objects()
    {
        for (int32_t i = 0; i < ObjectCount(); ++i) {
            CObject* o = ObjectGet(i);
            if (!o) continue;
            for (int32_t type = 0; type < EVENT_TYPE_COUNT; ++type)
                for (size_t number = 0; number < o->events[type].size(); ++number) {
                    if (!o->events[type][number]) continue;
                    Prepare(o->events[type][number]->actions,
                            CodePlaceKey("object", {i, type, int64_t(number)}),
                            "object " + ObjectName(i) + ", " + Trimmed(EventName(type, int32_t(number))));
                }
        }
    }

    void Rooms()
    {
        for (size_t i = 0; i < m_data.rooms.slots.size(); ++i) {
            const RResourceSlot& s = m_data.rooms.slots[i];
            if (!s.exists) continue;
            const std::string resource = "room " + s.name;
            RRoomRecord room;
            if (!DecodeRoomRecord(s.record, room)) {
                // A room kept as bytes still has the creation code the runner read.
                if (const CRoom* r = RoomGet(int32_t(i)))
                    CompileOrReport(r->creation_code, false, CodePlaceKey("room", {int64_t(i)}), resource,
                                    "creation code of room " + s.name);
                continue;
            }
            CompileOrReport(room.creation_code, false, CodePlaceKey("room", {int64_t(i)}), resource,
                            "creation code of room " + s.name);
            for (size_t k = 0; k < room.instances.size(); ++k)
                CompileOrReport(room.instances[k].creation_code, false,
                                CodePlaceKey("room", {int64_t(i), int64_t(k)}),
                                resource + ", instance " + std::to_string(room.instances[k].id),
                                "creation code for instance " + std::to_string(room.instances[k].id) +
                                    " in room " + s.name);
        }
    }

    void LibraryCode()
    {
        for (size_t k = 0; k < m_data.library_init_code.size(); ++k)
            CompileOrReport(m_data.library_init_code[k], false, CodePlaceKey("library", {int64_t(k)}),
                            "library initialization code " + std::to_string(k),
                            "library initialization code");
    }

    const CGameData& m_data;
    const std::string& m_file;
    const RCodePlaces& m_places;
    std::vector<RCheckProblem> m_problems;
};

}  // namespace

std::vector<RCheckProblem> CheckGame(const CGameData& data, const std::string& file,
                                     const RCodePlaces& places)
{
    return CChecker(data, file, places).Run();
}

std::string FormatCheckProblem(const RCheckProblem& problem)
{
    std::string out = problem.file;
    if (problem.line) out += ":" + std::to_string(problem.line);
    if (problem.line && problem.column) out += ":" + std::to_string(problem.column);
    out += ": " + problem.resource + ":\n";
    std::vector<std::string> lines;
    for (size_t start = 0; start < problem.text.size();) {
        size_t end = problem.text.find('\n', start);
        if (end == std::string::npos) end = problem.text.size();
        lines.push_back(problem.text.substr(start, end - start));
        start = end + 1;
    }
    AlignCaret(lines);
    for (const std::string& line : lines) out += "    " + line + "\n";
    return out;
}
