// The portable logic of spin boxes: the value kept in its range (also a reversed one), the
// range and position the up-down control shows, and the steps the user makes turned into the
// new value with `.deltavalue`, its scroll event and the child's text; all 32-bit.
#include <string>
#include <vector>

#include "object/controls/spinbox.h"
#include "object/core/evservices.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/core/types.h"
#include "parsed_dialog.h"
#include "rule/event/evqueue.h"
#include "wsi/controls/ispinbox.h"
#include "wsi/windows/inodebox.h"

namespace {
// Events spinQueued: "<bits> <value>".
std::vector<std::string> spinQueued;

// Replaces the event service's add in the fixture, recording each queued record's bits and value
// in order; it answers 1 for every record.
int recordSpin(int, const YEventRecord* record, int, const uint16_t*) {
    spinQueued.push_back(std::to_string(record->bits) + " " + std::to_string(record->value));
    return 1;
}

// Parses three spin boxes: numeric N over 0..100000 at 70000 with an edit child, string S with
// three texts and a static child, and void V. Each test's events go to recordSpin.
class SpinLogicTest : public ParsedDialogTest {
  protected:
    void SetUp() override {
        ParsedDialogTest::SetUp();
        ASSERT_TRUE(YEvQueueInit());
        dialog_ = Parse("dialog D\nwindow W {\n"
                        "  spinbox N { .minvalue 0; .maxvalue 100000; .curvalue 70000;\n"
                        "    edittext E { } }\n"
                        "  spinbox S { .style string; .text[1] \"a\"; .text[2] \"b\";\n"
                        "    .text[3] \"c\"; statictext T { } }\n"
                        "  spinbox V { .style void; }\n}\n");
        ASSERT_NE(dialog_, 0u) << ErrWin();
        YEventServices.add = recordSpin;
        spinQueued.clear();
    }
    void TearDown() override {
        // The default event services come back before the queue is freed, so later tests no longer
        // record into spinQueued.
        YEventServices = YEventServicesDefault;
        YEvQueueFree();
        ParsedDialogTest::TearDown();
    }
    void* Obj(const char* path) { return YObjectPeek(Find(dialog_, path)); }
    static YSpinboxPart& Part(void* object) {
        return static_cast<YSpinboxRecord*>(object)->spinbox;
    }
    // Answers "?" when the get fails, the string itself for a string value, otherwise the text of
    // the text id, and an empty string for a null one.
    std::string Shown(const char* path, PK_Attribute attr) {
        YValue v;
        if (!YObjectGetValue(Find(dialog_, path), attr, nullptr, nullptr, &v, 0)) return "?";
        if (v.type == DT_string) return v.v.s ? v.v.s : "";
        return v.v.id ? YTextGetString(v.v.id, -1) : "";
    }
    PK_ID dialog_ = 0;
};

// A reversed range clamps like the ordered one: 10..1 turns 0 into 1 and 12 into 10. The reported
// range keeps min and max as given, with the clamped value as its position. The 32-bit limits pass
// without overflow, and -70000..-65536 lies beyond 16 bits.
TEST_F(SpinLogicTest, ClampKeepsTheValueInItsRangeEitherWayRound) {
    void* n = Obj("W.N");
    YSpinboxPart& p = Part(n);
    struct Case {
        int32_t min, max, value, after;
        bool changed;
    } const kCases[] = {
        {1, 10, 5, 5, false},
        {1, 10, 11, 10, true},
        {1, 10, -3, 1, true},
        {10, 1, 5, 5, false},
        {10, 1, 0, 1, true},
        {10, 1, 12, 10, true},
        {5, 5, 7, 5, true},
        {INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX, false},
        {-70000, -65536, 0, -65536, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        p.minvalue = c.min;
        p.maxvalue = c.max;
        p.curvalue = c.value;
        EXPECT_EQ(YiSpinboxClamp(n), c.changed);
        EXPECT_EQ(p.curvalue, c.after);
        const YiSpinRange r = YiSpinboxRange(n);
        EXPECT_EQ(r.lower, c.min);
        EXPECT_EQ(r.upper, c.max);
        EXPECT_EQ(r.pos, c.after);
    }
}

// With three items and item 2 active, the range reads 3 down to 1. Once the item count is 0, and
// for a void spin box, it is 0..0.
TEST_F(SpinLogicTest, AStringRangeCountsItsItems) {
    void* s = Obj("W.S");
    YSpinboxPart& p = Part(s);
    p.active = 2;
    YiSpinRange r = YiSpinboxRange(s);
    EXPECT_EQ(r.lower, 3);
    EXPECT_EQ(r.upper, 1);
    EXPECT_EQ(r.pos, 2);
    YValue none = YValueInt(0);
    ASSERT_EQ(YObjectSetValue(Find(dialog_, "W.S"), YA_itemcount, nullptr, nullptr, &none, 0, 0, 0),
              1);
    r = YiSpinboxRange(s);
    EXPECT_EQ(r.lower, 0) << "no items: 0..0";
    EXPECT_EQ(r.upper, 0);
    EXPECT_EQ(r.pos, 0);
    const YiSpinRange v = YiSpinboxRange(Obj("W.V"));
    EXPECT_EQ(v.lower, 0);
    EXPECT_EQ(v.upper, 0);
}

// 70,000 and one step give 70,001: the position is taken whole, not as 16 bits.
TEST_F(SpinLogicTest, StepsQueueScrollWithTheNewValueAndShowItInTheChild) {
    void* n = Obj("W.N");
    YSpinboxPart& p = Part(n);
    // True means the kept value differs from the position the control reported, so the control
    // must show it again. Here 70001 is kept as it comes and the call returns false, though the
    // change still queues an event.
    EXPECT_FALSE(YiSpinboxStep(n, YI_SB_THUMBPOSITION, 70001));
    EXPECT_EQ(p.curvalue, 70001);
    EXPECT_EQ(Shown("W.N.E", YA_content), "70001");
    EXPECT_FALSE(p.flags & YSP_CURVALUE) << "no longer inherited";
    EXPECT_FALSE(YiSpinboxStep(n, YI_SB_THUMBTRACK, 5)) << "only the final position counts";
    EXPECT_EQ(p.curvalue, 70001);
    EXPECT_FALSE(YiSpinboxStep(n, YI_SB_THUMBPOSITION, 70001)) << "no change, no event";
    // With a step of 5, a position one above the value is one step up: 10 with position 11 becomes
    // 10 + 5 = 15, and from 15 position 14 gives 10.
    p.deltavalue = 5;
    p.curvalue = 10;
    EXPECT_TRUE(YiSpinboxStep(n, YI_SB_THUMBPOSITION, 11)) << "the control shows 15 again";
    EXPECT_EQ(p.curvalue, 15);
    EXPECT_TRUE(YiSpinboxStep(n, YI_SB_THUMBPOSITION, 14));
    EXPECT_EQ(p.curvalue, 10);
    EXPECT_FALSE(YiSpinboxStep(n, YI_SB_THUMBPOSITION, 40)) << "a jump is taken as it is";
    EXPECT_EQ(p.curvalue, 40);
    // 99998 + 5 = 100003 passes the maximum 100000, so the kept value differs from 99999.
    p.curvalue = 99998;
    EXPECT_TRUE(YiSpinboxStep(n, YI_SB_THUMBPOSITION, 99999));
    EXPECT_EQ(p.curvalue, 100000) << "clamped at the top";
    // 2 + INT32_MAX exceeds 32 bits; the maximum is raised so that the clamp lands on INT32_MAX
    // itself.
    p.deltavalue = INT32_MAX;
    p.maxvalue = INT32_MAX;
    p.curvalue = 2;
    EXPECT_TRUE(YiSpinboxStep(n, YI_SB_THUMBPOSITION, 3));
    EXPECT_EQ(p.curvalue, INT32_MAX) << "computed wide, then clamped";
    EXPECT_EQ(Shown("W.N.E", YA_content), "2147483647");
    // Each change of value queues one event with bits 128 and the new value. The tracking step and
    // the unchanged position queue nothing.
    EXPECT_EQ(spinQueued, (std::vector<std::string>{"128 70001", "128 15", "128 10", "128 40",
                                                    "128 100000", "128 2147483647"}));
}

// The position becomes the active item, and its text goes to the child: item 3 is "c". Positions
// outside 1..3 are refused and the item stays, so only one event is queued.
TEST_F(SpinLogicTest, AStringStepMakesTheItemActive) {
    void* s = Obj("W.S");
    YSpinboxPart& p = Part(s);
    EXPECT_FALSE(YiSpinboxStep(s, YI_SB_THUMBPOSITION, 3));
    EXPECT_EQ(p.active, 3);
    EXPECT_EQ(Shown("W.S.T", YA_text), "c");
    EXPECT_FALSE(YiSpinboxStep(s, YI_SB_THUMBPOSITION, 4)) << "beyond the items";
    EXPECT_FALSE(YiSpinboxStep(s, YI_SB_THUMBPOSITION, 0));
    EXPECT_EQ(p.active, 3);
    EXPECT_EQ(spinQueued, std::vector<std::string>{"128 3"});
}

} // namespace
