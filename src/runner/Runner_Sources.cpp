/*
 * Maps a failing action's code back to the project file and line it came from. UseCodePlaces
 * stores the places in one global map and installs SourceOfContext as the error hook.
 * SourceOfContext builds the place key from the error's context and looks it up through
 * SourceOfError.
 */
#include "runner/Runner_Sources.h"

#include <cctype>

#include "script/Code_Error.h"

namespace {

RCodePlaces g_places;

std::string SourceOfContext(const RErrorContext& c, const std::string& text)
{
    const std::string key = c.event_type == EVENT_TYPE_TIME_LINE
                                ? CodePlaceKey("time_line", {c.object, c.event_number, c.action})
                                : CodePlaceKey("object", {c.object, c.event_type, c.event_number, c.action});
    return SourceOfError(g_places, key, text);
}

}  // namespace

std::string CodePlaceKey(const char* kind, std::initializer_list<int64_t> indexes)
{
    std::string key = kind;
    for (int64_t i : indexes) key += "/" + std::to_string(i);
    return key;
}

uint32_t LineOfError(const std::string& text)
{
    const std::string mark = "at line ";
    const size_t at = text.find(mark);
    if (at == std::string::npos) return 0;
    uint32_t line = 0;
    for (size_t i = at + mark.size(); i < text.size() && std::isdigit(uint8_t(text[i])); ++i)
        line = line * 10 + uint32_t(text[i] - '0');
    return line;
}

std::string SourceOfError(const RCodePlaces& places, const std::string& key, const std::string& text)
{
    const auto it = places.find(key);
    if (it == places.end()) return "";
    // A table line inside game.toml wins over the line the error text names.
    const uint32_t line = it->second.line ? it->second.line : LineOfError(text);
    return line ? it->second.file + ":" + std::to_string(line) : it->second.file;
}

void UseCodePlaces(RCodePlaces places)
{
    g_places = std::move(places);
    // An empty map removes the hook, so errors get no source line.
    SetErrorSourceHook(g_places.empty() ? nullptr : SourceOfContext);
}
