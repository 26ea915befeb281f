/*
 * Tests how action lists are prepared and run: the walker's handling of questions, else, blocks,
 * repeat, exit and room changes; how Prepare turns variable and code actions into code; how
 * function actions pass their arguments; compile and run-time errors; applies-to targets; and
 * library init code. The fixture's Parse builds a list from a line of words and prepares each
 * action. Walk clears global.out, runs the list on a fresh instance that is both self and other,
 * and returns what was appended. Tests that can leave g_RunState.room_change set reset it
 * themselves before the next run.
 */
#include <sstream>

#include "world_fixture.h"

namespace {

class Actions : public WorldTest {
  protected:
    // Returns a code action, marked as a question if asked; Parse and AppliesTo call Prepare on it
    // before it runs.
    static std::unique_ptr<CAction> Code(const std::string& code, bool question = false)
    {
        auto a = CreateCodeAction(code);
        a->is_question = question;
        return a;
    }
    // Returns a bare action with only its kind set, used for the structural actions (blocks, else,
    // exit, repeat) and for actions filled in by hand.
    static std::unique_ptr<CAction> Kind(int32_t kind)
    {
        auto a = std::make_unique<CAction>();
        a->kind = kind;
        return a;
    }

    // A list written in words: a lower-case letter appends itself to
    // global.out, T and F are questions answering true and false, { and }
    // are blocks, "else", "exit", "repeatN" repeat the next action N times,
    // X asks for a room change.
    static CActionList Parse(const std::string& text)
    {
        CActionList list;
        std::istringstream in(text);
        // Words are split on whitespace, so each brace must stand as its own token.
        for (std::string w; in >> w;) {
            if (w == "T" || w == "F")
                list.push_back(Code(w == "T" ? "return 1" : "return 0", true));
            else if (w == "{")
                list.push_back(Kind(ACTION_BEGIN_BLOCK));
            else if (w == "}")
                list.push_back(Kind(ACTION_END_BLOCK));
            else if (w == "else")
                list.push_back(Kind(ACTION_ELSE));
            else if (w == "exit")
                list.push_back(Kind(ACTION_EXIT));
            else if (w.rfind("repeat", 0) == 0) {
                // The repeat count is the text after the six letters of "repeat", kept as an
                // argument text: "repeat-2" gives "-2".
                auto a = Kind(ACTION_REPEAT);
                a->argument_count = 1;
                a->argument_texts[0] = w.substr(6);
                list.push_back(std::move(a));
            } else if (w == "X")
                list.push_back(Code("test_request_change()"));
            else
                list.push_back(Code(Say(w)));
        }
        // A failed Prepare is reported with the last error text, but the list is still returned
        // and run.
        for (auto& a : list) EXPECT_TRUE(a->Prepare()) << LastErrorText();
        return list;
    }

    std::string Walk(const std::string& text)
    {
        // Clearing global.out first means Out() shows only what this list appended.
        Run("global.out = ''");
        CActionList list = Parse(text);
        // Object index -1 gives an instance with no object; it serves as both self and other.
        CInstance* self = room->Add(-1, 0, 0);
        RunActionList(self, self, list);
        return Out();
    }
};

TEST_F(Actions, WalkerStructure)
{
    // Worked cases: in "repeat3 { a b } c" repeat takes the whole block as its next action, giving
    // "abababc"; zero and negative counts skip the next action. "F repeat2 a b" shows that a false
    // answer skips the repeat along with its target. An unclosed "{" runs to the end, and a stray
    // "}" ends nothing. After "X" the list stops.
    struct Case {
        const char* list;
        const char* out;
    } cases[] = {
        {"a b c", "abc"},
        {"T a else b c", "ac"},
        {"F a else b c", "bc"},
        // A question directly followed by else: the action after the else
        // runs whatever the answer.
        {"F else b", "b"},
        {"T else b", "b"},
        {"T a else { b c } d", "ad"},
        {"F a else { b c } d", "bcd"},
        {"F { a b } c", "c"},
        {"F { a { b } c } d", "d"},
        {"{ a { b } c } d", "abcd"},
        {"repeat3 { a b } c", "abababc"},
        {"repeat3 a b", "aaab"},
        {"repeat0 { a } b", "b"},
        {"repeat-2 a b", "b"},
        {"repeat2 T a b", "aab"},
        {"F repeat2 a b", "b"},
        {"F T a b", "b"},
        {"T exit a", ""},
        {"F exit a", "a"},
        {"a exit b", "a"},
        {"repeat2 { a exit } b", "a"},
        {"{ a", "a"},
        {"} else a", "a"},
        {"a X b", "a"},
        {"repeat3 { a X } b", "a"},
    };
    for (const Case& c : cases) {
        // "X" leaves a room change pending, which stops the walker, so it is cleared before each
        // case to keep later cases running.
        g_RunState.room_change = ROOM_CHANGE_NONE;
        EXPECT_EQ(Walk(c.list), c.out) << c.list;
    }
}

// A variable action with relative set becomes "name += 'cd'" code during Prepare, and a code
// action becomes ACTION_NORMAL. The list therefore builds "ab", then "abcd", then appends
// string(argument_relative), which is 0 because the code action is not relative.
TEST_F(Actions, VariableAndCodeActionsBecomeCode)
{
    CInstance* self = room->Add(-1, 0, 0);
    CActionList list;
    auto set = Kind(ACTION_VARIABLE);
    set->execution = EXECUTE_CODE;
    set->argument_count = 2;
    set->argument_texts[0] = "name";
    set->argument_texts[1] = "'ab'";
    auto append = Kind(ACTION_VARIABLE);
    append->execution = EXECUTE_CODE;
    append->relative = true;
    append->argument_count = 2;
    append->argument_texts[0] = "name";
    append->argument_texts[1] = "'cd'";
    auto code = Kind(ACTION_CODE);
    code->execution = EXECUTE_CODE;
    code->argument_count = 1;
    code->argument_texts[0] = "global.out = name + string(argument_relative)";
    list.push_back(std::move(set));
    list.push_back(std::move(append));
    list.push_back(std::move(code));
    for (auto& a : list) ASSERT_TRUE(a->Prepare());
    EXPECT_EQ(list[1]->code_text, "name += 'cd'");
    EXPECT_EQ(list[2]->kind, ACTION_NORMAL);
    RunActionList(self, self, list);
    EXPECT_EQ(Out(), "abcd0");
}

// The arguments a function action handed to its function, and the relative flag.
std::vector<RValue> g_Received;
// Starts at -1 so a test can tell a recorded 0 from no call at all.
double g_ReceivedRelative = -1;
// Copies every argument the action passed and the relative flag, and returns the argument count as
// a real.
BUILTIN(F_Record)
{
    g_Received.assign(args, args + argc);
    g_ReceivedRelative = g_ArgumentRelative;
    result.SetReal(argc);
}

TEST_F(Actions, ArgumentKindsAndFunctionCalls)
{
    // The builtin is registered only if FindBuiltin does not already find it, so repeated runs in
    // one process do not register it twice.
    static const RFunctionEntry kRecord[] = {{"test_record", F_Record, -1}};
    if (FindBuiltin("test_record") < 0) RegisterFamily(kRecord);

    CAction a;
    a.execution = EXECUTE_FUNCTION;
    a.function_id = FindCallable("test_record");
    a.may_be_relative = true;
    a.relative = true;
    // Expected results: ARG_EITHER yields "abc" whether or not the text is quoted, and ARG_STRING
    // keeps the quotes literally. ARG_FONT_STRING passes "1+1" as text. ARG_EXPRESSION folds "1+1"
    // to 2 and "\"q\"" to the string q. Kind 5 keeps "x + 2" as code, evaluated at call time.
    struct Arg {
        int32_t kind;
        const char* text;
    } args[] = {
        {ARG_EITHER, "'abc'"},   {ARG_EITHER, "abc"}, {ARG_STRING, "'abc'"},     {ARG_FONT_STRING, "1+1"},
        {ARG_EXPRESSION, "1+1"}, {5, "x + 2"},        {ARG_EXPRESSION, "\"q\""},
    };
    a.argument_count = int32_t(std::size(args));
    for (int32_t i = 0; i < a.argument_count; ++i) {
        a.argument_kinds[i] = args[i].kind;
        a.argument_texts[i] = args[i].text;
    }
    ASSERT_TRUE(a.Prepare()) << LastErrorText();
    // Constants are folded; only x + 2 stays code.
    EXPECT_EQ(a.argument_kinds[5], 5);
    EXPECT_EQ(a.argument_kinds[4], ARG_CONSTANT);

    // The instance sits at x 40, so the kind-5 argument "x + 2" reaches the function as 42.
    CInstance* self = room->Add(-1, 40, 0);
    PerformAction(self, self, a);
    ASSERT_EQ(g_Received.size(), 7u);
    EXPECT_EQ(g_Received[0].str.view(), "abc");
    EXPECT_EQ(g_Received[1].str.view(), "abc");
    EXPECT_EQ(g_Received[2].str.view(), "'abc'");
    EXPECT_EQ(g_Received[3].str.view(), "1+1");
    EXPECT_EQ(g_Received[4].real, 2);
    EXPECT_EQ(g_Received[5].real, 42);
    EXPECT_EQ(g_Received[6].str.view(), "q");
    EXPECT_EQ(g_ReceivedRelative, 1);

    // With may_be_relative cleared, the function receives relative as 0 even though a.relative is
    // still true.
    a.may_be_relative = false;
    PerformAction(self, self, a);
    EXPECT_EQ(g_ReceivedRelative, 0);
}

// A bad code action and a bad argument text are checked separately. Prepare must fail, record
// exactly one error naming where the error is, and set the room change to ROOM_CHANGE_ABORT.
TEST_F(Actions, CompileErrorsAreFatalAndNamed)
{
    struct Case {
        bool code;
        const char* text;
        const char* prefix;
    } cases[] = {
        {true, "x = = 1", "COMPILATION ERROR in code action\r"},
        {false, "1 +", "COMPILATION ERROR in argument 1\r"},
    };
    for (const Case& c : cases) {
        // Both the error state and the collected messages are cleared so that each case counts
        // only its own single error.
        ResetErrorState();
        s_errors.clear();
        CAction a;
        if (c.code) {
            a.kind = ACTION_CODE;
            a.execution = EXECUTE_CODE;
            a.argument_count = 1;
            a.argument_texts[0] = c.text;
        } else {
            // The bad text sits at index 1, after a valid first argument, and the expected message
            // names "argument 1".
            a.argument_count = 2;
            a.argument_texts[0] = "1";
            a.argument_texts[1] = c.text;
        }
        EXPECT_FALSE(a.Prepare());
        ASSERT_EQ(s_errors.size(), 1u) << c.text;
        EXPECT_NE(s_errors[0].find(c.prefix), std::string::npos) << s_errors[0];
        EXPECT_EQ(g_RunState.room_change, ROOM_CHANGE_ABORT);
        // The abort is cleared so the next case and later tests are not blocked by it.
        g_RunState.room_change = ROOM_CHANGE_NONE;
    }
}

// The repeat count is replaced by compiled code that reads a missing variable. The run-time error
// leaves the count at 0, so b is skipped and c still runs, with one error recorded.
TEST_F(Actions, RunTimeErrorsInArgumentsLeaveZeroAndTheListGoesOn)
{
    CActionList list = Parse("a repeat1 b c");
    list[1]->argument_kinds[0] = ARG_EXPRESSION;
    list[1]->argument_codes[0].SetText("1 + missing_variable", true);
    ASSERT_TRUE(list[1]->argument_codes[0].Compile());
    CInstance* self = room->Add(-1, 0, 0);
    RunActionList(self, self, list);
    EXPECT_EQ(Out(), "ac");
    EXPECT_EQ(s_errors.size(), 1u);
}

TEST_F(Actions, AppliesTo)
{
    // The expected output "s19o91p19p29B" is traced as follows. SELF runs with x 1 and other.x 9.
    // OTHER runs on other, with x 9, and sees the caller as other (x 1). The parent's family gives
    // the parent (x 1) and the live child (x 2), with other.x still 9. The deleted child is
    // skipped, and the empty object and -7 run nothing.
    const int32_t parent = NewObject();
    const int32_t child = NewObject(parent);
    const int32_t empty = NewObject();
    CInstance* self = room->Add(parent, 0, 0);
    CInstance* other = room->Add(-1, 0, 0);
    room->Add(child, 0, 0)->x = 2;
    room->Add(child, 0, 0)->deleted = true;
    self->x = 1;
    other->x = 9;

    auto act = [&](int32_t applies_to, const char* code, bool question = false) {
        auto a = CreateCodeAction(code);
        a->applies = true;
        a->applies_to = applies_to;
        a->is_question = question;
        EXPECT_TRUE(a->Prepare());
        return a;
    };
    CActionList list;
    list.push_back(act(SELECT_SELF, "global.out += 's' + string(x) + string(other.x)"));
    list.push_back(act(SELECT_OTHER, "global.out += 'o' + string(x) + string(other.x)"));
    list.push_back(act(parent, "global.out += 'p' + string(x) + string(other.x)"));
    list.push_back(act(empty, "global.out += 'never'"));
    list.push_back(act(empty, "return 0", true));
    list.push_back(act(-7, "global.out += 'never'"));
    list.push_back(act(parent, "return x < 2", true));
    list.push_back(Code(Say("A")));
    list.push_back(Kind(ACTION_ELSE));
    list.push_back(Code(Say("B")));
    // Code() does not prepare its action, so the two plain actions made with it are prepared here.
    ASSERT_TRUE(list[7]->Prepare());
    ASSERT_TRUE(list[9]->Prepare());
    RunActionList(self, other, list);
    // A question over no instances answers true (its next action, applied to
    // no valid target, runs nothing); over parent's family it is false
    // because the child at x 2 says no, so the else branch runs.
    EXPECT_EQ(Out(), "s19o91p19p29B");
}

// An empty entry in the list contributes nothing, and id reads 0 in library init code. In the
// failing call, the first entry still appends 'b' before the second fails to compile; the call
// then returns false with one error carrying the library prefix.
TEST_F(Actions, LibraryInitCode)
{
    EXPECT_TRUE(RunLibraryInitCode({"global.out += 'a'", "", "global.out += string(id)"}));
    EXPECT_EQ(Out(), "a0");
    EXPECT_FALSE(RunLibraryInitCode({"global.out += 'b'", "x = ="}));
    ASSERT_EQ(s_errors.size(), 1u);
    EXPECT_EQ(s_errors[0].rfind("COMPILATION ERROR in library initialization code\r", 0), 0u);
    EXPECT_EQ(Out(), "a0b");
}

}  // namespace
