// The object lists of every user object: rules with and without label, functions and
// records land in their lists, are counted, read by index, found by label and placed;
// they leave their lists when they go, and a failed growth changes nothing.
#include "../cont_fix.h"
#include "object/core/types.h"

namespace {

using Ids = std::vector<PK_ID>;

// Each object must land in exactly one list: every vector attribute is compared with a one-element
// vector, and the child controls stay empty, so a rule, function or record filed as a control, or
// in a second list, fails here.
TEST_F(ContTest, RulesFunctionsAndRecordsLandInTheirLists) {
    PK_ID win = Window("Win");
    ASSERT_NE(win, 0u) << TopError();
    PK_ID plain = Rule(win);
    PK_ID named = Rule(win, "Check");
    PK_ID func = Make(&YFunctionClassRec, win, "Calc");
    PK_ID record = Make(&KidRecordClass, win, "Rec");
    ASSERT_TRUE(plain && named && func && record) << TopError();

    EXPECT_EQ(List(win, YA_RuleVec), Ids{plain});
    EXPECT_EQ(List(win, YA_NamedRuleVec), Ids{named});
    EXPECT_EQ(List(win, YA_FuncVec), Ids{func});
    EXPECT_EQ(List(win, YA_RecordVec), Ids{record});
    EXPECT_TRUE(Children(win).empty()) << "none of them is a child control";
    // A count of 1 means the owning list holds the only reference the test expects; an object also
    // filed in another list would hold two.
    for (PK_ID id : {plain, named, func, record}) EXPECT_EQ(RefCount(id), 1) << id;

    // Each row pairs an indexed list attribute with the one object put there and the value type a
    // get reports for its entries, so one loop checks the count, index 1, index 2 and the reverse
    // lookup for every list.
    struct {
        PK_Attribute list;
        PK_ID first;
        PK_Type type;
    } const lists[] = {
        {YA_rule, plain, 41},
        {YA_namedrule, named, 41},
        {YA_function, func, 39},
        {YA_record, record, 33},
    };
    for (const auto& c : lists) {
        SCOPED_TRACE(c.list);
        // YA_count takes the list attribute as its index and answers that list's length, here 1
        // for each list.
        EXPECT_EQ(GetInt(win, YA_count, ptr(Attr(c.list))), 1);
        YValue v;
        ASSERT_TRUE(Get(win, c.list, &v, ptr(Int(1)))) << TopError();
        EXPECT_EQ(v.v.id, c.first);
        EXPECT_EQ(v.type, c.type);
        // Index 2 is one past the count of 1, so the get must fail with YE_IndexRange and leave no
        // stale value to be mistaken for an entry.
        EXPECT_FALSE(Get(win, c.list, &v, ptr(Int(2))));
        EXPECT_EQ(TopError(), Err(YE_IndexRange));
        int attribute = 0;
        // YObjectChildNumber answers the 1-based position and, through attribute, which list holds
        // the child; both must match the row, so a child found in the wrong list is caught.
        EXPECT_EQ(YObjectChildNumber(win, c.first, &attribute), 1);
        EXPECT_EQ(attribute, static_cast<int>(c.list));
    }
    // Lookup by label reaches the named rule, the function and the record even though none of them
    // is a child control.
    EXPECT_EQ(Find(win, "Check"), named);
    EXPECT_EQ(Find(win, "Calc"), func);
    EXPECT_EQ(Find(win, "Rec"), record);
    EXPECT_EQ(GetInt(win, YA_recordcount), 1);
    EXPECT_EQ(GetId(win, YA_lastrecord), record);
    YValue order;
    // Only the record puts a letter in the item order; the rules and the function add none, so one
    // record gives exactly "R".
    ASSERT_TRUE(Get(win, YA_itemorder, &order));
    EXPECT_STREQ(order.v.s, "R");
}

TEST_F(ContTest, ListAttributesReportTheirErrors) {
    PK_ID win = Window();
    ASSERT_NE(Rule(win), 0u) << TopError();
    // The window holds one unnamed rule and nothing else, so the named-rule and record lists are
    // empty while the rule list has one entry; an index of 0 is out of range, while a missing or
    // string index is the wrong type.
    const RefusedGet refused[] = {
        {"no named rules", win, YA_namedrule, Int(1), YE_NoChild},
        {"no records", win, YA_firstrecord, YValue{}, YE_NoChild},
        {"rule 0", win, YA_rule, Int(0), YE_IndexRange},
        {"a rule without index", win, YA_rule, YValue{}, YE_IndexType},
        {"a string index", win, YA_rule, YValueStr("1"), YE_IndexType},
    };
    ExpectGetsRefused(refused);
}

// Rule lists are not limited to windows: a button and the module keep their own, and a named rule
// on the module is found by label from the module.
TEST_F(ContTest, ModulesAndControlsKeepRulesToo) {
    PK_ID win = Window();
    PK_ID ok = Button(win, "Ok");
    ASSERT_TRUE(win && ok) << TopError();
    PK_ID onButton = Rule(ok);
    PK_ID onModule = Rule(mod_, "Global");
    ASSERT_TRUE(onButton && onModule) << TopError();
    EXPECT_EQ(List(ok, YA_RuleVec), Ids{onButton});
    EXPECT_EQ(List(mod_, YA_NamedRuleVec), Ids{onModule});
    EXPECT_EQ(Find(mod_, "Global"), onModule);
    EXPECT_EQ(GetInt(ok, YA_count, ptr(Attr(YA_rule))), 1);
}

TEST_F(ContTest, ChildrenLeaveTheirListsWhenTheyGo) {
    PK_ID win = Window();
    PK_ID first = Make(&KidRecordClass, win, "One");
    PK_ID second = Make(&KidRecordClass, win, "Two");
    PK_ID rule = Rule(win, "Check");
    ASSERT_TRUE(win && first && second && rule) << TopError();
    int position = YPOS_FRONT; // placed again: it moves within the list
    ASSERT_TRUE(YObjectSetParent(second, win, &position, 0)) << TopError();
    // YPOS_FRONT moved the second record ahead of the first instead of adding it twice, so the
    // list reads second, first.
    EXPECT_EQ(List(win, YA_RecordVec), (Ids{second, first}));

    ASSERT_TRUE(YObjectDelete(first, 0, 1, 0, 1));
    ASSERT_TRUE(YObjectDelete(rule, 0, 1, 0, 1));
    // Each deleted object must leave its list at once: the records list keeps only second and the
    // named-rule list is empty.
    EXPECT_EQ(List(win, YA_RecordVec), Ids{second});
    EXPECT_TRUE(List(win, YA_NamedRuleVec).empty());
    // With one record left the order still has a single letter, so the deleted record's letter
    // went with it.
    YValue order;
    ASSERT_TRUE(Get(win, YA_itemorder, &order));
    EXPECT_STREQ(order.v.s, "R") << "one letter per record";
    EXPECT_FALSE(YObjectIsLive(first));
    EXPECT_FALSE(YObjectIsLive(rule));
}

// Deleting the owner releases the records' data: they let go of their labels.
TEST_F(ContTest, DeletingTheOwnerReleasesItsRecords) {
    PK_ID win = Window();
    PK_ID record = Make(&KidRecordClass, win, "Rec");
    ASSERT_TRUE(win && record) << TopError();
    ASSERT_TRUE(YObjectDelete(win, 0, 1, 0, 1));
    EXPECT_FALSE(YObjectIsLive(record));
    // Once unbound the label may be gone; its bound count is checked only when the lookup still
    // finds it.
    if (PK_ID label = Label("Rec")) {
        EXPECT_EQ(YLabelBoundCount(label), 0) << "the record's label was unbound";
    }
}

// Taking a child in grows a list (and for a record the item order); a failure leaves the
// child where it was.
TEST_F(ContTest, TakingAListChildSurvivesEveryAllocationFailure) {
    // Both are windows, and each case's child starts in from, so a failed move must leave from's
    // list and to's list exactly as they were.
    PK_ID from = Window(), to = Window();
    ASSERT_TRUE(from && to) << TopError();
    struct {
        const char* what;
        PK_ID child;
        PK_Attribute list;
    } const cases[] = {
        {"a named rule", Rule(from, "Check"), YA_NamedRuleVec},
        {"a rule", Rule(from), YA_RuleVec},
        {"a record", Make(&KidRecordClass, from, "Rec"), YA_RecordVec},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.child, 0u);
        // The first callback tries the move and reports success; the second is run after a failed
        // attempt and checks that nothing changed.
        EveryAllocationFails(
            [&] {
                int position = YPOS_APPEND;
                return YObjectSetParent(c.child, to, &position, 0) != 0;
            },
            [&] {
                EXPECT_EQ(List(from, c.list), Ids{c.child});
                EXPECT_TRUE(List(to, c.list).empty());
                // A failed move must neither drop the reference from's list holds nor leave a
                // second one behind.
                EXPECT_EQ(RefCount(c.child), 1);
                YValue order;
                ASSERT_TRUE(Get(to, YA_itemorder, &order));
                // The target's item order stays empty after any failure, including the record
                // case, where a successful move adds a letter.
                EXPECT_STREQ(order.v.s, "");
            });
        // Once the helper returns, the move has succeeded: the child is in to's list and gone from
        // from's.
        EXPECT_EQ(List(to, c.list), Ids{c.child});
        EXPECT_TRUE(List(from, c.list).empty());
    }
}

} // namespace
