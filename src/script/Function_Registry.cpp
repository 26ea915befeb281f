#include "script/Function_Registry.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

std::vector<RFunctionEntry>& Registry()
{
    static std::vector<RFunctionEntry> entries;
    return entries;
}

// Name to id of the first entry with that name. The names are the tables'
// own string literals, so the views stay valid.
std::unordered_map<std::string_view, int32_t>& Index()
{
    static std::unordered_map<std::string_view, int32_t> index;
    return index;
}

// A faulty family table is a programming error: a debug build stops at once,
// naming the function, instead of letting one of two bodies win unseen.
void Refuse([[maybe_unused]] const char* name, [[maybe_unused]] const char* why)
{
#ifndef NDEBUG
    std::fprintf(stderr, "built-in function %s: %s\n", name, why);
    std::abort();
#endif
}

}  // namespace

bool Register(const char* name, TBuiltinFunction handler, int32_t argc)
{
    auto& entries = Registry();
    const bool fresh = Index().try_emplace(name, int32_t(entries.size())).second;
    entries.push_back({name, handler, argc});
    if (!fresh) {
        Refuse(name, "registered twice");
        return false;
    }
    if (argc < -1 || argc > MAX_ARGUMENTS) {
        Refuse(name, "argument count outside -1..16");
        return false;
    }
    return true;
}

void RegisterFamily(std::span<const RFunctionEntry> family)
{
    for (const RFunctionEntry& e : family) Register(e.name, e.handler, e.argc);
}

int32_t FindBuiltin(std::string_view name)
{
    const auto& index = Index();
    const auto it = index.find(name);
    return it == index.end() ? -1 : it->second;
}

int32_t BuiltinCount()
{
    return int32_t(Registry().size());
}

const RFunctionEntry& BuiltinEntry(int32_t id)
{
    return Registry()[size_t(id)];
}

void ClearRegistry()
{
    Registry().clear();
    Index().clear();
}
