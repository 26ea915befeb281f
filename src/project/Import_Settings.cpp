// Global Game Settings.xml, Game Information.xml/.txt, Constants.xml and
// Extension Packages.xml: the [game], [settings], [information] and [[constant]] tables.

#include <cctype>
#include <sstream>

#include "project/Import_Context.h"

namespace {

// One setting: its element in a group of Global Game Settings.xml and its key in [settings].
struct RSettingMap {
    // The name of the child of <settings> that holds the element; rows with the same group share
    // one reader.
    const char* group;
    const char* element;
    const char* key;
    char type;  // b boolean, i whole number, c colour
};

// Rows are read in table order, so the [settings] keys come out in this order whatever the order
// in the file; an element absent from the file writes no key.
const RSettingMap kSettings[] = {
    {"graphics", "scalingPercent", "scaling", 'i'},
    {"graphics", "displayCursor", "show_cursor", 'b'},
    {"graphics", "useVsync", "vsync", 'b'},
    {"graphics", "interpolateColors", "interpolate", 'b'},
    {"graphics", "colorOutsideRoom", "window_colour", 'c'},
    {"windowing", "startFullscreen", "start_fullscreen", 'b'},
    {"windowing", "dontDrawBorder", "no_border", 'b'},
    {"windowing", "allowWindowResize", "sizeable", 'b'},
    {"windowing", "alwaysOnTop", "stay_on_top", 'b'},
    {"windowing", "dontShowButtons", "no_buttons", 'b'},
    {"windowing", "switchVideoMode", "set_resolution", 'b'},
    {"splashImage", "partiallyTransparent", "load_transparent", 'b'},
    {"splashImage", "alphaTransparency", "load_alpha", 'i'},
    {"progressBar", "scaleImage", "scale_progress_bar", 'b'},
    {"keys", "letF1ShowGameInfo", "key_f1", 'b'},
    {"keys", "letF4SwitchFullscreen", "key_f4", 'b'},
    {"keys", "letF5SaveF6Load", "key_f5_f6", 'b'},
    {"keys", "letF9Screenshot", "key_f9", 'b'},
    {"keys", "letEscEndGame", "key_escape", 'b'},
    {"keys", "treatCloseAsEscape", "close_as_escape", 'b'},
    {"errors", "displayErrors", "display_errors", 'b'},
    {"errors", "writeToLog", "write_errors", 'b'},
    {"errors", "abortOnError", "abort_on_error", 'b'},
    {"errors", "treatUninitializedAsZero", "uninitialised_as_zero", 'b'},
    {"system", "disableScreensavers", "no_screen_saver", 'b'},
    {"system", "freezeOnLoseFocus", "freeze_inactive", 'b'},
};

// Elements of the settings that only the editor uses; read and dropped.
const char* const kEditorGameInfo[] = {"author",       "version",        "information",  "versionMajor",
                                       "versionMinor", "versionRelease", "versionBuild", "company",
                                       "product",      "copyright",      "description"};

// Writes 0x followed by at least six uppercase hexadecimal digits. A colour read as "FF0000"
// (0x000000FF after Colour) prints as 0x0000FF.
std::string Hex(int32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%06X", static_cast<unsigned>(v));
    return buf;
}

}  // namespace

// settings := <settings> <graphics>...</graphics> <windowing>... ... <includes>...</includes> </settings>
void CImporter::Settings()
{
    // Unlike the other settings files, this one is required: the constructor throws when it is
    // missing.
    const CXmlFile file(Root(), "Global Game Settings.xml");
    CXmlIn top(file, file.Root(), Log());
    std::ostringstream game, settings;
    // Keeps one reader per group, made on first use, so that all reads of a group mark children on
    // the same reader and its Done sees them all; a fresh CXmlIn per call would forget earlier
    // reads. The unique_ptr lets operator[] insert an empty slot, since CXmlIn has no default
    // constructor.
    std::map<std::string, std::unique_ptr<CXmlIn>> groups;
    auto group = [&](const char* name) -> CXmlIn& {
        auto& g = groups[name];
        // top.Child marks the group as read on <settings>; a missing group yields an empty node,
        // and all reads on it return false.
        if (!g) g = std::make_unique<CXmlIn>(file, top.Child(name), Log());
        return *g;
    };
    for (const RSettingMap& s : kSettings) {
        CXmlIn& g = group(s.group);
        bool b = false;
        int32_t i = 0;
        // The type letter picks exactly one reader per row, so each element is read once and with
        // one meaning.
        if (s.type == 'b' && g.Bool(s.element, b))
            settings << s.key << " = " << (b ? "true" : "false") << "\n";
        if (s.type == 'i' && g.Int(s.element, i)) settings << s.key << " = " << i << "\n";
        if (s.type == 'c' && g.Colour(s.element, i)) settings << s.key << " = " << Hex(i) << "\n";
    }
    bool custom = false;
    // This only warns: the custom picture is neither read nor written.
    if (group("splashImage").Bool("showCustom", custom) && custom)
        Warn(file.Describe() + ": the loading picture is not part of the layout; the game shows none");
    std::string text;
    // Only the default spellings are known; the other modes and priorities are taken as numbers.
    int32_t number = 0;
    // A missing mode or LOADBAR_DEFAULT writes nothing. Any other text must be a number from 0 to
    // 2, or Fail throws; mode 1 also writes nothing, 0 turns the bar off and 2 only warns.
    if (group("progressBar").Text("mode", text) && text != "LOADBAR_DEFAULT") {
        if (!ParseXmlInt(text, number) || number < 0 || number > 2)
            group("progressBar")
                .Fail(group("progressBar").Node().child("mode"),
                      "progress bar mode \"" + text + "\" is not known");
        if (number == 0) settings << "show_progress_bar = false\n";
        if (number == 2) Warn(file.Describe() + ": the progress bar pictures are not part of the layout");
    }
    if (group("system").Text("processPriority", text)) {
        int32_t priority = 0;
        // PRIORITY_NORMAL keeps priority at 0. Text that is not a number from 0 to 2 becomes -1,
        // so "3" or "HIGH" fail at the next step.
        if (text != "PRIORITY_NORMAL" && (!ParseXmlInt(text, priority) || priority < 0 || priority > 2))
            priority = -1;
        if (priority < 0)
            group("system").Fail(group("system").Node().child("processPriority"),
                                 "process priority \"" + text + "\" is not known");
        // A priority of 0 is left out; "2" writes priority = 2.
        if (priority) settings << "priority = " << priority << "\n";
    }
    CXmlIn& info = group("gameInfo");
    int32_t id = 0;
    if (info.Int("gameId", id)) game << "id = " << id << "\n";
    if (info.Text("directPlayGuid", text) && !text.empty()) {
        // A 31-character string is rejected by the length test before any digit is looked at; an
        // empty GUID writes nothing at all.
        bool hex = text.size() == 32;
        for (char c : text) hex = hex && std::isxdigit(static_cast<unsigned char>(c));
        if (!hex) info.Fail(info.Node().child("directPlayGuid"), "the GUID must be 32 hexadecimal digits");
        game << "guid = " << Q(text) << "\n";
    }
    // These editor-only elements are marked as read so that the group's Done neither warns about
    // them nor keeps them.
    for (const char* e : kEditorGameInfo) info.Skip(e);
    // Calling group here also marks <includes> as read on <settings>, even when nothing else reads
    // it.
    for (const char* e : {"overwriteExisting", "removeAtGameEnd", "useTempFolder"}) group("includes").Skip(e);
    // Runs after every read. The map orders groups by name, so warnings about unknown elements
    // come out group by group in alphabetical order.
    for (auto& [name, g] : groups) g->Done();
    top.Done();
    toml_top += "[game]\n" + game.str() + "\n[settings]\n" + settings.str() + "\n";
}

// gameInformation := <gameInformation> <windowPosition>...</windowPosition> <allowResize/> ...
// </gameInformation>
void CImporter::Information()
{
    std::ostringstream out;
    // The XML file is optional: without it only a warning is given, and the table may hold just
    // the text key or nothing.
    if (Exists("Game Information.xml")) {
        const CXmlFile file(Root(), "Game Information.xml");
        CXmlIn top(file, file.Root(), Log());
        CXmlIn pos(file, top.Child("windowPosition"), Log());
        int32_t i = 0;
        bool b = false;
        std::string text;
        for (const char* key : {"left", "top", "width", "height"})
            if (pos.Int(key, i)) out << key << " = " << i << "\n";
        pos.Done();
        const std::pair<const char*, const char*> flags[] = {{"allowResize", "sizeable"},
                                                             {"mimicGameWindow", "in_game_window"},
                                                             {"pauseGame", "freeze_game"},
                                                             {"showBorder", "show_border"},
                                                             {"stayOnTop", "stay_on_top"}};
        for (const auto& [element, key] : flags)
            if (top.Bool(element, b)) out << key << " = " << (b ? "true" : "false") << "\n";
        // Written in hexadecimal like the settings colours, whereas room colours are written as
        // decimal numbers.
        if (top.Colour("backgroundColor", i)) out << "background_colour = " << Hex(i) << "\n";
        if (top.Text("formCaption", text)) out << "caption = " << Q(text) << "\n";
        top.Done();
    } else {
        Warn(Describe("Game Information.xml") + ": missing; the information window has its defaults");
    }
    // The text is kept byte for byte, the NUL after it included: a rich-text reader stops there.
    if (Exists("Game Information.txt")) {
        AddFile("information.rtf", ReadBytes("Game Information.txt"));
        out << "text = \"information.rtf\"\n";
    }
    toml_top += "[information]\n" + out.str() + "\n";
}

// constants := <constants> { <constant name="N" value="V"/> |
// <constant><name>N</name><value>V</value></constant> } </constants>
void CImporter::Constants()
{
    // A project without Constants.xml simply has no constants.
    if (!Exists("Constants.xml")) return;
    const CXmlFile file(Root(), "Constants.xml");
    CXmlIn top(file, file.Root(), Log());
    int32_t count = 0;
    // The loop walks the children directly; top.Skip("constant") afterwards keeps top.Done from
    // reporting them.
    for (pugi::xml_node c : file.Root().children("constant")) {
        CXmlIn in(file, c, Log());
        // Attributes are read first, and a <name> or <value> child, when present, overwrites them:
        // <constant name="A"><value>3</value></constant> yields name A and value 3.
        std::string name = c.attribute("name").value(), value = c.attribute("value").value();
        in.Text("name", name);
        in.Text("value", value);
        // A missing or empty name fails; an empty value is allowed and is written as an empty
        // string.
        if (name.empty()) in.Fail(c, "a constant has no name");
        // name and value are the only attributes accepted; any other is reported and kept.
        in.Done({"name", "value"});
        // count is the constant's position among the <constant> elements from 0, matching the
        // order of the [[constant]] tables.
        AddPlace(CodePlaceKey("constant", {count}), file.Name(), file.LineOf(c));
        toml_constants += "[[constant]]\nname = " + Q(name) + "\nvalue = " + Q(value) + "\n\n";
        ++count;
    }
    top.Skip("constant");
    top.Done();
}

// The layout can only name packages; their contents live with the tool, not the project.
void CImporter::Packages()
{
    if (!Exists("Extension Packages.xml")) return;
    const CXmlFile file(Root(), "Extension Packages.xml");
    CXmlIn top(file, file.Root(), Log());
    // This only warns; nothing from the packages is read here.
    if (file.Root().first_child())
        Warn(file.Describe() +
             ": the game uses extension packages, whose contents are not part of the layout;"
             " their functions will be missing");
    // Since no child is read, Done reports each package element as unknown and keeps its XML under
    // kept/, so the package names survive.
    top.Done();
}
