/*
 * A shared gtest fixture for the world tests. SetUpTestSuite fills the function and variable
 * registry once per suite and sends error windows into s_errors. Before each test, SetUp resets
 * settings, errors, objects and globals and makes a fresh instance list current. Helpers compile
 * and execute script (Run, Eval, Out), add objects with event code, and place sprites; tests
 * report what happened by appending to global.out, which SetUp empties. TearDown detaches the
 * current list before destroying it, and TearDownTestSuite removes the hooks and clears the
 * registry.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/Game_Settings.h"
#include "resources/Resource_Main.h"
#include "resources/Sprite_Class.h"
#include "script/Code_Error.h"
#include "script/Code_Exec.h"
#include "script/Code_Main.h"
#include "script/Function_Registry.h"
#include "script/Run_State.h"
#include "script/Script_Main.h"
#include "script/Variable_BuiltIn.h"
#include "script/Variable_Main.h"
#include "stdlib/Function_String.h"
#include "world/Event_Main.h"
#include "world/Function_Event.h"
#include "world/Instance_Class.h"
#include "world/Instance_List.h"
#include "world/Object_Class.h"
#include "world/Variable_Instance.h"

// A room of the world's own with objects made in the test. Code in events
// records what happens by appending to global.out; a few test-only functions
// reach the run commands that belong to later function families.
class WorldTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        // The registry is cleared first, so registrations left by an earlier suite do not carry
        // into this one.
        ClearRegistry();
        RegisterScriptVariables();
        RegisterInstanceVariables();
        RegisterWorldVariables();
        RegisterEventFunctions();
        RegisterStringFunctions();
        // Each entry gives a script name, its handler and its argument count; test_create takes an
        // object, x and y.
        static const RFunctionEntry kTestFunctions[] = {
            {"test_create", F_TestCreate, 3},
            {"test_destroy", F_TestDestroy, 0},
            {"test_request_change", F_TestRequestChange, 0},
            {"test_deactivate_others", F_TestDeactivateOthers, 0},
        };
        RegisterFamily(kTestFunctions);
        // Error windows are captured into s_errors instead of being shown.
        SetErrorWindow(CaptureError);
        SetInstanceWorld(WorldInstances());
        SetErrorNameHooks(WorldErrorNames());
    }
    static void TearDownTestSuite()
    {
        SetErrorWindow(nullptr);
        SetInstanceWorld({});
        ClearRegistry();
    }

    void SetUp() override
    {
        // Display stays on so that errors reach CaptureError; tests such as the position_change
        // check count them in s_errors.
        g_Settings.display_errors = true;
        g_Settings.abort_on_error = false;
        g_Settings.write_errors = false;
        ResetErrorState();
        s_errors.clear();
        ObjectsClear();
        InitGlobals();
        g_RunState.room_change = ROOM_CHANGE_NONE;
        g_ErrorContext = RErrorContext{};
        // The new room is made current before Run, so global.out exists as an empty string before
        // any test appends to it.
        room = std::make_unique<CInstanceList>();
        SetCurrentInstances(room.get());
        Run("global.out = ''");
    }
    void TearDown() override
    {
        // The list is detached before it is destroyed, so no current pointer is left aimed at
        // freed memory.
        SetCurrentInstances(nullptr);
        room.reset();
        ObjectsClear();
        g_RunState.room_change = ROOM_CHANGE_NONE;
    }

    static int32_t NewObject(int32_t parent = -1)
    {
        const int32_t i = ObjectAdd();
        ObjectGet(i)->parent = parent;
        return i;
    }
    static void On(int32_t object, int32_t type, int32_t number, const std::string& code)
    {
        // An ASSERT inside a helper returns only from On, not from the calling test, which keeps
        // running after the failure.
        ASSERT_TRUE(ObjectGet(object)->AddActionFromCode(type, number, code)) << LastErrorText();
    }
    // Puts a sprite of `frames` blank w × h frames with that origin and a
    // manual rectangle box into slot `index` of the game's sprite table.
    static void PutSprite(int32_t index, int32_t frames, int32_t w, int32_t h, int32_t xorigin,
                          int32_t yorigin, RPixelBox box)
    {
        // Every frame is a blank w × h bitmap. The manual box, not the pixels, decides the
        // bounding box.
        auto sprite = std::make_unique<CSprite>();
        sprite->SetFrames(std::vector<TBitmap32>(size_t(frames), TBitmap32(w, h)));
        sprite->SetCollisionMask(false, BBOX_MANUAL, box, MASK_RECTANGLE, 0);
        sprite->SetOrigin(xorigin, yorigin);
        g_Sprites.Set(index, std::move(sprite), "spr" + std::to_string(index));
    }
    // Code that appends `text` to global.out.
    static std::string Say(const std::string& text) { return "global.out += \"" + text + "\""; }

    // Runs a program with a scratch self; fails the test on an error.
    static RValue Run(const std::string& program, CInstance* self = nullptr)
    {
        CCode code(program, false);
        if (!code.Compile()) {
            ADD_FAILURE() << "does not compile: " << program << "\n" << LastErrorText();
            // On a compile failure the caller gets a default RValue.
            return {};
        }
        // The scratch instance lives only for this call, so anything written to it is lost. The
        // chosen instance is passed as both self and other.
        CInstance scratch;
        CInstance* s = self ? self : &scratch;
        RValue result;
        if (!Execute(s, s, code, result)) ADD_FAILURE() << program << "\n" << LastErrorText();
        return result;
    }
    // Evaluates an expression for self.
    static RValue Eval(const std::string& expression, CInstance* self = nullptr)
    {
        return Run("return " + expression, self);
    }
    static std::string Out() { return Eval("global.out").str.str(); }

    std::unique_ptr<CInstanceList> room;
    // It is static so the static CaptureError can append to it; SetUp clears it before each test.
    static inline std::vector<std::string> s_errors;

  private:
    static bool CaptureError(const std::string& text, bool)
    {
        s_errors.push_back(text);
        return false;
    }
    static BUILTIN(F_TestCreate)
    {
        CInstance* i = CreateInstance(ValueToInt(args[0]), args[1].real, args[2].real);
        // The new instance's id is returned, or SELECT_NOONE when CreateInstance returns null.
        result.SetReal(i ? i->id : SELECT_NOONE);
    }
    static BUILTIN(F_TestDestroy) { DestroyInstance(self); }
    // The collision tests treat setting room_change to 0 as a requested change; SetUp and TearDown
    // restore ROOM_CHANGE_NONE.
    static BUILTIN(F_TestRequestChange) { g_RunState.room_change = 0; }
    static BUILTIN(F_TestDeactivateOthers)
    {
        CInstanceList& list = CurrentInstances();
        // All other instances are flagged first, and ApplyActivation acts on the flags in one call
        // after the loop.
        for (int32_t i = 0; i < list.Count(); ++i)
            if (list.At(i) != self) list.At(i)->deactivated = true;
        list.ApplyActivation();
    }
};
