/*
 * Tests that InstallGameWiring sets every hook one module offers to another, and that MissingHooks
 * names each one that is unset. The fixture keeps the script's own instance world from SetUp.
 * TearDown clears every hook and puts that world back, so no wiring leaks from one test into the
 * next.
 */
#include <gtest/gtest.h>

#include "graphics/Display_Device.h"
#include "graphics/Draw_Main.h"
#include "io/Input_Pump.h"
#include "io/Input_State.h"
#include "runner/Runner_Wiring.h"
#include "script/Code_Error.h"
#include "script/Code_Instance.h"
#include "script/Code_Main.h"
#include "world/Event_Input.h"

namespace {

// Every hook back to its empty default, and the script's own instance world.
class Wiring : public ::testing::Test {
  protected:
    // Saved before anything is installed, so this is the world the script part uses when nothing
    // replaces it.
    void SetUp() override { m_scratch = InstanceWorld(); }
    void TearDown() override
    {
        SetResourceNameLookup(nullptr);
        SetErrorNameHooks({});
        SetInstanceWorld(m_scratch);
        SetErrorInputReset(nullptr);
        SetRoomSizeQuery(nullptr);
        SetPresentHook(nullptr);
        SetCloseButtonHandler(nullptr);
        SetStepCounter(nullptr);
        SetWindowEventPump(nullptr);
        SetOtherWindowEventHandler(nullptr);
        SetWindowToRoom(nullptr);
        SetFunctionKeyActions({});
    }

    RInstanceWorld m_scratch{};
};

TEST_F(Wiring, NothingIsMissingOnceInstalled)
{
    // Before InstallGameWiring at least one hook is unset.
    EXPECT_FALSE(MissingHooks().empty());
    InstallGameWiring();
    EXPECT_EQ(MissingHooks(), std::vector<std::string>());
}

// A hook that something took away again is named, and only that one.
TEST_F(Wiring, AMissingHookIsNamed)
{
    // Each removal is a captureless lambda, which converts to the plain function pointer stored
    // here.
    struct RCase {
        void (*remove)();
        const char* name;
    } const cases[] = {
        {[] { SetResourceNameLookup(nullptr); }, "script: resource names (world)"},
        {[] { SetErrorNameHooks({}); }, "script: error names (world)"},
        {[] { SetErrorInputReset(nullptr); }, "script: input reset after an error (io)"},
        {[] { SetRoomSizeQuery(nullptr); }, "graphics: room size (world)"},
        {[] { SetPresentHook(nullptr); }, "graphics: frame presented (runner)"},
        {[] { SetCloseButtonHandler(nullptr); }, "io: close button event (world)"},
        {[] { SetStepCounter(nullptr); }, "io: step counter (world)"},
        {[] { SetWindowEventPump(nullptr); }, "io: game window events (runner)"},
        {[] { SetOtherWindowEventHandler(nullptr); }, "io: other window events (runner)"},
        {[] { SetWindowToRoom(nullptr); }, "io: window to room (runner)"},
        {[] { SetFunctionKeyActions({}); }, "world: function key actions (runner)"},
    };
    for (const RCase& c : cases) {
        // The wiring is installed afresh in every round, so exactly one hook, the one just
        // removed, can be missing.
        InstallGameWiring();
        c.remove();
        const std::vector<std::string> missing = MissingHooks();
        ASSERT_EQ(missing.size(), 1u) << c.name;
        EXPECT_EQ(missing[0], c.name);
    }
    // The script's own instance world in place of the room's is missing too.
    InstallGameWiring();
    // Putting back the saved world counts as a missing hook, because InstallGameWiring is expected
    // to replace it with the room's world.
    SetInstanceWorld(m_scratch);
    EXPECT_EQ(MissingHooks(), std::vector<std::string>{"script: instance world (world)"});
}

}  // namespace
