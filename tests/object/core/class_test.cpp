// The class table: numbering, inheritance of data and slots, and code lookup.
#include "../objtest.h"
#include "file/alloc.h"
#include "file/error.h"

namespace {
// Every case starts from the engine's own set-up followed by TestClassesInit, so the class records
// and tables are in the state TestClassesInit leaves them in before any lookup below.
class ClassTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        TestClassesInit();
    }
};

// Reads at most one code from the error stack into a variable that starts at 0, so when the call
// writes nothing the result is 0.
PK_ErrorCode topCode() {
    PK_ErrorCode code = 0;
    YErrorStackCodes(&code, 1);
    return code;
}

// Each known code must give the same record through the tabled lookup and the linear one, and the
// tabled lookup also reports which of the two tables held it.
TEST_F(ClassTest, CodesFindTheirRecordsAndTables) {
    struct Case {
        uint16_t code;
        YClassRecord* record;
        int table;
    };
    const Case cases[] = {
        {YCode('P', 'B'), &YPushbuttonClassRec, 1}, {YCode('C', 'L'), &YClipboardClassRec, 2},
        {YCode('w', 'S'), &YSoftkeysClassRec, 1},   {0x444D, &YDefmoduleClassRec, 2},
        {YCode('D', 'B'), &YDatabaseClassRec, 1},   {YCode('T', 'G'), &YTargetClassRec, 2},
    };
    for (const Case& c : cases) {
        int table = 0;
        EXPECT_EQ(YClassByCode(c.code, &table), c.record) << c.record->name;
        EXPECT_EQ(table, c.table);
        EXPECT_EQ(YClassByCodeLinear(c.code), c.record);
    }
    for (uint16_t bad : {YCode('t', 'h'), uint16_t{0}, YCode('Z', 'Z')}) {
        // Cleared before each bad code so that topCode sees only the error pushed by this one
        // lookup; the linear lookup is checked for its null result only.
        YErrorStackClear();
        EXPECT_EQ(YClassByCode(bad), nullptr);
        EXPECT_EQ(topCode(), YErrorCode(YE_BadClassTag, YSEV_E));
        EXPECT_EQ(YClassByCodeLinear(bad), nullptr);
    }
}

TEST_F(ClassTest, NumbersFollowTheTwoTables) {
    EXPECT_EQ(YCanvasClassRec.number, 0);
    EXPECT_EQ(YWindowClassRec.number, 26);
    EXPECT_EQ(YDatabaseClassRec.number, 29);
    EXPECT_EQ(YClipboardClassRec.number, 30);
    EXPECT_EQ(YTargetClassRec.number, 51);
    EXPECT_EQ(YThingClassRec.number, 0xFFFF); // abstract bases are not numbered
    EXPECT_EQ(YClassByNumber(42), &YDialogClassRec);
    // Number 51 is the highest one checked here, and 52 gives no record.
    EXPECT_EQ(YClassByNumber(52), nullptr);
    EXPECT_EQ(YClassObjectCount, 30u);
}

TEST_F(ClassTest, InheritanceCompletesDataAndSlots) {
    EXPECT_EQ(YWindowClassRec.datatype, 33); // from `object` through five ancestors
    EXPECT_EQ(YPushbuttonClassRec.datatype, 33);
    EXPECT_EQ(YFormClassRec.datatype, 59); // its own, not `record`'s 47
    EXPECT_TRUE(YDialogClassRec.flags & YCF_LABELS);
    EXPECT_TRUE(YDialogClassRec.flags & YCF_STARTSTOP);
    EXPECT_TRUE(YWindowClassRec.flags & YCF_INSTANCES);
    EXPECT_FALSE(YWindowClassRec.flags & YCF_QUERYBOX); // not an inherited bit
    EXPECT_TRUE(YMessageboxClassRec.flags & YCF_QUERYBOX);
    EXPECT_EQ(YCheckboxClassRec.eventMask & 0x2400, 0x2400u); // from `button`
    // Each record picked straight from the two tables must be resolved, have the four handler
    // slots filled and no pass table, and reserve at least an object header per instance.
    for (YClassRecord* table : {YClassTable1[0], YClassTable1[26], YClassTable2[21]}) {
        EXPECT_TRUE(table->flags & YCF_RESOLVED);
        EXPECT_NE(table->createfunc, nullptr);
        EXPECT_NE(table->classfunc, nullptr);
        EXPECT_NE(table->wsiInqval, nullptr);
        EXPECT_NE(table->controlfunc, nullptr);
        EXPECT_EQ(table->passTable, nullptr);
        EXPECT_GE(table->instanceSize, sizeof(YObjectHeader));
    }
    EXPECT_EQ(YClipboardClassRec.wsiHandler, YiNoHandler);
    EXPECT_EQ(YWindowClassRec.wsiHandler, YObjectClassRec.wsiHandler) << "inherited";
}

// The format side puts the read, write and print slots before the classes inherit: every
// registered class can be read, written and printed, a class's own slot stays its own and a
// missing one is its parent's.
TEST_F(ClassTest, FormatSlotsArePutBeforeTheClassesInherit) {
    // The loop reads each record's slots, so every number below the sum of the two counts must
    // give a record.
    for (unsigned k = 0; k < YCLASS_OBJECTS + YCLASS_RESOURCES; ++k) {
        const YClassRecord* cls = YClassByNumber(k);
        EXPECT_NE(cls->readfunc, nullptr) << cls->name;
        EXPECT_NE(cls->writefunc, nullptr) << cls->name;
        EXPECT_NE(cls->printfunc, nullptr) << cls->name;
        EXPECT_NE(cls->varprintfunc, nullptr) << cls->name;
    }
    EXPECT_NE(YEdittextClassRec.readfunc, YEditableClassRec.readfunc); // its own
    EXPECT_EQ(YEdittextClassRec.writefunc, YEditableClassRec.writefunc);
    EXPECT_NE(YEditableClassRec.writefunc, YPlainClassRec.writefunc);
    EXPECT_EQ(YRadiobuttonClassRec.printfunc, YButtonClassRec.printfunc);
    EXPECT_NE(YButtonClassRec.printfunc, YPlainClassRec.printfunc);
    EXPECT_NE(YColorClassRec.varprintfunc, YFontClassRec.varprintfunc);
    EXPECT_EQ(YSourceClassRec.varprintfunc, YDataexchClassRec.varprintfunc);

    // A row's null entries leave the record's slots as they are.
    YClassRecord scratch = {.parent = &YThingClassRec, .number = YCLASS_UNNUMBERED};
    // The write slot is preset so that the row's null write entry can be seen to leave it as it
    // was.
    scratch.writefunc = YThingClassRec.writefunc;
    // A row lists the record, then its read, write, print and variable print slots; a sixth entry,
    // the drop slot, is used further down.
    const YClassFormatSlots rows[] = {
        {&scratch, YThingClassRec.readfunc, nullptr, nullptr, YThingClassRec.varprintfunc}};
    YClassFormatSlotsPut(rows, 1);
    EXPECT_EQ(scratch.readfunc, YThingClassRec.readfunc);
    EXPECT_EQ(scratch.writefunc, YThingClassRec.writefunc);
    EXPECT_EQ(scratch.printfunc, nullptr);
    EXPECT_EQ(scratch.varprintfunc, YThingClassRec.varprintfunc);
}

// The binary side puts a drop slot only where a class's objects hold something of their own
// that a failed load must take back; the subclasses inherit it and `thing` has none.
TEST_F(ClassTest, DropSlotsArePutWhereAClassHoldsSomethingOfItsOwn) {
    EXPECT_EQ(YThingClassRec.dropfunc, nullptr);
    EXPECT_EQ(YColorClassRec.dropfunc, nullptr);
    EXPECT_NE(YUserdataClassRec.dropfunc, nullptr);
    EXPECT_EQ(YWindowClassRec.dropfunc, YUserdataClassRec.dropfunc);
    EXPECT_NE(YListClassRec.dropfunc, YUserdataClassRec.dropfunc);
    EXPECT_EQ(YTreeviewClassRec.dropfunc, YListClassRec.dropfunc);
    EXPECT_NE(YDialogClassRec.dropfunc, YModuleClassRec.dropfunc);
    // Each listed class must have a drop slot of its own, different from the one its parent passes
    // down.
    for (const YClassRecord* cls : {&YRuleClassRec, &YTextClassRec, &YMessageClassRec,
                                    &YSpinboxClassRec, &YPoptextClassRec, &YTablefieldClassRec})
        EXPECT_NE(cls->dropfunc, cls->parent->dropfunc) << cls->name;

    YClassRecord scratch = {.parent = &YThingClassRec, .number = YCLASS_UNNUMBERED};
    // Only the drop entry is set here, so this row changes only the drop slot.
    const YClassFormatSlots rows[] = {
        {&scratch, nullptr, nullptr, nullptr, nullptr, YListClassRec.dropfunc}};
    YClassFormatSlotsPut(rows, 1);
    EXPECT_EQ(scratch.dropfunc, YListClassRec.dropfunc);
}

TEST_F(ClassTest, ChildAttributeListsMergeOrShare) {
    // `dialog` adds nothing to `module`: it shares the parent's array.
    EXPECT_EQ(YDialogClassRec.childAttrs, YModuleClassRec.childAttrs);
    EXPECT_EQ(YDialogClassRec.childAttrCount, 22);
    EXPECT_EQ(YLinkClassRec.childAttrCount, 2);
    EXPECT_EQ(YLinkClassRec.childAttrs[1], YA_rule);

    // Worked case: the parent has {child, rule} and the child lists {rule, menu, menu, child,
    // timer}; the merge keeps the parent's order, then appends the child's entries that are not
    // yet present, each once, giving {child, rule, menu, timer}.
    static const uint32_t parentList[] = {YA_child, YA_rule};
    static const uint32_t childList[] = {YA_rule, YA_menu, YA_menu, YA_child, YA_timer};
    YClassRecord parent = {
        .parent = &YThingClassRec, .number = 0xFFFF, .childAttrCount = 2, .childAttrs = parentList};
    YClassRecord child = {
        .parent = &parent, .number = 0xFFFF, .childAttrCount = 5, .childAttrs = childList};
    // The call completes `parent` as well, so its list is replaced by a merged copy too, which is
    // why both arrays are freed with YMemFree below.
    YClassInherit(&child);
    ASSERT_EQ(child.childAttrCount, 4);
    const uint32_t expected[] = {YA_child, YA_rule, YA_menu, YA_timer};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(child.childAttrs[k], expected[k]);
    YMemFree(const_cast<uint32_t*>(child.childAttrs));
    YMemFree(const_cast<uint32_t*>(parent.childAttrs)); // merged with the root's empty list
}

TEST_F(ClassTest, DerivationAndCodesUpTheChain) {
    // Derivation counts a class as deriving from itself, never runs from a base down to a
    // subclass, and is false for a null class.
    EXPECT_TRUE(YClassDerives(&YRadiobuttonClassRec, &YButtonClassRec));
    EXPECT_TRUE(YClassDerives(&YRadiobuttonClassRec, &YRadiobuttonClassRec));
    EXPECT_FALSE(YClassDerives(&YButtonClassRec, &YRadiobuttonClassRec));
    EXPECT_FALSE(YClassDerives(nullptr, &YThingClassRec));
    EXPECT_TRUE(YClassHasCode(&YNotepageClassRec, YCode('a', 'g')));
    EXPECT_FALSE(YClassHasCode(&YNotepageClassRec, YCode('b', 't')));
    // A second build of the code table returns 1, and lookups by code still give the same records
    // afterwards.
    EXPECT_EQ(YClassCodeTableBuild(), 1); // a second build changes nothing
    EXPECT_EQ(YClassByCode(YCode('P', 'B')), &YPushbuttonClassRec);
}

TEST_F(ClassTest, ExtensionOnlyBeforeInitialisation) {
    int ext = 0;
    // The record and the int exist only to pass valid pointers; the case passes only if the call
    // ends in the Terminated throw.
    YClassRecord scratch = {.parent = &YThingClassRec, .number = 0xFFFF};
    EXPECT_THROW(YClassSetExtension(&scratch, &ext), Terminated); // run state is not "booted"
}
} // namespace
