#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "script/Code_Value.h"
#include "script/Function_Registry.h"

class CInstance;

// Calls a registered built-in with real arguments, as the interpreter does,
// and gives its result; a name that is not registered fails the test.
inline RValue CallWithReals(const char* name, std::initializer_list<double> args, CInstance* self = nullptr)
{
    const int32_t id = FindBuiltin(name);
    EXPECT_GE(id, 0) << name << " is not registered";
    RValue slots[MAX_ARGUMENTS];
    int argc = 0;
    for (double a : args) slots[argc++] = RValue(a);
    RValue result;
    if (id >= 0) BuiltinEntry(id).handler(self, nullptr, argc, result, slots);
    return result;
}
