// Objects with their events, time lines with their moments, and the actions of both.

#include <algorithm>
#include <sstream>

#include "project/Import_Context.h"

namespace {

// One spelling of a layout field and the number it stands for; tables are searched in order by
// exact, case-sensitive match.
struct RSpelling {
    const char* text;
    int32_t value;
};

// Event categories: the event type constant without its prefix, upper case.
const RSpelling kCategories[] = {{"CREATE", 0},    {"DESTROY", 1},  {"ALARM", 2},       {"STEP", 3},
                                 {"COLLISION", 4}, {"KEYBOARD", 5}, {"MOUSE", 6},       {"OTHER", 7},
                                 {"DRAW", 8},      {"KEYPRESS", 9}, {"KEYRELEASE", 10}, {"TRIGGER", 11}};
// Only two action kinds have spellings; any other kind must be given as a decimal number, up to 7
// per ActionKindOf.
const RSpelling kActionKinds[] = {{"NORMAL", 0}, {"CODE", 7}};
const RSpelling kExecutions[] = {{"FUNCTION", 1}, {"CODE", 2}};
const RSpelling kArgumentKinds[] = {{"EXPRESSION", 0}, {"STRING", 1}, {"BOOLEAN", 3},
                                    {"MENU", 4},       {"SOUND", 6},  {"OBJECT", 10}};

// A spelling of the table, or the decimal number itself within 0..highest; -1 otherwise.
template <size_t N>
int32_t Lookup(const RSpelling (&table)[N], const std::string& text, int32_t highest)
{
    // A spelling is tried before a number. ActionKindOf("CODE") is 7, "3" is 3, and "8" is -1
    // because it exceeds the highest value 7. A negative number also gives -1.
    for (const RSpelling& s : table)
        if (text == s.text) return s.value;
    int32_t v = -1;
    if (ParseXmlInt(text, v) && v >= 0 && v <= highest) return v;
    return -1;
}

// Argument kinds that name a resource, and the kind of resource.
bool ResourceArgument(int32_t argument_kind, EImportKind& kind)
{
    // Gives the import kind whose names a resource argument refers to. Kinds 0, 1, 3 and 4 are not
    // resources, while 6 (SOUND) and 10 (OBJECT) are.
    switch (argument_kind) {
        case 5:
            kind = IK_SPRITE;
            return true;
        case 6:
            kind = IK_SOUND;
            return true;
        case 7:
            kind = IK_BACKGROUND;
            return true;
        case 8:
            kind = IK_PATH;
            return true;
        case 9:
            kind = IK_SCRIPT;
            return true;
        case 10:
            kind = IK_OBJECT;
            return true;
        case 11:
            kind = IK_ROOM;
            return true;
        case 12:
            kind = IK_FONT;
            return true;
        case 14:
            kind = IK_TIME_LINE;
            return true;
        default:
            return false;
    }
}

std::string B(bool v)
{
    return v ? "true" : "false";
}

}  // namespace

int32_t EventTypeOfCategory(const std::string& category)
{
    // Only spellings count here; unlike the action fields, a decimal category is not accepted.
    for (const RSpelling& s : kCategories)
        if (category == s.text) return s.value;
    return -1;
}

int32_t ActionKindOf(const std::string& text)
{
    return Lookup(kActionKinds, text, 7);
}

int32_t ExecutionOf(const std::string& text)
{
    return Lookup(kExecutions, text, 2);
}

int32_t ArgumentKindOf(const std::string& text)
{
    return Lookup(kArgumentKinds, text, 15);
}

// actions := <actions> { <action id library> <kind/> <allowRelative/> <question/> <canApplyTo/>
//            <actionType/> <functionName/> <relative/> <not/> <appliesTo/> <arguments>{<argument
//            kind/>}</arguments> </action> }
void CImporter::Actions(const CXmlFile& file, pugi::xml_node actions, const std::string& table,
                        const std::string& code_base, const std::function<std::string(int64_t)>& place,
                        std::string& toml)
{
    CXmlIn list(file, actions, Log());
    // k is the action's position in the list. It selects the place key through place(k) and the
    // suffix of any code file.
    int32_t k = 0;
    for (pugi::xml_node node : actions.children("action")) {
        CXmlIn in(file, node, Log());
        // Each action's place is first recorded with the line of its <action> element.
        AddPlace(place(k), file.Name(), file.LineOf(node));
        RActionRecord a;
        a.library_id = IntAttribute(in, node, "library", a.library_id);
        a.action_id = IntAttribute(in, node, "id", a.action_id);
        std::string text;
        // A known spelling is stored in a.kind. An unknown one leaves a negative value and is
        // reported at <kind>. When in.Text finds no text, the record's default stays.
        if (in.Text("kind", text) && (a.kind = ActionKindOf(text)) < 0)
            in.Fail(node.child("kind"), "action kind \"" + text + "\" is not known");
        if (in.Text("actionType", text) && (a.execution = ExecutionOf(text)) < 0)
            in.Fail(node.child("actionType"), "action type \"" + text + "\" is not known");
        in.Bool("allowRelative", a.may_be_relative);
        in.Bool("question", a.question);
        in.Bool("canApplyTo", a.applies);
        in.Text("functionName", a.function);
        in.Bool("relative", a.relative);
        in.Bool("not", a.negate);
        // ".self" becomes -1 and ".other" becomes -2; any other text must name an object and
        // becomes that object's index.
        if (in.Text("appliesTo", text))
            a.applies_to = text == ".self"    ? -1
                           : text == ".other" ? -2
                                              : IndexOf(IK_OBJECT, in, node.child("appliesTo"), text);
        std::vector<std::pair<pugi::xml_node, std::string>> arguments;
        // Kinds and values always fill eight slots. This lets argument_kinds be compared with the
        // default record, and the arguments array is always written at full length.
        a.argument_kinds.assign(8, 0);
        a.arguments.assign(8, "");
        if (pugi::xml_node args = in.Child("arguments")) {
            CXmlIn ain(file, args, Log());
            for (pugi::xml_node arg : args.children("argument")) {
                CXmlIn one(file, arg, Log());
                if (arguments.size() == 8) in.Fail(arg, "an action has at most 8 arguments");
                const std::string kind_text = arg.attribute("kind").value();
                const int32_t kind = ArgumentKindOf(kind_text);
                if (kind < 0) one.Fail(arg, "argument kind \"" + kind_text + "\" is not known");
                std::string value = arg.text().get();
                // For a resource kind, an empty value becomes "-1". A non-empty name goes through
                // IndexOf, which reports an unknown name, but the value kept is still the name.
                if (EImportKind resource; ResourceArgument(kind, resource)) {
                    // A resource name compiles to its index; empty means none.
                    if (value.empty())
                        value = "-1";
                    else
                        IndexOf(resource, one, arg, value);
                }
                // The slot is arguments.size() before the push, so the first <argument> fills slot
                // 0.
                a.argument_kinds[arguments.size()] = kind;
                a.arguments[arguments.size()] = value;
                arguments.emplace_back(arg, value);
                one.Done({"kind"});
            }
            ain.Skip("argument");
            ain.Done();
        }
        a.argument_count = static_cast<int32_t>(arguments.size());
        in.Done({"id", "library"});

        // A default record supplies the values to omit; a field is written only when it differs
        // from the default.
        const RActionRecord d;
        std::ostringstream out;
        out << "[[" << table << ".action]]\n";
        if (a.library_id != d.library_id) out << "library_id = " << a.library_id << "\n";
        if (a.action_id != d.action_id) out << "action_id = " << a.action_id << "\n";
        if (a.kind != d.kind) out << "kind = " << a.kind << "\n";
        if (a.execution != d.execution) out << "execution = " << a.execution << "\n";
        if (!a.function.empty()) out << "function = " << Q(a.function) << "\n";
        if (a.question) out << "question = true\n";
        if (a.negate) out << "not = true\n";
        if (!a.applies) out << "applies = false\n";
        if (a.applies_to != -1) out << "applies_to = " << a.applies_to << "\n";
        if (a.may_be_relative) out << "may_be_relative = true\n";
        if (a.relative) out << "relative = true\n";
        if (a.argument_count != d.argument_count) out << "argument_count = " << a.argument_count << "\n";
        if (a.argument_kinds != d.argument_kinds) {
            out << "argument_kinds = [";
            for (size_t i = 0; i < 8; ++i) out << (i ? ", " : "") << a.argument_kinds[i];
            out << "]\n";
        }
        // Code is a file of its own: the first argument of a code action.
        const bool code = a.kind == 7 && a.argument_count >= 1 && a.argument_kinds[0] == 1;
        if (code) {
            // The first action keeps the bare base. For base objects/ball/3_0, action 0 gives
            // objects/ball/3_0.osc and action 2 gives objects/ball/3_0_2.osc.
            const std::string path = code_base + (k ? "_" + std::to_string(k) : "") + ".osc";
            AddCode(path, a.arguments[0], file.Name(), file.LineOf(arguments[0].first));
            // The action's place is recorded again, now with the line of its code argument.
            AddPlace(place(k), file.Name(), file.LineOf(arguments[0].first));
            out << "code = " << Q(path) << "\n";
        }
        // For a code action, slot 0 is left out of the emptiness check and written as "", because
        // its text lives in the file.
        const bool rest = std::any_of(a.arguments.begin() + (code ? 1 : 0), a.arguments.end(),
                                      [](const std::string& s) { return !s.empty(); });
        if (rest) {
            out << "arguments = [";
            for (size_t i = 0; i < 8; ++i)
                out << (i ? ", " : "") << (code && i == 0 ? "\"\"" : Q(a.arguments[i]));
            out << "]\n";
        }
        toml += out.str() + "\n";
        ++k;
    }
    list.Skip("action");
    list.Done();
}

// object := <object id> <sprite/> <solid/> <visible/> <depth/> <persistent/> <parent/> <mask/> </object>
// event  := <event category id|with> <actions>...</actions> </event>
void CImporter::Objects()
{
    std::string& toml = toml_kinds[IK_OBJECT];
    int32_t next = 0, events_read = 0;
    // ObjectsById is a std::map, so ids arrive in ascending order, and gaps become placeholder
    // entries. Ids 0 and 3 give object 0, two entries with exists = false, then object 3, so each
    // [[object]] sits at its id's position.
    for (const auto& [id, name] : ObjectsById()) {
        for (; next < id; ++next) toml += "[[object]]\nexists = false\n\n";
        next = id + 1;
        const CXmlFile file(Root(), "Objects/" + name + ".xml");
        CXmlIn in(file, file.Root(), Log());
        std::ostringstream out;
        out << "[[object]]\nname = " << Q(name) << "\n";
        std::string text;
        bool b = false;
        int32_t v = 0;
        if (in.Text("sprite", text))
            out << "sprite = " << Ref(IK_SPRITE, in, file.Root().child("sprite"), text) << "\n";
        if (in.Bool("solid", b)) out << "solid = " << B(b) << "\n";
        if (in.Bool("visible", b)) out << "visible = " << B(b) << "\n";
        if (in.Int("depth", v)) out << "depth = " << v << "\n";
        if (in.Bool("persistent", b)) out << "persistent = " << B(b) << "\n";
        if (in.Text("parent", text))
            out << "parent = " << Ref(IK_OBJECT, in, file.Root().child("parent"), text) << "\n";
        if (in.Text("mask", text))
            out << "mask = " << Ref(IK_SPRITE, in, file.Root().child("mask"), text) << "\n";
        in.Done({"id"});
        toml += out.str() + "\n";

        // The folder has no order: events go by type and number, as the record stores them.
        struct REventFile {
            int32_t type, number;
            std::string file;
        };
        // The folder listing's order is not used: events are gathered, checked for duplicates,
        // then sorted.
        std::vector<REventFile> events;
        const std::string folder = "Objects/" + name + ".events";
        for (const std::string& f : ListFolder(folder)) {
            // Only names ending in .xml with at least one character before the suffix are read;
            // other files are skipped.
            if (f.size() < 5 || f.substr(f.size() - 4) != ".xml") continue;
            const CXmlFile ef(Root(), folder + "/" + f);
            const pugi::xml_node root = ef.Root();
            CXmlIn ein(ef, root, Log());
            const std::string category = root.attribute("category").value();
            const int32_t type = EventTypeOfCategory(category);
            if (type < 0) ein.Fail(root, "event category \"" + category + "\" is not known");
            int32_t number = IntAttribute(ein, root, "id", 0);
            // With a `with` attribute, the event number is the index of the named object,
            // replacing any id attribute.
            if (root.attribute("with"))
                number = IndexOf(IK_OBJECT, ein, root, root.attribute("with").value());
            if (number < 0) ein.Fail(root, "an event number is 0 or more");
            // Two files for the same type and number are an error that names the earlier file.
            for (const REventFile& e : events)
                if (e.type == type && e.number == number)
                    ein.Fail(root, "the same event as " + Describe(e.file));
            events.push_back({type, number, folder + "/" + f});
        }
        // Events are sorted by type, then number, e.g. (3,0), then (3,1), then (8,0).
        std::sort(events.begin(), events.end(), [](const REventFile& x, const REventFile& y) {
            return std::tie(x.type, x.number) < std::tie(y.type, y.number);
        });
        const std::string stem = Stem(IK_OBJECT, name, static_cast<size_t>(id));
        for (const REventFile& e : events) {
            const CXmlFile ef(Root(), e.file);
            CXmlIn ein(ef, ef.Root(), Log());
            toml += "[[object.event]]\ntype = " + std::to_string(e.type) +
                    "\nnumber = " + std::to_string(e.number) + "\n\n";
            // Each event's code files go under objects/STEM/TYPE_NUMBER, e.g. objects/ball/3_0 for
            // type 3, number 0.
            Actions(
                ef, ein.Child("actions"), "object.event",
                "objects/" + stem + "/" + std::to_string(e.type) + "_" + std::to_string(e.number),
                [&, object = int64_t(id)](int64_t k) {
                    return CodePlaceKey("object", {object, e.type, e.number, k});
                },
                toml);
            ein.Done({"category", "id", "with"});
            ++events_read;
        }
    }
    // events_read counts the events of all objects together.
    Count(IK_OBJECT,
          std::to_string(Names(IK_OBJECT).size()) + " imported, " + std::to_string(events_read) + " events");
}

// timeline := <timeline/>; moment := <moment step> <actions>...</actions> </moment>
void CImporter::TimeLines()
{
    std::string& toml = toml_kinds[IK_TIME_LINE];
    const std::vector<std::string>& names = Names(IK_TIME_LINE);
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        const CXmlFile file(Root(), "Time Lines/" + name + ".xml");
        // The time line's own file is opened and finished at once; its moments come from the
        // .moments folder beside it.
        CXmlIn(file, file.Root(), Log()).Done();
        toml += "[[time_line]]\nname = " + Q(name) + "\n\n";
        std::vector<std::pair<int32_t, std::string>> moments;
        const std::string folder = "Time Lines/" + name + ".moments";
        for (const std::string& f : ListFolder(folder)) {
            if (f.size() < 5 || f.substr(f.size() - 4) != ".xml") continue;
            const CXmlFile mf(Root(), folder + "/" + f);
            CXmlIn min(mf, mf.Root(), Log());
            if (!mf.Root().attribute("step")) min.Fail(mf.Root(), "<moment> has no step");
            const int32_t step = IntAttribute(min, mf.Root(), "step", 0);
            // A repeated step is an error that names the other moment file.
            for (const auto& [s, other] : moments)
                if (s == step)
                    min.Fail(mf.Root(), "step " + std::to_string(step) + " is also " + Describe(other));
            moments.emplace_back(step, folder + "/" + f);
        }
        // Pairs are sorted by step, then by path.
        std::sort(moments.begin(), moments.end());
        // The stem uses the time line's list position i, just as Objects uses the object's id.
        const std::string stem = Stem(IK_TIME_LINE, name, i);
        for (const auto& [step, path] : moments) {
            const CXmlFile mf(Root(), path);
            CXmlIn min(mf, mf.Root(), Log());
            toml += "[[time_line.moment]]\nstep = " + std::to_string(step) + "\n\n";
            // The time line's list index becomes the first element of each place key.
            const int64_t line = static_cast<int64_t>(i);
            Actions(
                mf, min.Child("actions"), "time_line.moment",
                "time_lines/" + stem + "/step_" + std::to_string(step),
                [&, step = step](int64_t k) {
                    return CodePlaceKey("time_line", {line, step, k});
                },
                toml);
            min.Done({"step"});
        }
    }
}
