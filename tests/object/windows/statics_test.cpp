// Static texts and rectangles: a table of sets per class (value, result, error and module
// tag, the inherited bit, the update queued or not), setvoid and models, the option of a
// static text, its text and the repository mark, and the seam of a spin box parent.
#include <string>

#include "../shown_fix.h"
#include "object/core/enums.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/windows/statictext.h"
#include "wsiheadless/headless.h"

namespace {

using StaticsTest = ShownTest;

// error is checked only on refused rows. stored is the value that Get must answer after the row,
// including after a refusal.
struct StaticSetCase {
    YClassRecord* cls;
    PK_Attribute attr;
    YValue value;
    bool ok;
    YErrorIndex error; // when refused
    int stored;        // the value answered afterwards
};

YValue Opt() {
    return YValueInt(YEN_opt_use_widget, DT_enum);
}
// kOpt is a global so that the defaults table can hold its address.
const YValue kOpt = Opt();

TEST_F(StaticsTest, DefaultsOfANewStaticTextAndRectangle) {
    PK_ID win = Window();
    PK_ID text = Make(&YStatictextClassRec, win);
    PK_ID rect = Make(&YRectangleClassRec, win);
    ASSERT_TRUE(text && rect) << TopError();
    struct Fresh {
        PK_ID id;
        PK_Attribute attr;
        int value;
        // A null index is used for attributes without one; options are read at the use-widget
        // option.
        const YValue* index;
    } const fresh[] = {
        {text, YA_alignment, 1, nullptr}, {text, YA_depth, 0, nullptr},
        {text, YA_text, 0, nullptr},      {text, YA_options, 0, &kOpt},
        {rect, YA_filled, 0, nullptr},    {rect, YA_borderwidth, 1, nullptr},
    };
    for (const Fresh& f : fresh) {
        SCOPED_TRACE(YAttributeName(f.attr));
        YValue got;
        ASSERT_TRUE(Get(f.id, f.attr, &got, f.index)) << TopError();
        EXPECT_EQ(got.v.i, f.value);
        // A fresh object holds nothing of its own, so every default carries the inherited bit.
        EXPECT_TRUE(got.flags & YV_INHERITED);
    }
    EXPECT_EQ(YStatictextClassRec.instanceSize, sizeof(YStatictextRecord));
    EXPECT_EQ(YRectangleClassRec.instanceSize, sizeof(YRectangleRecord));
}

// Each set: refused ones leave the value and raise in the class's own tag; accepted ones clear
// the inherited bit and reach the window system once, equal values not at all.
TEST_F(StaticsTest, SetsOfEveryAttribute) {
    PK_ID win = Window();
    PK_ID text = Make(&YStatictextClassRec, win);
    PK_ID rect = Make(&YRectangleClassRec, win);
    ASSERT_TRUE(text && rect) << TopError();
    auto* st = &YStatictextClassRec;
    auto* rc = &YRectangleClassRec;
    // Accepted rows ignore the error column. Each attribute's first row is accepted, so later
    // refused rows still read a value that is not inherited. The limits show in the pairs:
    // alignment takes ±32767 but refuses ±32768, and borderwidth takes 0 and 255 but refuses -1
    // and 256.
    const StaticSetCase cases[] = {
        {st, YA_alignment, Int(-32767), true, YE_RangeErr, -32767},
        {st, YA_alignment, Int(32767), true, YE_RangeErr, 32767},
        {st, YA_alignment, Int(-32768), false, YE_RangeErr, 32767},
        {st, YA_alignment, Int(32768), false, YE_RangeErr, 32767},
        {st, YA_alignment, Bool(true), false, YE_TypeClash, 32767},
        {st, YA_depth, Int(-5), true, YE_RangeErr, -5},
        {st, YA_depth, Int(-32768), false, YE_RangeErr, -5},
        {rc, YA_borderwidth, Int(255), true, YE_RangeErr, 255},
        {rc, YA_borderwidth, Int(256), false, YE_RangeErr, 255},
        {rc, YA_borderwidth, Int(-1), false, YE_RangeErr, 255},
        {rc, YA_borderwidth, Int(0), true, YE_RangeErr, 0},
        {rc, YA_filled, Bool(true), true, YE_RangeErr, 1},
        {rc, YA_filled, Int(1), false, YE_TypeClash, 1},
    };
    // Both objects must be realized for sets to reach the window system. Flushed() drains what
    // realizing queued.
    ASSERT_TRUE(Realize(text, true) && Realize(rect, true)) << "`.Realized` not answered";
    Flushed();
    for (const StaticSetCase& c : cases) {
        // The row's class picks which of the two objects it targets.
        const PK_ID id = c.cls == st ? text : rect;
        SCOPED_TRACE(std::string(YAttributeName(c.attr)) + " " + std::to_string(c.value.v.i));
        YValue out;
        EXPECT_EQ(Set(id, c.attr, c.value, nullptr, &out), c.ok ? 1 : 0);
        if (!c.ok) {
            EXPECT_EQ(TopError(), Err(c.error));
            EXPECT_EQ(TopModule(), c.cls == st ? "object/statext" : "object/rect");
            EXPECT_TRUE(Flushed().empty());
        } else {
            EXPECT_TRUE(out.flags & YV_CHANGED);
            EXPECT_EQ(Flushed(), std::vector<PK_Attribute>{c.attr});
            // Repeating the accepted value succeeds, but it neither marks a change nor queues an
            // update.
            EXPECT_EQ(Set(id, c.attr, c.value, nullptr, &out), 1);
            EXPECT_FALSE(out.flags & YV_CHANGED) << "an equal value";
            EXPECT_TRUE(Flushed().empty());
        }
        YValue got;
        ASSERT_TRUE(Get(id, c.attr, &got));
        EXPECT_EQ(got.v.i, c.stored);
        EXPECT_FALSE(got.flags & YV_INHERITED);
    }
    // filled takes no index, so an indexed set is refused.
    EXPECT_FALSE(Set(rect, YA_filled, Bool(false), ptr(Int(1))));
    EXPECT_EQ(TopError(), Err(YE_IndexType));
    Realize(text, false);
    Realize(rect, false);
}

// `.options` of a static text: no index or another index type is refused; its own option
// takes the lowest bit and is queued with its index; another option is `plain`'s.
TEST_F(StaticsTest, TheUseWidgetOption) {
    PK_ID text = Make(&YStatictextClassRec, Window());
    ASSERT_NE(text, 0u) << TopError();
    // Without the option index, the set is refused, and the error carries the static text's own
    // module tag.
    EXPECT_FALSE(Set(text, YA_options, Int(1)));
    EXPECT_EQ(TopError(), Err(YE_IndexType));
    EXPECT_EQ(TopModule(), "object/statext");
    EXPECT_FALSE(Set(text, YA_options, Bool(true), ptr(Int(1))));
    EXPECT_EQ(TopError(), Err(YE_IndexType));
    YValue out;
    // An integer 3 is accepted and reads back as the boolean 1, since only the lowest bit is kept.
    ASSERT_TRUE(Set(text, YA_options, Int(3), ptr(Opt()), &out));
    EXPECT_TRUE(out.flags & YV_CHANGED);
    YValue got;
    ASSERT_TRUE(Get(text, YA_options, &got, ptr(Opt())));
    EXPECT_EQ(got.type, DT_boolean);
    EXPECT_EQ(got.v.i, 1);
    EXPECT_FALSE(got.flags & YV_INHERITED);
    // Of the two flag bits in the part, only YST_USE_WIDGET_VALUE is set afterwards.
    EXPECT_EQ(static_cast<YStatictextRecord*>(YObjectPeek(text))->statictext.flags &
                  (YST_USE_WIDGET | YST_USE_WIDGET_VALUE),
              uint32_t{YST_USE_WIDGET_VALUE});
    EXPECT_FALSE(Set(text, YA_options, Bool(true), ptr(YValueInt(YEN_opt_push_like, DT_enum))))
        << "not a static text's option";
    int changed = 0;
    // Resetting the option brings back 0 and the inherited bit.
    ASSERT_TRUE(YObjectResetValue(text, YA_options, nullptr, ptr(Opt()), &changed, 0, 0));
    EXPECT_TRUE(changed);
    ASSERT_TRUE(Get(text, YA_options, &got, ptr(Opt())));
    EXPECT_EQ(got.v.i, 0);
    EXPECT_TRUE(got.flags & YV_INHERITED);
}

// The text is a counted reference; each set reports a change and clears the repository
// mark that `.SetFromRepos` put there.
TEST_F(StaticsTest, TheTextAndItsRepositoryMark) {
    PK_ID text = Make(&YStatictextClassRec, Window());
    ASSERT_NE(text, 0u) << TopError();
    YValue out;
    ASSERT_TRUE(Set(text, YA_text, YValueStr("Name:"), nullptr, &out)) << TopError();
    EXPECT_TRUE(out.flags & YV_CHANGED);
    YValue got;
    ASSERT_TRUE(Get(text, YA_text, &got));
    EXPECT_EQ(got.type, DT_text);
    EXPECT_NE(got.v.id, 0u);
    // The mark reads 0 until the SetFromRepos query sets it for the text. The mark is kept per
    // attribute, so alignment stays unmarked.
    EXPECT_EQ(YObjectQuery(text, YA_FromRepos, YA_text), 0);
    EXPECT_EQ(YObjectQuery(text, YA_SetFromRepos, YA_text), 1);
    EXPECT_EQ(YObjectQuery(text, YA_FromRepos, YA_text), 1);
    EXPECT_EQ(YObjectQuery(text, YA_FromRepos, YA_alignment), 0);
    // Setting the text again, even the same id, reports a change and clears the mark.
    ASSERT_TRUE(Set(text, YA_text, got, nullptr, &out));
    EXPECT_TRUE(out.flags & YV_CHANGED) << "even the same text";
    EXPECT_EQ(YObjectQuery(text, YA_FromRepos, YA_text), 0);
    YObjectQuery(text, YA_SetFromRepos, YA_text);
    int changed = 0;
    // setvoid also clears a freshly set mark and leaves no text id.
    ASSERT_TRUE(YObjectResetValue(text, YA_text, nullptr, nullptr, &changed, 0, 0));
    EXPECT_TRUE(changed);
    EXPECT_EQ(YObjectQuery(text, YA_FromRepos, YA_text), 0);
    ASSERT_TRUE(Get(text, YA_text, &got));
    EXPECT_EQ(got.v.id, 0u);
}

// Instances follow their model's values until they set their own; a reset takes the model's.
TEST_F(StaticsTest, InstancesFollowTheirModels) {
    PK_ID rmodel = Make(&YRectangleClassRec, 0, "R", 2);
    PK_ID tmodel = Make(&YStatictextClassRec, 0, "T", 2);
    ASSERT_TRUE(rmodel && tmodel) << TopError();
    PK_ID win = Window();
    // Each instance is created from its model under the same window, so it starts with no values
    // of its own.
    auto instance = [&](PK_ID model) {
        YCreateArgs args;
        args.model = model;
        args.module = mod_;
        args.parent = win;
        return YObjectCreate(&args);
    };
    PK_ID rect = instance(rmodel);
    PK_ID text = instance(tmodel);
    ASSERT_TRUE(rect && text) << TopError();
    ASSERT_TRUE(Set(rmodel, YA_filled, Bool(true)));
    ASSERT_TRUE(Set(rmodel, YA_borderwidth, Int(4)));
    ASSERT_TRUE(Set(tmodel, YA_alignment, Int(0)));
    ASSERT_TRUE(Set(tmodel, YA_options, Bool(true), ptr(Opt())));
    EXPECT_EQ(GetInt(rect, YA_filled), 1);
    EXPECT_EQ(GetInt(rect, YA_borderwidth), 4);
    EXPECT_EQ(GetInt(text, YA_alignment), 0);
    EXPECT_EQ(GetInt(text, YA_options, ptr(Opt())), 1);
    ASSERT_TRUE(Set(rect, YA_borderwidth, Int(9)));
    ASSERT_TRUE(Set(rmodel, YA_borderwidth, Int(5)));
    // The instance's own 9 survives the model's change to 5. The reset then brings back the
    // model's 5.
    EXPECT_EQ(GetInt(rect, YA_borderwidth), 9);
    int changed = 0;
    ASSERT_TRUE(YObjectResetValue(rect, YA_borderwidth, nullptr, nullptr, &changed, 0, 0));
    EXPECT_TRUE(changed);
    EXPECT_EQ(GetInt(rect, YA_borderwidth), 5);
}

} // namespace
