#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/Code_Main.h"
#include "script/Code_Value.h"

class CInstance;
class CStream;

enum : int32_t {
    ACTION_NORMAL = 0,
    ACTION_BEGIN_BLOCK = 1,
    ACTION_END_BLOCK = 2,
    ACTION_ELSE = 3,
    ACTION_EXIT = 4,
    ACTION_REPEAT = 5,
    ACTION_VARIABLE = 6,
    ACTION_CODE = 7,
};
enum : int32_t { EXECUTE_NONE = 0, EXECUTE_FUNCTION = 1, EXECUTE_CODE = 2 };
enum : int32_t {
    ARG_EXPRESSION = 0,
    ARG_STRING = 1,
    ARG_EITHER = 2,
    ARG_FONT_STRING = 15,
    ARG_CONSTANT = -1,  // after preparation
};
enum : int32_t { ACTION_ARGUMENTS = 8, ACTION_VERSION = 440 };

// One action of an event or a time line moment.
class CAction {
  public:
    int32_t library_id = 0;
    int32_t action_id = 0;
    int32_t kind = ACTION_NORMAL;
    bool may_be_relative = false;
    bool is_question = false;
    bool applies = false;
    int32_t execution = EXECUTE_NONE;
    int32_t function_id = -1;
    std::string function_name;  // as stored, for messages
    std::string code_text;
    CCode code;
    int32_t argument_count = 0;
    int32_t argument_kinds[ACTION_ARGUMENTS] = {};
    int32_t applies_to = -1;  // -1 self, -2 other, or an object index
    bool relative = false;
    std::string argument_texts[ACTION_ARGUMENTS];
    RValue argument_values[ACTION_ARGUMENTS];
    CCode argument_codes[ACTION_ARGUMENTS];
    bool negate = false;  // "not": inverts a question's answer

    // Reads one action record; a version other than 440 leaves the action
    // empty and reads nothing more. An unknown function
    // name of a function action shows "Failed to locate action function "
    // + name. Throws EStreamError on a short record.
    void Load(CStream& stream);
    // Compiles the code and the arguments; false after a fatal compile error
    // (shown through the error context of the caller).
    bool Prepare();
};

using CActionList = std::vector<std::unique_ptr<CAction>>;

// A code action (kind code, execution code) holding `text`, not prepared.
std::unique_ptr<CAction> CreateCodeAction(const std::string& text);

// Reads an int32 count, then that many action records.
void LoadActionList(CStream& stream, CActionList& list);

// Runs one action for self (the applies-to option honoured by the walker).
void PerformAction(CInstance* self, CInstance* other, CAction& action);
// Performs a question action; its answer, the not flag applied.
bool AskAction(CInstance* self, CInstance* other, CAction& action);

// The action-list walker: blocks, else, repeat, exit, questions, applies-to.
// Stops as soon as a room change is pending. Sets the action index of the
// event context as it goes.
void RunActionList(CInstance* self, CInstance* other, CActionList& list);

// Compiles and runs each non-empty piece with a fresh instance as self and
// other; false after a compile error (shown as a fatal error).
bool RunLibraryInitCode(const std::vector<std::string>& pieces);
