/*
 * Turns object and time line records into fields and back through a CStream, in a fixed field
 * order that decoding must mirror exactly. Both record kinds hold action lists, which WriteActions
 * and ReadActions handle with their own version numbers. Each Decode function reads into a local
 * record and treats a stream error as failure. It then re-encodes that record, compares the result
 * with the input, and assigns `out` only when the bytes match. The event type names map the type
 * numbers 0 to 11 to the words game.toml uses.
 */
#include "project/Project_Object.h"

#include "common/Support_Stream.h"

namespace {

constexpr int32_t kObjectVersion = 430, kEventVersion = 400, kActionVersion = 440, kTimeLineVersion = 500;

const char* const kEventTypeNames[] = {"create", "destroy", "alarm", "step",     "collision",  "keyboard",
                                       "mouse",  "other",   "draw",  "keypress", "keyrelease", "trigger"};

// Rejects a count that is negative, or one whose entries, each at least `smallest_entry` bytes,
// could not fit in the bytes left. This stops a corrupt count from making resize allocate a huge
// vector: with 40 bytes left and entries of 12, at most 3 pass.
size_t CountOf(CStream& s, size_t smallest_entry)
{
    const int32_t n = s.ReadInteger();
    if (n < 0 || size_t(n) > (s.Size() - s.Position()) / smallest_entry) throw EStreamError("bad count");
    return size_t(n);
}

void WriteActions(CStream& s, const std::vector<RActionRecord>& actions)
{
    s.WriteInteger(kEventVersion);
    s.WriteInteger(int32_t(actions.size()));
    for (const RActionRecord& a : actions) {
        s.WriteInteger(kActionVersion);
        s.WriteInteger(a.library_id);
        s.WriteInteger(a.action_id);
        s.WriteInteger(a.kind);
        s.WriteBoolean(a.may_be_relative);
        s.WriteBoolean(a.question);
        s.WriteBoolean(a.applies);
        s.WriteInteger(a.execution);
        s.WriteString(a.function);
        s.WriteString(a.code_text);
        s.WriteInteger(a.argument_count);
        // Kinds and arguments are written with their own counts rather than argument_count, so
        // lists of any length survive a round trip.
        s.WriteInteger(int32_t(a.argument_kinds.size()));
        for (int32_t k : a.argument_kinds) s.WriteInteger(k);
        s.WriteInteger(a.applies_to);
        s.WriteBoolean(a.relative);
        s.WriteInteger(int32_t(a.arguments.size()));
        for (const std::string& t : a.arguments) s.WriteString(t);
        s.WriteBoolean(a.negate);
    }
}

// An event record; an action of another version has no fields to show, so it
// fails the decoding and the record stays bytes.
std::vector<RActionRecord> ReadActions(CStream& s)
{
    if (s.ReadInteger() != kEventVersion) throw EStreamError("event version");
    std::vector<RActionRecord> actions(CountOf(s, 4));
    for (RActionRecord& a : actions) {
        if (s.ReadInteger() != kActionVersion) throw EStreamError("action version");
        a.library_id = s.ReadInteger();
        a.action_id = s.ReadInteger();
        a.kind = s.ReadInteger();
        a.may_be_relative = s.ReadBoolean();
        a.question = s.ReadBoolean();
        a.applies = s.ReadBoolean();
        a.execution = s.ReadInteger();
        a.function = s.ReadString();
        a.code_text = s.ReadString();
        a.argument_count = s.ReadInteger();
        a.argument_kinds.resize(CountOf(s, 4));
        for (int32_t& k : a.argument_kinds) k = s.ReadInteger();
        a.applies_to = s.ReadInteger();
        a.relative = s.ReadBoolean();
        a.arguments.resize(CountOf(s, 4));
        for (std::string& t : a.arguments) t = s.ReadString();
        a.negate = s.ReadBoolean();
    }
    return actions;
}

}  // namespace

std::vector<uint8_t> EncodeObjectRecord(const RObjectRecord& o)
{
    CStream s;
    s.WriteInteger(kObjectVersion);
    s.WriteInteger(o.sprite);
    s.WriteBoolean(o.solid);
    s.WriteBoolean(o.visible);
    s.WriteInteger(o.depth);
    s.WriteBoolean(o.persistent);
    s.WriteInteger(o.parent);
    s.WriteInteger(o.mask);
    // The stored value is the highest type, so event_types 12 is written as 11 and event_types 0
    // as -1.
    s.WriteInteger(o.event_types - 1);
    // Each type rescans all events, writes the matching ones in list order and then a -1 end mark.
    // Events whose type lies outside 0 .. event_types - 1 are never written.
    for (int32_t type = 0; type < o.event_types; ++type) {
        for (const REventRecord& e : o.events) {
            if (e.type != type) continue;
            s.WriteInteger(e.number);
            WriteActions(s, e.actions);
        }
        s.WriteInteger(-1);
    }
    return s.Bytes();
}

bool DecodeObjectRecord(const std::vector<uint8_t>& bytes, RObjectRecord& out)
{
    CStream s(bytes);
    RObjectRecord o;
    try {
        if (s.ReadInteger() != kObjectVersion) return false;
        o.sprite = s.ReadInteger();
        o.solid = s.ReadBoolean();
        o.visible = s.ReadBoolean();
        o.depth = s.ReadInteger();
        o.persistent = s.ReadBoolean();
        o.parent = s.ReadInteger();
        o.mask = s.ReadInteger();
        const int32_t highest = s.ReadInteger();
        // Bounds the type loop; -1 means no types at all.
        if (highest < -1 || highest > 1000) return false;
        o.event_types = highest + 1;
        // Any negative number ends a type's events, but encoding writes only -1, so any other
        // negative end mark fails the byte comparison below.
        for (int32_t type = 0; type <= highest; ++type)
            for (int32_t number = s.ReadInteger(); number >= 0; number = s.ReadInteger())
                o.events.push_back({type, number, ReadActions(s)});
    } catch (const EStreamError&) {
        return false;
    }
    if (EncodeObjectRecord(o) != bytes) return false;
    out = std::move(o);
    return true;
}

std::vector<uint8_t> EncodeTimeLineRecord(const RTimeLineRecord& line)
{
    CStream s;
    s.WriteInteger(kTimeLineVersion);
    s.WriteInteger(int32_t(line.moments.size()));
    for (const RMomentRecord& m : line.moments) {
        s.WriteInteger(m.step);
        WriteActions(s, m.actions);
    }
    return s.Bytes();
}

bool DecodeTimeLineRecord(const std::vector<uint8_t>& bytes, RTimeLineRecord& out)
{
    CStream s(bytes);
    RTimeLineRecord line;
    try {
        if (s.ReadInteger() != kTimeLineVersion) return false;
        line.moments.resize(CountOf(s, 12));
        for (RMomentRecord& m : line.moments) {
            m.step = s.ReadInteger();
            m.actions = ReadActions(s);
        }
    } catch (const EStreamError&) {
        return false;
    }
    if (EncodeTimeLineRecord(line) != bytes) return false;
    out = std::move(line);
    return true;
}

const char* EventTypeName(int32_t type)
{
    // kEventTypeNames has 12 entries, so only 0 to 11 may index it.
    return type >= 0 && type < 12 ? kEventTypeNames[type] : nullptr;
}

int32_t EventTypeOfName(const std::string& name)
{
    for (int32_t t = 0; t < 12; ++t)
        if (name == kEventTypeNames[t]) return t;
    return -1;
}
