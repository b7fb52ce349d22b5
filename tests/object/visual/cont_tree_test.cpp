// Containers: a window holding a group box holding a push button, built through the generic
// create; the child attributes and queries; which container takes which class; moving a
// child; the walks that reach the children; hierarchical models; destroying the tree with
// its parent; and moves under every allocation failure.
#include "../cont_fix.h"
#include "object/core/types.h"

namespace {

using Ids = std::vector<PK_ID>;

// Builds a window holding a group box holding a button, plus a second button in the window, then
// checks creation order, parents, single ownership, how far a label search reaches, and the
// indexed child attributes.
TEST_F(ContTest, NestedObjectsAreHeldInOrderAndFoundByLabel) {
    PK_ID win = Window("Win");
    ASSERT_NE(win, 0u) << TopError();
    PK_ID box = Box(win, "Box");
    ASSERT_NE(box, 0u) << TopError();
    PK_ID ok = Button(box, "Ok");
    ASSERT_NE(ok, 0u) << TopError();
    PK_ID quit = Button(win, "Quit");
    ASSERT_NE(quit, 0u) << TopError();

    // Children keep the order they were created in: box was made before quit.
    EXPECT_EQ(Children(win), (Ids{box, quit}));
    EXPECT_EQ(Children(box), Ids{ok});
    EXPECT_EQ(ParentOf(ok), box);
    EXPECT_EQ(ParentOf(box), win);
    EXPECT_EQ(RefCount(ok), 1) << "the group box's list holds the one reference";
    EXPECT_EQ(RefCount(box), 1);

    EXPECT_EQ(Find(win, "Box"), box);
    EXPECT_EQ(Find(box, "Ok"), ok);
    EXPECT_EQ(Find(win, "Ok"), 0u) << "the search stays among the window's own children";
    EXPECT_EQ(Find(win, "Quit"), quit);

    // YA_child is 1-based: index 1 is the first child created, index 2 the second.
    EXPECT_EQ(GetId(win, YA_child, ptr(Int(1))), box);
    EXPECT_EQ(GetId(win, YA_child, ptr(Int(2))), quit);
    EXPECT_EQ(GetId(win, YA_firstchild), box);
    EXPECT_EQ(GetId(win, YA_lastchild), quit);
    EXPECT_EQ(GetInt(win, YA_childcount), 2);
    // The count with YA_child as index agrees with YA_childcount: both answer 2 for the window and
    // 1 for the box.
    EXPECT_EQ(GetInt(win, YA_count, ptr(Attr(YA_child))), 2);
    EXPECT_EQ(GetInt(box, YA_count, ptr(Attr(YA_child))), 1);
    YValue v;
    ASSERT_TRUE(Get(win, YA_child, &v, ptr(Int(1))));
    EXPECT_EQ(v.type, 33);

    int attribute = 0;
    // quit is the second of the window's two children, and the attribute tells which list holds
    // it.
    EXPECT_EQ(YObjectChildNumber(win, quit, &attribute), 2);
    EXPECT_EQ(attribute, static_cast<int>(YA_child));
    // Asked of the box or of the window, these queries answer the object itself.
    EXPECT_EQ(YObjectQuery(box, YA_groupbox, 0), static_cast<intptr_t>(box));
    EXPECT_EQ(YObjectQuery(win, YA_groupbox, 0), static_cast<intptr_t>(win));
    EXPECT_EQ(YObjectQuery(box, YA_aggreg, 0), static_cast<intptr_t>(box));
    // The window's children are its own, not built from a model; compare the window instance
    // below, which answers 0.
    EXPECT_EQ(YObjectQuery(win, YA_HasRealChildren, 0), 1);
}

TEST_F(ContTest, ChildAttributesReportTheirErrors) {
    PK_ID win = Window();
    PK_ID empty = Box(win);
    PK_ID box = Box(win);
    ASSERT_NE(Button(box), 0u) << TopError();
    // empty has no children and box has exactly one button, so index 2 is count + 1 and out of
    // range; attributes that take no index refuse one with YE_IndexType.
    const RefusedGet refused[] = {
        {"no children", empty, YA_child, Int(1), YE_NoChild},
        {"no first child", empty, YA_firstchild, YValue{}, YE_NoChild},
        {"no last child", empty, YA_lastchild, YValue{}, YE_NoChild},
        {"index 0", box, YA_child, Int(0), YE_IndexRange},
        {"index count + 1", box, YA_child, Int(2), YE_IndexRange},
        {"no index", box, YA_child, YValue{}, YE_IndexType},
        {"a string index", box, YA_child, YValueStr("1"), YE_IndexType},
        {"an indexed count", box, YA_childcount, Int(1), YE_IndexType},
        {"an indexed first child", box, YA_firstchild, Int(1), YE_IndexType},
    };
    ExpectGetsRefused(refused);
    YValue v;
    // With no active child the get still succeeds and answers a null object rather than an error.
    ASSERT_TRUE(Get(box, YA_activeobject, &v));
    EXPECT_EQ(v.type, DT_instance) << "no active child: a null object";
    EXPECT_EQ(v.v.id, 0u);
    // Unlike YA_child, the count with YA_child as index answers 0 on an empty box instead of
    // failing.
    EXPECT_EQ(GetInt(empty, YA_count, ptr(Attr(YA_child))), 0);
}

TEST_F(ContTest, EachContainerTakesItsOwnKindsOfChildren) {
    PK_ID win = Window("Win");
    PK_ID box = Box(win);
    PK_ID bar = Make(&YStatusbarClassRec, win);
    ASSERT_TRUE(win && box && bar) << TopError();
    // Whether a child is taken depends on both the container and the class: a group box takes
    // buttons and group boxes but not windows, a window takes a window, and a status bar takes
    // static text but not buttons or group boxes.
    struct {
        const char* what;
        PK_ID parent;
        YClassRecord* cls;
        bool taken;
    } const cases[] = {
        {"a button in a group box", box, &YPushbuttonClassRec, true},
        {"a group box in a group box", box, &YGroupboxClassRec, true},
        {"a window in a group box", box, &YWindowClassRec, false},
        {"a window in a window", win, &YWindowClassRec, true},
        {"a static text in a status bar", bar, &YStatictextClassRec, true},
        {"a button in a status bar", bar, &YPushbuttonClassRec, false},
        {"a group box in a status bar", bar, &YGroupboxClassRec, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The child count before is compared with the count after, so a refused create must add
        // nothing to the parent's list.
        size_t before = Children(c.parent).size();
        // Clearing the stack makes TopError report this row's create and not an error left by an
        // earlier row.
        YErrorStackClear();
        PK_ID child = Make(c.cls, c.parent);
        EXPECT_EQ(child != 0, c.taken) << TopError();
        EXPECT_EQ(Children(c.parent).size(), before + (c.taken ? 1 : 0));
        if (!c.taken) {
            EXPECT_EQ(TopError(), Err(YE_AcceptNoChild));
        }
    }
    EXPECT_EQ(YObjectQuery(bar, YA_statusbar, 0), static_cast<intptr_t>(bar));
    // The class record pointer is passed as the query argument; 0 means the box refuses windows,
    // matching the table.
    EXPECT_EQ(YObjectQuery(box, YA_AcceptAsChild, reinterpret_cast<intptr_t>(&YWindowClassRec)), 0);
}

TEST_F(ContTest, AChildMovesBetweenContainersAndWithinOne) {
    PK_ID win = Window();
    PK_ID box = Box(win);
    PK_ID ok = Button(box, "Ok");
    PK_ID quit = Button(win, "Quit");
    ASSERT_TRUE(win && box && ok && quit) << TopError();

    int position = YPOS_FRONT;
    // YPOS_FRONT puts ok first among win's children and leaves box empty; the single reference
    // moves with it.
    ASSERT_TRUE(YObjectSetParent(ok, win, &position, 0)) << TopError();
    EXPECT_EQ(Children(win), (Ids{ok, box, quit}));
    EXPECT_TRUE(Children(box).empty());
    EXPECT_EQ(ParentOf(ok), win);
    EXPECT_EQ(RefCount(ok), 1);

    position = YPOS_APPEND; // placed again under the same parent: it moves, once
    ASSERT_TRUE(YObjectSetParent(ok, win, &position, 0)) << TopError();
    EXPECT_EQ(Children(win), (Ids{box, quit, ok}));
    EXPECT_EQ(RefCount(ok), 1);
    // Position 5 is past win's three children, so the set fails with YE_IndexRange and the order
    // is unchanged.
    position = 5;
    EXPECT_FALSE(YObjectSetParent(ok, win, &position, 0));
    EXPECT_EQ(TopError(), Err(YE_IndexRange));
    EXPECT_EQ(Children(win), (Ids{box, quit, ok}));
}

// Children that take their label from a model are numbered among those of that label.
TEST_F(ContTest, ChildrenLabelledByTheirModelAreNumbered) {
    PK_ID model = Make(&YPushbuttonClassRec, 0, "Yes", 2);
    PK_ID win = Window();
    ASSERT_TRUE(model && win) << TopError();
    // Each call creates a fresh instance of the model under win in the test module, taking its
    // label from the model.
    auto instance = [&] {
        YCreateArgs args;
        args.model = model;
        args.module = mod_;
        args.parent = win;
        return YObjectCreate(&args);
    };
    PK_ID first = instance(), second = instance();
    ASSERT_TRUE(first && second) << TopError();
    // Instances are numbered among the children that share the model's label: first is 1, second
    // is 2.
    EXPECT_EQ(YObjectChildIndex(win, first, 0), 1);
    EXPECT_EQ(YObjectChildIndex(win, second, 0), 2);
    EXPECT_EQ(YObjectFindChild(win, Label("Yes"), 0, 2, 1, nullptr, 0, 0), second);
}

TEST_F(ContTest, StartStopAndResourceNoticesReachTheChildren) {
    PK_ID win = Window();
    PK_ID box = Box(win);
    ASSERT_TRUE(win && box) << TopError();
    PK_ID kid = Make(&kidControl_, box, "Kid");
    ASSERT_NE(kid, 0u) << TopError();
    EXPECT_EQ(Children(box), Ids{kid});
    // The log is cleared so that only the notices from the three calls below are compared.
    KidLog().clear();
    EXPECT_TRUE(YObjectStart(win));
    EXPECT_TRUE(YObjectStop(win));
    YObjectResourceNotify(win, YA_font);
    // Each notice reaches the kid inside the box, in the order the calls were made.
    EXPECT_EQ(KidLog(), (std::vector<std::string>{"start kidobject", "stop kidobject",
                                                  "resource kidobject"}));
}

// An instance of a window model does not share the model's button; it gets a child of its own
// built from it.
TEST_F(ContTest, AnInstanceOfAWindowModelBuildsItsChildrenFromTheModel) {
    PK_ID model = Make(&YWindowClassRec, 0, "Dlg", 2);
    ASSERT_NE(model, 0u) << TopError();
    PK_ID button = Button(model, "Ok");
    ASSERT_NE(button, 0u) << TopError();
    YCreateArgs args;
    args.model = model;
    args.module = mod_;
    args.parent = mod_;
    PK_ID win = YObjectCreate(&args);
    ASSERT_NE(win, 0u) << TopError();

    Ids built = Children(win);
    ASSERT_EQ(built.size(), 1u);
    // The built child points back to the model's button as its model and is flagged YIF_HIERCHILD.
    EXPECT_EQ(YObjectQuery(built[0], YA_model, 0), static_cast<intptr_t>(button));
    EXPECT_TRUE(YInheritFlags(built[0]) & YIF_HIERCHILD);
    EXPECT_EQ(YObjectQuery(win, YA_HierChild, static_cast<intptr_t>(button)),
              static_cast<intptr_t>(built[0]));
    EXPECT_EQ(YObjectQuery(win, YA_HasRealChildren, 0), 0) << "its only child is built";
    EXPECT_EQ(Find(win, "Ok"), built[0]);

    // Removing the inherited children empties the instance and ends the life of what was built.
    YObjectQuery(win, YA_RemoveInherited, 0);
    EXPECT_TRUE(Children(win).empty());
    EXPECT_FALSE(YObjectIsLive(built[0]));
}

TEST_F(ContTest, DeletingTheWindowDestroysTheWholeTree) {
    PK_ID win = Window("Win");
    PK_ID box = Box(win, "Box");
    PK_ID ok = Button(box, "Ok");
    PK_ID bar = Make(&YStatusbarClassRec, win);
    PK_ID pane = Make(&YStatictextClassRec, bar);
    PK_ID rule = Rule(win);
    PK_ID named = Rule(box, "Check");
    ASSERT_TRUE(win && box && ok && bar && pane && rule && named) << TopError();
    // YA_Default with a class record answers that class's default object in the module; the window
    // and the button each take a reference to theirs.
    PK_ID defaultWin = static_cast<PK_ID>(
        YObjectQuery(mod_, YA_Default, reinterpret_cast<intptr_t>(&YWindowClassRec)));
    PK_ID defaultButton = static_cast<PK_ID>(
        YObjectQuery(mod_, YA_Default, reinterpret_cast<intptr_t>(&YPushbuttonClassRec)));
    ASSERT_TRUE(defaultWin && defaultButton);
    EXPECT_EQ(RefCount(defaultButton), 2) << "the module's list and the instance";

    // Deleting the window must end the life of every descendant in all its lists: box, button,
    // status bar, pane and both rules.
    ASSERT_TRUE(YObjectDelete(win, 1, 1, 0, 1));
    for (PK_ID id : {win, box, ok, bar, pane, rule, named}) EXPECT_FALSE(YObjectIsLive(id)) << id;
    // The window was the module's only child entry, so the module's child list ends empty.
    EXPECT_TRUE(List(mod_, YA_ChildVec).empty());
    EXPECT_EQ(RefCount(defaultWin), 1) << "only the module's list holds it again";
    EXPECT_EQ(RefCount(defaultButton), 1);
    EXPECT_NE(Window("Win"), 0u) << "the labels were given back: " << TopError();
}

// A move makes the new list grow; a failure leaves the child where it was.
TEST_F(ContTest, AMoveSurvivesEveryAllocationFailure) {
    PK_ID win = Window();
    PK_ID from = Box(win), to = Box(win);
    PK_ID ok = Button(from, "Ok");
    ASSERT_TRUE(win && from && to && ok) << TopError();
    // The first callback tries the move; the second checks after each failed attempt that the
    // button is still in from, with one reference and from as its parent.
    EveryAllocationFails(
        [&] {
            int position = YPOS_APPEND;
            return YObjectSetParent(ok, to, &position, 0) != 0;
        },
        [&] {
            EXPECT_EQ(Children(from), Ids{ok});
            EXPECT_TRUE(Children(to).empty());
            EXPECT_EQ(ParentOf(ok), from);
            EXPECT_EQ(RefCount(ok), 1);
        });
    // After the helper returns the move has succeeded, and the reference count is still 1: moved,
    // not copied.
    EXPECT_EQ(Children(to), Ids{ok});
    EXPECT_EQ(RefCount(ok), 1);
}

} // namespace
