// The attributes of aggregates (border width, rasters, border colour, reference font) on a
// window: sets with their checks in order, setvoid, values following a model, copies, the
// child attributes and the attributes an aggregate refuses to answer.
#include <string>

#include "../cont_fix.h"
#include "object/core/types.h"

namespace {

class AggregTest : public ContTest {
  protected:
    // An instance of a model window under the module; 0 on failure.
    PK_ID InstanceOf(PK_ID model) {
        YCreateArgs args;
        args.model = model;
        args.module = mod_;
        args.parent = mod_;
        return YObjectCreate(&args);
    }
    // The module tag of the error on the stack (one error: a set clears the stack first).
    static std::string TopTag() {
        const YErrorRecord* first = nullptr;
        return YErrorStackCount(&first) > 0 ? first->module : "";
    }
};

// One set each: its result, its error and the error's tag, the changed bit, and the value
// and inherited bit a get then answers.
TEST_F(AggregTest, SetsCheckIndexTypeAndRangeInOrder) {
    PK_ID win = Window("Win");
    PK_ID button = Button(win);
    ASSERT_TRUE(win && button) << TopError();
    const YValue none{};
    struct Case {
        const char* what;
        PK_Attribute attr;
        YValue value, index;
        YErrorIndex error; // YE_XXXX: accepted
        bool changed;
        int after; // the value got afterwards
        bool inherited;
    } const cases[] = {
        {"border width 255", YA_borderwidth, Int(255), none, YE_XXXX, true, 255, false},
        {"the same again", YA_borderwidth, Int(255), none, YE_XXXX, false, 255, false},
        {"border width 256", YA_borderwidth, Int(256), none, YE_RangeErr, false, 255, false},
        {"border width -1", YA_borderwidth, Int(-1), none, YE_RangeErr, false, 255, false},
        {"border width as a string", YA_borderwidth, YValueStr("2"), none, YE_TypeClash, false, 255,
         false},
        {"an index before a bad type", YA_borderwidth, YValueStr("2"), Int(1), YE_IndexType, false,
         255, false},
        {"an index before a bad range", YA_xraster, Int(300), Int(1), YE_IndexType, false, 1, true},
        {"x raster 0", YA_xraster, Int(0), none, YE_XXXX, true, 0, false},
        {"y raster as a boolean", YA_yraster, Bool(true), none, YE_TypeClash, false, 1, true},
        {"y raster equal to the default", YA_yraster, Int(1), none, YE_XXXX, false, 1, false},
        {"a push button as border colour", YA_bordercolor, YValueId(button), none, YE_NotClassColor,
         false, 0, true},
        {"a push button as reference font", YA_reffont, YValueId(button), none, YE_NotClassFont,
         false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        YErrorStackClear();
        YValue result;
        const YValue* index = c.index.type == DT_void ? nullptr : &c.index;
        EXPECT_EQ(Set(win, c.attr, c.value, index, &result), c.error == YE_XXXX ? 1 : 0);
        if (c.error != YE_XXXX) {
            EXPECT_EQ(TopError(), Err(c.error));
            if (c.error != YE_NotClassColor && c.error != YE_NotClassFont) {
                EXPECT_EQ(TopTag(), "object/aggreg");
            }
        }
        EXPECT_EQ((result.flags & YV_CHANGED) != 0, c.changed);
        YValue got;
        ASSERT_TRUE(Get(win, c.attr, &got));
        EXPECT_EQ(got.v.i, c.after);
        EXPECT_EQ((got.flags & YV_INHERITED) != 0, c.inherited);
    }
    YValue got;
    ASSERT_TRUE(Get(win, YA_bordercolor, &got));
    EXPECT_EQ(got.type, DT_color);
    ASSERT_TRUE(Get(win, YA_reffont, &got));
    EXPECT_EQ(got.type, DT_font);
}

// A setvoid takes the class default again, once; an instance follows its model's values
// until it sets its own, and again after a setvoid.
TEST_F(AggregTest, ValuesFollowTheModelUntilSetAndAfterASetvoid) {
    PK_ID win = Window();
    ASSERT_NE(win, 0u);
    ASSERT_TRUE(Set(win, YA_borderwidth, Int(7)));
    int changed = 0;
    ASSERT_TRUE(YObjectResetValue(win, YA_borderwidth, nullptr, nullptr, &changed, 0, 0));
    EXPECT_TRUE(changed);
    EXPECT_EQ(GetInt(win, YA_borderwidth), 1);
    ASSERT_TRUE(YObjectResetValue(win, YA_borderwidth, nullptr, nullptr, &changed, 0, 0));
    EXPECT_FALSE(changed) << "already inherited";

    PK_ID model = Make(&YWindowClassRec, 0, "M", 2);
    ASSERT_NE(model, 0u) << TopError();
    ASSERT_TRUE(Set(model, YA_xraster, Int(4)));
    PK_ID inst = InstanceOf(model);
    ASSERT_NE(inst, 0u) << TopError();
    EXPECT_EQ(GetInt(inst, YA_xraster), 4);
    ASSERT_TRUE(Set(model, YA_xraster, Int(5)));
    EXPECT_EQ(GetInt(inst, YA_xraster), 5) << "the model's change reached the instance";
    ASSERT_TRUE(Set(inst, YA_xraster, Int(9)));
    ASSERT_TRUE(Set(model, YA_xraster, Int(6)));
    EXPECT_EQ(GetInt(inst, YA_xraster), 9) << "the instance keeps its own value";
    ASSERT_TRUE(YObjectResetValue(inst, YA_xraster, nullptr, nullptr, &changed, 0, 0));
    EXPECT_TRUE(changed);
    YValue got;
    ASSERT_TRUE(Get(inst, YA_xraster, &got));
    EXPECT_EQ(got.v.i, 6) << "the model's value again";
    EXPECT_TRUE(got.flags & YV_INHERITED);
    EXPECT_FALSE(YObjectResetValue(inst, YA_xraster, nullptr, ptr(Int(1)), &changed, 0, 0));
    EXPECT_EQ(TopError(), Err(YE_IndexType));
}

// A copy takes the values and inherited bits but not the children.
TEST_F(AggregTest, ACopyTakesTheValuesButNotTheChildren) {
    PK_ID from = Window(), to = Window();
    ASSERT_TRUE(from && to);
    ASSERT_NE(Button(from), 0u);
    ASSERT_TRUE(Set(from, YA_yraster, Int(12)));
    YObjectCopyPart(to, from); // `object` answers a copy with 0: its part is not copied
    YValue got;
    ASSERT_TRUE(Get(to, YA_yraster, &got));
    EXPECT_EQ(got.v.i, 12);
    EXPECT_FALSE(got.flags & YV_INHERITED);
    EXPECT_EQ(Children(to).size(), 0u);
    EXPECT_EQ(Children(from).size(), 1u);
}

// The window system's real rasters are no aggregate's; the child attributes answer by
// position.
TEST_F(AggregTest, ChildAttributesAndProhibitedGets) {
    PK_ID win = Window();
    PK_ID a = Button(win), b = Button(win), c = Button(win);
    ASSERT_TRUE(win && a && b && c) << TopError();
    const RefusedGet refused[] = {
        {"the real x raster", win, YA_real_xraster, YValue{}, YE_AttrGetProhib},
        {"the real y raster", win, YA_real_yraster, YValue{}, YE_AttrGetProhib},
        {"an indexed active object", win, YA_activeobject, Int(1), YE_IndexRange},
        {"an indexed border width", win, YA_borderwidth, Int(1), YE_IndexType},
        {"child 4 of 3", win, YA_child, Int(4), YE_IndexRange},
    };
    ExpectGetsRefused(refused);
    EXPECT_EQ(GetId(win, YA_child, ptr(Int(2))), b);
    EXPECT_EQ(GetId(win, YA_child, ptr(Int(3))), c);
    EXPECT_EQ(GetId(win, YA_firstchild), a);
    EXPECT_EQ(GetId(win, YA_lastchild), c);
    int position = YPOS_FRONT;
    ASSERT_TRUE(YObjectSetParent(c, win, &position, 0)) << TopError();
    EXPECT_EQ(GetId(win, YA_firstchild), c);
    EXPECT_EQ(GetId(win, YA_lastchild), b);
    YValue active;
    ASSERT_TRUE(Get(win, YA_activeobject, &active));
    EXPECT_EQ(active.type, DT_instance);
    EXPECT_EQ(active.v.id, 0u) << "no child is active";
}

} // namespace
