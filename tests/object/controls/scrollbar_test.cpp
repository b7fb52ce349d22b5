// Scroll bars: the defaults of a new one (direction 0 and range 0..100), a table of sets
// (value, result, error and module tag, the inherited bit, the update queued or not), values
// kept without relating them to each other, and instances following their models.
#include <string>

#include "../shown_fix.h"
#include "object/controls/scrollbar.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "wsiheadless/headless.h"

namespace {

using ScrollbarTest = ShownTest;

TEST_F(ScrollbarTest, ANewScrollBarHasTheClassDefaults) {
    // A bar made straight from the class record under the test window, with no model, so each
    // value below is the class's own.
    PK_ID bar = Make(&YScrollbarClassRec, Window());
    ASSERT_TRUE(bar) << TopError();
    struct Fresh {
        PK_Attribute attr;
        int value;
        PK_Type type;
    } const fresh[] = {
        {YA_curvalue, 0, DT_integer},   {YA_minvalue, 0, DT_integer},
        {YA_maxvalue, 100, DT_integer}, {YA_linemotion, 0, DT_integer},
        {YA_pagemotion, 0, DT_integer}, {YA_arrows, 1, DT_boolean},
        {YA_direction, 0, DT_integer},  {YA_proportion, 0, DT_integer},
    };
    // Each default must come back inherited, with the listed type; `.arrows` is a boolean, the
    // rest are integers.
    for (const Fresh& f : fresh) {
        SCOPED_TRACE(YAttributeName(f.attr));
        YValue got;
        ASSERT_TRUE(Get(bar, f.attr, &got)) << TopError();
        EXPECT_EQ(got.v.i, f.value);
        EXPECT_EQ(got.type, f.type);
        EXPECT_TRUE(got.flags & YV_INHERITED);
    }
    EXPECT_EQ(YScrollbarClassRec.instanceSize, sizeof(YScrollbarRecord));
    // With no separate defaults record, the class itself supplies the initial values.
    EXPECT_EQ(YScrollbarClassRec.classdefaults, nullptr) << "the defaults are the class's own";
}

// Refused sets leave the value and raise in "object/scroll"; accepted ones clear the
// inherited bit and reach the window system once, equal values not at all.
TEST_F(ScrollbarTest, SetsOfEveryAttribute) {
    PK_ID bar = Make(&YScrollbarClassRec, Window());
    ASSERT_TRUE(bar) << TopError();
    struct Case {
        PK_Attribute attr;
        YValue value;
        bool ok;
        YErrorIndex error; // when refused
        int stored;        // the value answered afterwards
    } const cases[] = {
        {YA_curvalue, Int(32767), true, YE_RangeErr, 32767},
        {YA_curvalue, Int(32768), false, YE_RangeErr, 32767},
        {YA_curvalue, Int(-32768), false, YE_RangeErr, 32767},
        {YA_curvalue, Int(-32767), true, YE_RangeErr, -32767},
        {YA_curvalue, Bool(true), false, YE_TypeClash, -32767},
        {YA_curvalue, Int(500), true, YE_RangeErr, 500}, // above `.maxvalue`: kept
        {YA_minvalue, Int(200), true, YE_RangeErr, 200}, // above `.maxvalue`: kept
        {YA_maxvalue, Int(-5), true, YE_RangeErr, -5},
        {YA_linemotion, Int(-32767), true, YE_RangeErr, -32767},
        {YA_pagemotion, Int(32768), false, YE_RangeErr, 0},
        {YA_pagemotion, Int(10), true, YE_RangeErr, 10},
        {YA_arrows, Bool(false), true, YE_RangeErr, 0},
        {YA_arrows, Int(1), false, YE_TypeClash, 0},
        {YA_direction, Int(0), false, YE_RangeErr, 0},
        {YA_direction, Int(3), false, YE_RangeErr, 0},
        {YA_direction, Int(2), true, YE_RangeErr, 2},
        {YA_direction, Int(1), true, YE_RangeErr, 1},
        {YA_proportion, Int(10000), true, YE_RangeErr, 10000},
        {YA_proportion, Int(10001), false, YE_RangeErr, 10000},
        {YA_proportion, Int(-1), false, YE_RangeErr, 10000},
    };
    // The bar must be realized so that accepted sets reach the window system; the first Flushed()
    // drains what realizing queued.
    ASSERT_TRUE(Realize(bar, true)) << "`.Realized` not answered";
    Flushed();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(YAttributeName(c.attr)) + " " + std::to_string(c.value.v.i));
        YValue out;
        EXPECT_EQ(Set(bar, c.attr, c.value, nullptr, &out), c.ok ? 1 : 0);
        if (!c.ok) {
            EXPECT_EQ(TopError(), Err(c.error));
            EXPECT_EQ(TopModule(), "object/scroll");
            EXPECT_TRUE(Flushed().empty());
        } else {
            EXPECT_TRUE(out.flags & YV_CHANGED);
            EXPECT_EQ(Flushed(), std::vector<PK_Attribute>{c.attr});
            // Setting the same value again still succeeds but reports no change and flushes
            // nothing.
            EXPECT_EQ(Set(bar, c.attr, c.value, nullptr, &out), 1);
            EXPECT_FALSE(out.flags & YV_CHANGED) << "an equal value";
            EXPECT_TRUE(Flushed().empty());
        }
        YValue got;
        ASSERT_TRUE(Get(bar, c.attr, &got));
        EXPECT_EQ(got.v.i, c.stored);
        if (c.ok) {
            EXPECT_FALSE(got.flags & YV_INHERITED);
        }
    }
    // The proportion reads back unsigned; values are not cross-checked.
    EXPECT_EQ(GetInt(bar, YA_proportion), 10000);
    EXPECT_EQ(GetInt(bar, YA_curvalue), 500);
    EXPECT_EQ(GetInt(bar, YA_maxvalue), -5);
    // These attributes take no index, so an indexed set is refused with IndexType.
    EXPECT_FALSE(Set(bar, YA_curvalue, Int(1), ptr(Int(1))));
    EXPECT_EQ(TopError(), Err(YE_IndexType));
    // The bar is unrealized again once the checks are done.
    Realize(bar, false);
}

TEST_F(ScrollbarTest, InstancesFollowTheirModels) {
    PK_ID model = Make(&YScrollbarClassRec, 0, "S", 2);
    ASSERT_TRUE(model) << TopError();
    // The instance is created from the model under the test window, with its own module, so any
    // value it has not set is read from the model.
    YCreateArgs args;
    args.model = model;
    args.module = mod_;
    args.parent = Window();
    PK_ID bar = YObjectCreate(&args);
    ASSERT_TRUE(bar) << TopError();
    ASSERT_TRUE(Set(model, YA_maxvalue, Int(20)));
    ASSERT_TRUE(Set(model, YA_arrows, Bool(false)));
    ASSERT_TRUE(Set(model, YA_proportion, Int(9000)));
    EXPECT_EQ(GetInt(bar, YA_maxvalue), 20);
    EXPECT_EQ(GetInt(bar, YA_arrows), 0);
    EXPECT_EQ(GetInt(bar, YA_proportion), 9000);
    // An own `.maxvalue` stops the instance from following the model's later changes to it.
    ASSERT_TRUE(Set(bar, YA_maxvalue, Int(9)));
    ASSERT_TRUE(Set(model, YA_maxvalue, Int(50)));
    EXPECT_EQ(GetInt(bar, YA_maxvalue), 9);
    int changed = 0;
    // The reset reports a change and brings back the model's current 50, marked inherited again.
    ASSERT_TRUE(YObjectResetValue(bar, YA_maxvalue, nullptr, nullptr, &changed, 0, 0));
    EXPECT_TRUE(changed);
    EXPECT_EQ(GetInt(bar, YA_maxvalue), 50);
    YValue got;
    ASSERT_TRUE(Get(bar, YA_maxvalue, &got));
    EXPECT_TRUE(got.flags & YV_INHERITED);
}

} // namespace
