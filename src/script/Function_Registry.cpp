#include "script/Function_Registry.h"

#include <vector>

namespace {

std::vector<RFunctionEntry>& Registry()
{
    static std::vector<RFunctionEntry> entries;
    return entries;
}

}  // namespace

void Register(const char* name, TBuiltinFunction handler, int32_t argc)
{
    Registry().push_back({name, handler, argc});
}

void RegisterFamily(std::span<const RFunctionEntry> family)
{
    for (const RFunctionEntry& e : family) Register(e.name, e.handler, e.argc);
}

int32_t FindBuiltin(std::string_view name)
{
    const auto& r = Registry();
    for (size_t i = 0; i < r.size(); ++i)
        if (name == r[i].name) return int32_t(i);
    return -1;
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
}
