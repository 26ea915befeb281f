#include "extension/Function_External.h"

#include "extension/Extension_Dll.h"
#include "io/IO_Main.h"
#include "platform/Platform_Files.h"
#include "script/Code_Error.h"
#include "script/Function_Args.h"
#include "script/Function_Registry.h"

namespace {

const char kSecure[] = "In secure mode you cannot use DLLs";
const char kDefineFailed[] = "Error defining an external function.";

// Every external function refuses in secure mode, with the same message.
bool RefusedInSecureMode()
{
    if (!SecureMode()) return false;
    ShowError(kSecure, false);
    return true;
}

// A type argument: 1 is text, any other value real.
bool IsTextType(const RValue& v)
{
    return ArgInt(v) == 1;
}

// Binds the function; the id, or -1 after the one message that says why.
double Define(const RValue& library, const RValue& function, const RDllSignature& signature)
{
    std::string why;
    const int32_t id = DllDefine(ArgText(library), ArgText(function), signature, {GameFolder()}, why);
    if (id < 0) ShowError(why.empty() ? kDefineFailed : std::string(kDefineFailed) + " " + why, false);
    return id;
}

// (dll, name, calltype, restype, argnumb, argtype1, ...)
BUILTIN(F_ExternalDefine)
{
    result.SetReal(-1);
    if (RefusedInSecureMode()) return;
    if (argc < 5 || argc != 5 + ArgInt(args[4])) {
        ShowError("Wrong number of arguments to external_define()", false);
        return;
    }
    const int32_t count = argc - 5;
    if (count > DLL_MAX_ARGUMENTS) {
        ShowError("DLL functions can have at most 16 arguments", false);
        return;
    }
    RDllSignature signature;
    signature.convention = ArgInt(args[2]);
    signature.text_result = IsTextType(args[3]);
    for (int32_t i = 0; i < count; ++i) signature.text_arguments.push_back(IsTextType(args[5 + i]));
    if (count > DLL_MAX_TEXT_ARGUMENTS) {
        for (bool text : signature.text_arguments)
            if (text) {
                ShowError("DLL functions with more than 4 arguments cannot have string arguments", false);
                return;
            }
    }
    result.SetReal(Define(args[0], args[1], signature));
}

// The fixed forms: external_defineN for N of 0 to 4 take (dll, name, the N
// argument types, restype); for N of 5 to 8 (dll, name, restype), reals only.
template <int N>
BUILTIN(F_ExternalDefineN)
{
    result.SetReal(-1);
    if (RefusedInSecureMode()) return;
    RDllSignature signature;
    if constexpr (N <= DLL_MAX_TEXT_ARGUMENTS) {
        for (int i = 0; i < N; ++i) signature.text_arguments.push_back(IsTextType(args[2 + i]));
        signature.text_result = IsTextType(args[2 + N]);
    } else {
        signature.text_arguments.assign(N, false);
        signature.text_result = IsTextType(args[2]);
    }
    result.SetReal(Define(args[0], args[1], signature));
}

// (id, arguments...): the count decides; the wrong one gives 0 without a message.
BUILTIN(F_ExternalCall)
{
    if (RefusedInSecureMode() || argc < 1) return;
    DllCall(ArgInt(args[0]), argc - 1, args + 1, result);
}

BUILTIN(F_ExternalFree)
{
    if (RefusedInSecureMode()) return;
    DllFree(ArgText(args[0]));
}

const RFunctionEntry kExternalFunctions[] = {
    {"external_define", F_ExternalDefine, -1},     {"external_define0", F_ExternalDefineN<0>, 3},
    {"external_define1", F_ExternalDefineN<1>, 4}, {"external_define2", F_ExternalDefineN<2>, 5},
    {"external_define3", F_ExternalDefineN<3>, 6}, {"external_define4", F_ExternalDefineN<4>, 7},
    {"external_define5", F_ExternalDefineN<5>, 3}, {"external_define6", F_ExternalDefineN<6>, 3},
    {"external_define7", F_ExternalDefineN<7>, 3}, {"external_define8", F_ExternalDefineN<8>, 3},
    {"external_call", F_ExternalCall, -1},         {"external_call0", F_ExternalCall, 1},
    {"external_call1", F_ExternalCall, 2},         {"external_call2", F_ExternalCall, 3},
    {"external_call3", F_ExternalCall, 4},         {"external_call4", F_ExternalCall, 5},
    {"external_call5", F_ExternalCall, 6},         {"external_call6", F_ExternalCall, 7},
    {"external_call7", F_ExternalCall, 8},         {"external_call8", F_ExternalCall, 9},
    {"external_free", F_ExternalFree, 1},
};

}  // namespace

void RegisterExternalFunctions()
{
    RegisterFamily(kExternalFunctions);
}
