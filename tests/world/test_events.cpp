/*
 * Tests how an object's events are found and run. A lookup climbs the parent chain, passing over
 * empty events, and stops at deleted parents or loops; collision lookups also try the other
 * object's ancestors. Built event lists and collision pairs are checked, as is the dispatch
 * context, which gives the owner of the event as event_object. Further tests show that events are
 * blocked while a room change is pending, cover event_user, event_inherited and
 * event_perform_object, and check event names and the header of run-time error messages. The
 * fixture's On adds an action to an object's event, and NewObject takes an optional parent.
 */
#include "world_fixture.h"

namespace {

using Events = WorldTest;

TEST_F(Events, LookupWalksParentsAndSkipsEmptyEvents)
{
    // grand <- parent <- child; the child has only an empty filler event for
    // alarm 1 (created by reaching alarm 3), which must not hide the parent's.
    const int32_t grand = NewObject();
    const int32_t parent = NewObject(grand);
    const int32_t child = NewObject(parent);
    On(grand, EV_STEP, EV_STEP_NORMAL, Say("g"));
    On(parent, EV_ALARM, 1, Say("p"));
    On(child, EV_ALARM, 3, Say("c"));
    // GetOrCreateEvent leaves the child with an empty alarm 1 event. The lookup must go past it to
    // the parent's, and report the parent as owner.
    ASSERT_NE(ObjectGet(child)->GetOrCreateEvent(EV_ALARM, 1), nullptr);

    // An owner of -1 means no event is expected. Type 12 and alarm number -1 are out of range and
    // give null.
    struct Case {
        int32_t type, number, owner;
    } cases[] = {
        {EV_STEP, EV_STEP_NORMAL, grand},
        {EV_ALARM, 1, parent},
        {EV_ALARM, 3, child},
        {EV_ALARM, 2, -1},
        {EV_DRAW, 0, -1},
        {12, 0, -1},
        {EV_ALARM, -1, -1},
    };
    for (const Case& c : cases) {
        int32_t owner = -1;
        CEvent* e = FindEvent(child, c.type, c.number, &owner);
        EXPECT_EQ(e != nullptr, c.owner >= 0) << c.type << "," << c.number;
        if (e) {
            EXPECT_EQ(owner, c.owner) << c.type << "," << c.number;
        }
    }
    // 99 is not an existing object, so the lookup returns null.
    EXPECT_EQ(FindEvent(99, EV_STEP, 0), nullptr);
}

TEST_F(Events, ParentInAnEmptySlotOrALoopEndsTheChain)
{
    const int32_t a = NewObject();
    const int32_t gone = NewObject();
    On(gone, EV_CREATE, 0, Say("x"));
    // The parent link is set by hand and then its object is deleted, so the chain points at an
    // empty slot and the lookup ends there.
    ObjectGet(a)->parent = gone;
    ASSERT_TRUE(ObjectDelete(gone));
    EXPECT_EQ(FindEvent(a, EV_CREATE, 0), nullptr);

    // a <-> b: lookups, descendant tests and family lists must still end.
    const int32_t b = NewObject(a);
    // a and b are now each other's parent. The lookups below would never return if the walk did
    // not stop on the loop.
    ObjectGet(a)->parent = b;
    EXPECT_EQ(FindEvent(a, EV_DRAW, 0), nullptr);
    EXPECT_FALSE(ObjectGet(a)->IsDescendantOf(gone));
    EXPECT_TRUE(ObjectGet(a)->IsDescendantOf(b));
    room->Add(a, 0, 0);
    // The one instance of a is counted once in b's family, despite the loop.
    EXPECT_EQ(room->FamilyCount(b), 1);
}

TEST_F(Events, CollisionWithAnAncestorOfTheOtherObject)
{
    // base <- mid <- five, base <- sibling. `me` has events with five and mid.
    const int32_t base = NewObject();
    const int32_t mid = NewObject(base);
    const int32_t five = NewObject(mid);
    const int32_t sibling = NewObject(base);
    const int32_t me = NewObject();
    const int32_t other = NewObject();
    On(me, EV_COLLISION, five, Say("five"));
    On(me, EV_COLLISION, base, Say("base"));
    // An empty collision event with mid must not stop the search.
    ObjectGet(me)->GetOrCreateEvent(EV_COLLISION, mid);

    // Collision with mid skips me's empty mid event and climbs to base. A sibling and base itself
    // also reach base. An unrelated object finds nothing.
    struct Case {
        int32_t with;
        int32_t found_number;  // -1: none
    } cases[] = {{five, five}, {mid, base}, {sibling, base}, {base, base}, {other, -1}};
    for (const Case& c : cases) {
        CEvent* e = FindEvent(me, EV_COLLISION, c.with);
        CEvent* expected =
            c.found_number >= 0 ? ObjectGet(me)->GetEvent(EV_COLLISION, c.found_number) : nullptr;
        EXPECT_EQ(e, expected) << "colliding with " << c.with;
    }
}

TEST_F(Events, EventListsHoldInheritorsInAscendingOrder)
{
    const int32_t parent = NewObject();
    const int32_t plain = NewObject();
    const int32_t child = NewObject(parent);
    On(parent, EV_STEP, EV_STEP_NORMAL, Say("p"));
    On(child, EV_KEYBOARD, 65, Say("k"));
    On(child, EV_KEYBOARD, 144, Say("never"));
    On(plain, EV_TRIGGER, 1, Say("t"));
    // Lists are built per type and number and hold each object that has or inherits the event, in
    // ascending index order, so the parent comes before the child. Key 144, shown as an unknown
    // key in EventNames, gets no entry. After BuildEventLists(1), the trigger list is empty.
    BuildEventLists(2);

    EXPECT_EQ(EventList(EV_STEP, EV_STEP_NORMAL), (std::vector<int32_t>{parent, child}));
    EXPECT_EQ(EventList(EV_KEYBOARD, 65), (std::vector<int32_t>{child}));
    EXPECT_TRUE(EventList(EV_KEYBOARD, 144).empty());
    EXPECT_EQ(EventList(EV_TRIGGER, 1), (std::vector<int32_t>{plain}));
    BuildEventLists(1);
    EXPECT_TRUE(EventList(EV_TRIGGER, 1).empty());
}

TEST_F(Events, CollisionPairs)
{
    // Objects 0 to 4 are made, so the indices used below exist.
    for (int i = 0; i < 5; ++i) NewObject();
    On(3, EV_COLLISION, 3, Say("self"));
    BuildEventLists(0);
    ASSERT_EQ(CollisionPairs().size(), 1u);
    EXPECT_EQ(CollisionPairs()[0].a, 3);
    EXPECT_EQ(CollisionPairs()[0].b, 3);

    // An event of the higher object with the lower one still gives (low, high);
    // a child inherits its parent's pair.
    const int32_t child = NewObject(4);
    On(4, EV_COLLISION, 1, Say("x"));
    BuildEventLists(0);
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (const RCollisionPair& p : CollisionPairs()) pairs.emplace_back(p.a, p.b);
    EXPECT_EQ(pairs, (std::vector<std::pair<int32_t, int32_t>>{{1, 4}, {1, child}, {3, 3}}));
}

TEST_F(Events, ChildRunsTheParentsEventWithTheParentAsContextObject)
{
    const int32_t parent = NewObject();
    const int32_t child = NewObject(parent);
    // The child runs the parent's step event, so event_object reads the parent while object_index
    // reads the child.
    On(parent, EV_STEP, EV_STEP_NORMAL, "global.out += string(event_object) + '/' + string(object_index)");
    room->Add(child, 0, 0);
    BuildEventLists(0);
    DispatchEvent(EV_STEP, EV_STEP_NORMAL);
    EXPECT_EQ(Out(), std::to_string(parent) + "/" + std::to_string(child));
    // Outside the event the context is back where it was.
    EXPECT_FALSE(g_ErrorContext.in_event);
}

TEST_F(Events, NothingRunsWhileARoomChangeIsPending)
{
    const int32_t o = NewObject();
    On(o, EV_OTHER, EV_USER0, Say("u"));
    // The create event requests a room change before calling event_user(0). Neither that user
    // event nor PerformForAll's run of it may produce output.
    On(o, EV_CREATE, 0, "test_request_change(); event_user(0)");
    CInstance* i = room->Add(o, 0, 0);
    PerformEvent(i, i, EV_CREATE, 0);
    PerformForAll(EV_OTHER, EV_USER0);
    EXPECT_EQ(Out(), "");
}

TEST_F(Events, EventFunctions)
{
    const int32_t parent = NewObject();
    const int32_t child = NewObject(parent);
    const int32_t stranger = NewObject();
    On(parent, EV_OTHER, EV_USER0 + 3, Say("P3 "));
    On(child, EV_OTHER, EV_USER0 + 3, "global.out += 'C3 '; event_inherited()");
    On(stranger, EV_DRAW, 0, "global.out += 'S' + string(id - other.id) + ' '");
    // Object 2 here is the stranger, and type 8 is its draw event. The child's user event 3 prints
    // "C3 " and then, through event_inherited, the parent's "P3 ".
    On(child, EV_CREATE, 0, "event_user(3); event_perform(ev_draw, 0); event_perform_object(2, 8, 0)");
    CInstance* i = room->Add(child, 0, 0);
    PerformEvent(i, i, EV_CREATE, 0);
    // event_perform of a draw event the child lacks does nothing; the
    // stranger's draw event runs for the child, self and other the same.
    EXPECT_EQ(Out(), "C3 P3 S0 ");
}

TEST_F(Events, EventNames)
{
    // rock is object 0, so a collision with number 0 names __newobject0, and number 9, with no
    // object, shows <undefined>. The remaining cases cover each type's format and the fallback
    // text for numbers without a name.
    const int32_t rock = NewObject();
    (void)rock;
    struct Case {
        int32_t type, number;
        const char* name;
    } cases[] = {
        {0, 0, "Create Event"},
        {1, 0, "Destroy Event"},
        {2, 11, "Alarm Event for alarm 11"},
        {3, 0, " Step Event"},
        {3, 1, "Begin Step Event"},
        {3, 2, "End Step Event"},
        {3, 7, "<unknown> Step Event"},
        {4, 0, "Collision Event with object __newobject0"},
        {4, 9, "Collision Event with object <undefined>"},
        {5, 0, "Keyboard Event for <no key> Key"},
        {5, 65, "Keyboard Event for A-key Key"},
        {5, 48, "Keyboard Event for 0-key Key"},
        {9, 99, "Key Press Event for Keypad 3 Key"},
        {10, 123, "Key Release Event for F12 Key"},
        {10, 144, "Key Release Event for <unknown> Key"},
        {9, 33, "Key Press Event for <Page Up> Key"},
        {9, 107, "Key Press Event for Keypad + Key"},
        {6, 5, "Mouse Event for Right Pressed"},
        {6, 12, "Mouse Event for <unknown>"},
        {6, 18, "Mouse Event for Joystick 1 Up"},
        {6, 43, "Mouse Event for Joystick 2 Button 8"},
        {6, 54, "Mouse Event for Glob Right Pressed"},
        {6, 58, "Mouse Event for Glob Middle Released"},
        {6, 61, "Mouse Event for Mouse Wheel Down"},
        {7, 1, "Other Event: Intersect Boundary"},
        {7, 25, "Other Event: User Defined 15"},
        {7, 30, "Other Event: Close Button"},
        {7, 47, "Other Event: Outside View 7"},
        {7, 50, "Other Event: Boundary View 0"},
        {7, 26, "Other Event: <unknown>"},
        {8, 0, "Draw Event"},
        {11, 0, "Trigger Event: <Deleted>"},
        {12, 0, "<Unknown Event>"},
    };
    for (const Case& c : cases) EXPECT_EQ(EventName(c.type, c.number), c.name);
}

TEST_F(Events, ErrorsInActionsNameTheEventAndObject)
{
    const int32_t o = NewObject();
    // Two actions go into alarm 2. Only the second fails, so the message counts it as action
    // number 2, names the event and the object, and uses \r\n line breaks.
    On(o, EV_ALARM, 2, "x = 1;");
    On(o, EV_ALARM, 2, "y = undefined_thing;");
    CInstance* i = room->Add(o, 0, 0);
    PerformEvent(i, i, EV_ALARM, 2);
    ASSERT_EQ(s_errors.size(), 1u);
    EXPECT_EQ(s_errors[0].rfind("ERROR in\r\naction number 2\r\nof Alarm Event for alarm 2\r\n"
                                "for object __newobject0:\r\n\r\n",
                                0),
              0u)
        << s_errors[0];
}

}  // namespace
