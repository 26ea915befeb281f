/*
 * Tests the script core. It covers how CVariableList stores arrays and writes itself to a stream
 * and reads itself back, and how reads of unset variables behave. It also covers folding of
 * constant expressions, the compiled node tree, error texts, instance iteration through with and
 * selectors, and the loop check that ends loops that never stop. RunCode and Real run code on a
 * scratch instance and read back its variables. Shape prints the compiled tree.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/Game_Settings.h"
#include "common/Support_Stream.h"
#include "script/Code_Exec.h"
#include "script/Code_Instance.h"
#include "script/Code_Main.h"
#include "script/Function_Registry.h"
#include "script/Variable_Main.h"

namespace {

// Compiles and runs a program with `self` as self and other; the error text on failure.
std::string RunCode(CInstance* self, const std::string& text)
{
    // With false the text compiles as a program; the tests pass true for single expressions, whose
    // errors read "Error in expression".
    CCode code(text, false);
    if (!code.Compile()) return LastErrorText();
    RValue result;
    // The same instance is passed as both self and other, so other.x in a test refers to self.
    if (!Execute(self, self, code, result)) return LastErrorText();
    return "";
}

double Real(CInstance* inst, const char* name, int32_t flat = 0)
{
    RValue v;
    // A missing variable fails the check but still returns v.real, whatever it holds.
    EXPECT_TRUE(inst->variables.GetValue(VariableId(name), flat, v)) << name;
    return v.real;
}

TEST(VariableList, WrittenAndReadBackKeepsOrderIdsBothFieldsAndShape)
{
    CVariableList list;
    RValue text("words");
    text.real = 2.5;  // a string keeps its real field too
    list.SetValue(100007, 0, text);
    // The flat index is row times 32000 plus element: 32000 * 2 + 3 is row 2, element 3, which
    // gives row 2 four elements.
    list.SetValue(100002, 32000 * 2 + 3, RValue(9.0));  // rows 0..2, row 2 has 4 elements
    list.SetValue(100002, 5, RValue("r0c5"));
    list.SetValue(12, 0, RValue(-1.0));  // a built-in id written to a list
    CStream s;
    list.WriteTo(s);
    s.Seek(0);
    CVariableList back;
    ASSERT_TRUE(back.ReadFrom(s));
    // Three entries come back in the order they were first written; the second write to 100002
    // adds none.
    ASSERT_EQ(back.Count(), 3);
    const int32_t ids[] = {100007, 100002, 12};
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(back.Item(i).id, ids[i]);
    const RVariable& a = back.Item(0);
    EXPECT_EQ(a.value.kind, VALUE_STRING);
    EXPECT_EQ(a.value.str.view(), "words");
    EXPECT_EQ(a.value.real, 2.5);
    const RVariable& b = back.Item(1);
    ASSERT_EQ(b.rows.size(), 3u);
    // Row 0 has six elements because of the write at element 5; row 1 was never written and stays
    // empty.
    EXPECT_EQ(b.rows[0].size(), 6u);
    EXPECT_EQ(b.rows[1].size(), 0u);
    EXPECT_EQ(b.rows[2].size(), 4u);
    EXPECT_EQ(b.rows[2][3].real, 9.0);
    EXPECT_EQ(b.rows[0][5].str.view(), "r0c5");
    EXPECT_NE(back.Find(100002), nullptr);  // the index is rebuilt as well

    CStream wrong;
    // A stream holding only the integer 441 must be rejected.
    wrong.WriteInteger(441);
    wrong.Seek(0);
    EXPECT_FALSE(back.ReadFrom(wrong));
}

TEST(VariableList, ArraysGrowWithZerosAndShareTheFlatIndex)
{
    CVariableList list;
    list.SetValue(100000, 3, RValue(7.0));
    RValue v("untouched");
    // v starts as a string to show that a gap element reads back as the real 0, not as an
    // untouched value.
    ASSERT_TRUE(list.GetValue(100000, 1, v));
    EXPECT_EQ(v.kind, VALUE_REAL);
    EXPECT_EQ(v.real, 0.0);
    EXPECT_FALSE(list.GetValue(100000, 4, v));
    EXPECT_FALSE(list.GetValue(100001, 0, v));
    // 1 * 32000 + 5 reaches row 1, element 5, through the same flat index that GetValue takes.
    list.SetValue(100000, 1 * 32000 + 5, RValue(3.0));
    ASSERT_TRUE(list.GetValue(100000, 32005, v));
    EXPECT_EQ(v.real, 3.0);
}

TEST(Settings, UninitialisedAsZeroReadsZeroAndCompoundStartsFromIt)
{
    // The setting is global, so it is turned off again right after the run; the last run then
    // shows the error it normally gives.
    g_Settings.uninitialised_as_zero = true;
    CInstance* self = CreateScratchInstance();
    EXPECT_EQ(RunCode(self, "b = never_set_here + 1; c_counter += 1; d = arr_unset[4]"), "");
    g_Settings.uninitialised_as_zero = false;
    EXPECT_EQ(Real(self, "b"), 1.0);
    EXPECT_EQ(Real(self, "c_counter"), 1.0);
    EXPECT_EQ(Real(self, "d"), 0.0);
    EXPECT_EQ(RunCode(self, "e = never_set_either"),
              "Error in code at line 1:\r   e = never_set_either\r      ^\rat position 5: Unknown variable "
              "never_set_either");
}

TEST(Compile, ExpressionsFoldToConstants)
{
    struct Case {
        const char* text;
        double value;
    } cases[] = {{"2 + 3 * 4", 14}, {"5 6", 5}, {"", 0}, {"-(2) * 3", -6}, {"!0.5", 0}, {"7 div 2", 3}};
    for (const Case& c : cases) {
        CCode code(c.text, true);
        ASSERT_TRUE(code.Compile()) << c.text;
        EXPECT_EQ(code.Kind(), CODE_CONSTANT) << c.text;
        EXPECT_EQ(code.Constant().real, c.value) << c.text;
    }
    CCode variable("x + 1", true);
    ASSERT_TRUE(variable.Compile());
    EXPECT_EQ(variable.Kind(), CODE_EXPRESSION);
}

TEST(Compile, ErrorTextsOfExpressionsAndInternalErrors)
{
    // Division by a zero constant is caught while folding, and the failed code is not marked as
    // compiled.
    CCode division("1/0", true);
    EXPECT_FALSE(division.Compile());
    EXPECT_EQ(LastErrorText(), "Error in expression:1/0\r position 3: Division by 0.");
    EXPECT_FALSE(division.Compiled());

    CCode twice("a = 1", false);
    ASSERT_TRUE(twice.Compile());
    // Compiling the same code a second time fails with an internal error.
    EXPECT_FALSE(twice.Compile());
    EXPECT_EQ(
        LastErrorText(),
        "Error in code at line 1:\r   a = 1\r  ^\rat position 1: Internal Error: Recompiling compiled code.");

    CCode never("a = 1", false);
    RValue result;
    // Execute refuses code that was never compiled.
    EXPECT_FALSE(Execute(CreateScratchInstance(), nullptr, never, result));
    EXPECT_EQ(LastErrorText(),
              "Error in code at line 1:\r   a = 1\r  ^\rat position 1: Internal Error: Executing "
              "non-compiled code.");
    ASSERT_TRUE(never.Compile());
    // Once the code is compiled, a null self is still refused.
    EXPECT_FALSE(Execute(nullptr, nullptr, never, result));
    EXPECT_EQ(LastErrorText(),
              "Error in code at line 1:\r   a = 1\r  ^\rat position 1: Internal Error: Executing code for "
              "nil instance.");
}

// A built-in that makes an instance, to watch `with` walk the live list.
BUILTIN(F_MakeInstance)
{
    // Passes its first argument, cast to int32_t, to CreateScratchInstance and returns the new id
    // as a real.
    result.SetReal(CreateScratchInstance(int32_t(args[0].real))->id);
}

// The compiled tree as kind names: Kind(child,child).
std::string Shape(const RToken& n)
{
    // Prints the kind name alone for a leaf, otherwise the children in parentheses; a = 1 gives
    // Assign(FixedVariable(Constant),Constant).
    std::string s = NodeKindName(n.kind);
    if (n.children.empty()) return s;
    s += '(';
    for (size_t i = 0; i < n.children.size(); ++i) s += (i ? "," : "") + Shape(n.children[i]);
    return s + ')';
}

TEST(Compile, EveryStatementAndExpressionGetsItsNodeKind)
{
    struct Case {
        const char* text;
        const char* shape;
    } cases[] = {
        {"", "EmptyProgram"},
        {"; a = 1", "Block(EmptyStatement,Assign(FixedVariable(Constant),Constant))"},
        {"{a += -b * 2}",
         "Block(Assign(FixedVariable(Constant),Binary(Unary(FixedVariable(Constant)),Constant)))"},
        {"var i; for (i = 0; i < 3; i += 1) x[i, 1] = other.y",
         "Block(Var(Constant),For(Assign(FixedVariable(Constant),Constant),Binary(FixedVariable(Constant),"
         "Constant),"
         "Assign(FixedVariable(Constant),Constant),Assign(Variable(Constant,FixedVariable(Constant),Constant)"
         ",FixedVariable(Constant))))"},
        {"if a exit else return 2", "Block(If(FixedVariable(Constant),Exit,Return(Constant)))"},
        {"while a break do continue until 1 repeat 2 {}",
         "Block(While(FixedVariable(Constant),Break),Do(Continue,Constant),Repeat(Constant,Block))"},
        {"with (a) globalvar g; switch (a) { case 1: default: }",
         "Block(With(FixedVariable(Constant),Globalvar(Constant)),Switch(FixedVariable(Constant),Case("
         "Constant),Default))"},
        {"test_make_instance(a.b[1])", "Block(Call(Variable(FixedVariable(Constant),Constant)))"},
    };
    // The registry outlives single tests, so the built-in is added only if no earlier test
    // registered it.
    if (FindBuiltin("test_make_instance") < 0) Register("test_make_instance", F_MakeInstance, 1);
    for (const Case& c : cases) {
        CCode code(c.text, false);
        ASSERT_TRUE(code.Compile()) << c.text << ": " << LastErrorText();
        EXPECT_EQ(Shape(code.Root()), c.shape) << c.text;
    }
}

TEST(Instances, WithAndSelectorsWalkTheLiveListsAndSkipDeletedOnes)
{
    ClearScratchInstances();
    if (FindBuiltin("test_make_instance") < 0) Register("test_make_instance", F_MakeInstance, 1);
    CInstance* self = CreateScratchInstance(0);
    CInstance* a = CreateScratchInstance(2);
    CInstance* b = CreateScratchInstance(2);
    CInstance* gone = CreateScratchInstance(2);
    // Marked deleted, so every with and selector below must skip it.
    gone->deleted = true;

    // Instances made inside the body are not visited.
    EXPECT_EQ(RunCode(self, "visits = 0; with (all) { other.visits += 1; test_make_instance(5) }"), "");
    // self, a and b are visited; the three instances made inside the body are not, and neither is
    // the deleted one.
    EXPECT_EQ(Real(self, "visits"), 3.0);  // self, a and b; not the deleted one
    // Four instances made before the run plus three made during it give seven.
    EXPECT_EQ(InstanceWorld().count(), 7);

    // The selector 2 reaches a and b together, because both were made with 2; the deleted one gets
    // no v.
    EXPECT_EQ(RunCode(self, "(2).v = 4; with (2) v += 1; w = (2).v"), "");
    EXPECT_EQ(Real(a, "v"), 5.0);
    EXPECT_EQ(Real(b, "v"), 5.0);
    EXPECT_EQ(Real(self, "w"), 5.0);
    RValue unused;
    EXPECT_FALSE(gone->variables.GetValue(VariableId("v"), 0, unused));

    // An instance id names one instance; a missing one is written silently.
    const std::string id = std::to_string(b->id);
    // The id 999999 matches no instance, and writing through it causes no error.
    EXPECT_EQ(RunCode(self, "(" + id + ").only = 1; (999999).only = 2; with (" + id + ") only += 1"), "");
    EXPECT_EQ(Real(b, "only"), 2.0);
    EXPECT_FALSE(a->variables.GetValue(VariableId("only"), 0, unused));

    // A break in a with over one instance ends the enclosing loop.
    EXPECT_EQ(RunCode(self, "n = 0; repeat (5) { n += 1; with (" + id + ") break; }"), "");
    // The break ends the repeat after its first round, so n stays 1.
    EXPECT_EQ(Real(self, "n"), 1.0);
    ClearScratchInstances();
}

// Every kind of loop asks the loop check as it goes round; when the check says
// stop, the loop ends as `exit` ends the code, and nothing after it runs.
int g_LoopChecks = 0;
// Counts each time it is asked and says stop from the third call on.
bool StopAtThirdCheck()
{
    return ++g_LoopChecks >= 3;
}

TEST(LoopCheck, EndsEveryKindOfLoopThatNeverEnds)
{
    CInstance* self = CreateScratchInstance();
    const char* loops[] = {
        "n = 0; while (true) { n += 1 } after = 1",
        "n = 0; do { n += 1 } until (false) after = 1",
        "n = 0; for (i = 0; true; i += 1) { n += 1 } after = 1",
        "n = 0; var k; for (k = 0; k >= 0; k += 1) { n += 1 } after = 1",
        "n = 0; repeat (1000000000) { n += 1 } after = 1",
    };
    for (const char* text : loops) {
        g_LoopChecks = 0;
        SetLoopCheck(StopAtThirdCheck);
        // Resets after before the loop runs, so a leftover 1 from the last case cannot pass the
        // test.
        RunCode(self, "after = 0");
        EXPECT_EQ(RunCode(self, text), "") << text;
        EXPECT_EQ(g_LoopChecks, 3) << text;
        // The expected count equals three spans of LOOP_CHECK_ROUNDS rounds less one, and after
        // stays 0 because the stopped code ends like exit.
        EXPECT_EQ(Real(self, "n"), 3.0 * double(LOOP_CHECK_ROUNDS) - 1) << text;
        EXPECT_EQ(Real(self, "after"), 0.0) << text;
    }
    // With no loop check set, a long loop runs all of its rounds.
    SetLoopCheck(nullptr);
    EXPECT_EQ(RunCode(self, "n = 0; repeat (10000) n += 1"), "");
    EXPECT_EQ(Real(self, "n"), 10000.0);
}

}  // namespace
