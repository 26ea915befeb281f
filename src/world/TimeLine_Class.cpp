/*
 * Keeps the time line table as slots indexed by resource number and runs time lines for instances.
 * A slot with no time line is empty, either deleted or never loaded. Each line holds parallel
 * vectors of sorted steps and shared action lists. CompileTimeLines prepares every action before
 * play. Each step, AdvanceTimeLines moves each live instance's position by its speed and runs,
 * through RunMoment, the moments the position passed over.
 */
#include "world/TimeLine_Class.h"

#include <algorithm>
#include <memory>

#include "common/Support_Stream.h"
#include "script/Code_Error.h"
#include "world/Event_Main.h"
#include "world/Instance_List.h"
#include "world/Object_Class.h"

namespace {

struct RTimeLineSlot {
    std::unique_ptr<CTimeLine> time_line;
    std::string name;
};
std::vector<RTimeLineSlot> g_TimeLines;

}  // namespace

// ---- Moments -------------------------------------------------------------------------------

int32_t CTimeLine::FindMoment(int32_t step) const
{
    // Steps are kept sorted, so a binary search finds the exact step.
    auto it = std::lower_bound(steps.begin(), steps.end(), step);
    return it != steps.end() && *it == step ? int32_t(it - steps.begin()) : -1;
}

// With steps {10, 20}, position 15 gives 1 and position 25 gives 2, which is Count().
int32_t CTimeLine::FirstAtOrAfter(double position) const
{
    if (steps.empty()) return -1;
    for (int32_t i = 0; i < Count(); ++i)
        if (steps[size_t(i)] >= position) return i;
    return Count();
}

int32_t CTimeLine::LastAtOrBefore(double position) const
{
    // With steps {10, 20}, position 5 gives -1 and position 15 gives 0.
    if (steps.empty() || steps.front() > position) return -1;
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (steps[size_t(i)] <= position) return i;
    return -1;
}

int32_t CTimeLine::AddMoment(int32_t step)
{
    auto it = std::lower_bound(steps.begin(), steps.end(), step);
    const auto at = it - steps.begin();
    // An existing step is returned as it is, and its actions are kept.
    if (it != steps.end() && *it == step) return int32_t(at);
    steps.insert(it, step);
    // The new empty list goes in at the same index as its step, which keeps both vectors parallel.
    actions.insert(actions.begin() + at, std::make_shared<CActionList>());
    return int32_t(at);
}

void CTimeLine::ClearMoment(int32_t step)
{
    const int32_t i = FindMoment(step);
    if (i < 0) return;
    steps.erase(steps.begin() + i);
    actions.erase(actions.begin() + i);
}

void CTimeLine::Clear()
{
    steps.clear();
    actions.clear();
}

bool CTimeLine::Load(CStream& s, std::string& error)
{
    // The line is emptied first, so a version error leaves only the moments read before it.
    Clear();
    if (s.ReadInteger() != TIME_LINE_VERSION) {
        error = "Error: Error in resource data.";
        return false;
    }
    const int32_t count = s.ReadInteger();
    for (int32_t i = 0; i < count; ++i) {
        const int32_t step = s.ReadInteger();
        if (s.ReadInteger() != EVENT_VERSION) {
            error = "Error: Error in resource data.";
            return false;
        }
        // A game file written out of order (or with a step twice) still plays
        // every moment once, in step order; the later list of a repeated step wins.
        CActionList list;
        LoadActionList(s, list);
        *actions[size_t(AddMoment(step))] = std::move(list);
    }
    return true;
}

// ---- The table ------------------------------------------------------------------------------

int32_t TimeLineCount()
{
    return int32_t(g_TimeLines.size());
}

bool TimeLineExists(int32_t index)
{
    // A slot may be empty after TimeLineDelete or after LoadTimeLineSlot has grown the table past
    // a gap.
    return index >= 0 && index < TimeLineCount() && g_TimeLines[size_t(index)].time_line;
}

CTimeLine* TimeLineGet(int32_t index)
{
    return TimeLineExists(index) ? g_TimeLines[size_t(index)].time_line.get() : nullptr;
}

std::string TimeLineName(int32_t index)
{
    return TimeLineExists(index) ? g_TimeLines[size_t(index)].name : "<undefined>";
}

int32_t TimeLineFind(std::string_view name)
{
    for (int32_t i = 0; i < TimeLineCount(); ++i)
        if (TimeLineExists(i) && g_TimeLines[size_t(i)].name == name) return i;
    return -1;
}

int32_t TimeLineAdd()
{
    const int32_t index = TimeLineCount();
    // The new index is the old count, so a fourth slot is named "__newtimeline3". Emptied slots
    // are never reused.
    g_TimeLines.push_back({std::make_unique<CTimeLine>(), "__newtimeline" + std::to_string(index)});
    return index;
}

bool TimeLineDelete(int32_t index)
{
    if (!TimeLineExists(index)) return false;
    // The slot stays in place, so the indices of later time lines do not change.
    g_TimeLines[size_t(index)] = {};
    return true;
}

void TimeLinesClear()
{
    g_TimeLines.clear();
}

bool LoadTimeLineSlot(int32_t index, bool exists, const std::string& name, const std::vector<uint8_t>& record,
                      std::string& error)
{
    if (index < 0) return false;
    // The table grows with empty slots to reach `index`. The slot is reset first, so an absent or
    // failed record leaves it empty and unnamed.
    if (size_t(index) >= g_TimeLines.size()) g_TimeLines.resize(size_t(index) + 1);
    RTimeLineSlot& slot = g_TimeLines[size_t(index)];
    slot = {};
    if (!exists) return true;
    auto line = std::make_unique<CTimeLine>();
    CStream s(record);
    if (!line->Load(s, error)) return false;
    slot.time_line = std::move(line);
    slot.name = name;
    return true;
}

bool CompileTimeLines()
{
    RErrorContext& c = g_ErrorContext;
    // The whole context is saved and restored afterwards. The pass stops at the first Prepare that
    // fails, and later lines stay unprepared.
    const RErrorContext saved = c;
    bool ok = true;
    for (int32_t t = 0; t < TimeLineCount() && ok; ++t) {
        CTimeLine* line = TimeLineGet(t);
        if (!line) continue;
        for (int32_t m = 0; m < line->Count() && ok; ++m) {
            c.in_event = true;
            c.object = t;
            c.event_type = EVENT_TYPE_TIME_LINE;
            c.event_number = line->steps[size_t(m)];
            CActionList& list = *line->actions[size_t(m)];
            for (size_t a = 0; a < list.size() && ok; ++a) {
                c.action = int32_t(a);
                ok = list[a]->Prepare();
            }
        }
    }
    c = saved;
    return ok;
}

// ---- Running ---------------------------------------------------------------------------------

void RunMoment(CInstance* instance, int32_t time_line, int32_t moment)
{
    CTimeLine* line = TimeLineGet(time_line);
    // Nothing runs when the index or moment is out of range or a room change is pending.
    if (!instance || !line || moment < 0 || moment >= line->Count() || RoomChangePending()) return;
    RErrorContext& c = g_ErrorContext;
    const RErrorContext saved = c;
    c.in_event = true;
    c.object = time_line;
    c.event_type = EVENT_TYPE_TIME_LINE;
    c.event_number = line->steps[size_t(moment)];
    // This copy of the shared pointer keeps the actions alive even if the moment is cleared while
    // it runs.
    const std::shared_ptr<CActionList> actions = line->actions[size_t(moment)];
    RunActionList(instance, instance, *actions);
    c.in_event = saved.in_event;
    c.object = saved.object;
    c.event_type = saved.event_type;
    c.event_number = saved.event_number;
}

namespace {

void AdvanceOne(CInstance* inst)
{
    const int32_t index = inst->timeline_index;
    CTimeLine* line = TimeLineGet(index);
    if (!line || line->Count() == 0 || !inst->timeline_running || inst->timeline_speed == 0) return;
    const double old_position = inst->timeline_position;
    const double speed = inst->timeline_speed;
    // Positive speed runs moments with steps in [old, new). With steps {0, 10, 20}, position 9 and
    // speed 2, from = 1 and to = 2, so only step 10 runs; a step exactly at 11 would run on the
    // next advance.
    const double new_position = old_position + speed;
    // Stored first, so that code in a moment sees where the line now stands.
    inst->timeline_position = new_position;
    if (speed > 0) {
        const int32_t from = line->FirstAtOrAfter(old_position);
        const int32_t to = line->FirstAtOrAfter(new_position);
        for (int32_t m = from; m < to; ++m) {
            // A moment may delete or empty the line it belongs to.
            if (TimeLineGet(index) != line || m >= line->Count()) break;
            RunMoment(inst, index, m);
        }
        // Looping resets the position to 0 only after it has passed the last step, and only when
        // the line still exists and has moments.
        if (TimeLineGet(index) == line && line->Count() > 0 && line->steps.back() < new_position &&
            inst->timeline_loop)
            inst->timeline_position = 0;
    } else {
        // Negative speed runs moments with steps in (new, old], going down. Position 11 and speed
        // -2 give from = 1 and to = 0, so step 10 runs.
        const int32_t from = line->LastAtOrBefore(old_position);
        const int32_t to = line->LastAtOrBefore(new_position);
        for (int32_t m = from; m > to; --m) {
            if (TimeLineGet(index) != line || m >= line->Count()) break;
            RunMoment(inst, index, m);
        }
        // Going below 0 with looping on jumps back to the last step.
        if (TimeLineGet(index) == line && line->Count() > 0 && new_position < 0 && inst->timeline_loop)
            inst->timeline_position = line->steps.back();
    }
}

}  // namespace

void AdvanceTimeLines()
{
    // The count is read once, so only positions below it are visited this step.
    const int32_t n = CurrentInstances().Count();
    for (int32_t i = 0; i < n; ++i) {
        CInstance* inst = CurrentInstances().At(i);
        if (inst && !inst->deleted) AdvanceOne(inst);
    }
}
