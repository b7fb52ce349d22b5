// The label check of a parent when a child is named: a label that is new in the module, one
// that exists without any object bound to it (a user attribute's name), one that a child
// carries without being bound to it (taken over from its model), and the text comparison
// with a child of another module. The answers must be those of a walk over every child.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../inheritfix.h"

namespace {
using Ids = std::vector<PK_ID>;

class ChildLabelTest : public InheritTest {
  protected:
    bool Refused(const char* label) const {
        return Log().find(std::string("has another child or attribute with label ") + label) !=
               std::string::npos;
    }
};

TEST_F(ChildLabelTest, NewLabelsAmongManySiblingsAreTakenAndCheckedAgain) {
    PK_ID box = Box(3, 0, "Holder");
    Ids kids;
    char name[8];
    for (int k = 0; k < 40; ++k) {
        std::snprintf(name, sizeof name, "K%02d", k);
        PK_ID kid = Button(3, 0, name, box);
        ASSERT_NE(kid, 0u) << TopError();
        EXPECT_EQ(LabelText(kid), name);
        kids.push_back(kid);
    }
    EXPECT_FALSE(Refused("K")) << Log();
    // The same names again: no longer new, and every one is taken.
    PK_ID again = Button(3, 0, "K17", box);
    ASSERT_NE(again, 0u) << TopError();
    EXPECT_TRUE(Refused("K17")) << Log();
    EXPECT_NE(LabelText(again), "K17");
    EXPECT_EQ(YLabelBoundCount(LabelOf(kids[17])), 1) << "the binding was undone";
    // A new name under another parent does not look at these children.
    PK_ID other = Button(3, 0, "Elsewhere");
    ASSERT_NE(other, 0u) << TopError();
    EXPECT_EQ(LabelText(other), "Elsewhere");
}

TEST_F(ChildLabelTest, AUserAttributeNameIsNoChildLabel) {
    PK_ID box = Box(3, 0, "Holder");
    ASSERT_NE(Member(box, "Count"), 0u) << TopError();
    PK_ID count = YLabelLookup(mod_, "Count");
    ASSERT_NE(count, 0u);
    EXPECT_EQ(YLabelBoundCount(count), 0) << "a member holds its label without a binding";
    // The label exists but no child carries it: the child takes it.
    PK_ID kid = Button(3, 0, "Count", box);
    ASSERT_NE(kid, 0u) << TopError();
    EXPECT_EQ(LabelOf(kid), count);
    EXPECT_FALSE(Refused("Count")) << Log();
    // The other way round: a member of a child's name is refused.
    PK_ID named = Button(3, 0, "Named", box);
    ASSERT_NE(named, 0u) << TopError();
    EXPECT_EQ(Member(box, "Named"), 0u);
    EXPECT_NE(Log().find("has a child label Named"), std::string::npos) << Log();
}

TEST_F(ChildLabelTest, ALabelTakenOverFromTheModelIsTaken) {
    PK_ID frame = Box(2, 0, "Frame"), yes = Button(2, 0, "Yes", frame);
    PK_ID inst = Box(3, frame, "Inst");
    ASSERT_NE(inst, 0u) << TopError();
    ASSERT_EQ(Children(inst).size(), 1u);
    PK_ID built = Children(inst)[0];
    EXPECT_EQ(LabelOf(built), LabelOf(yes));
    EXPECT_EQ(YLabelBoundCount(LabelOf(yes)), 1) << "the built child carries it unbound";
    // A child of the instance named like the built one is refused.
    PK_ID own = Button(3, 0, "Yes", inst);
    ASSERT_NE(own, 0u) << TopError();
    EXPECT_TRUE(Refused("Yes")) << Log();
    EXPECT_NE(LabelOf(own), LabelOf(yes));
    // A new label for the model's next child is checked in the instance as well: free.
    PK_ID brand = Button(2, 0, "Brand", frame);
    ASSERT_NE(brand, 0u) << TopError();
    EXPECT_EQ(LabelText(brand), "Brand");
    EXPECT_EQ(Children(inst).size(), 3u);
}

TEST_F(ChildLabelTest, ANewLabelStillMeetsTheTextOfAnExportedChildOfAnotherModule) {
    PK_ID box = Box(3, 0, "Holder");
    PK_ID other = NewModule("Other");
    ASSERT_NE(other, 0u) << TopError();
    YCreateArgs args;
    args.cls = &YPushbuttonClassRec;
    args.module = other;
    args.parent = box;
    args.scope = 3;
    args.name = "Twin";
    PK_ID foreign = YObjectCreate(&args);
    ASSERT_NE(foreign, 0u) << TopError();
    ASSERT_EQ(ParentOf(foreign), box);
    ASSERT_TRUE(Set(foreign, YA_export, Bool(true))) << TopError();
    ASSERT_EQ(YLabelLookup(mod_, "Twin"), 0u) << "new in this module";
    PK_ID kid = Button(3, 0, "Twin", box);
    ASSERT_NE(kid, 0u) << TopError();
    EXPECT_TRUE(Refused("Twin")) << Log();
    EXPECT_NE(LabelText(kid), "Twin");
    // Not exported, the foreign child's label means nothing here.
    ASSERT_TRUE(Set(foreign, YA_export, Bool(false))) << TopError();
    PK_ID kid2 = Button(3, 0, "Twin", box);
    ASSERT_NE(kid2, 0u) << TopError();
    EXPECT_EQ(LabelText(kid2), "Twin");
}
} // namespace
