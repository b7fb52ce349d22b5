// The attributes of status bars: `.helppos` and the bar's own `.sizeraster`, their defaults,
// ranges and refusals, setvoid, values following a model, the update queued for a realized
// bar; and the children a bar takes.
#include <string>

#include "../cont_fix.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/windows/statusbar.h"
#include "wsiheadless/headless.h"

namespace {

class StatusbarTest : public ContTest {
  protected:
    PK_ID Bar(PK_ID win, const char* name = nullptr) {
        return Make(&YStatusbarClassRec, win, name);
    }
    static YStatusbarRecord& Record(PK_ID id) {
        return *static_cast<YStatusbarRecord*>(YObjectPeek(id));
    }
};

// One set each: the value, whether it is taken, the error and the stored value after it.
struct BarSetCase {
    const char* what;
    PK_Attribute attr;
    YValue value;
    bool withIndex;
    YErrorIndex error; // YE_Success when taken
    int after;         // the value read back
};

TEST_F(StatusbarTest, SetsFollowTheRangesAndLeaveRefusedValuesAlone) {
    PK_ID bar = Bar(Window());
    ASSERT_NE(bar, 0u) << TopError();
    YValue fresh;
    ASSERT_TRUE(Get(bar, YA_helppos, &fresh));
    EXPECT_EQ(fresh.v.i, 0);
    EXPECT_TRUE(fresh.flags & YV_INHERITED);
    ASSERT_TRUE(Get(bar, YA_sizeraster, &fresh));
    EXPECT_EQ(fresh.type, DT_boolean);
    EXPECT_EQ(fresh.v.i, 0);
    EXPECT_TRUE(fresh.flags & YV_INHERITED);

    const BarSetCase cases[] = {
        {"lowest", YA_helppos, Int(-32767), false, YE_Success, -32767},
        {"below", YA_helppos, Int(-32768), false, YE_RangeErr, -32767},
        {"highest", YA_helppos, Int(32767), false, YE_Success, 32767},
        {"above", YA_helppos, Int(32768), false, YE_RangeErr, 32767},
        {"a boolean", YA_helppos, Bool(true), false, YE_TypeClash, 32767},
        {"indexed", YA_helppos, Int(2), true, YE_IndexType, 32767},
        {"a help part", YA_helppos, Int(2), false, YE_Success, 2},
        {"raster on", YA_sizeraster, Bool(true), false, YE_Success, 1},
        {"an integer", YA_sizeraster, Int(0), false, YE_TypeClash, 1},
        {"raster indexed", YA_sizeraster, Bool(false), true, YE_IndexType, 1},
    };
    for (const BarSetCase& c : cases) {
        SCOPED_TRACE(c.what);
        YErrorStackClear();
        const bool taken = Set(bar, c.attr, c.value, c.withIndex ? ptr(Int(1)) : nullptr);
        EXPECT_EQ(taken, c.error == YE_Success);
        if (c.error != YE_Success) {
            EXPECT_EQ(TopError(), Err(c.error));
            const YErrorRecord* first = nullptr;
            ASSERT_EQ(YErrorStackCount(&first), 1);
            EXPECT_EQ(std::string(first->module), "object/statbar");
        }
        YValue got;
        ASSERT_TRUE(Get(bar, c.attr, &got));
        EXPECT_EQ(got.v.i, c.after);
        EXPECT_FALSE(got.flags & YV_INHERITED);
    }
    const YStatusbarRecord& r = Record(bar);
    EXPECT_EQ(r.statusbar.flags, uint32_t{YSB_SIZERASTER_VALUE}) << "both own, raster on";
    EXPECT_EQ(r.statusbar.helppos, 2);
    EXPECT_EQ(r.aggreg.plain.plain.flags & YPL_SIZERASTER_VALUE, 0u) << "plain's is not used";
}

// A setvoid takes the default again and reports a change once; an instance follows its
// model until it sets its own value.
TEST_F(StatusbarTest, SetvoidAndModels) {
    PK_ID model = Make(&YStatusbarClassRec, 0, "M", 2);
    ASSERT_NE(model, 0u) << TopError();
    YCreateArgs args;
    args.model = model;
    args.module = mod_;
    args.parent = Window();
    PK_ID inst = YObjectCreate(&args);
    ASSERT_NE(inst, 0u) << TopError();

    ASSERT_TRUE(Set(model, YA_helppos, Int(-1)));
    ASSERT_TRUE(Set(model, YA_sizeraster, Bool(true)));
    EXPECT_EQ(GetInt(inst, YA_helppos), -1);
    EXPECT_EQ(GetInt(inst, YA_sizeraster), 1);
    ASSERT_TRUE(Set(inst, YA_helppos, Int(3)));
    ASSERT_TRUE(Set(model, YA_helppos, Int(4)));
    EXPECT_EQ(GetInt(inst, YA_helppos), 3);

    int changed = 0;
    for (PK_Attribute attr : {YA_helppos, YA_sizeraster}) {
        SCOPED_TRACE(YAttributeName(attr));
        ASSERT_TRUE(YObjectResetValue(model, attr, nullptr, nullptr, &changed, 0, 0));
        EXPECT_TRUE(changed);
        ASSERT_TRUE(YObjectResetValue(model, attr, nullptr, nullptr, &changed, 0, 0));
        EXPECT_FALSE(changed);
    }
    EXPECT_EQ(GetInt(inst, YA_sizeraster), 0) << "follows the model back to the default";
    ASSERT_TRUE(YObjectResetValue(inst, YA_helppos, nullptr, nullptr, &changed, 0, 0));
    EXPECT_TRUE(changed);
    EXPECT_EQ(GetInt(inst, YA_helppos), 0);
}

// A status bar takes static texts only, and a window only one status bar.
TEST_F(StatusbarTest, ABarTakesStaticTextsOnly) {
    PK_ID bar = Bar(Window());
    ASSERT_NE(bar, 0u) << TopError();
    EXPECT_NE(Make(&YStatictextClassRec, bar), 0u) << TopError();
    EXPECT_EQ(Make(&YPushbuttonClassRec, bar), 0u);
    EXPECT_EQ(YObjectQuery(bar, YA_statusbar, 0), static_cast<intptr_t>(bar));
    EXPECT_EQ(Children(bar).size(), 1u);
}

// A change of a realized bar reaches the window system once; an equal value queues nothing.
TEST_F(StatusbarTest, ARealizedBarQueuesItsChanges) {
    PK_ID bar = Bar(Window());
    ASSERT_NE(bar, 0u) << TopError();
    void* object = YObjectPeek(bar);
    *static_cast<uint32_t*>(YHeader(object)->wsi) |= YWSI_REALIZED;
    YWsiFlush();
    YiHeadlessCalls().clear();
    ASSERT_TRUE(Set(bar, YA_helppos, Int(2)));
    ASSERT_TRUE(Set(bar, YA_helppos, Int(2)));
    YWsiFlush();
    ASSERT_EQ(YiHeadlessCalls().size(), 1u);
    EXPECT_EQ(YiHeadlessCalls()[0].what, "setval");
    EXPECT_EQ(YiHeadlessCalls()[0].attribute, YA_helppos);
    EXPECT_EQ(YiHeadlessCalls()[0].count, 1);
    *static_cast<uint32_t*>(YHeader(object)->wsi) &= ~uint32_t{YWSI_REALIZED};
}

} // namespace
