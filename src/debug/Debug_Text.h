#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CInstance;
struct RValue;

// The texts the debug window shows: values, the information windows and
// the mouse status. Lines end in CR LF, as the windows keep them.

// A string unchanged; a real as a whole number when it is one (within
// 1e-12), else with the fewest of 2, 4, 6, 8 decimals that hold it exactly,
// or 10, rounded to 10 significant digits.
std::string DebugValueText(const RValue& value);

// "name:" padded to 20 characters, the value text without NULs, CR LF.
std::string InfoLine(std::string_view name, const RValue& value);
// 32 underscores, CR LF.
std::string InfoSeparator();

// The global window: the input, room and program variables, then every global
// variable of the game in creation order.
std::string GlobalInfoText();
// The local window of the first active instance whose id is `id` or whose
// object is named `object_name`; "NO SUCH INSTANCE EXISTS" when there is none.
std::string LocalInfoText(int32_t id, std::string_view object_name);
// The instances window: a heading, then id, object and sprite of each active instance.
std::string InstancesInfoText();
// The id of the last active instance that contains the mouse position, or -1.
int32_t InstanceUnderMouse();
// The number of instances in the room's active list.
int32_t ActiveInstanceCount();

// A scratch instance as the debug window uses for watches and code: id 0,
// object 0, at (0, 0), in no room.
class CDebugScratch {
  public:
    CDebugScratch();
    ~CDebugScratch();
    CDebugScratch(const CDebugScratch&) = delete;
    CDebugScratch& operator=(const CDebugScratch&) = delete;
    CInstance* get() { return m_instance; }

  private:
    CInstance* m_instance;
};
