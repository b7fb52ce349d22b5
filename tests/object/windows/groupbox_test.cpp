// The canvas and scroll-bar attributes of group boxes: their defaults and ranges, the two
// flag words they live in, setvoid and values following a model; and an update of a realized
// group box reaching the window system.
#include <string>

#include "../cont_fix.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/windows/groupbox.h"
#include "wsiheadless/headless.h"

namespace {

using GroupboxTest = ContTest;

struct RangeCase {
    PK_Attribute attr;
    int fresh;      // the default a new group box answers
    int low, high;  // the accepted range; one beyond each end is refused
    bool isBoolean; // then low/high are false/true
};
constexpr RangeCase kRanges[] = {
    {YA_xorigin, 0, -32767, 32767, false},   {YA_yorigin, 0, -32767, 32767, false},
    {YA_vwidth, 0, 0, 65535, false},         {YA_vheight, 0, 0, 65535, false},
    {YA_hsb_linemotion, 0, 0, 32767, false}, {YA_vsb_linemotion, 0, 0, 32767, false},
    {YA_hsb_pagemotion, 0, 0, 32767, false}, {YA_vsb_pagemotion, 0, 0, 32767, false},
    {YA_hsb_visible, 0, 0, 1, true},         {YA_vsb_visible, 0, 0, 1, true},
    {YA_hsb_optional, 1, 0, 1, true},        {YA_vsb_optional, 1, 0, 1, true},
    {YA_hsb_arrows, 1, 0, 1, true},          {YA_vsb_arrows, 1, 0, 1, true},
};

YValue valueOf(const RangeCase& c, int v) {
    return c.isBoolean ? Bool(v != 0) : Int(v);
}

TEST_F(GroupboxTest, DefaultsAndRangesOfEveryAttribute) {
    PK_ID win = Window();
    PK_ID box = Box(win);
    ASSERT_TRUE(win && box) << TopError();
    for (const RangeCase& c : kRanges) {
        SCOPED_TRACE(YAttributeName(c.attr));
        YValue got;
        ASSERT_TRUE(Get(box, c.attr, &got));
        EXPECT_EQ(got.type, c.isBoolean ? DT_boolean : DT_integer);
        EXPECT_EQ(got.v.i, c.fresh);
        EXPECT_TRUE(got.flags & YV_INHERITED);
        for (int v : {c.low, c.high}) {
            EXPECT_EQ(Set(box, c.attr, valueOf(c, v)), 1) << v;
            EXPECT_EQ(GetInt(box, c.attr), v);
        }
        if (c.isBoolean) {
            EXPECT_FALSE(Set(box, c.attr, Int(1)));
            EXPECT_EQ(TopError(), Err(YE_TypeClash));
        } else {
            for (int v : {c.low - 1, c.high + 1}) {
                EXPECT_FALSE(Set(box, c.attr, Int(v))) << v;
                EXPECT_EQ(TopError(), Err(YE_RangeErr));
                EXPECT_EQ(GetInt(box, c.attr), c.high) << "unchanged";
            }
        }
        EXPECT_FALSE(Set(box, c.attr, valueOf(c, c.low), ptr(Int(1))));
        EXPECT_EQ(TopError(), Err(YE_IndexType));
        const YErrorRecord* first = nullptr;
        ASSERT_EQ(YErrorStackCount(&first), 1);
        EXPECT_EQ(std::string(first->module), "object/nodebox");
    }
    // Every set landed in its own place: the last values of the table stand side by side.
    auto* part = &static_cast<YGroupboxRecord*>(YObjectPeek(box))->groupbox;
    EXPECT_EQ(part->flagsA, 0x0F00u) << "every value of word A own and true";
    EXPECT_EQ(part->flagsB, 0xC0u) << "every value of word B own and true";
    EXPECT_EQ(part->xorigin, 32767);
    EXPECT_EQ(part->vheight, 65535);
    EXPECT_EQ(part->vsbPageMotion, 32767);
}

// A setvoid takes the default of its own word again and reports a change once; an
// instance follows its model's values in both words until it sets its own.
TEST_F(GroupboxTest, SetvoidAndModelsReachBothFlagWords) {
    PK_ID model = Make(&YGroupboxClassRec, 0, "M", 2);
    ASSERT_NE(model, 0u) << TopError();
    YCreateArgs args;
    args.model = model;
    args.module = mod_;
    args.parent = mod_;
    PK_ID win = Window();
    args.parent = win;
    PK_ID inst = YObjectCreate(&args);
    ASSERT_NE(inst, 0u) << TopError();

    ASSERT_TRUE(Set(model, YA_vsb_arrows, Bool(false)));
    ASSERT_TRUE(Set(model, YA_yorigin, Int(-20)));
    EXPECT_EQ(GetInt(inst, YA_vsb_arrows), 0);
    EXPECT_EQ(GetInt(inst, YA_yorigin), -20);
    ASSERT_TRUE(Set(inst, YA_yorigin, Int(3)));
    ASSERT_TRUE(Set(model, YA_yorigin, Int(-21)));
    EXPECT_EQ(GetInt(inst, YA_yorigin), 3);

    int changed = 0;
    for (PK_Attribute attr : {YA_yorigin, YA_vsb_arrows}) {
        SCOPED_TRACE(YAttributeName(attr));
        ASSERT_TRUE(YObjectResetValue(model, attr, nullptr, nullptr, &changed, 0, 0));
        EXPECT_TRUE(changed);
        ASSERT_TRUE(YObjectResetValue(model, attr, nullptr, nullptr, &changed, 0, 0));
        EXPECT_FALSE(changed);
    }
    EXPECT_EQ(GetInt(model, YA_vsb_arrows), 1) << "the class default";
    EXPECT_EQ(GetInt(inst, YA_vsb_arrows), 1) << "and the instance follows";
    EXPECT_EQ(GetInt(model, YA_yorigin), 0);
    ASSERT_TRUE(YObjectResetValue(inst, YA_yorigin, nullptr, nullptr, &changed, 0, 0));
    EXPECT_EQ(GetInt(inst, YA_yorigin), 0) << "the model's value";
}

// A change of a realized group box waits in the update queue and reaches the window system
// as one call for the object; an equal value queues nothing.
TEST_F(GroupboxTest, ARealizedGroupBoxQueuesItsChanges) {
    PK_ID win = Window();
    PK_ID box = Box(win);
    ASSERT_TRUE(win && box) << TopError();
    void* object = YObjectPeek(box);
    *static_cast<uint32_t*>(YHeader(object)->wsi) |= YWSI_REALIZED;
    if (!YObjectQuery(box, YA_Realized, 0)) {
        *static_cast<uint32_t*>(YHeader(object)->wsi) &= ~uint32_t{YWSI_REALIZED};
        GTEST_SKIP() << "`object` does not answer .Realized yet";
    }
    YWsiFlush();
    YiHeadlessCalls().clear();
    ASSERT_TRUE(Set(box, YA_vwidth, Int(300)));
    ASSERT_TRUE(Set(box, YA_hsb_visible, Bool(true)));
    ASSERT_TRUE(Set(box, YA_hsb_visible, Bool(true)));
    YWsiFlush();
    ASSERT_EQ(YiHeadlessCalls().size(), 1u);
    EXPECT_EQ(YiHeadlessCalls()[0].what, "setval");
    EXPECT_EQ(YiHeadlessCalls()[0].id, box);
    EXPECT_EQ(YiHeadlessCalls()[0].attribute, YA_vwidth);
    EXPECT_EQ(YiHeadlessCalls()[0].count, 2);
    *static_cast<uint32_t*>(YHeader(object)->wsi) &= ~uint32_t{YWSI_REALIZED};
}

} // namespace
