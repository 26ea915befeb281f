// Extension packages: their files, functions, constants and start and end functions.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "extension/Extension_Main.h"
#include "io/IO_Main.h"
#include "script/Code_Constant.h"
#include "script/Code_Error.h"
#include "script/Code_Instance.h"
#include "script/Code_Main.h"
#include "script/Variable_BuiltIn.h"

namespace fs = std::filesystem;

namespace {

// Copies each character of the text into a byte vector, the form in which ExtensionsLoad takes the
// contents of a package's files.
std::vector<uint8_t> Bytes(const std::string& s)
{
    return {s.begin(), s.end()};
}

// Builds a function entry. When external is empty, the external name falls back to the name
// itself, so the function's code is looked up in the section of that name.
RExtensionFunction Function(const char* name, int32_t id, int32_t argc, const char* external = "")
{
    RExtensionFunction f;
    f.name = name;
    f.external_name = *external ? external : name;
    f.id = id;
    f.argc = argc;
    return f;
}

// Each case traces one rule. Text before the first #define line is dropped. A lone \r also ends a
// line, so "#define a\r#define b" gives two sections. The name is trimmed, so "  b " becomes "b".
// A body keeps its leading empty lines but loses the final line break. A line that only starts
// with spaces is not a section start.
TEST(SourceSections, DefineLinesStartSectionsAndEarlierLinesBelongToNone)
{
    using Sections = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* text;
        Sections expected;
    } cases[] = {
        {"ignored\r\n#define a\r\nx = 1\r\ny = 2\r\n#define  b \r\nreturn 3",
         {{"a", "x = 1\r\ny = 2"}, {"b", "return 3"}}},
        {"#define a\r#define b\r\n\r\nz\r\n", {{"a", ""}, {"b", "\r\nz"}}},  // an empty line stays
        {"no sections here\r\n", {}},
        {"#defined\r\nx", {{"d", "x"}}},  // the name is what follows the 7 characters
        {"  #define a\r\nx", {}},         // only a line that begins with it
    };
    for (const Case& c : cases) EXPECT_EQ(SourceSections(c.text), c.expected) << c.text;
}

TEST(PlainPart, NamesFromPackageDataStayInsideTheirFolder)
{
    const std::pair<const char*, const char*> cases[] = {
        {"file.dll", "file.dll"},
        {"..\\..\\evil.dll", "evil.dll"},
        {"/etc/passwd", "passwd"},
        {"..", ""},
        {"a/..", ""},
        {"", ""},
    };
    for (const auto& [name, part] : cases) EXPECT_EQ(PlainPart(name), part) << name;
}

// Each test starts with its own empty temporary folder, fresh error state and no constants, and
// the file layer is started on that folder.
class Packages : public ::testing::Test {
  protected:
    // Registered once for the whole suite, before any test compiles script code.
    static void SetUpTestSuite() { RegisterScriptVariables(); }
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        temp = fs::temp_directory_path() / ("orvana_packages_" + std::to_string(::getpid()));
        fs::remove_all(temp);
        fs::create_directories(temp);
        ResetErrorState();
        ResetConstants();
        StartFiles(temp.string(), 1, false, {});
    }
    void TearDown() override
    {
        // Secure mode is switched off and the packages are cleared, so no later test inherits
        // either.
        SetSecureMode(false);
        ExtensionsClear();
        ResetConstants();
        ResetErrorState();
        fs::remove_all(temp);
    }

    // One package: a source file with the given text and functions, and an other file.
    bool Prepare(const std::string& source, std::vector<RExtensionFunction> functions, const char* init = "",
                 const char* final = "")
    {
        // The folder "..\\packdir" is expected to end up as temp/packdir, because only its last
        // part is kept.
        RExtensionPackage package;
        package.name = "Pack";
        package.folder = "..\\packdir";
        RExtensionFile code;
        code.file_name = "code.gml";
        code.kind = EXTENSION_FILE_SOURCE;
        code.init_function = init;
        code.final_function = final;
        code.functions = std::move(functions);
        // The constant's value is source text, which is evaluated during preparation: "2 + 3"
        // becomes the real 5.
        code.constants = {{"PACK_SIZE", "2 + 3"}};
        RExtensionFile other;
        other.file_name = "sub/notes.txt";
        other.kind = EXTENSION_FILE_OTHER;
        package.files = {code, other};
        // The contents are given per package, in the same order as package.files: the source text
        // first, then the notes.
        ExtensionsLoad({package}, {{Bytes(source), Bytes("notes")}});
        return ExtensionsPrepare(temp.string(), temp.string());
    }

    fs::path temp;
};

// The broken section compiles but reads an unknown variable, so it fails only when it runs.
const char kSource[] =
    "#define add\r\nreturn argument0 + argument1\r\n"
    "#define start\r\nglobal.started = 1\r\n"
    "#define broken\r\nreturn no_such_variable\r\n";

TEST_F(Packages, FunctionsAreFoundByNameAndCalledByNumber)
{
    // Two entries share the name plus (ids 7 and 8). "nothing" has no section of that name, and
    // broken takes an argument count of -1.
    ASSERT_TRUE(Prepare(kSource, {Function("plus", 7, 2, "add"), Function("plus", 8, 2, "broken"),
                                  Function("broken", 9, -1), Function("nothing", 10, 0)}));
    // Files are written into the package's folder, names cut to their last part.
    std::ifstream notes(temp / "packdir" / "notes.txt");
    std::string text;
    std::getline(notes, text);
    EXPECT_EQ(text, "notes");
    RValue constant;
    ASSERT_TRUE(FindConstant("PACK_SIZE", constant));
    EXPECT_EQ(constant.real, 5.0);

    EXPECT_EQ(FindExtensionFunction("plus"), 7);  // the first of a name
    // The lookup is case sensitive.
    EXPECT_EQ(FindExtensionFunction("Plus"), -1);
    EXPECT_EQ(ExtensionArgumentCount(9), -1);
    // An id that no function has gives -100, which stays apart from the -1 that broken declares.
    EXPECT_EQ(ExtensionArgumentCount(11), -100);

    CInstance self;
    // An array of 16 is passed, with only the first two arguments set.
    RValue args[16] = {2.0, 40.0};
    RValue result;
    ASSERT_TRUE(CallExtensionFunction(7, &self, &self, 2, args, result));
    EXPECT_EQ(result.real, 42.0);
    EXPECT_EQ(args[0].real, 2.0);  // the caller's arguments are left alone
    ASSERT_TRUE(CallExtensionFunction(10, &self, &self, 0, args, result));  // no section: no code
    EXPECT_EQ(result.real, 0.0);
    // A runtime error inside the section makes the call return false. The error text starts with
    // the function's name and a \r.
    EXPECT_FALSE(CallExtensionFunction(9, &self, &self, 0, args, result));
    EXPECT_EQ(LastErrorText().rfind("In extension function broken:\r", 0), 0u) << LastErrorText();

    // Secure mode refuses every call, even one that has just succeeded.
    SetSecureMode(true);
    EXPECT_FALSE(CallExtensionFunction(7, &self, &self, 2, args, result));
    EXPECT_EQ(LastErrorText(), "In secure mode you cannot use extension packages.");
}

TEST_F(Packages, CompileErrorStopsThePreparation)
{
    // "x = = 1" does not compile, so preparation fails. The fatal error names the package, and the
    // aborting flag is set.
    EXPECT_FALSE(Prepare("#define bad\r\nx = = 1", {Function("bad", 1, 0)}));
    EXPECT_EQ(g_ErrorState.last.rfind("COMPILATION ERROR in extension package Pack\r", 0), 0u)
        << g_ErrorState.last;
    EXPECT_TRUE(g_ErrorState.aborting);
}

TEST_F(Packages, StartAndEndFunctionsRunOrStopTheGame)
{
    struct Case {
        const char* init;
        bool secure;
        bool ok;
        const char* error;  // the fatal error's text, from its start
    } cases[] = {
        {"add", false, true, ""},
        {"nope", false, false, "Could not locate initialization function nope"},
        {"broken", false, false, "In extension function broken:\r"},
        {"add", true, false, "In secure mode you cannot use extension packages."},
        {"", true, true, ""},  // no function named: nothing to refuse
    };
    for (const Case& c : cases) {
        ResetErrorState();
        // The package is rebuilt for every case, with "add" as its end function. ExtensionsClear
        // at the end of the loop lets the next Prepare start from nothing.
        ASSERT_TRUE(Prepare(kSource, {Function("add", 1, -1), Function("broken", 2, 0)}, c.init, "add"));
        SetSecureMode(c.secure);
        CInstance scratch;
        EXPECT_EQ(RunInitFunctions(&scratch), c.ok) << c.init;
        EXPECT_EQ(g_ErrorState.last.rfind(c.error, 0), 0u) << g_ErrorState.last;
        EXPECT_EQ(g_ErrorState.aborting, !c.ok);
        SetSecureMode(false);
        ExtensionsClear();
    }
    ResetErrorState();
    // A named end function that no entry has stops the game, and the exact message is checked.
    ASSERT_TRUE(Prepare(kSource, {Function("start", 1, 0)}, "", "finish"));
    CInstance scratch;
    EXPECT_FALSE(RunFinalFunctions(&scratch));
    EXPECT_EQ(g_ErrorState.last, "Could not locate finalization function finish");
}

TEST_F(Packages, LibraryFunctionsCallTheNativeCounterpartShippedWithThePackage)
{
    std::ifstream in(SAMPLE_LIBRARY, std::ios::binary);
    // SAMPLE_LIBRARY is read whole as bytes and shipped as the other file libtool.so. Tool.dll
    // itself holds only "MZ".
    const std::string native((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    RExtensionPackage package;
    package.name = "Native";
    package.folder = "native";
    // A library file's functions run through its native counterpart: sample_add with two real
    // arguments, and sample_greet with text in and text out.
    RExtensionFile tool;  // the Windows library, and its counterpart as an other file
    tool.file_name = "Tool.dll";
    tool.kind = EXTENSION_FILE_LIBRARY;
    RExtensionFunction add = Function("tool_add", 1, 2, "sample_add");
    add.arg_types[0] = add.arg_types[1] = EXTENSION_TYPE_REAL;
    RExtensionFunction greet = Function("tool_greet", 2, 1, "sample_greet");
    greet.arg_types[0] = greet.result_type = EXTENSION_TYPE_TEXT;
    tool.functions = {add, greet};
    RExtensionFile counterpart;
    counterpart.file_name = "libtool.so";
    counterpart.kind = EXTENSION_FILE_OTHER;
    RExtensionFile windows_only;
    windows_only.file_name = "only.dll";
    windows_only.kind = EXTENSION_FILE_LIBRARY;
    windows_only.functions = {Function("only_fn", 3, 0)};
    package.files = {tool, counterpart, windows_only};
    ExtensionsLoad({package}, {{Bytes("MZ"), Bytes(native), Bytes("MZ")}});
    ASSERT_TRUE(ExtensionsPrepare(temp.string(), temp.string()));

    CInstance self;
    RValue args[16] = {1.5, 2.0};
    RValue result;
    ASSERT_TRUE(CallExtensionFunction(1, &self, &self, 2, args, result));
    // 1.5 + 2.0 is passed through the native add.
    EXPECT_EQ(result.real, 3.5);
    args[0] = RValue("package");
    ASSERT_TRUE(CallExtensionFunction(2, &self, &self, 1, args, result));
    EXPECT_EQ(result.str.view(), "hello package");
    // Without a counterpart the call gives 0 and says why once.
    for (int call = 0; call < 2; ++call) {
        g_ErrorState.last.clear();
        // The result is set to 9 first, to show that a call without a counterpart overwrites it
        // with 0.
        result.SetReal(9);
        EXPECT_TRUE(CallExtensionFunction(3, &self, &self, 0, args, result));
        EXPECT_EQ(result.real, 0.0);
        // The missing library is named on the first call only.
        EXPECT_EQ(g_ErrorState.last.find("only.dll") != std::string::npos, call == 0) << g_ErrorState.last;
    }
}

}  // namespace
