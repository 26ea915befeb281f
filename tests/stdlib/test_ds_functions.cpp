// The ds_* functions as scripts call them: through the registry, with rounded
// id arguments and the error shown for ids that name no container.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/Code_Error.h"
#include "script/Function_Registry.h"
#include "stdlib/Function_Data_Structures.h"
#include "stdlib/Support_Data_Structures.h"
#include "stdlib/Support_Random.h"

namespace {

// Every text the error window is asked to show during a test, in order; SetUp clears it so each
// test starts with none.
std::vector<std::string> g_shown;

// Installed as the error window in SetUp. Its second parameter is unused, and returning false
// makes the error non-fatal so that the called function still returns.
bool Capture(const std::string& text, bool)
{
    g_shown.push_back(text);
    return false;  // Ignore: the game goes on
}

// Each test starts from an empty registry holding only the data structure functions, with no
// containers, so the first id of every kind is 0.
class DsFunctions : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The registry is cleared before registering, so functions left by another suite cannot
        // answer FindBuiltin here.
        ClearRegistry();
        RegisterDataStructureFunctions();
        // Resets the containers before installing the capture window, so nothing shown by the
        // reset can reach g_shown.
        ResetDataStructures();
        ResetErrorState();
        SetErrorWindow(Capture);
        g_shown.clear();
    }
    void TearDown() override
    {
        // The window is removed before the containers are reset, so nothing shown during the reset
        // lands in a vector that the next test clears anyway.
        SetErrorWindow(nullptr);
        ResetDataStructures();
        ClearRegistry();
    }

    // Calls a registered function with exactly as many arguments as it declares.
    static RValue Call(const char* name, const std::vector<RValue>& args = {})
    {
        int32_t id = FindBuiltin(name);
        EXPECT_GE(id, 0) << name << " is not registered";
        // A missing function has already failed the expectation above, so an empty RValue is
        // returned and the test continues without calling a handler.
        if (id < 0) return RValue();
        const RFunctionEntry& e = BuiltinEntry(id);
        // A wrong argument count fails the test, but the call still goes ahead with the arguments
        // given.
        EXPECT_EQ(e.argc, int32_t(args.size())) << name;
        // Arguments are copied into a fixed array of MAX_ARGUMENTS slots. Unused slots keep
        // default RValues, and the first two handler parameters are passed null.
        RValue slots[MAX_ARGUMENTS];
        int n = 0;
        for (const RValue& a : args) slots[n++] = a;
        RValue result;
        e.handler(nullptr, nullptr, n, result, slots);
        return result;
    }
};

// The exact and only message that each failing call in the next test must show.
const char* const kMissing = "Data structure with index does not exist.";

TEST_F(DsFunctions, MissingIdsShowTheErrorAndReturnZero)
{
    // These calls leave list 0 and grid 0 alive and map 0 destroyed. List id 1, grid id 1, map 0
    // and every stack, queue or priority id then name nothing.
    Call("ds_list_create");          // list 0
    Call("ds_grid_create", {2, 2});  // grid 0
    Call("ds_map_create");           // map 0
    Call("ds_map_destroy", {0.0});   // map 0 is gone again
    // Each case pairs a function with arguments in which at least one container id resolves to no
    // live container.
    struct Case {
        const char* name;
        std::vector<RValue> args;
    } cases[] = {
        {"ds_stack_pop", {0.0}},  // no stack was ever made
        {"ds_stack_destroy", {0.0}},
        {"ds_queue_size", {-1}},
        {"ds_list_size", {1}},
        {"ds_list_empty", {-0.6}},  // rounds to -1
        {"ds_list_add", {7, 1}},
        {"ds_list_copy", {0.0, 1}},  // source missing
        {"ds_list_copy", {1, 0.0}},  // target missing
        {"ds_list_destroy", {3}},
        {"ds_map_find_value", {0.0, "k"}},
        {"ds_map_write", {0.0}},
        {"ds_priority_find_min", {0.0}},
        {"ds_grid_get", {1, 0.0, 0.0}},
        {"ds_grid_get_mean", {1, 0.0, 0.0, 1, 1}},
        {"ds_grid_set_grid_region", {0.0, 5, 0.0, 0.0, 1, 1, 0.0, 0.0}},
        {"ds_grid_read", {2, "x"}},
    };
    for (const Case& c : cases) {
        g_shown.clear();
        RValue r = Call(c.name, c.args);
        // A failing call still returns the real 0, not an undefined value.
        EXPECT_TRUE(r.IsReal() && r.real == 0) << c.name;
        // Comparing against a one-element vector checks that the message is shown exactly once per
        // call.
        EXPECT_EQ(g_shown, std::vector<std::string>{kMissing}) << c.name;
    }
    EXPECT_EQ(Call("ds_list_size", {0.0}).real, 0);  // the list that exists is untouched
    // Grid 0 keeps its width of 2, although the calls on grid 1 failed.
    EXPECT_EQ(Call("ds_grid_width", {0.0}).real, 2);
}

TEST_F(DsFunctions, IdsAreSlotsReusedLowestFirstAndKindsAreIndependent)
{
    EXPECT_EQ(Call("ds_list_create").real, 0);
    EXPECT_EQ(Call("ds_list_create").real, 1);
    // The stack gets id 0 although two lists exist, because each kind numbers its containers
    // separately.
    EXPECT_EQ(Call("ds_stack_create").real, 0);
    EXPECT_EQ(Call("ds_grid_create", {1, 1}).real, 0);
    Call("ds_list_destroy", {0.0});
    // Destroying list 0 freed slot 0, so the next list takes it. The one after that gets 2,
    // because slot 1 is still in use.
    EXPECT_EQ(Call("ds_list_create").real, 0);
    EXPECT_EQ(Call("ds_list_create").real, 2);
    EXPECT_TRUE(g_shown.empty());
}

TEST_F(DsFunctions, IdArgumentsRoundHalvesToEven)
{
    for (int i = 0; i < 3; ++i) Call("ds_list_create");
    // With halves rounded to even, 0.5 goes to 0, 1.5 and 2.5 both go to 2, and 0.7 goes to 1.
    // List 2 ends up with two entries.
    Call("ds_list_add", {0.5, "to 0"});
    Call("ds_list_add", {1.5, "to 2"});
    Call("ds_list_add", {2.5, "to 2 again"});
    Call("ds_list_add", {0.7, "to 1"});
    EXPECT_EQ(Call("ds_list_find_value", {0.0, 0.0}).str.view(), "to 0");
    // The position -0.4 rounds to 0, so the first item is read.
    EXPECT_EQ(Call("ds_list_find_value", {1, -0.4}).str.view(), "to 1");
    // The position 0.5 rounds to 0 as well.
    EXPECT_EQ(Call("ds_list_find_value", {2, 0.5}).str.view(), "to 2");
    EXPECT_EQ(Call("ds_list_find_value", {2, 1}).str.view(), "to 2 again");
    EXPECT_TRUE(g_shown.empty());
}

TEST_F(DsFunctions, ContainersThroughTheirFunctions)
{
    double s = Call("ds_stack_create").real;
    Call("ds_stack_push", {s, 1});
    Call("ds_stack_push", {s, "top"});
    EXPECT_EQ(Call("ds_stack_size", {s}).real, 2);
    EXPECT_EQ(Call("ds_stack_top", {s}).str.view(), "top");
    EXPECT_EQ(Call("ds_stack_pop", {s}).str.view(), "top");
    // Pop removed only "top", so the pushed 1 remains and the stack is not empty.
    EXPECT_EQ(Call("ds_stack_empty", {s}).real, 0);
    Call("ds_stack_clear", {s});
    EXPECT_EQ(Call("ds_stack_empty", {s}).real, 1);

    double q = Call("ds_queue_create").real;
    Call("ds_queue_enqueue", {q, "a"});
    Call("ds_queue_enqueue", {q, "b"});
    EXPECT_EQ(Call("ds_queue_head", {q}).str.view(), "a");
    EXPECT_EQ(Call("ds_queue_tail", {q}).str.view(), "b");
    EXPECT_EQ(Call("ds_queue_dequeue", {q}).str.view(), "a");
    EXPECT_EQ(Call("ds_queue_size", {q}).real, 1);

    double l = Call("ds_list_create").real;
    for (double d : {3.0, 1.0, 2.0}) Call("ds_list_add", {l, d});
    // After the insert at position 1, the list holds 3, "s", 1, 2.
    Call("ds_list_insert", {l, 1, "s"});
    Call("ds_list_sort", {l, 0.5});  // ascending from 0.5 up
    // Ascending order puts the reals 1, 2, 3 first and the string "s" last.
    EXPECT_EQ(Call("ds_list_find_value", {l, 0.0}).real, 1);
    EXPECT_EQ(Call("ds_list_find_value", {l, 3}).str.view(), "s");
    Call("ds_list_sort", {l, 0.49});
    // A sort argument of 0.49 gives descending order: "s", 3, 2, 1. The value 2 is then found at
    // index 2.
    EXPECT_EQ(Call("ds_list_find_value", {l, 0.0}).str.view(), "s");
    EXPECT_EQ(Call("ds_list_find_index", {l, 2}).real, 2);
    EXPECT_EQ(Call("ds_list_find_index", {l, 9}).real, -1);
    // Replacing index 0 with 0 and then deleting index 1 leaves 0, 2, 1.
    Call("ds_list_replace", {l, 0.0, 0.0});
    Call("ds_list_delete", {l, 1});
    EXPECT_EQ(Call("ds_list_size", {l}).real, 3);

    double m = Call("ds_map_create").real;
    Call("ds_map_add", {m, 1, "one"});
    Call("ds_map_add", {m, "a", "letter"});
    Call("ds_map_add", {m, 2, "two"});
    // Keys run with reals ascending before strings: 1, 2, "a". So first is 1, next after 2 is "a",
    // and next after the last key is 0.
    EXPECT_EQ(Call("ds_map_find_first", {m}).real, 1);
    EXPECT_EQ(Call("ds_map_find_next", {m, 2}).str.view(), "a");
    EXPECT_EQ(Call("ds_map_find_next", {m, "a"}).real, 0);
    EXPECT_EQ(Call("ds_map_find_previous", {m, "a"}).real, 2);
    EXPECT_EQ(Call("ds_map_find_last", {m}).str.view(), "a");
    EXPECT_EQ(Call("ds_map_exists", {m, 2}).real, 1);
    Call("ds_map_replace", {m, 2, "deux"});
    EXPECT_EQ(Call("ds_map_find_value", {m, 2}).str.view(), "deux");
    Call("ds_map_delete", {m, 2});
    EXPECT_EQ(Call("ds_map_exists", {m, 2}).real, 0);

    double p = Call("ds_priority_create").real;
    Call("ds_priority_add", {p, "low", 1});
    Call("ds_priority_add", {p, "high", 9});
    // Raising "low" to 10 makes it the maximum, so the minimum that is deleted is "high" at 9.
    Call("ds_priority_change_priority", {p, "low", 10});
    EXPECT_EQ(Call("ds_priority_find_priority", {p, "low"}).real, 10);
    EXPECT_EQ(Call("ds_priority_find_max", {p}).str.view(), "low");
    EXPECT_EQ(Call("ds_priority_delete_min", {p}).str.view(), "high");
    Call("ds_priority_delete_value", {p, "low"});
    EXPECT_EQ(Call("ds_priority_empty", {p}).real, 1);
    // Deleting from an empty priority queue returns 0 and shows no error.
    EXPECT_EQ(Call("ds_priority_delete_max", {p}).real, 0);

    EXPECT_TRUE(g_shown.empty());
}

TEST_F(DsFunctions, CopyMakesAnIndependentDuplicate)
{
    double a = Call("ds_map_create").real, b = Call("ds_map_create").real;
    Call("ds_map_add", {a, "k", 1});
    Call("ds_map_add", {b, "other", 2});
    // The target comes first. Copying a into b drops b's own key "other", and later changes to a
    // do not reach b.
    Call("ds_map_copy", {b, a});
    Call("ds_map_replace", {a, "k", 5});
    EXPECT_EQ(Call("ds_map_find_value", {b, "k"}).real, 1);
    EXPECT_EQ(Call("ds_map_exists", {b, "other"}).real, 0);

    double g = Call("ds_grid_create", {1, 1}).real, h = Call("ds_grid_create", {3, 2}).real;
    Call("ds_grid_set", {h, 2, 1, "corner"});
    // Grid g is 1 by 1 before the copy, so reading (2,1) afterwards shows that it was resized.
    Call("ds_grid_copy", {g, h});  // takes the source's size
    EXPECT_EQ(Call("ds_grid_width", {g}).real, 3);
    EXPECT_EQ(Call("ds_grid_get", {g, 2, 1}).str.view(), "corner");
    EXPECT_TRUE(g_shown.empty());
}

TEST_F(DsFunctions, PrecisionChangesWhatSearchesFind)
{
    double l = Call("ds_list_create").real;
    // 0.1 + 0.2 is not exactly 0.3 as a double, but the default precision still lets 0.3 and 0.3 +
    // 1e-9 find it.
    Call("ds_list_add", {l, 0.1 + 0.2});
    EXPECT_EQ(Call("ds_list_find_index", {l, 0.3}).real, 0);
    EXPECT_EQ(Call("ds_list_find_index", {l, 0.3 + 1e-9}).real, 0);
    Call("ds_set_precision", {0.0});
    EXPECT_EQ(Call("ds_list_find_index", {l, 0.3}).real, 0);  // nearly identical still match
    EXPECT_EQ(Call("ds_list_find_index", {l, 0.3 + 1e-9}).real, -1);
    // After -0.5, a value 0.4 away from the stored one, 0.7, is still counted as equal.
    Call("ds_set_precision", {-0.5});
    EXPECT_EQ(Call("ds_list_find_index", {l, 0.7}).real, 0);
}

TEST_F(DsFunctions, WriteAndReadThroughStrings)
{
    double l = Call("ds_list_create").real, s = Call("ds_stack_create").real;
    Call("ds_list_add", {l, "x"});
    Call("ds_stack_push", {s, 1});
    RValue text = Call("ds_list_write", {l});
    ASSERT_TRUE(text.IsString());
    // Only the leading eight characters of the text are pinned here.
    EXPECT_EQ(text.str.view().substr(0, 8), "2D010000");

    double copy = Call("ds_list_create").real;
    Call("ds_list_read", {copy, text});
    EXPECT_EQ(Call("ds_list_find_value", {copy, 0.0}).str.view(), "x");

    // A stack's text, a damaged text or a real leave the list as it was.
    for (RValue wrong : {Call("ds_stack_write", {s}), RValue("2D01"), RValue(12)}) {
        Call("ds_list_read", {copy, wrong});
        EXPECT_EQ(Call("ds_list_size", {copy}).real, 1);
        EXPECT_EQ(Call("ds_list_find_value", {copy, 0.0}).str.view(), "x");
    }
    EXPECT_TRUE(g_shown.empty());
}

TEST_F(DsFunctions, GridFunctions)
{
    double g = Call("ds_grid_create", {3, 3}).real;
    Call("ds_grid_clear", {g, "s"});
    // The grid holds only strings, so the sum and mean are 0, and max and min return their fixed
    // bounds of -100000000 and 100000000.
    EXPECT_EQ(Call("ds_grid_get_sum", {g, 0.0, 0.0, 2, 2}).real, 0);
    EXPECT_EQ(Call("ds_grid_get_max", {g, 0.0, 0.0, 2, 2}).real, -100000000);
    EXPECT_EQ(Call("ds_grid_get_min", {g, 0.0, 0.0, 2, 2}).real, 100000000);
    EXPECT_EQ(Call("ds_grid_get_mean", {g, 0.0, 0.0, 2, 2}).real, 0);

    // The corners are given high to low, yet cells (1..2, 1..2) become 4. The add makes (1,1) 5,
    // and the multiply doubles it to 10 and turns (2,1) into 8.
    Call("ds_grid_set_region", {g, 2, 2, 1, 1, 4});
    Call("ds_grid_add", {g, 1, 1, 1});
    Call("ds_grid_multiply_region", {g, 0.0, 0.0, 2, 1, 2});
    // A disk of radius 0 touches only its centre, so (2,2) becomes 4.5.
    Call("ds_grid_add_disk", {g, 2, 2, 0.0, 0.5});
    EXPECT_EQ(Call("ds_grid_get", {g, 1, 1}).real, 10);
    EXPECT_EQ(Call("ds_grid_get", {g, 2, 2}).real, 4.5);
    // x = 3 lies outside a width-3 grid, and the read returns 0 without showing an error.
    EXPECT_EQ(Call("ds_grid_get", {g, 3, 0.0}).real, 0);
    // Radius 1 around (2,2) covers (2,2), (1,2) and (2,1) inside the grid, which hold 4.5, 4 and
    // 8. The sum is 16.5 and the mean 16.5 / 3.
    EXPECT_EQ(Call("ds_grid_get_disk_sum", {g, 2, 2, 1}).real, 4.5 + 4 + 8);
    EXPECT_EQ(Call("ds_grid_get_disk_max", {g, 2, 2, 1}).real, 8);
    EXPECT_EQ(Call("ds_grid_get_disk_min", {g, 2, 2, 1}).real, 4);
    EXPECT_EQ(Call("ds_grid_get_disk_mean", {g, 2, 2, 1}).real, 16.5 / 3);

    EXPECT_EQ(Call("ds_grid_value_exists", {g, 0.0, 0.0, 2, 2, 8}).real, 1);
    EXPECT_EQ(Call("ds_grid_value_x", {g, 0.0, 0.0, 2, 2, 8}).real, 2);
    EXPECT_EQ(Call("ds_grid_value_y", {g, 0.0, 0.0, 2, 2, 8}).real, 1);
    EXPECT_EQ(Call("ds_grid_value_exists", {g, 0.0, 0.0, 2, 2, 99}).real, 0);
    EXPECT_EQ(Call("ds_grid_value_disk_exists", {g, 0.0, 0.0, 1, "s"}).real, 1);
    EXPECT_EQ(Call("ds_grid_value_disk_x", {g, 2, 2, 1, 4}).real, 1);  // (1,2) comes before (2,1)
    EXPECT_EQ(Call("ds_grid_value_disk_y", {g, 2, 2, 1, 4}).real, 2);

    double h = Call("ds_grid_create", {2, 1}).real;
    // Copies g's cells (1,1) and (2,1), which are 10 and 8, into h at (0,0) and (1,0).
    Call("ds_grid_set_grid_region", {h, g, 1, 1, 2, 1, 0.0, 0.0});
    EXPECT_EQ(Call("ds_grid_get", {h, 1, 0.0}).real, 8);
    // Adds g(2,1) = 8 to h(1,0), giving 16. The next line multiplies h(0,0) by it: 10 × 16 = 160.
    Call("ds_grid_add_grid_region", {h, g, 2, 1, 2, 1, 1, 0.0});
    Call("ds_grid_multiply_grid_region", {h, h, 1, 0.0, 1, 0.0, 0.0, 0.0});
    EXPECT_EQ(Call("ds_grid_get", {h, 0.0, 0.0}).real, 160);
    // Resizing to 1 by 2 keeps cell (0,0).
    Call("ds_grid_resize", {h, 1, 2});
    EXPECT_EQ(Call("ds_grid_height", {h}).real, 2);
    EXPECT_EQ(Call("ds_grid_get", {h, 0.0, 0.0}).real, 160);
    Call("ds_grid_set_disk", {h, 0.0, 1, 0.0, "x"});
    // Multiplying a cell that holds a string leaves the string as it was.
    Call("ds_grid_multiply", {h, 0.0, 1, 3});
    EXPECT_EQ(Call("ds_grid_get", {h, 0.0, 1}).str.view(), "x");

    RValue text = Call("ds_grid_write", {h});
    // Reading into a 0-by-0 grid takes its size from the text.
    double k = Call("ds_grid_create", {0.0, 0.0}).real;
    Call("ds_grid_read", {k, text});
    EXPECT_EQ(Call("ds_grid_get", {k, 0.0, 1}).str.view(), "x");
    EXPECT_TRUE(g_shown.empty());
}

TEST_F(DsFunctions, ShufflesDrawFromTheEngineGenerator)
{
    double l = Call("ds_list_create").real;
    for (int i = 0; i < 10; ++i) Call("ds_list_add", {l, double(i)});
    double g = Call("ds_grid_create", {3, 2}).real;
    for (int i = 0; i < 6; ++i) Call("ds_grid_set", {g, double(i % 3), double(i / 3), double(i)});

    SetRandomSeed(12345);
    Call("ds_list_shuffle", {l});
    Call("ds_grid_shuffle", {g});
    // Records the generator state after both shuffles, so the number of draws they made can be
    // counted.
    uint32_t after = RandomSeed();
    // Two draws per list swap, four per grid swap, each one step of the generator.
    SetRandomSeed(12345);
    // 10 × 8 × 2 + 6 × 8 × 4 = 352 steps, which implies 8 swaps per item in each shuffle.
    for (int i = 0; i < 10 * 8 * 2 + 6 * 8 * 4; ++i) RandomNext();
    EXPECT_EQ(after, RandomSeed());

    // Still a permutation of what was there.
    std::vector<bool> seen(10);
    for (int i = 0; i < 10; ++i) seen[size_t(Call("ds_list_find_value", {l, double(i)}).real)] = true;
    EXPECT_EQ(seen, std::vector<bool>(10, true));
    double sum = Call("ds_grid_get_sum", {g, 0.0, 0.0, 2, 1}).real;
    // The six cells held 0 to 5, whose sum is 15, so the grid lost and gained no values.
    EXPECT_EQ(sum, 15);
}

}  // namespace
