#include "project/Project_Reference.h"

#include <cmath>
#include <cstdio>

#include "project/Project_EventNames.h"
#include "project/Project_Object.h"
#include "runner/Runner_DocTables.h"
#include "script/Code_Constant.h"
#include "script/Function_Registry.h"
#include "script/Variable_BuiltIn.h"

namespace {

constexpr int32_t kEventTypes = 12;
enum : int32_t { kStepEvent = 3, kKeyboardEvent = 5 };

const char* const kNotice =
    "Written by `orvana doc` from the program's own tables; do not edit it by hand, run\n"
    "`./build/orvana doc` instead. `orvana help NAME` prints one entry.\n";

// The shortest decimal text that reads back as the same number.
std::string NumberText(double value)
{
    char text[32];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    return text;
}

std::string Join(const std::vector<std::string>& parts, const char* separator)
{
    std::string all;
    for (const std::string& p : parts) all += (all.empty() ? "" : separator) + p;
    return all;
}

std::string Signature(const RFunctionDoc& doc)
{
    return doc.name + "(" + Join(doc.arguments, ", ") + ")";
}

std::string ArgumentCount(int32_t argc)
{
    return argc < 0 ? "0 to 16" : std::to_string(argc);
}

// The anchor a Markdown viewer gives a heading: lower case, blanks as dashes, no punctuation.
std::string Anchor(const std::string& heading)
{
    std::string anchor;
    for (char c : heading) {
        if (c == ' ')
            anchor += '-';
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')
            anchor += c;
        else if (c >= 'A' && c <= 'Z')
            anchor += char(c - 'A' + 'a');
    }
    return anchor;
}

// The built-in constant named `name` when it has `value`.
std::string ConstantOf(const std::string& name, int32_t value)
{
    for (const RBuiltinConstant& c : BuiltinConstants())
        if (name == c.name && c.value == value) return name;
    return {};
}

std::string EventConstant(int32_t type, const std::string& name, int32_t number)
{
    if (IsKeyEventType(type)) return ConstantOf("vk_" + name, number);
    if (type == kStepEvent) return ConstantOf("ev_step_" + name, number);
    return ConstantOf("ev_" + name, number);
}

// What the number of an event of a type without number names means.
const char* NumberMeaning(int32_t type)
{
    switch (type) {
        case 2:
            return "the alarm, 0 to 11";
        case 3:
            return "the step kind, by name ([below](#step))";
        case 4:
            return "the other object, by its name or index";
        case 5:
        case 9:
        case 10:
            return "the key code, 0 to 255, or a key name ([keys.md](keys.md))";
        case 6:
            return "by name ([below](#mouse))";
        case 7:
            return "by name ([below](#other))";
        case 11:
            return "the trigger's index";
        default:
            return "0";
    }
}

// The same for `orvana help`, with the names in line instead of a table below.
std::string HelpNumberMeaning(int32_t type)
{
    if (IsKeyEventType(type) || EventNumberNames(type).empty()) {
        std::string meaning = NumberMeaning(type);
        return meaning.substr(0, meaning.find(" ("));
    }
    std::vector<std::string> names;
    for (const REventNumberName& n : EventNumberNames(type))
        names.push_back(std::to_string(n.number) + " " + n.name);
    return Join(names, ", ");
}

struct RFamily {
    std::string name;
    std::vector<std::pair<const RFunctionDoc*, int32_t>> functions;  // with the registered count
};

std::string FunctionsPage(std::vector<std::string>& problems)
{
    std::vector<RFamily> families;
    size_t total = 0;
    for (const RFunctionDoc& doc : FunctionDocs()) {
        const int32_t id = FindBuiltin(doc.name);
        if (id < 0) continue;  // described ahead of its family
        if (families.empty() || families.back().name != doc.family) families.push_back({doc.family, {}});
        families.back().functions.push_back({&doc, BuiltinEntry(id).argc});
        ++total;
        const std::string problem = ArgumentNamesProblem(doc, BuiltinEntry(id).argc);
        if (!problem.empty()) problems.push_back(doc.name + ": " + problem);
    }
    for (int32_t id = 0; id < BuiltinCount(); ++id)
        if (!FindFunctionDoc(BuiltinEntry(id).name))
            problems.push_back(std::string(BuiltinEntry(id).name) + ": has no argument names");

    std::string text = "# Built-in functions\n\n" + std::string(kNotice) + "\n" + std::to_string(total) +
                       " functions in " + std::to_string(families.size()) +
                       " families. An argument in [brackets] may be left out; `...` stands for more\n"
                       "arguments like the one before it, up to 16 in all.\n\n";
    for (const RFamily& f : families)
        text += "- [" + f.name + "](#" + Anchor(f.name) + ") (" + std::to_string(f.functions.size()) + ")\n";
    for (const RFamily& f : families) {
        text += "\n## " + f.name + "\n\n| Function | Arguments |\n|---|---|\n";
        for (const auto& [doc, argc] : f.functions)
            text += "| `" + Signature(*doc) + "` | " + ArgumentCount(argc) + " |\n";
    }
    return text;
}

std::string ArrayText(const RVariableDoc& doc)
{
    if (doc.length == 0) return "no";
    if (doc.length < 0) return "yes";
    return "0 to " + std::to_string(doc.length - 1);
}

// Instance variables come first in the canonical order, up to the first global one.
bool IsInstanceVariable(int32_t id)
{
    return id < CanonicalBuiltinId("argument_relative");
}

std::string VariablesPage(std::vector<std::string>& problems)
{
    std::string text = "# Built-in variables\n\n" + std::string(kNotice) +
                       "\nAn instance variable belongs to each instance (`other.x`); a global one is the\n"
                       "same from everywhere. Writing a read-only variable is the error \"Cannot assign to\n"
                       "the variable\". An array variable takes an index (`alarm[0]`).\n\n"
                       "| Variable | Scope | Access | Type | Array |\n|---|---|---|---|---|\n";
    for (int32_t id = 0; id < BuiltinVariableSlots(); ++id) {
        const RBuiltinVariable& v = BuiltinVariable(id);
        if (!v.name) continue;
        const RVariableDoc* doc = FindVariableDoc(v.name);
        if (!doc) {
            problems.push_back(std::string(v.name) + ": a built-in variable without a type");
            continue;
        }
        text += "| `" + std::string(v.name) + "` | " + (IsInstanceVariable(id) ? "instance" : "global") +
                " | " + (v.writable ? "read-write" : "read-only") + " | " + doc->type + " | " +
                ArrayText(*doc) + " |\n";
    }
    return text;
}

std::string ConstantsPage()
{
    std::string text = "# Built-in constants\n\n" + std::string(kNotice) +
                       "\nA game's own constant of the same name hides a built-in one in the code after it.\n"
                       "Colours are written blue, green, red: `c_red` is 255.\n\n"
                       "| Constant | Value |\n|---|---|\n";
    for (const RBuiltinConstant& c : BuiltinConstants())
        text += "| `" + std::string(c.name) + "` | " + NumberText(c.value) + " |\n";
    return text;
}

std::string NumberNamesTable(int32_t type, const char* number_heading)
{
    std::string text = "| " + std::string(number_heading) + " | Name | Constant |\n|---|---|---|\n";
    for (const REventNumberName& n : EventNumberNames(type)) {
        const std::string constant = EventConstant(type, n.name, n.number);
        text += "| " + std::to_string(n.number) + " | `\"" + n.name + "\"` | " +
                (constant.empty() ? "" : "`" + constant + "`") + " |\n";
    }
    return text;
}

std::string EventsPage()
{
    std::string text =
        "# Events\n\n" + std::string(kNotice) +
        "\nIn `game.toml` an event is `type` (its name or number) and `number` (a number, or a\n"
        "name where the table below has one); `unpack` writes the first name of a number.\n\n"
        "| Type | Name | Constant | Number |\n|---|---|---|---|\n";
    for (int32_t type = 0; type < kEventTypes; ++type) {
        const std::string name = EventTypeName(type);
        const std::string constant = ConstantOf("ev_" + name, type);
        text += "| " + std::to_string(type) + " | `\"" + name + "\"` | " +
                (constant.empty() ? "" : "`" + constant + "`") + " | " + NumberMeaning(type) + " |\n";
    }
    for (int32_t type : {int32_t(kStepEvent), 6, 7}) {
        text += "\n## " + std::string(EventTypeName(type)) + "\n\n" + NumberNamesTable(type, "Number");
    }
    return text;
}

std::string KeysPage()
{
    return "# Keys\n\n" + std::string(kNotice) +
           "\nThe names of key codes in the `number` of `keyboard`, `keypress` and `keyrelease`\n"
           "events, and the `vk_*` constants of the same keys for code (`keyboard_check(vk_left)`).\n"
           "A key without a name here is written as its code, 0 to 255.\n\n" +
           NumberNamesTable(kKeyboardEvent, "Code");
}

std::string FunctionEntry(const RFunctionDoc& doc, int32_t argc)
{
    return Signature(doc) + "\n  built-in function (" + doc.family + "), " +
           (argc < 0    ? "0 to 16 arguments"
            : argc == 1 ? "1 argument"
                        : std::to_string(argc) + " arguments") +
           "\n";
}

std::string VariableEntry(int32_t id)
{
    const RBuiltinVariable& v = BuiltinVariable(id);
    const RVariableDoc* doc = FindVariableDoc(v.name);
    std::string text = std::string(v.name) + "\n  " + (IsInstanceVariable(id) ? "instance" : "global") +
                       " variable, " + (v.writable ? "read-write" : "read-only");
    if (doc) {
        text += ", " + doc->type;
        if (doc->length != 0) text += ", an array (" + ArrayText(*doc) + ")";
    }
    return text + "\n";
}

std::string EventNameEntries(const std::string& name)
{
    std::string text;
    for (int32_t type = 0; type < kEventTypes; ++type) {
        if (IsKeyEventType(type) && type != kKeyboardEvent) continue;  // the same keys, told once
        const int32_t number = EventNumberOfName(type, name);
        if (number < 0) continue;
        const std::string constant = EventConstant(type, name, number);
        const std::string what =
            IsKeyEventType(type)
                ? "key name, code " + std::to_string(number) + ", in keyboard, keypress and keyrelease events"
                : std::string(EventTypeName(type)) + " event number " + std::to_string(number);
        text += name + "\n  " + what + (constant.empty() ? "" : " (" + constant + ")") + "\n";
    }
    return text;
}

}  // namespace

std::vector<RReferencePage> ReferencePages(std::vector<std::string>& problems)
{
    return {{"functions.md", FunctionsPage(problems)},
            {"variables.md", VariablesPage(problems)},
            {"constants.md", ConstantsPage()},
            {"events.md", EventsPage()},
            {"keys.md", KeysPage()}};
}

std::string ReferenceEntry(const std::string& name)
{
    std::string text;
    if (const int32_t id = FindBuiltin(name); id >= 0) {
        const RFunctionDoc* doc = FindFunctionDoc(name);
        text +=
            doc ? FunctionEntry(*doc, BuiltinEntry(id).argc)
                : name + "\n  built-in function, " + ArgumentCount(BuiltinEntry(id).argc) + " arguments\n";
    }
    if (const int32_t id = FindBuiltinVariable(name); id >= 0) text += VariableEntry(id);
    for (const RBuiltinConstant& c : BuiltinConstants())
        if (name == c.name) text += name + " = " + NumberText(c.value) + "\n  built-in constant\n";
    if (const int32_t type = EventTypeOfName(name); type >= 0) {
        const std::string constant = ConstantOf("ev_" + name, type);
        text += name + "\n  event type " + std::to_string(type) +
                (constant.empty() ? "" : " (" + constant + ")") + "; its number: " + HelpNumberMeaning(type) +
                "\n";
    }
    return text + EventNameEntries(name);
}

std::vector<std::string> ReferenceNames()
{
    std::vector<std::string> names;
    for (int32_t id = 0; id < BuiltinCount(); ++id) names.push_back(BuiltinEntry(id).name);
    for (int32_t id = 0; id < BuiltinVariableSlots(); ++id)
        if (BuiltinVariable(id).name) names.push_back(BuiltinVariable(id).name);
    for (const RBuiltinConstant& c : BuiltinConstants()) names.push_back(c.name);
    for (int32_t type = 0; type < kEventTypes; ++type) {
        names.push_back(EventTypeName(type));
        for (const REventNumberName& n : EventNumberNames(type)) names.push_back(n.name);
    }
    return names;
}
