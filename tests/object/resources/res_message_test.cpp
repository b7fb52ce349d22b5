// Message resources: the parameter list through `.type`, `.label` and `.count`, its limits
// and errors, and the label uses that parameters hold.
#include <string>

#include "../res_fixture.h"

namespace {
// Type wraps a PK_Type as a DT_type value. Count wraps an attribute as a DT_attribute value, which
// is the index YA_count takes to name the list it counts.
class MessageTest : public ResTest {
  protected:
    static YValue Type(PK_Type t) { return YValueInt(t, DT_type); }
    static YValue Count(PK_Attribute which) {
        return YValueInt(static_cast<int32_t>(which), DT_attribute);
    }
};

TEST_F(MessageTest, ParametersAreAppendedOneAtATime) {
    PK_ID m = res(&YMessageClassRec);
    EXPECT_EQ(get(m, YA_count, Count(YA_type)).v.i, 0);
    // set takes the value before the index. Indices start at 1, and setting a type at count + 1
    // appends a parameter.
    ASSERT_EQ(set(m, YA_type, Type(DT_integer), Int(1)), 1);
    ASSERT_EQ(set(m, YA_label, Str("Amount"), Int(1)), 1);
    ASSERT_EQ(set(m, YA_type, Type(DT_string), Int(2)), 1);
    EXPECT_EQ(get(m, YA_count, Count(YA_label)).v.i, 2);
    EXPECT_EQ(get(m, YA_type, Int(2)).v.u, unsigned{DT_string});
    EXPECT_EQ(get(m, YA_type, Int(2)).type, DT_type);
    EXPECT_STREQ(get(m, YA_label, Int(1)).v.s, "Amount");
    EXPECT_STREQ(get(m, YA_label, Int(2)).v.s, "") << "no label yet";
    ASSERT_EQ(set(m, YA_type, Type(DT_boolean), Int(1)), 1) << "replaced";
    EXPECT_EQ(YMessageParamCount(m), 2u);
    // YMessageParamAt is 1-based: position 1 holds the replaced boolean type, and 3 is past the
    // count of 2.
    EXPECT_EQ(YMessageParamAt(m, 1)->datatype, unsigned{DT_boolean});
    EXPECT_EQ(YMessageParamAt(m, 3), nullptr);

    // Appending 3 through 8 brings the count to 8, and index 9 is refused.
    for (int k = 3; k <= 8; ++k) ASSERT_EQ(set(m, YA_type, Type(DT_integer), Int(k)), 1) << k;
    EXPECT_EQ(set(m, YA_type, Type(DT_integer), Int(9)), 0) << "at most 8";
    EXPECT_EQ(topIndex(), unsigned{YE_RangeErr});
}

TEST_F(MessageTest, Errors) {
    PK_ID m = res(&YMessageClassRec);
    ASSERT_EQ(set(m, YA_type, Type(DT_integer), Int(1)), 1);
    // With one parameter, a type may go at 1 or 2 but not at 0 or 3. A label may only go on an
    // existing parameter, and a count must be a number from 0 to 8.
    const Refused refused[] = {
        {"type past count + 1", YA_type, Int(3), Type(DT_integer), YE_RangeErr},
        {"type 0", YA_type, Int(0), Type(DT_integer), YE_RangeErr},
        {"type void", YA_type, Int(2), Type(DT_void), YE_BadValue},
        {"type integer value", YA_type, Int(2), Int(6), YE_TypeClash},
        {"type enum index", YA_type, Enum(1), Type(DT_integer), YE_IndexType},
        {"label past count", YA_label, Int(2), Str("Late"), YE_RangeErr},
        {"label null", YA_label, Int(1), YValueStr(nullptr), YE_BadValue},
        {"label integer", YA_label, Int(1), Int(5), YE_TypeClash},
        {"count 9", YA_count, Count(YA_type), Int(9), YE_BadValue},
        {"count negative", YA_count, Count(YA_type), Int(-1), YE_BadValue},
        {"count string", YA_count, Count(YA_label), Str("2"), YE_TypeClash},
    };
    ExpectRefused(m, refused);
    // None of the refused rows changed the count.
    EXPECT_EQ(YMessageParamCount(m), 1u);
    int ok = 1;
    get(m, YA_type, Int(2), &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(topIndex(), unsigned{YE_RangeErr});
    get(m, YA_label, Int(0), &ok);
    EXPECT_EQ(topIndex(), unsigned{YE_RangeErr});
}

TEST_F(MessageTest, ParameterLabelsAreHeldOnce) {
    PK_ID m = res(&YMessageClassRec);
    // Setting the count to 3 creates three parameters at once.
    ASSERT_EQ(set(m, YA_count, Int(3), Count(YA_type)), 1);
    EXPECT_EQ(YMessageParamAt(m, 3)->datatype, 0u) << "a new parameter has no type yet";
    ASSERT_EQ(set(m, YA_label, Str("First"), Int(1)), 1);
    ASSERT_EQ(set(m, YA_label, Str("Second"), Int(2)), 1);
    ASSERT_EQ(set(m, YA_label, Str("First"), Int(3)), 1);
    PK_ID first = YLabelLookup(real_, "First"), second = YLabelLookup(real_, "Second");
    // Labels are looked up by text, so "First" on parameters 1 and 3 is one label with two uses.
    EXPECT_EQ(labelUses(first), 2u);
    EXPECT_EQ(labelUses(second), 1u);
    EXPECT_EQ(YLabelBoundCount(first), 0) << "a parameter label names no object";

    ASSERT_EQ(set(m, YA_label, Str("Third"), Int(2)), 1);
    EXPECT_EQ(labelUses(second), 0u) << "given back when replaced";
    PK_ID copy = res(&YMessageClassRec);
    ASSERT_EQ(YObjectCopyPart(copy, m), 1);
    // The copy takes uses of its own: 2 from m plus 2 from the copy gives 4.
    EXPECT_EQ(labelUses(first), 4u);
    EXPECT_STREQ(get(copy, YA_label, Int(3)).v.s, "First");

    ASSERT_EQ(set(m, YA_count, Int(1), Count(YA_label)), 1) << "cut to one";
    // Cutting m to one parameter drops parameter 3's use, so 4 - 1 = 3. Cutting to 0 then drops
    // parameter 1's use, leaving the copy's 2.
    EXPECT_EQ(labelUses(first), 3u);
    EXPECT_EQ(get(m, YA_count, Count(YA_type)).v.i, 1);
    ASSERT_EQ(set(m, YA_count, Int(0), Count(YA_type)), 1);
    EXPECT_EQ(labelUses(first), 2u);
    YObjectUnref(copy);
    held_.pop_back();
    EXPECT_FALSE(YObjectIsLive(copy));
    EXPECT_EQ(labelUses(first), 0u) << "the copy gave its uses back when it went";
}

TEST_F(MessageTest, OwnLabelAndMemory) {
    PK_ID m = res(&YMessageClassRec, "Notify", real_);
    EXPECT_STREQ(get(m, YA_label).v.s, "Notify") << "without index: the message's own label";
    // After the helper, the append has gone through exactly once.
    EveryAllocationFails([&] { return set(m, YA_type, Type(DT_integer), Int(1)) == 1; },
                         [&] { EXPECT_EQ(YMessageParamCount(m), 0u); });
    EXPECT_EQ(YMessageParamCount(m), 1u);
}
} // namespace
