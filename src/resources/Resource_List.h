#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/Support_Stream.h"

// The first word of the sprite and background files.
enum : int32_t { RESOURCE_FILE_MAGIC = 1234321 };

// Slots indexed from 0, each holding a resource or nothing, with their names.
// Deleting empties a slot for good: indices held by running games stay valid
// names for "nothing" and are never handed to a new resource.
template <class T>
class TResourceList {
  public:
    // `kind` makes the names of resources made at run time ("__new" + kind + index).
    explicit TResourceList(std::string kind) : m_kind(std::move(kind)) {}

    int32_t Count() const { return int32_t(m_slots.size()); }
    bool Exists(int32_t index) const
    {
        return index >= 0 && index < Count() && m_slots[size_t(index)].resource != nullptr;
    }
    T* Get(int32_t index) const { return Exists(index) ? m_slots[size_t(index)].resource.get() : nullptr; }
    std::string Name(int32_t index) const
    {
        return Exists(index) ? m_slots[size_t(index)].name : std::string("<undefined>");
    }
    // The first existing resource with exactly this name; -1 when none.
    int32_t Find(std::string_view name) const
    {
        for (int32_t i = 0; i < Count(); ++i)
            if (Exists(i) && m_slots[size_t(i)].name == name) return i;
        return -1;
    }

    // Appends under the run-time name; the new index.
    int32_t Add(std::unique_ptr<T> resource)
    {
        const int32_t index = Count();
        m_slots.push_back({std::move(resource), "__new" + m_kind + std::to_string(index)});
        return index;
    }
    // Fills (or, with nullptr, empties) slot `index`, growing the list as needed.
    void Set(int32_t index, std::unique_ptr<T> resource, std::string name)
    {
        if (index < 0) return;
        if (size_t(index) >= m_slots.size()) m_slots.resize(size_t(index) + 1);
        m_slots[size_t(index)] = {std::move(resource), std::move(name)};
    }
    // One slot of a game-file section: emptied, then filled from the record that
    // follows the name when `exists`. False on a bad record (the slot stays
    // empty); a record cut short raises EStreamError.
    bool LoadSlot(int32_t index, bool exists, const std::string& name, const std::vector<uint8_t>& record)
    {
        if (index < 0) return false;
        Set(index, nullptr, {});
        if (!exists) return true;
        auto resource = std::make_unique<T>();
        CStream stream(record);
        if (!resource->ReadRecord(stream)) return false;
        Set(index, std::move(resource), name);
        return true;
    }
    void Delete(int32_t index)
    {
        if (Exists(index)) m_slots[size_t(index)] = {};
    }
    void Clear() { m_slots.clear(); }

  private:
    struct RSlot {
        std::unique_ptr<T> resource;
        std::string name;
    };
    std::string m_kind;
    std::vector<RSlot> m_slots;
};
