/*
 * Holds the object table as two parallel vectors of objects and names, where a null slot is a
 * missing or deleted object, and reads each object's record with its per-type event arrays.
 * Parent-chain questions go through WalkChain, which caps the walk by the object count so a chain
 * that loops still ends. FindEvent looks up an event through the object's ancestors and, for
 * collisions, also through the other object's ancestors. CompileObjects prepares every action with
 * the error context pointing at that action, so a failure can be reported at its place.
 */
#include "world/Object_Class.h"

#include "common/Support_Stream.h"
#include "script/Code_Error.h"

namespace {

// Slot i of both vectors describes object i, and indices are kept when objects are deleted.
std::vector<std::unique_ptr<CObject>> g_Objects;
// A name means something only while its object slot is filled; emptied slots keep an empty name.
std::vector<std::string> g_ObjectNames;

// Walks o's parent chain (o itself first) while the objects are valid; a chain
// that loops back ends after every object was visited once.
template <class F>
bool WalkChain(int32_t o, F&& visit)
{
    // With steps <= limit, at most limit+1 objects are visited; for example, with 3 objects and
    // the loop 0→1→0, the walk stops after 4 visits.
    const int32_t limit = ObjectCount();
    for (int32_t steps = 0; ObjectExists(o) && steps <= limit; ++steps) {
        if (visit(o)) return true;
        // Only existing objects are visited, so the indexing here and in the visitors stays in
        // range.
        o = g_Objects[size_t(o)]->parent;
    }
    return false;
}

}  // namespace

// ---- CObject -------------------------------------------------------------------------------

CEvent* CObject::GetOrCreateEvent(int32_t type, int32_t number)
{
    // Load relies on this nullptr for unknown types to drop their events while still reading them.
    if (type < 0 || type >= EVENT_TYPE_COUNT || number < 0) return nullptr;
    // The array grows with empty events, so holes are filled; asking for number 3 on an empty
    // array creates events 0 to 3.
    auto& list = events[type];
    while (int32_t(list.size()) <= number) list.push_back(std::make_unique<CEvent>());
    return list[size_t(number)].get();
}

CEvent* CObject::GetEvent(int32_t type, int32_t number) const
{
    if (type < 0 || type >= EVENT_TYPE_COUNT || number < 0) return nullptr;
    const auto& list = events[type];
    if (size_t(number) >= list.size()) return nullptr;
    CEvent* e = list[size_t(number)].get();
    // An event that exists but has no actions is reported as absent.
    return e->Count() > 0 ? e : nullptr;
}

bool CObject::HasEventType(int32_t type) const
{
    if (type < 0 || type >= EVENT_TYPE_COUNT) return false;
    for (const auto& e : events[type])
        if (e->Count() > 0) return true;
    return false;
}

bool CObject::HasEventTypeInChain(int32_t type) const
{
    if (HasEventType(type)) return true;
    // The walk starts at the parent because this object was checked just above.
    return WalkChain(parent, [&](int32_t o) { return g_Objects[size_t(o)]->HasEventType(type); });
}

bool CObject::IsDescendantOf(int32_t ancestor) const
{
    // The walk starts at the parent, not at the object itself.
    return WalkChain(parent, [&](int32_t o) { return o == ancestor; });
}

bool CObject::AddActionFromCode(int32_t type, int32_t number, const std::string& code)
{
    CEvent* e = GetOrCreateEvent(type, number);
    if (!e) return false;
    e->actions.push_back(CreateCodeAction(code));
    // The action stays in the event even when Prepare fails; the result only reports the failure.
    return e->actions.back()->Prepare();
}

bool CObject::Load(CStream& s, std::string& error)
{
    if (s.ReadInteger() != OBJECT_VERSION) {
        error = "Error: Error in resource data.";
        return false;
    }
    sprite = s.ReadInteger();
    solid = s.ReadBoolean();
    visible = s.ReadBoolean();
    depth = s.ReadInteger();
    persistent = s.ReadBoolean();
    parent = s.ReadInteger();
    mask = s.ReadInteger();
    // highest is the last event type stored. For each type, entries of number, event version and
    // action list follow, ended by a negative number.
    const int32_t highest = s.ReadInteger();
    for (int32_t type = 0; type <= highest; ++type) {
        for (;;) {
            const int32_t number = s.ReadInteger();
            if (number < 0) break;
            if (s.ReadInteger() != EVENT_VERSION) {
                error = "Error: Error in resource data.";
                return false;
            }
            CEvent spare;  // events of types this runner does not know are read and dropped
            // For a type at or beyond EVENT_TYPE_COUNT the actions are read into spare, which
            // keeps the stream aligned for the next entry.
            CEvent* e = GetOrCreateEvent(type, number);
            LoadActionList(s, e ? e->actions : spare.actions);
        }
    }
    return true;
}

// ---- The table -----------------------------------------------------------------------------

int32_t ObjectCount()
{
    return int32_t(g_Objects.size());
}

bool ObjectExists(int32_t index)
{
    // A slot inside the table that was deleted or loaded empty holds null and counts as missing.
    return index >= 0 && index < ObjectCount() && g_Objects[size_t(index)];
}

CObject* ObjectGet(int32_t index)
{
    return ObjectExists(index) ? g_Objects[size_t(index)].get() : nullptr;
}

std::string ObjectName(int32_t index)
{
    return ObjectExists(index) ? g_ObjectNames[size_t(index)] : std::string("<undefined>");
}

int32_t ObjectFind(std::string_view name)
{
    // Empty slots are skipped so a deleted object's cleared name cannot match; when names repeat,
    // the lowest index wins.
    for (int32_t i = 0; i < ObjectCount(); ++i)
        if (g_Objects[size_t(i)] && g_ObjectNames[size_t(i)] == name) return i;
    return -1;
}

int32_t ObjectAdd()
{
    // New objects always go at the end, so the indices of deleted slots are never reused.
    const int32_t index = ObjectCount();
    g_Objects.push_back(std::make_unique<CObject>());
    g_ObjectNames.push_back("__newobject" + std::to_string(index));
    return index;
}

bool ObjectDelete(int32_t index)
{
    if (!ObjectExists(index)) return false;
    // The slot itself stays, so later indices keep their meaning.
    g_Objects[size_t(index)].reset();
    g_ObjectNames[size_t(index)].clear();
    return true;
}

void ObjectsClear()
{
    g_Objects.clear();
    g_ObjectNames.clear();
}

bool LoadObjectSlot(int32_t index, bool exists, const std::string& name, const std::vector<uint8_t>& record,
                    std::string& error)
{
    if (index < 0) return false;
    // Slots may arrive in any order; the table grows to cover the index, with null slots in
    // between.
    if (ObjectCount() <= index) {
        g_Objects.resize(size_t(index) + 1);
        g_ObjectNames.resize(size_t(index) + 1);
    }
    // The slot is emptied before loading, so a failed record leaves a missing object rather than
    // the old one.
    g_Objects[size_t(index)].reset();
    g_ObjectNames[size_t(index)].clear();
    if (!exists) return true;
    auto object = std::make_unique<CObject>();
    CStream stream(record);
    try {
        if (!object->Load(stream, error)) return false;
    } catch (const EStreamError&) {
        // A short record throws from the stream and gets the same message as a wrong version.
        error = "Error: Error in resource data.";
        return false;
    }
    // The object is installed only after its record was read completely.
    g_Objects[size_t(index)] = std::move(object);
    g_ObjectNames[size_t(index)] = name;
    return true;
}

// ---- Lookup and compilation ------------------------------------------------------------------

CEvent* FindEvent(int32_t object, int32_t type, int32_t number, int32_t* owner)
{
    CEvent* found = nullptr;
    // look walks the object's chain for (type, event_number), the object itself first, and records
    // the object that owns the first event found.
    auto look = [&](int32_t event_number) {
        return WalkChain(object, [&](int32_t o) {
            found = g_Objects[size_t(o)]->GetEvent(type, event_number);
            if (found && owner) *owner = o;
            return found != nullptr;
        });
    };
    if (look(number)) return found;
    // For collisions, number is the other object. When the direct lookup misses, each ancestor p
    // of that object, nearest first, is tried as the event number over our whole chain. For
    // example, a collision event with object 2 matches a collision with object 7 whose parent is
    // 2.
    if (type == EV_COLLISION && ObjectExists(number)) {
        // An event with an ancestor of the other object counts for it, the
        // nearest ancestor first.
        if (WalkChain(g_Objects[size_t(number)]->parent, [&](int32_t p) { return look(p); })) return found;
    }
    return nullptr;
}

bool CompileObjects()
{
    // On success the saved context is restored. On failure it is left pointing at the failing
    // action.
    const RErrorContext saved = g_ErrorContext;
    bool ok = true;
    g_ErrorContext.in_event = true;
    // ok in every loop condition stops all four loops at the first action that fails to prepare.
    for (int32_t i = 0; i < ObjectCount() && ok; ++i) {
        CObject* o = ObjectGet(i);
        if (!o) continue;
        g_ErrorContext.object = i;
        for (int32_t type = 0; type < EVENT_TYPE_COUNT && ok; ++type) {
            g_ErrorContext.event_type = type;
            for (size_t number = 0; number < o->events[type].size() && ok; ++number) {
                g_ErrorContext.event_number = int32_t(number);
                CActionList& actions = o->events[type][number]->actions;
                for (size_t a = 0; a < actions.size() && ok; ++a) {
                    g_ErrorContext.action = int32_t(a);
                    ok = actions[a]->Prepare();
                }
            }
        }
    }
    if (ok) g_ErrorContext = saved;
    return ok;
}
