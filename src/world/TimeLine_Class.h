#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "world/Action_Class.h"

class CStream;

enum : int32_t { TIME_LINE_SECTION_VERSION = 800, TIME_LINE_VERSION = 500 };

// A list of moments, each a step number with its actions, kept in increasing
// step order with no two moments on the same step. A running moment holds its
// actions too, so code in it may clear, delete or add moments of its own time
// line without pulling the list from under itself.
class CTimeLine {
  public:
    std::vector<int32_t> steps;
    std::vector<std::shared_ptr<CActionList>> actions;

    int32_t Count() const { return int32_t(steps.size()); }
    // Index of the moment at exactly `step`, or -1.
    int32_t FindMoment(int32_t step) const;
    // -1 without moments; Count() when every step is below `position`;
    // otherwise the first index whose step >= position.
    int32_t FirstAtOrAfter(double position) const;
    // -1 without moments or when the first step is above `position`;
    // otherwise the last index whose step <= position.
    int32_t LastAtOrBefore(double position) const;
    // The moment at `step`, inserted in order with no actions when missing.
    int32_t AddMoment(int32_t step);
    void ClearMoment(int32_t step);
    void Clear();

    // The record after the slot's name; false with `error` set on a wrong
    // time line or event version. Throws EStreamError on a short record.
    bool Load(CStream& stream, std::string& error);
};

// ---- The time line table ------------------------------------------------------------

int32_t TimeLineCount();
bool TimeLineExists(int32_t index);
CTimeLine* TimeLineGet(int32_t index);
std::string TimeLineName(int32_t index);  // "<undefined>" when missing
int32_t TimeLineFind(std::string_view name);
// Appends an empty time line named "__newtimeline" + index; its index.
int32_t TimeLineAdd();
// Empties the slot for good; false when no time line is there.
bool TimeLineDelete(int32_t index);
void TimeLinesClear();
bool LoadTimeLineSlot(int32_t index, bool exists, const std::string& name, const std::vector<uint8_t>& record,
                      std::string& error);

// Prepares the actions of every moment with the time line as the error
// context; false at the first failure (already reported).
bool CompileTimeLines();

// Runs the moment's actions for the instance as self and other with the
// event context on the moment; nothing while a room change is pending.
void RunMoment(CInstance* instance, int32_t time_line, int32_t moment);

// The per-step advance of every active instance that runs a time line.
void AdvanceTimeLines();
