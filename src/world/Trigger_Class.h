#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/Code_Main.h"

enum : int32_t { TRIGGER_VERSION = 800 };
enum : int32_t { TRIGGER_MOMENT_NORMAL = 0, TRIGGER_MOMENT_BEGIN = 1, TRIGGER_MOMENT_END = 2 };

// A user-defined event: a named condition checked once per step at its moment.
class CTrigger {
  public:
    std::string name;
    std::string condition;
    CCode code;
    int32_t moment = TRIGGER_MOMENT_BEGIN;
    std::string constant_name;
};

// ---- The trigger table (an empty slot is a deleted trigger) ------------------------------

int32_t TriggerCount();
bool TriggerExists(int32_t index);
CTrigger* TriggerGet(int32_t index);
// The trigger's name, or "<Deleted>" for an empty slot.
std::string TriggerName(int32_t index);
// The first trigger whose constant name is `name` (case-sensitive), or -1.
int32_t TriggerIndexOfConstant(std::string_view name);
void TriggersClear();
// One slot: the record is version 800, name, condition, moment, constant name.
// False on a wrong version (a short record throws EStreamError).
bool LoadTriggerSlot(int32_t index, bool exists, const std::vector<uint8_t>& record);

// Compiles every condition; the first failure is shown as a fatal error and
// the answer is false. Also installs the trigger names for event names.
bool PrepareTriggers();

// Runs the conditions of the triggers of that moment over the instances of
// the objects that define their events, performing the trigger event where a
// condition yields a real of 0.5 or more.
void CheckTriggers(int32_t moment);
