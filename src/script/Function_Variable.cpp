// The variable family: global and instance variables reached by name.

#include "script/Function_Variable.h"

#include "script/Code_Error.h"
#include "script/Code_Instance.h"
#include "script/Code_Operator.h"
#include "script/Function_Registry.h"
#include "script/Variable_Main.h"

namespace {

// Looks the name up through VariableId, reading the argument as a string whatever its kind.
int32_t NameArgument(const RValue& value)
{
    return VariableId(value.str.view());
}

// The flat index of a[i] or a[i, j]; a bad index is reported and false returned.
bool FlatIndex(const RValue* index, int count, int32_t& flat)
{
    // Starts at 0, so a plain variable (no indices) always uses element 0. Each index shifts the
    // total by one row: a[i] gives i, and a[i, j] gives i * ARRAY_ROW_LENGTH + j, so a[2, 3] is 2
    // * ARRAY_ROW_LENGTH + 3.
    flat = 0;
    for (int k = 0; k < count; ++k) {
        // A fractional index is rounded to the nearest whole number, not truncated.
        const int32_t i = RoundToInt32(index[k].real);
        if (i < 0) {
            ShowError("Negative array index", false);
            return false;
        }
        if (i >= ARRAY_ROW_LENGTH) {
            ShowError("Array index >= 32000", false);
            return false;
        }
        flat = flat * ARRAY_ROW_LENGTH + i;
    }
    return true;
}

// The name is args[0] and the indices follow it. On a bad index or an unknown variable, the result
// keeps the real 0 it had on entry.
void GlobalRead(const RValue* args, int indices, RValue& result)
{
    int32_t flat;
    if (!FlatIndex(args + 1, indices, flat)) return;
    RValue value;
    if (GlobalGet(NameArgument(args[0]), flat, value)) result = value;
}

// With no self instance, nothing is read and the result stays real 0.
void LocalRead(CInstance* self, const RValue* args, int indices, RValue& result)
{
    int32_t flat;
    if (!self || !FlatIndex(args + 1, indices, flat)) return;
    RValue value;
    if (InstanceGet(self, NameArgument(args[0]), flat, value)) result = value;
}

// The value to store is the argument after the last index: args[1] for a plain variable, args[2]
// for a[i] and args[3] for a[i, j].
void GlobalWrite(const RValue* args, int indices)
{
    int32_t flat;
    if (FlatIndex(args + 1, indices, flat)) GlobalSet(NameArgument(args[0]), flat, args[1 + indices]);
}

void LocalWrite(CInstance* self, const RValue* args, int indices)
{
    int32_t flat;
    // A read-only built-in variable stays as it is, without a message.
    if (self && FlatIndex(args + 1, indices, flat))
        InstanceSet(self, NameArgument(args[0]), flat, args[1 + indices]);
}

// An array variable counts as existing when its element 0 can be read.
BUILTIN(F_VariableGlobalExists)
{
    RValue value;
    result.SetReal(GlobalGet(NameArgument(args[0]), 0, value) ? 1 : 0);
}
BUILTIN(F_VariableLocalExists)
{
    RValue value;
    // A missing self instance makes every local variable count as absent rather than reporting an
    // error.
    result.SetReal(self && InstanceGet(self, NameArgument(args[0]), 0, value) ? 1 : 0);
}
BUILTIN(F_VariableGlobalGet)
{
    GlobalRead(args, 0, result);
}
BUILTIN(F_VariableGlobalArrayGet)
{
    GlobalRead(args, 1, result);
}
BUILTIN(F_VariableGlobalArray2Get)
{
    GlobalRead(args, 2, result);
}
BUILTIN(F_VariableLocalGet)
{
    LocalRead(self, args, 0, result);
}
BUILTIN(F_VariableLocalArrayGet)
{
    LocalRead(self, args, 1, result);
}
BUILTIN(F_VariableLocalArray2Get)
{
    LocalRead(self, args, 2, result);
}
BUILTIN(F_VariableGlobalSet)
{
    GlobalWrite(args, 0);
}
BUILTIN(F_VariableGlobalArraySet)
{
    GlobalWrite(args, 1);
}
BUILTIN(F_VariableGlobalArray2Set)
{
    GlobalWrite(args, 2);
}
BUILTIN(F_VariableLocalSet)
{
    LocalWrite(self, args, 0);
}
BUILTIN(F_VariableLocalArraySet)
{
    LocalWrite(self, args, 1);
}
BUILTIN(F_VariableLocalArray2Set)
{
    LocalWrite(self, args, 2);
}

// Each argument count is 1 for the name, plus one per index, plus one for the value in the set
// functions; for example, variable_global_array2_set takes name, i, j and value, which makes 4.
const RFunctionEntry kVariableFunctions[] = {
    {"variable_global_exists", F_VariableGlobalExists, 1},
    {"variable_local_exists", F_VariableLocalExists, 1},
    {"variable_global_get", F_VariableGlobalGet, 1},
    {"variable_global_array_get", F_VariableGlobalArrayGet, 2},
    {"variable_global_array2_get", F_VariableGlobalArray2Get, 3},
    {"variable_local_get", F_VariableLocalGet, 1},
    {"variable_local_array_get", F_VariableLocalArrayGet, 2},
    {"variable_local_array2_get", F_VariableLocalArray2Get, 3},
    {"variable_global_set", F_VariableGlobalSet, 2},
    {"variable_global_array_set", F_VariableGlobalArraySet, 3},
    {"variable_global_array2_set", F_VariableGlobalArray2Set, 4},
    {"variable_local_set", F_VariableLocalSet, 2},
    {"variable_local_array_set", F_VariableLocalArraySet, 3},
    {"variable_local_array2_set", F_VariableLocalArray2Set, 4},
};

}  // namespace

void RegisterVariableFunctions()
{
    RegisterFamily(kVariableFunctions);
}
