/*
 * Checks the built-in variables by compiling script and running it against instances in the
 * fixture's room. It covers their fixed ids, how writes are converted and passed through setters,
 * which names refuse assignment, the lives and health events, global score, input and error state,
 * and the event context variables. Programs go through Run and values come back through Eval, so a
 * program that fails to compile or execute is itself reported as a test failure.
 */
#include "world_fixture.h"

namespace {

using Variables = WorldTest;

TEST_F(Variables, InstanceVariablesHaveTheirFixedIds)
{
    const char* const names[] = {
        "x", "alarm", "bbox_bottom", "image_single", "timeline_loop", "instance_count", "orvana_version"};
    for (const char* name : names) {
        // The lookup must agree with the canonical id for each name, and the next check stops both
        // from agreeing on a negative not-found value.
        EXPECT_EQ(FindBuiltinVariable(name), CanonicalBuiltinId(name)) << name;
        EXPECT_GE(FindBuiltinVariable(name), 0) << name;
    }
    // One id is pinned to a literal, so the whole table cannot shift unnoticed.
    EXPECT_EQ(FindBuiltinVariable("timeline_loop"), 50);
}

TEST_F(Variables, WritesConvertAndGoThroughSetters)
{
    // Object index -1 is passed, so no object made in this test backs the instance.
    CInstance* i = room->Add(-1, 0, 0);
    struct Case {
        const char* program;
        const char* expression;
        double expected;
    } cases[] = {
        {"visible = 0.5", "visible", 0},
        {"visible = 0.6", "visible", 1},
        {"solid = 1.5", "solid", 1},
        {"image_blend = 2.5", "image_blend", 2},
        {"alarm[3] = 4.5", "alarm[3]", 4},
        {"alarm[12] = 9", "alarm[0]", 9},
        {"alarm[31999] = 8", "alarm[0]", 8},
        {"hspeed = 3; vspeed = -4", "speed", 5},
        {"direction = -90", "direction", 270},
        {"speed = 2; direction = 90", "vspeed", -2},
        {"x = 7", "x + y", 7},
        {"path_position = 3", "path_position", 1},
        {"image_index = 4; image_single = 2", "image_index * 10 + image_speed", 20},
        {"image_single = -1", "image_speed", 1},
        {"image_speed = 0; image_index = 3", "image_single", 3},
        {"image_speed = 1", "image_single", -1},
        {"timeline_running = 0.4", "timeline_running", 0},
        {"", "gravity_direction", 270},
        {"", "image_number + sprite_width + sprite_xoffset", 0},
        {"", "bbox_left", NO_BOX},
    };
    // All cases share one instance, so state carries from case to case. "x = 7" reads back as x +
    // y = 7 because y is still 0. hspeed 3 and vspeed -4 give speed 5. path_position 3 reads back
    // as 1. The alarm[12] and alarm[31999] writes both read back through alarm[0].
    for (const Case& c : cases) {
        Run(c.program, i);
        EXPECT_EQ(Eval(c.expression, i).real, c.expected) << c.program << " / " << c.expression;
    }
}

TEST_F(Variables, ReadOnlyVariablesRefuseWrites)
{
    CInstance* i = room->Add(-1, 0, 0);
    for (const char* name : {"id", "object_index", "bbox_left", "image_number", "path_index",
                             "instance_count", "event_type", "orvana_version", "mouse_x"}) {
        CCode code(std::string(name) + " = 1", false);
        // Assigning to a read-only name still compiles; the refusal comes only when Execute runs
        // it.
        ASSERT_TRUE(code.Compile()) << name;
        RValue result;
        // Execute is called directly because Run would record the expected error as a test
        // failure.
        EXPECT_FALSE(Execute(i, i, code, result)) << name;
        EXPECT_NE(LastErrorText().find("Cannot assign to the variable"), std::string::npos)
            << LastErrorText();
    }
}

TEST_F(Variables, LivesAndHealthRaiseTheirEventsOnce)
{
    const int32_t o = NewObject();
    On(o, EV_OTHER, EV_NO_MORE_LIVES, Say("L"));
    On(o, EV_OTHER, EV_NO_MORE_HEALTH, Say("H"));
    room->Add(o, 0, 0);
    room->Add(o, 0, 0);
    // Only the drops from above zero to zero or below (1 to 0, and 2 to 0.4, which is stored as 0)
    // match the count. Two raises reaching both instances give four Ls.
    Run("lives = 1; lives = 0; lives = -1; lives = 2; lives = 0.4");
    EXPECT_EQ(Out(), "LLLL");
    // global.out is emptied first because Out() returns everything appended so far.
    Run("global.out = ''; health = 0.5; health = 0; health = -3; health = 10; health = -0.1");
    EXPECT_EQ(Out(), "HHHH");
    EXPECT_EQ(g_Score.health, -0.1);
    EXPECT_EQ(g_Score.lives, 0);
}

TEST_F(Variables, GlobalState)
{
    // Each write is converted. Score 10.5 is stored as 10, a number given to caption_health leaves
    // it empty, keyboard_lastchar keeps only the first character and ignores the empty string, and
    // 0.7 sets error_occurred.
    Run("score = 10.5; show_score = 0; caption_lives = 'L: '; caption_health = 3; keyboard_lastchar = 'xyz';"
        "keyboard_lastchar = ''; error_occurred = 0.7; error_last = 'oops'");
    EXPECT_EQ(g_Score.score, 10);
    EXPECT_FALSE(g_Score.show_score);
    EXPECT_TRUE(g_Score.show_score_set);
    EXPECT_EQ(g_Score.caption_lives, "L: ");
    EXPECT_EQ(g_Score.caption_health, "");
    EXPECT_EQ(g_InputVariables.keyboard_lastchar, "x");
    EXPECT_TRUE(g_ErrorState.occurred);
    EXPECT_EQ(Eval("error_last").str.view(), "oops");
    EXPECT_EQ(Eval("orvana_version").real, 800);
    EXPECT_GE(Eval("current_year").real, 2000);
    const double weekday = Eval("current_weekday").real;
    EXPECT_TRUE(weekday >= 1 && weekday <= 7);
}

TEST_F(Variables, EventContextVariables)
{
    const int32_t o = NewObject();
    On(o, EV_ALARM, 4, "x = 0;");
    // event_action is 1 because this code is the second action added to the event, counted from
    // zero.
    On(o, EV_ALARM, 4,
       "global.out = string(event_object) + string(event_type) + string(event_number) + "
       "string(event_action)");
    CInstance* i = room->Add(o, 0, 0);
    PerformEvent(i, i, EV_ALARM, 4);
    EXPECT_EQ(Out(), "0241");
}

}  // namespace
