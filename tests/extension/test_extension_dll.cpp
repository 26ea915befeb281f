// Binding and calling functions of native libraries, and which file a
// library name opens.

#include <gtest/gtest.h>

#include <filesystem>

#include "extension/Extension_Dll.h"
#include "extension/Function_External.h"
#include "io/IO_Main.h"
#include "script/Code_Error.h"
#include "script/Function_Registry.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own folder named after the process id, emptied first so that files left by an
// earlier run cannot change which library a name resolves to.
fs::path FreshFolder(const std::string& name)
{
    const fs::path dir =
        fs::temp_directory_path() / ("orvana_extension_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void Touch(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    // Every file is a copy of the real sample library, so any path the resolver picks can also be
    // opened.
    fs::copy_file(SAMPLE_LIBRARY, path, fs::copy_options::overwrite_existing);
}

// The vector's length is the argument count, and each entry says whether that argument is a text;
// text_result says the same for the result.
RDllSignature Signature(std::vector<bool> text_arguments, bool text_result)
{
    RDllSignature s;
    s.text_arguments = std::move(text_arguments);
    s.text_result = text_result;
    return s;
}

class DllTest : public ::testing::Test {
  protected:
    // Freeing every library after each test means each test starts with no definitions, and ids
    // start from 0 again, as MissingLibrariesAndSymbolsAreRefusedBeforeAnyCall relies on.
    void TearDown() override { DllFreeAll(); }
};

TEST(LibraryNames, WindowsNamesFindTheirCounterpartInsideTheFolders)
{
    const fs::path dir = FreshFolder("names");
    // Foo.so and libFoo.so both match foo.DLL, and the lib-prefixed one must lose.
    Touch(dir / "Foo.so");
    Touch(dir / "libbar.so");
    Touch(dir / "libFoo.so");
    // The backslash in sub\deep.dll maps to this subfolder, and the file name is matched without
    // regard to case.
    Touch(dir / "sub" / "LIBDEEP.SO");
    fs::create_directories(dir / "libnone.so");  // a folder is not a library
    const std::string d = dir.string();
    // Names that climb out with .. or give an absolute or drive path are refused. A name that is
    // already a native library name is returned unchanged, without a search.
    struct Case {
        const char* name;
        std::string path;  // empty: refused
    } cases[] = {
        {"foo.DLL", d + "/Foo.so"},  // NAME.so before libNAME.so, any case
        {"BAR.dll", d + "/libbar.so"},
        {"sub\\deep.dll", d + "/sub/LIBDEEP.SO"},
        {"none.dll", ""},
        {"missing.dll", ""},
        {"..\\foo.dll", ""},
        {"sub/../../foo.dll", ""},
        {"/usr/lib/foo.dll", ""},
        {"C:\\games\\foo.dll", ""},
        {"libm.so.6", "libm.so.6"},  // a native name is opened as written
        {"./libfoo.so", "./libfoo.so"},
    };
    for (const Case& c : cases) {
        std::string path, why;
        // The first search folder does not exist, so every match must come from the second. On a
        // refusal, the reason must mention the name that was asked for.
        const bool ok = ResolveLibraryName(c.name, "fn", {(dir / "nothing").string(), d}, path, why);
        EXPECT_EQ(ok, !c.path.empty()) << c.name;
        if (ok)
            EXPECT_EQ(path, c.path) << c.name;
        else
            EXPECT_NE(why.find(c.name), std::string::npos) << why;
    }
    fs::remove_all(dir);
}

TEST(LibraryNames, RefusalNamesTheFunctionAndTheCounterparts)
{
    std::string path, why;
    // The reason names both counterpart files in lower case, whatever the case of the Windows
    // name.
    ASSERT_FALSE(ResolveLibraryName("Audio.dll", "PlayIt", {"/nonexistent"}, path, why));
    EXPECT_EQ(why,
              "The function PlayIt needs the Windows library Audio.dll, which has no native counterpart: "
              "put audio.so or libaudio.so beside the game.");
}

TEST_F(DllTest, EverySignatureIsCalledWithItsTypes)
{
    // The weigh cases check argument order. With weights 1 to 8, seven 1s and a final 2 give 28 +
    // 16 = 44; in the 16-argument case only the first and last arguments are 1, giving 1 + 16 =
    // 17.
    struct Case {
        const char* function;
        std::vector<bool> text_arguments;
        bool text_result;
        std::vector<RValue> args;
        RValue expected;
    } cases[] = {
        {"sample_zero", {}, false, {}, 42.0},
        {"sample_add", {false, false}, false, {1.5, 2.25}, 3.75},
        {"sample_length", {true}, false, {"four"}, 4.0},
        {"sample_greet", {true}, true, {"there"}, "hello there"},
        {"sample_join", {true, false, true, false}, true, {"a", 1.5, "b", -2.0}, "a1.5b-2"},
        {"sample_null", {}, true, {}, ""},  // a null text becomes the empty text
        {"sample_weigh8", std::vector<bool>(8, false), false, {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 2.0}, 44.0},
        {"sample_weigh16",
         std::vector<bool>(16, false),
         false,
         {1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0},
         17.0},
        // The other kind where a type is declared: a text for a real is 0, a real for a text is "".
        {"sample_add", {false, false}, false, {"7", 2.0}, 2.0},
        {"sample_length", {true}, false, {5.0}, 0.0},
    };
    // Each case defines the function with its signature and calls it once. The result's kind must
    // match the declared result type; texts compare by content and reals by near-equality, so in
    // the last sample_add case the text "7" passes as 0 and the sum is 2.
    for (const Case& c : cases) {
        std::string why;
        const int32_t id =
            DllDefine(SAMPLE_LIBRARY, c.function, Signature(c.text_arguments, c.text_result), {}, why);
        ASSERT_GE(id, 0) << c.function << ": " << why;
        RValue result;
        DllCall(id, int(c.args.size()), c.args.data(), result);
        EXPECT_EQ(result.kind, c.expected.kind) << c.function;
        if (c.expected.IsString())
            EXPECT_EQ(result.str.view(), c.expected.str.view()) << c.function;
        else
            EXPECT_DOUBLE_EQ(result.real, c.expected.real) << c.function;
    }
}

TEST_F(DllTest, SharedLibraryIsFreedForEveryEntryAndWrongCallsGiveZero)
{
    std::string why;
    // Two definitions of the same library get increasing ids, and freeing that library by its path
    // disables both.
    const int32_t a = DllDefine(SAMPLE_LIBRARY, "sample_add", Signature({false, false}, false), {}, why);
    const int32_t b = DllDefine(SAMPLE_LIBRARY, "sample_add", Signature({false, false}, false), {}, why);
    ASSERT_GE(a, 0);
    ASSERT_GT(b, a);
    const RValue args[2] = {2.0, 3.0};
    RValue result;
    DllCall(b, 2, args, result);
    EXPECT_EQ(result.real, 5.0);
    DllCall(b, 1, args, result);  // the wrong count
    EXPECT_EQ(result.real, 0.0);
    DllCall(b + 1, 2, args, result);  // no such id
    EXPECT_EQ(result.real, 0.0);
    // result is set to 9 before each call, so reading 0 shows that the call wrote its result
    // instead of leaving the old value.
    DllFree(std::string(SAMPLE_LIBRARY));
    for (int32_t id : {a, b}) {
        result.SetReal(9);
        DllCall(id, 2, args, result);
        EXPECT_EQ(result.real, 0.0);
    }
    // Defined again, the library is opened again.
    const int32_t c = DllDefine(SAMPLE_LIBRARY, "sample_add", Signature({false, false}, false), {}, why);
    DllCall(c, 2, args, result);
    EXPECT_EQ(result.real, 5.0);
}

TEST_F(DllTest, MissingLibrariesAndSymbolsAreRefusedBeforeAnyCall)
{
    std::string why;
    // Both failures return -1 with a reason. A missing symbol names the library and the function,
    // and a load failure begins with a fixed text followed by further detail.
    EXPECT_EQ(DllDefine(SAMPLE_LIBRARY, "no_such_function", Signature({}, false), {}, why), -1);
    EXPECT_EQ(why, std::string("The library ") + SAMPLE_LIBRARY + " has no function no_such_function.");
    EXPECT_EQ(DllDefine("/nonexistent/libx.so", "f", Signature({}, false), {}, why), -1);
    EXPECT_EQ(why.rfind("The library /nonexistent/libx.so for the function f cannot be loaded: ", 0), 0u)
        << why;
    // Nothing was added: the next definition gets the first id.
    EXPECT_EQ(DllDefine(SAMPLE_LIBRARY, "sample_zero", Signature({}, false), {}, why), 0);
}

TEST_F(DllTest, WindowsNameCallsItsCounterpartBesideTheGame)
{
    const fs::path dir = FreshFolder("beside");
    Touch(dir / "libSample.so");
    std::string why;
    // The Windows name sample.dll is looked up in the given folder and finds libSample.so,
    // whatever the case.
    const int32_t id = DllDefine("sample.dll", "sample_zero", Signature({}, false), {dir.string()}, why);
    ASSERT_GE(id, 0) << why;
    RValue result;
    DllCall(id, 0, nullptr, result);
    EXPECT_EQ(result.real, 42.0);
    // The library is freed before its folder is removed.
    DllFreeAll();
    fs::remove_all(dir);
}

// The built-in functions as scripts call them.
class ExternalFunctions : public DllTest {
  protected:
    // The registry is cleared and filled with only the external functions once for the whole
    // suite, then cleared again when the suite ends.
    static void SetUpTestSuite()
    {
        ClearRegistry();
        RegisterExternalFunctions();
    }
    static void TearDownTestSuite() { ClearRegistry(); }
    void SetUp() override
    {
        // Files are started on the temp folder for each test and the last error text is cleared,
        // so each test sees only the errors its own calls raise.
        StartFiles(fs::temp_directory_path().string(), 1, false, {});
        g_ErrorState.last.clear();
    }
    void TearDown() override
    {
        // Secure mode is turned off so it cannot reach later tests, and the base TearDown then
        // frees the libraries.
        SetSecureMode(false);
        DllTest::TearDown();
    }
    static RValue Call(const char* name, std::vector<RValue> args)
    {
        const int32_t id = FindBuiltin(name);
        EXPECT_GE(id, 0) << name;
        const int argc = int(args.size());
        // The argument array is padded to MAX_ARGUMENTS + 1 values while argc keeps the real
        // count, so slots past argc still lie inside the array.
        args.resize(MAX_ARGUMENTS + 1);
        RValue result;
        // Both instance arguments are null, because these calls run outside any instance.
        BuiltinEntry(id).handler(nullptr, nullptr, argc, result, args.data());
        return result;
    }
    static std::string Error()
    {
        // Returns the last error and clears it, so each check sees only the error of the call just
        // before it.
        std::string e = g_ErrorState.last;
        g_ErrorState.last.clear();
        return e;
    }
};

TEST_F(ExternalFunctions, DefinitionsAreCheckedBeforeTheLibrary)
{
    const RValue lib(SAMPLE_LIBRARY);
    // The fifth value is the argument count, and one type must follow for each argument. A count
    // of 2 with one type, no count at all, and a count of 17 are all refused, as is a text type
    // among more than 4 arguments; only a well-formed definition reaches the library lookup.
    struct Case {
        std::vector<RValue> args;
        const char* message;
    } cases[] = {
        {{lib, "sample_add", 0.0, 0.0, 2.0, 0.0}, "Wrong number of arguments to external_define()"},
        {{lib, "sample_add", 0.0, 0.0}, "Wrong number of arguments to external_define()"},
        {{lib, "sample_weigh8", 0.0, 0.0, 17.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
         "Wrong number of arguments to external_define()"},
        {{lib, "sample_weigh8", 0.0, 0.0, 5.0, 0.0, 0.0, 0.0, 1.0, 0.0},
         "DLL functions with more than 4 arguments cannot have string arguments"},
        {{lib, "no_such", 0.0, 0.0, 0.0},
         "Error defining an external function. The library " SAMPLE_LIBRARY " has no function no_such."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Call("external_define", c.args).real, -1.0);
        EXPECT_EQ(Error(), c.message);
    }
}

TEST_F(ExternalFunctions, DefineCallAndFreeFromScripts)
{
    const RValue lib(SAMPLE_LIBRARY);
    // The ids returned by the define functions are passed back as the first argument of the
    // matching call functions.
    const RValue add = Call("external_define", {lib, "sample_add", 1.0, 0.0, 2.0, 0.0, 0.0});
    const RValue greet = Call("external_define1", {lib, "sample_greet", 1.0, 1.0});
    const RValue weigh = Call("external_define8", {lib, "sample_weigh8", 0.0});
    EXPECT_EQ(Error(), "");
    EXPECT_EQ(Call("external_call", {add, 4.0, 5.0}).real, 9.0);
    EXPECT_EQ(Call("external_call1", {greet, "you"}).str.view(), "hello you");
    // With 1 in the first and last places, weigh8 gives 1 + 8 = 9.
    EXPECT_EQ(Call("external_call8", {weigh, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0}).real, 9.0);
    Call("external_free", {"  "});  // not a library in use: nothing happens
    EXPECT_EQ(Call("external_call", {add, 4.0, 5.0}).real, 9.0);
    // Freeing the library by its path makes later calls return 0 without raising any error.
    Call("external_free", {lib});
    EXPECT_EQ(Call("external_call", {add, 4.0, 5.0}).real, 0.0);
    EXPECT_EQ(Error(), "");
}

TEST_F(ExternalFunctions, SecureModeRefusesEveryOne)
{
    // With secure mode on, each define, call and free function raises the same error, whatever its
    // arguments.
    SetSecureMode(true);
    for (const char* name :
         {"external_define", "external_define0", "external_call", "external_call2", "external_free"}) {
        Call(name, {SAMPLE_LIBRARY, "sample_zero", 0.0, 0.0, 0.0});
        EXPECT_EQ(Error(), "In secure mode you cannot use DLLs") << name;
    }
}

}  // namespace
