#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "world/Action_Class.h"
#include "world/Event_Main.h"

class CStream;

enum : int32_t { OBJECT_VERSION = 430, EVENT_VERSION = 400 };

// The actions of one event. An event without actions counts as absent
// everywhere (lookup, event lists, inheritance).
class CEvent {
  public:
    CActionList actions;
    int32_t Count() const { return int32_t(actions.size()); }
};

// An object: the defaults its instances take, its parent, and its events.
class CObject {
  public:
    int32_t sprite = -1;
    bool solid = false;
    bool visible = true;
    int32_t depth = 0;
    bool persistent = false;
    int32_t parent = -1;
    int32_t mask = -1;
    // Per type, indexed by number; holes below the highest stored number are
    // empty events.
    std::vector<std::unique_ptr<CEvent>> events[EVENT_TYPE_COUNT];

    // Grows the type's array up to `number`; nullptr for a bad type or number.
    CEvent* GetOrCreateEvent(int32_t type, int32_t number);
    // The event when it exists and has actions, else nullptr.
    CEvent* GetEvent(int32_t type, int32_t number) const;
    bool HasEventType(int32_t type) const;
    // HasEventType here or, recursively, on the parent while it is valid.
    bool HasEventTypeInChain(int32_t type) const;
    // `ancestor` is the parent, grandparent, ... (not the object itself).
    bool IsDescendantOf(int32_t ancestor) const;
    // Appends a code action to the event (created if needed) and prepares it;
    // false when it does not compile.
    bool AddActionFromCode(int32_t type, int32_t number, const std::string& code);

    // The object record after the slot's name; false with `error` set on a
    // wrong object or event version. Throws EStreamError on a short record.
    bool Load(CStream& stream, std::string& error);
};

// ---- The object table ---------------------------------------------------------------

int32_t ObjectCount();  // number of slots
bool ObjectExists(int32_t index);
CObject* ObjectGet(int32_t index);      // nullptr for a missing object
std::string ObjectName(int32_t index);  // "<undefined>" for a missing object
int32_t ObjectFind(std::string_view name);
// Appends a default object named "__newobject" + index; its index.
int32_t ObjectAdd();
bool ObjectDelete(int32_t index);
void ObjectsClear();

// One slot of the objects section (the record follows the name); an empty
// slot when !exists. False with a message on a bad record.
bool LoadObjectSlot(int32_t index, bool exists, const std::string& name, const std::vector<uint8_t>& record,
                    std::string& error);

// The event (type, number) for `object` looked up through its ancestors, and
// the index of the object that owns it; for collisions an event with an
// ancestor of the other object counts too. nullptr when there is none.
CEvent* FindEvent(int32_t object, int32_t type, int32_t number, int32_t* owner = nullptr);

// Prepares every action of every object, in index, type, number order, with
// the event context set; false at the first failure (already reported).
bool CompileObjects();
