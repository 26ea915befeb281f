/*
 * Gives the built-in function tests one fixture: each suite starts from a cleared registry holding
 * only the math and string functions, with reported errors routed into s_errors. Tests call a
 * function by name and read back a real or text result. Real and Text add a failure when the
 * result has the other kind, but still return that field. SetUp empties s_errors before every
 * test, so each test sees only its own messages.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/Code_Error.h"
#include "script/Code_Value.h"
#include "script/Function_Registry.h"
#include "stdlib/Function_Math.h"
#include "stdlib/Function_String.h"

// Calls built-in functions the way the interpreter does: through the registry,
// with a fresh result and the 16 argument slots, and keeps the error shown.
class StdlibCall : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        // Clearing first keeps functions registered by another suite out; the tear-down clears
        // again for the same reason.
        ClearRegistry();
        RegisterMathFunctions();
        RegisterStringFunctions();
        SetErrorWindow(&CaptureError);
    }
    static void TearDownTestSuite()
    {
        SetErrorWindow(nullptr);
        ClearRegistry();
    }
    void SetUp() override { s_errors.clear(); }

    static RValue Call(const char* name, const std::vector<RValue>& args)
    {
        int32_t id = FindBuiltin(name);
        if (id < 0) {
            ADD_FAILURE() << name << " is not registered";
            return {};
        }
        const RFunctionEntry& entry = BuiltinEntry(id);
        // A negative argc marks a function that takes any count, so only fixed-count entries are
        // checked against the arguments given.
        if (entry.argc >= 0) {
            EXPECT_EQ(entry.argc, int32_t(args.size())) << name;
        }
        RValue slots[MAX_ARGUMENTS];
        int argc = 0;
        for (const RValue& a : args) slots[argc++] = a;
        RValue result;
        entry.handler(nullptr, nullptr, argc, result, slots);
        return result;
    }
    static double Real(const char* name, const std::vector<RValue>& args)
    {
        RValue r = Call(name, args);
        EXPECT_TRUE(r.IsReal()) << name << " gave a string";
        return r.real;
    }
    static std::string Text(const char* name, const std::vector<RValue>& args)
    {
        RValue r = Call(name, args);
        EXPECT_TRUE(r.IsString()) << name << " gave a real";
        return r.str.str();
    }

    // Filled by CaptureError in the order messages are reported; loops over cases clear it
    // themselves between cases.
    inline static std::vector<std::string> s_errors;

  private:
    static bool CaptureError(const std::string& text, bool)
    {
        s_errors.push_back(text);
        return false;
    }
};
