// Records read from a dialog script: `.item` through the item order, the refusals of
// parameter records, `.configurable` following the model, `.parent` and the attributes a
// record answers from its parent.
#include <string>

#include "file/error.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/core/userdata.h"
#include "object/core/userdata_int.h"
#include "object/decl/record.h"
#include "parsed_dialog.h"

namespace record_attr {

constexpr const char* kDialog =
    "dialog D\n"
    "window W { record Inner { integer Z; } }\n"
    "record R { integer A; record X { } integer B; integer C; record Y { } }\n"
    "model record M { integer N[2]; .configurable true; .parameter true; }\n"
    "M I { }\n"
    "model record P { integer N[2]; }\n"
    "P J { }\n";

class RecordAttrTest : public ParsedDialogTest {
  protected:
    void SetUp() override {
        ParsedDialogTest::SetUp();
        // Each test parses this dialog anew, so sets made in one test do not carry into the next.
        dialog_ = Parse(kDialog);
        ASSERT_NE(dialog_, 0u) << ErrWin();
    }
    // A get: the value, or void with the error on top of the stack.
    YValue Get(PK_ID id, PK_Attribute attr, YValue index = YValue{}) {
        YErrorStackClear();
        YValue out;
        // A failed get returns a default YValue, which is void, and leaves the error on the stack
        // for Top to read.
        if (!YObjectGetValue(id, attr, nullptr, &index, &out, 0)) return YValue{};
        return out;
    }
    int Set(PK_ID id, PK_Attribute attr, YValue value, YValue index = YValue{}) {
        YErrorStackClear();
        return YObjectSetValue(id, attr, nullptr, &index, &value, 0, 0, 0);
    }
    static PK_ErrorCode Top() {
        PK_ErrorCode code = 0;
        // The first code YErrorStackCodes hands back, or 0 when it reports none.
        return YErrorStackCodes(&code, 1) > 0 ? code : 0;
    }
    // The dialog module's label for a member name, used to build the attribute values that `.item`
    // returns.
    PK_Attribute Attr(const char* name) { return YLabelLookup(YIdModuleObject(dialog_), name); }
    PK_ID dialog_ = 0;
};

// `.item`[i] walks the first i letters of the order string; without one, attributes come
// first and records after them.
TEST_F(RecordAttrTest, ItemFollowsTheItemOrder) {
    PK_ID r = Find(dialog_, "R"), x = Find(dialog_, "R.X"), y = Find(dialog_, "R.Y");
    ASSERT_TRUE(r && x && y);
    // Five items: the attributes A, B and C and the records X and Y.
    EXPECT_EQ(Get(r, YA_itemcount).v.i, 5);
    const YValue attrA = YValueInt(static_cast<int32_t>(Attr("A")), DT_attribute);
    const YValue attrB = YValueInt(static_cast<int32_t>(Attr("B")), DT_attribute);
    const YValue attrC = YValueInt(static_cast<int32_t>(Attr("C")), DT_attribute);
    // With the order string, index k follows its k-th letter, so index 3 is the second A and gives
    // B. Without it, A, B and C take 1 to 3 and X and Y take 4 and 5. Index 0, index 6 and a
    // negative index give void.
    const struct {
        bool ordered;
        int index;
        YValue want; // void: void
    } cases[] = {
        {true, 0, YValue{}},  {true, 1, attrA},        {true, 2, YValueId(x)},
        {true, 3, attrB},     {true, 4, attrC},        {true, 5, YValueId(y)},
        {true, 6, YValue{}},  {false, 0, YValue{}},    {false, 1, attrA},
        {false, 3, attrC},    {false, 4, YValueId(x)}, {false, 5, YValueId(y)},
        {false, 6, YValue{}}, {false, -1, YValue{}},
    };
    for (bool ordered : {true, false}) {
        if (!ordered) { // the order string taken away
            // The order string is dropped through the record's userdata part while the object is
            // locked, then the record is unlocked before any further get.
            void* object = YObjectLock(r);
            YUserdataPart& ud = static_cast<YRecordObject*>(object)->userdata;
            EXPECT_STREQ(ud.itemOrder, "ARAAR");
            yuser::setOrder(&ud, nullptr);
            YObjectUnlock(r, object);
        }
        for (const auto& c : cases) {
            if (c.ordered != ordered) continue;
            YValue got = Get(r, YA_item, YValueInt(c.index));
            EXPECT_EQ(got.type, c.want.type) << ordered << " " << c.index;
            EXPECT_EQ(got.v.u, c.want.v.u) << ordered << " " << c.index;
        }
    }
    // An index given as a string, not an integer, is refused with YE_IndexType.
    EXPECT_EQ(Get(r, YA_item, YValueStr("A")).type, DT_void);
    EXPECT_EQ(Top(), YErrorCode(YE_IndexType, YSEV_E));
}

// A parameter record cannot stop being one, a default record cannot become one, and the
// definitions of a parameter record's members stay as they are.
TEST_F(RecordAttrTest, ParameterRecordRefusals) {
    PK_ID m = Find(dialog_, "M"), j = Find(dialog_, "J");
    // The module's default record is found by asking the module for YA_Default with the record
    // class.
    auto defaultRecord = static_cast<PK_ID>(YObjectQuery(
        YIdModuleObject(dialog_), YA_Default, reinterpret_cast<intptr_t>(&YRecordClassRec)));
    ASSERT_TRUE(m && j && defaultRecord);
    const struct {
        const char* what;
        PK_ID id;
        PK_Attribute attr;
        YValue value, index;
        PK_ErrorCode error; // 0: the set succeeds
    } cases[] = {
        {"off on a parameter record", m, YA_parameter, YValueInt(0, DT_boolean), YValue{},
         YErrorCode(YE_SetNotAllowed, YSEV_E)},
        {"on on a default record", defaultRecord, YA_parameter, YValueInt(1, DT_boolean), YValue{},
         YErrorCode(YE_SetNotAllowed, YSEV_E)},
        {"on whose model is no parameter record", j, YA_parameter, YValueInt(1, DT_boolean),
         YValue{}, YErrorCode(YE_SetNotAllowed, YSEV_E)},
        {"the same value again", m, YA_parameter, YValueInt(1, DT_boolean), YValue{}, 0},
        {"an integer", m, YA_parameter, YValueInt(1), YValue{}, YErrorCode(YE_TypeClash, YSEV_E)},
        {"indexed", m, YA_parameter, YValueInt(1, DT_boolean), YValueInt(1),
         YErrorCode(YE_IndexType, YSEV_E)},
        {"a member's count", m, YA_count, YValueInt(4), YValueStr("N"),
         YErrorCode(YE_SetNotAllowed, YSEV_E)},
        {"a member's count on another record", Find(dialog_, "P"), YA_count, YValueInt(4),
         YValueStr("N"), 0},
    };
    for (const auto& c : cases) {
        // Set returns 1 on success and 0 on a refusal. Only refused cases are checked against the
        // error stack.
        EXPECT_EQ(Set(c.id, c.attr, c.value, c.index), c.error ? 0 : 1) << c.what;
        if (c.error) {
            EXPECT_EQ(Top(), c.error) << c.what;
        }
    }
    EXPECT_EQ(Get(m, YA_parameter).v.i, 1);
    EXPECT_EQ(Get(Find(dialog_, "I"), YA_parameter).v.i, 1) << "the instance took the mark";
}

// A new instance's `.configurable` is void and shows the model's value; set, it is its own;
// reset, it follows the model again.
TEST_F(RecordAttrTest, ConfigurableFollowsTheModelUntilSet) {
    PK_ID i = Find(dialog_, "I"), m = Find(dialog_, "M");
    YValue got = Get(i, YA_configurable);
    EXPECT_EQ(got.type, DT_boolean);
    EXPECT_EQ(got.v.i, 1);
    // While it follows the model, the value carries YV_INHERITED and shows M's true.
    EXPECT_TRUE(got.flags & YV_INHERITED) << "void while it follows the model";
    ASSERT_EQ(Set(i, YA_configurable, YValueInt(0, DT_boolean)), 1);
    got = Get(i, YA_configurable);
    EXPECT_EQ(got.v.i, 0);
    EXPECT_FALSE(got.flags & YV_INHERITED);
    // Changing the model after the instance has its own value leaves the instance's value alone.
    ASSERT_EQ(Set(m, YA_configurable, YValueInt(1, DT_boolean)), 1);
    EXPECT_EQ(Get(i, YA_configurable).v.i, 0) << "an own value stays";
    int changed = 0;
    YValue none;
    // Resetting drops the instance's own value, so the get again shows the model's value with the
    // inherited flag.
    ASSERT_EQ(YObjectResetValue(i, YA_configurable, nullptr, &none, &changed, 0, 0), 1);
    got = Get(i, YA_configurable);
    EXPECT_EQ(got.v.i, 1);
    EXPECT_TRUE(got.flags & YV_INHERITED);
    // `.configurable` takes only a boolean, so a plain integer is a type clash.
    EXPECT_EQ(Set(i, YA_configurable, YValueInt(1)), 0);
    EXPECT_EQ(Top(), YErrorCode(YE_TypeClash, YSEV_E));
}

// `.parent` takes only a live object; the enclosing objects are the parent's.
TEST_F(RecordAttrTest, ParentAndEnclosingObjects) {
    PK_ID w = Find(dialog_, "W"), inner = Find(dialog_, "W.Inner"), r = Find(dialog_, "R");
    ASSERT_TRUE(w && inner && r);
    EXPECT_EQ(Get(inner, YA_parent).v.id, w);
    EXPECT_EQ(Get(inner, YA_window).v.id, w);
    // R sits directly in the dialog, so it has no enclosing window and the get fails with
    // YE_ValueUnavail.
    EXPECT_EQ(Get(r, YA_window).type, DT_void);
    EXPECT_EQ(Top(), YErrorCode(YE_ValueUnavail, YSEV_E));
    // I, an instance of a model record, reports YA_record as the attribute it holds in its parent.
    EXPECT_EQ(Get(Find(dialog_, "I"), YA_parentattr).v.u, uint32_t{YA_record});
    const struct {
        const char* what;
        YValue value, index;
        PK_ErrorCode error;
    } cases[] = {
        {"a null object", YValueId(0), YValue{}, YErrorCode(YE_BadValue, YSEV_E)},
        {"an integer", YValueInt(5), YValue{}, YErrorCode(YE_TypeClash, YSEV_E)},
        {"indexed", YValueId(w), YValueInt(1), YErrorCode(YE_IndexType, YSEV_E)},
    };
    for (const auto& c : cases) {
        // Every one of these sets is refused, and R's parent stays as it was.
        EXPECT_EQ(Set(r, YA_parent, c.value, c.index), 0) << c.what;
        EXPECT_EQ(Top(), c.error) << c.what;
    }
    ASSERT_EQ(Set(r, YA_parent, YValueId(w)), 1) << Top();
    EXPECT_EQ(Get(r, YA_parent).v.id, w);
    // After the move, W lists Inner at index 1 and R at index 2.
    EXPECT_EQ(Get(w, YA_record, YValueInt(2)).v.id, r);
}

} // namespace record_attr
