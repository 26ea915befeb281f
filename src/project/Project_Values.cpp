/*
 * Finds values in the game data that load but would not work, and ties each problem to its place
 * in the project. CheckValues runs one CValueChecker over rooms, objects and time lines, in that
 * order. Each pass skips empty slots and records that do not decode. Problem looks up the record's
 * place key in `places` to get the file and line. Problems hands the collected list over once all
 * passes are done.
 */
#include "project/Project_Values.h"

#include "project/Project_EventNames.h"
#include "project/Project_Object.h"
#include "project/Project_Room.h"

namespace {

class CValueChecker {
  public:
    // Only references to `file` and `places` are held, so both must outlive the checker, as they
    // do inside CheckValues.
    CValueChecker(const std::string& file, const RCodePlaces& places) : m_file(file), m_places(places) {}

    void Rooms(const RResourceSection& rooms)
    {
        for (size_t i = 0; i < rooms.slots.size(); ++i) {
            const RResourceSlot& s = rooms.slots[i];
            RRoomRecord room;
            if (!s.exists || !DecodeRoomRecord(s.record, room)) continue;
            // The room's place key holds only its index, so both room problems point at the room's
            // own table.
            const std::string key = CodePlaceKey("table/room", {int64_t(i)});
            const std::string resource = "room " + s.name;
            if (room.width <= 0 || room.height <= 0)
                Problem(key, resource,
                        "the room is " + std::to_string(room.width) + " x " + std::to_string(room.height) +
                            " pixels; write a `width` and `height` of 1 or more");
            if (room.speed <= 0)
                Problem(key, resource,
                        "the room's speed is " + std::to_string(room.speed) +
                            " steps a second; write a `speed` of 1 or more (30 is usual)");
        }
    }

    void Objects(const RResourceSection& objects)
    {
        for (size_t i = 0; i < objects.slots.size(); ++i) {
            const RResourceSlot& s = objects.slots[i];
            RObjectRecord object;
            if (!s.exists || !DecodeObjectRecord(s.record, object)) continue;
            for (const REventRecord& e : object.events) {
                const std::string event =
                    EventTypeName(e.type) ? EventTypeName(e.type) : std::to_string(e.type);
                const std::string resource =
                    "object " + s.name + ", " + event + " event " + std::to_string(e.number);
                const std::string key = CodePlaceKey("object", {int64_t(i), e.type, e.number});
                // This problem uses the "table/object" place of the event, not the "object" key
                // that Actions extends for code. It therefore points at the event's entry rather
                // than at its code.
                if (IsKeyEventType(e.type) && (e.number < 0 || e.number > 255))
                    Problem(CodePlaceKey("table/object", {int64_t(i), e.type, e.number}), resource,
                            "there is no key " + std::to_string(e.number) +
                                "; key codes are 0 to 255, or write a key name such as \"left\", \"space\" "
                                "or \"a\"");
                Actions(e.actions, key, resource);
            }
        }
    }

    void TimeLines(const RResourceSection& lines)
    {
        for (size_t i = 0; i < lines.slots.size(); ++i) {
            const RResourceSlot& s = lines.slots[i];
            RTimeLineRecord line;
            if (!s.exists || !DecodeTimeLineRecord(s.record, line)) continue;
            for (const RMomentRecord& m : line.moments)
                Actions(m.actions, CodePlaceKey("time_line", {int64_t(i), m.step}),
                        "time line " + s.name + ", step " + std::to_string(m.step));
        }
    }

    // Moves the list out, so it is called once, after every pass.
    std::vector<RCheckProblem> Problems() { return std::move(m_problems); }

  private:
    void Actions(const std::vector<RActionRecord>& actions, const std::string& key,
                 const std::string& resource)
    {
        for (size_t k = 0; k < actions.size(); ++k) {
            const RActionRecord& a = actions[k];
            // has_code is false both for an action with no arguments and for one whose first
            // argument is empty.
            const bool has_code = !a.arguments.empty() && !a.arguments[0].empty();
            if (a.kind == 7 && !a.code_text.empty() && !has_code)
                Problem(key + "/" + std::to_string(k), resource + ", action " + std::to_string(k + 1),
                        "a code action runs its code from `code` (a .osc file) or `arguments`, so this "
                        "`code_text` would never run; write `code = \"FILE.osc\"`, or `kind = 0` beside "
                        "`code_text` for an action that runs it");
        }
    }

    void Problem(const std::string& key, const std::string& resource, const std::string& text)
    {
        RCheckProblem p;
        p.resource = resource;
        p.text = text;
        // Without a known place the problem names `file` and leaves the line unset; with one, the
        // file and the line both come from the place.
        const auto it = m_places.find(key);
        p.file = it == m_places.end() ? m_file : it->second.file;
        if (it != m_places.end()) p.line = it->second.line;
        m_problems.push_back(std::move(p));
    }

    const std::string& m_file;
    const RCodePlaces& m_places;
    std::vector<RCheckProblem> m_problems;
};

}  // namespace

std::vector<RCheckProblem> CheckValues(const CGameData& data, const std::string& file,
                                       const RCodePlaces& places)
{
    CValueChecker checker(file, places);
    checker.Rooms(data.rooms);
    checker.Objects(data.objects);
    checker.TimeLines(data.time_lines);
    return checker.Problems();
}
