#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/Code_Value.h"

class CStream;
class CInstance;

enum : int32_t {
    ARRAY_ROW_LENGTH = 32000,        // a[i,j] is flat index i*32000 + j
    BUILTIN_VARIABLE_LIMIT = 10000,  // ids below are built-in everywhere
    USER_VARIABLE_BASE = 100000,     // user variable k has id 100000 + k
    ARGUMENT_SLOTS = 16,
};

// One named variable. Flat index 0 is the plain value; any other index k is
// row k / 32000, column k % 32000 of `rows`.
struct RVariable {
    int32_t id = 0;
    uint32_t elements = 0;  // in `rows`, for the growth limit
    RValue value;
    std::vector<std::vector<RValue>> rows;

    // The element at a flat index, or nullptr when it lies outside the array.
    const RValue* Element(int32_t flat) const;
    // The element at a flat index, growing the array (new elements real 0).
    // Throws EGrowthLimit rather than grow past g_GrowthLimits.array_elements.
    RValue& ElementForWrite(int32_t flat);
};

// Variables in creation order, found by id in O(1): user ids index a side
// table of positions; the few other ids (built-in ids written to the globals)
// are scanned. Pointers to items stay valid only until the next append.
class CVariableList {
  public:
    void Clear();
    void Assign(const CVariableList& source);

    void SetValue(int32_t id, int32_t flat, const RValue& value);
    // Not found (false) when the id or element is missing, unless the
    // uninitialised-as-zero setting is on: then `value` is real 0 and true.
    bool GetValue(int32_t id, int32_t flat, RValue& value) const;
    void Ensure(int32_t id);

    RVariable* Find(int32_t id)
    {
        uint32_t k = uint32_t(id - USER_VARIABLE_BASE);
        if (k < m_index.size()) {
            int32_t p = m_index[k];
            return p ? &m_items[size_t(p - 1)] : nullptr;
        }
        return id >= USER_VARIABLE_BASE ? nullptr : FindOther(id);
    }
    const RVariable* Find(int32_t id) const { return const_cast<CVariableList*>(this)->Find(id); }
    RVariable& FindOrAdd(int32_t id)
    {
        RVariable* v = Find(id);
        return v ? *v : Append(id);
    }

    int32_t Count() const { return int32_t(m_items.size()); }
    const RVariable& Item(int32_t i) const { return m_items[size_t(i)]; }

    // Record: int32 440, count, per variable id, value, rows (see WriteValue).
    void WriteTo(CStream& stream) const;
    bool ReadFrom(CStream& stream);

  private:
    RVariable* FindOther(int32_t id);
    RVariable& Append(int32_t id);

    std::vector<RVariable> m_items;
    std::vector<int32_t> m_index;  // user id - 100000 -> position + 1, 0 when absent
};

// A value as saved: int32 kind, double real, string (all three fields).
void WriteValue(CStream& stream, const RValue& value);
void ReadValue(CStream& stream, RValue& value);

// ---- Variable names -------------------------------------------------------

// Name to id: a registered built-in variable first, then the user name table,
// which a new name extends.
int32_t VariableId(std::string_view name);
// "<unknown built-in variable>" / "<unknown variable>" for ids out of range.
std::string VariableName(int32_t id);
int32_t UserVariableCount();

// ---- Globals --------------------------------------------------------------

CVariableList& GlobalVariables();
void InitGlobals();
void DeclareGlobal(int32_t id);
inline bool IsDeclaredGlobal(int32_t id);
bool GlobalGet(int32_t id, int32_t flat, RValue& value);
void GlobalSet(int32_t id, int32_t flat, const RValue& value);
// int32 700, the global list's record, the number of globalvar flags, the flags.
void WriteGlobals(CStream& stream);
bool ReadGlobals(CStream& stream);

// ---- Argument slots -------------------------------------------------------

// argument0 .. argument15 of the running script or action (16 slots), and the
// relative flag of the running action. A script call points g_Arguments at the
// callee's own 16 slots and back afterwards, so the caller's slots are never
// copied; code that fills the slots itself saves and restores what it changes.
extern RValue* g_Arguments;
extern uint8_t g_ArgumentRelative;

// ---- Instances through object selectors -----------------------------------

enum : int32_t {
    SELECT_SELF = -1,
    SELECT_OTHER = -2,
    SELECT_ALL = -3,
    SELECT_NOONE = -4,
    SELECT_GLOBAL = -5,
    SELECT_UNQUALIFIED = -6,
    SELECT_LOCAL = -7,
    FIRST_INSTANCE_ID = 100000,
};

// Built-in ids go through the getter/setter table, others through the
// instance's own list. A read-only built-in makes InstanceSet fail.
bool InstanceGet(CInstance* instance, int32_t id, int32_t flat, RValue& value);
bool InstanceSet(CInstance* instance, int32_t id, int32_t flat, const RValue& value);
// Selectors all (-3), object (0..99999) and instance id (100000 and up).
bool SelectorGet(int32_t selector, int32_t id, int32_t flat, RValue& value);
bool SelectorSet(int32_t selector, int32_t id, int32_t flat, const RValue& value);

// ---- inline ---------------------------------------------------------------

namespace detail {
extern std::vector<uint8_t> g_GlobalFlags;
}
inline bool IsDeclaredGlobal(int32_t id)
{
    uint32_t k = uint32_t(id - USER_VARIABLE_BASE);
    return k < detail::g_GlobalFlags.size() && detail::g_GlobalFlags[k];
}
