/*
 * Stores script variables and routes reads and writes of them. Each CVariableList holds RVariable
 * entries, and each entry carries a plain value plus a two-level array that grows when written,
 * and the list can be saved to and loaded from a stream. A name maps to an id by looking in the
 * built-in registry first, then in a user-name table where position k yields id USER_VARIABLE_BASE
 * + k. Globals are one process-wide list plus one flag byte per user id for globalvar
 * declarations, and the two are saved together. Instance access sends built-in ids to the
 * getter/setter table and all other ids to the instance's own list. Selector access first turns an
 * all, object or instance-id selector into instances.
 */
#include "script/Variable_Main.h"

#include "common/Game_Settings.h"
#include "common/Support_Stream.h"
#include "script/Code_Instance.h"
#include "script/Variable_BuiltIn.h"

namespace {
// The default argument slots, which g_Arguments points at until a script call redirects it.
RValue g_BaseArguments[ARGUMENT_SLOTS];
}
RValue* g_Arguments = g_BaseArguments;
uint8_t g_ArgumentRelative = 0;

namespace detail {
// One byte per user variable index (id - USER_VARIABLE_BASE), nonzero for a declared global. It
// starts at 10000 entries and DeclareGlobal grows it.
std::vector<uint8_t> g_GlobalFlags(10000, 0);
}

namespace {

CVariableList g_Globals;
// Position k holds the name of id USER_VARIABLE_BASE + k. Names are only ever appended, so an id
// keeps its name.
std::vector<std::string> g_UserNames;

}  // namespace

// ---- RVariable -----------------------------------------------------------------

const RValue* RVariable::Element(int32_t flat) const
{
    // Flat index 0 is the scalar held in `value`, not element 0 of row 0, which stays a separate
    // cell in `rows`.
    if (flat == 0) return &value;
    // One-dimensional indices live in row 0: no division for them.
    size_t row = 0, col = size_t(flat);
    // Example: flat 64005 gives row 2, column 5, while flat 31999 stays row 0, column 31999.
    if (flat >= ARRAY_ROW_LENGTH)
        row = size_t(flat / ARRAY_ROW_LENGTH), col = size_t(flat % ARRAY_ROW_LENGTH);
    // Reads never grow the array: a missing row or column is reported as nullptr.
    if (row >= rows.size() || col >= rows[row].size()) return nullptr;
    return &rows[row][col];
}

RValue& RVariable::ElementForWrite(int32_t flat)
{
    if (flat == 0) return value;
    size_t row = 0, col = size_t(flat);
    if (flat >= ARRAY_ROW_LENGTH)
        row = size_t(flat / ARRAY_ROW_LENGTH), col = size_t(flat % ARRAY_ROW_LENGTH);
    if (row >= rows.size() || col >= rows[row].size()) {
        // Only the new cells of the target row are counted, because rows created before it are
        // left empty. Example: if row 0 has 3 elements, writing flat 7 adds 5. If the row does not
        // exist yet, writing column 4 adds 5.
        const size_t added = col + 1 - (row < rows.size() ? rows[row].size() : 0);
        // The limit is checked before any resize, so a throw leaves `rows` and `elements`
        // unchanged.
        if (elements + added > g_GrowthLimits.array_elements) throw EGrowthLimit(ARRAY_TOO_LARGE);
        if (row >= rows.size()) rows.resize(row + 1);
        // Only the target row is lengthened; any rows inserted before it by the resize above stay
        // empty.
        rows[row].resize(col + 1);
        elements += uint32_t(added);
    }
    return rows[row][col];
}

// ---- CVariableList ---------------------------------------------------------------

void CVariableList::Clear()
{
    m_items.clear();
    m_index.clear();
}

void CVariableList::Assign(const CVariableList& source)
{
    // Guards self-assignment, which needs no copy.
    if (this != &source) {
        m_items = source.m_items;
        m_index = source.m_index;
    }
}

RVariable* CVariableList::FindOther(int32_t id)
{
    // Ids without an index slot (built-in ids) are found by a linear scan from the end, so the
    // most recently appended entry with that id wins.
    for (size_t i = m_items.size(); i-- > 0;)
        if (m_items[i].id == id) return &m_items[i];
    return nullptr;
}

RVariable& CVariableList::Append(int32_t id)
{
    m_items.emplace_back();
    m_items.back().id = id;
    // Only user ids get an index slot. The table grows with 8 spare slots so consecutive new ids
    // rarely resize it, and it stores position + 1 so that 0 can mean absent.
    if (id >= USER_VARIABLE_BASE) {
        size_t k = size_t(id - USER_VARIABLE_BASE);
        if (k >= m_index.size()) m_index.resize(k + 8, 0);
        m_index[k] = int32_t(m_items.size());
    }
    return m_items.back();
}

void CVariableList::SetValue(int32_t id, int32_t flat, const RValue& value)
{
    // Creates the variable if missing and grows its array as needed. If ElementForWrite throws
    // EGrowthLimit, a variable just created stays in the list with its default value.
    FindOrAdd(id).ElementForWrite(flat) = value;
}

bool CVariableList::GetValue(int32_t id, int32_t flat, RValue& value) const
{
    const RVariable* v = Find(id);
    const RValue* e = v ? v->Element(flat) : nullptr;
    if (e) {
        value = *e;
        return true;
    }
    // A missing variable and a missing element are treated alike here.
    if (g_Settings.uninitialised_as_zero) {
        value = RValue();
        return true;
    }
    return false;
}

void CVariableList::Ensure(int32_t id)
{
    FindOrAdd(id);
}

void WriteValue(CStream& stream, const RValue& value)
{
    // All three fields are written whatever the kind, so ReadValue can read a fixed layout.
    stream.WriteInteger(value.kind);
    stream.WriteReal(value.real);
    stream.WriteString(value.str.view());
}

void ReadValue(CStream& stream, RValue& value)
{
    // Any kind other than VALUE_STRING comes back as real.
    value.kind = stream.ReadInteger() == VALUE_STRING ? VALUE_STRING : VALUE_REAL;
    value.real = stream.ReadReal();
    value.str = RString(stream.ReadString());
}

void CVariableList::WriteTo(CStream& stream) const
{
    // A record tag that ReadFrom checks before clearing anything.
    stream.WriteInteger(440);
    stream.WriteInteger(int32_t(m_items.size()));
    for (const RVariable& v : m_items) {
        stream.WriteInteger(v.id);
        WriteValue(stream, v.value);
        stream.WriteInteger(int32_t(v.rows.size()));
        for (const auto& row : v.rows) {
            stream.WriteInteger(int32_t(row.size()));
            for (const RValue& e : row) WriteValue(stream, e);
        }
    }
}

bool CVariableList::ReadFrom(CStream& stream)
{
    if (stream.ReadInteger() != 440) return false;
    // The list is cleared only after the tag matches. A later false return leaves the entries read
    // so far in place.
    Clear();
    int32_t count = stream.ReadInteger();
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = stream.ReadInteger();
        // FindOrAdd rather than Append: a duplicate id in the stream overwrites the earlier entry
        // instead of adding a second one.
        RVariable& v = FindOrAdd(id);
        ReadValue(stream, v.value);
        int32_t rows = stream.ReadInteger();
        // Each element takes at least 16 bytes: a count beyond the data is corrupt.
        if (rows < 0 || size_t(rows) > stream.Size() - stream.Position()) return false;
        v.rows.assign(size_t(rows), {});
        // The element count is rebuilt from the rows actually read, so the growth limit holds
        // after loading just as it does on write.
        v.elements = 0;
        for (auto& row : v.rows) {
            int32_t n = stream.ReadInteger();
            // A row of n elements needs at least 16n bytes, so a larger n is rejected before
            // anything is allocated.
            if (n < 0 || size_t(n) > (stream.Size() - stream.Position()) / 16) return false;
            if (v.elements + uint64_t(n) > g_GrowthLimits.array_elements) return false;
            row.resize(size_t(n));
            v.elements += uint32_t(n);
            for (RValue& e : row) ReadValue(stream, e);
        }
    }
    return true;
}

// ---- Names ---------------------------------------------------------------------

int32_t VariableId(std::string_view name)
{
    // A built-in name shadows any user name of the same spelling.
    int32_t b = FindBuiltinVariable(name);
    if (b >= 0) return b;
    // Linear search. An unknown name is appended, so any string passed here becomes a user
    // variable. Example: the first two new names get 100000 and 100001.
    for (size_t i = 0; i < g_UserNames.size(); ++i)
        if (g_UserNames[i] == name) return USER_VARIABLE_BASE + int32_t(i);
    g_UserNames.emplace_back(name);
    return USER_VARIABLE_BASE + int32_t(g_UserNames.size() - 1);
}

std::string VariableName(int32_t id)
{
    // Negative ids, unregistered slots and ids between the slot count and USER_VARIABLE_BASE all
    // yield the placeholder text.
    if (id < USER_VARIABLE_BASE) {
        if (id >= 0 && id < BuiltinVariableSlots() && BuiltinVariable(id).name)
            return BuiltinVariable(id).name;
        return "<unknown built-in variable>";
    }
    size_t k = size_t(id - USER_VARIABLE_BASE);
    return k < g_UserNames.size() ? g_UserNames[k] : "<unknown variable>";
}

int32_t UserVariableCount()
{
    return int32_t(g_UserNames.size());
}

// ---- Globals -------------------------------------------------------------------

CVariableList& GlobalVariables()
{
    return g_Globals;
}

void InitGlobals()
{
    g_Globals.Clear();
    // Resets the flags to the same 10000 zeros the vector starts with.
    detail::g_GlobalFlags.assign(10000, 0);
}

void DeclareGlobal(int32_t id)
{
    // Built-in ids have no flag slot, so they cannot be declared global.
    if (id < USER_VARIABLE_BASE) return;
    size_t k = size_t(id - USER_VARIABLE_BASE);
    // Grows with 1000 spare flags so that nearby ids do not resize again.
    if (k >= detail::g_GlobalFlags.size()) detail::g_GlobalFlags.resize(k + 1000, 0);
    detail::g_GlobalFlags[k] = 1;
    // The global is created at declaration with a default value, so GlobalGet finds it before the
    // first write.
    g_Globals.Ensure(id);
}

bool GlobalGet(int32_t id, int32_t flat, RValue& value)
{
    return g_Globals.GetValue(id, flat, value);
}

void GlobalSet(int32_t id, int32_t flat, const RValue& value)
{
    g_Globals.SetValue(id, flat, value);
}

void WriteGlobals(CStream& stream)
{
    // Tag 700, then the list record, then the flag count and one boolean per flag.
    stream.WriteInteger(700);
    g_Globals.WriteTo(stream);
    stream.WriteInteger(int32_t(detail::g_GlobalFlags.size()));
    for (uint8_t f : detail::g_GlobalFlags) stream.WriteBoolean(f != 0);
}

bool ReadGlobals(CStream& stream)
{
    if (stream.ReadInteger() != 700) return false;
    // On a later failure g_Globals has already been reloaded while the flags keep their old
    // contents.
    if (!g_Globals.ReadFrom(stream)) return false;
    int32_t n = stream.ReadInteger();
    // The flag count is bounded by the remaining bytes before the vector is allocated.
    if (n < 0 || size_t(n) > (stream.Size() - stream.Position()) / 4) return false;
    std::vector<uint8_t> flags(static_cast<size_t>(n));
    for (uint8_t& f : flags) f = stream.ReadBoolean() ? 1 : 0;
    // The flags are replaced only after all of them have been read.
    detail::g_GlobalFlags = std::move(flags);
    return true;
}

// ---- Instances -----------------------------------------------------------------

bool InstanceGet(CInstance* instance, int32_t id, int32_t flat, RValue& value)
{
    // Every id at or above BUILTIN_VARIABLE_LIMIT, user ids included, goes to the instance's own
    // list.
    if (id >= BUILTIN_VARIABLE_LIMIT) return instance->variables.GetValue(id, flat, value);
    if (id < 0 || id >= BuiltinVariableSlots()) return false;
    const RBuiltinVariable& b = BuiltinVariable(id);
    // An unregistered slot has a null getter and reads as not found.
    return b.getter && b.getter(instance, flat, value);
}

bool InstanceSet(CInstance* instance, int32_t id, int32_t flat, const RValue& value)
{
    // Writes of non-built-in ids always report success; only a growth-limit throw can stop them.
    if (id >= BUILTIN_VARIABLE_LIMIT) {
        instance->variables.SetValue(id, flat, value);
        return true;
    }
    if (id < 0 || id >= BuiltinVariableSlots()) return false;
    const RBuiltinVariable& b = BuiltinVariable(id);
    // The write needs both a writable entry and a setter, and a false from the setter itself is
    // passed through.
    return b.writable && b.setter && b.setter(instance, flat, value);
}

bool SelectorGet(int32_t selector, int32_t id, int32_t flat, RValue& value)
{
    const RInstanceWorld& w = InstanceWorld();
    // SELECT_ALL reads from the first instance in world order that is not deleted; if there is
    // none, the read fails.
    if (selector == SELECT_ALL) {
        int32_t n = w.count();
        for (int32_t i = 0; i < n; ++i) {
            CInstance* inst = w.at(i);
            if (inst && !inst->deleted) return InstanceGet(inst, id, flat, value);
        }
        return false;
    }
    // An object selector reads from that object's first live instance.
    if (selector >= 0 && selector < FIRST_INSTANCE_ID) {
        int32_t n = w.object_count(selector);
        for (int32_t i = 0; i < n; ++i) {
            CInstance* inst = w.object_at(selector, i);
            if (inst && !inst->deleted) return InstanceGet(inst, id, flat, value);
        }
        return false;
    }
    if (selector >= FIRST_INSTANCE_ID) {
        CInstance* inst = w.find(selector);
        // A missing or deleted instance makes the read fail.
        return inst && !inst->deleted && InstanceGet(inst, id, flat, value);
    }
    // Self, other, global and the other negative selectors are not resolved here and always fail.
    return false;
}

bool SelectorSet(int32_t selector, int32_t id, int32_t flat, const RValue& value)
{
    const RInstanceWorld& w = InstanceWorld();
    // Writes every live instance. When there is none the result stays true.
    if (selector == SELECT_ALL) {
        bool ok = true;
        int32_t n = w.count();
        for (int32_t i = 0; i < n; ++i) {
            CInstance* inst = w.at(i);
            if (inst && !inst->deleted) ok = InstanceSet(inst, id, flat, value);
        }
        return ok;
    }
    if (selector >= 0 && selector < FIRST_INSTANCE_ID) {
        bool ok = true;
        int32_t n = w.object_count(selector);
        for (int32_t i = 0; i < n; ++i) {
            CInstance* inst = w.object_at(selector, i);
            if (inst && !inst->deleted) ok = InstanceSet(inst, id, flat, value);
        }
        return ok;
    }
    if (selector >= FIRST_INSTANCE_ID) {
        CInstance* inst = w.find(selector);
        // On a write, a missing or deleted target instance counts as success, unlike SelectorGet,
        // which fails.
        if (!inst || inst->deleted) return true;
        return InstanceSet(inst, id, flat, value);
    }
    // Negative selectors other than SELECT_ALL fail.
    return false;
}
