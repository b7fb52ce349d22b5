// The button classes: a table of sets per class (result, change, error and its module tag,
// the inherited bit, the update shown), the two- and three-state check box with `.active`
// as a view of `.state` and the twin change events, and the radio group of a parent.
#include <string>
#include <vector>

#include "../visfix.h"
#include "object/controls/button.h"
#include "object/core/clipboard.h"
#include "object/core/enums.h"
#include "object/core/evservices.h"
#include "object/core/slot.h"
#include "object/core/thing.h"

namespace {

constexpr const char* kDialog = "dialog D\ntext Label \"Go\";\n"
                                "source Both { 0: .type type_text, type_file; }\n"
                                "source Ids { 0: .type type_object; }\n"
                                "model pushbutton Big { .style 7; .defbutton true; }\n"
                                "model checkbox Tri { .style tristate; .state state_checked; }\n"
                                "window W {\n"
                                "  pushbutton P { }\n  radiobutton R1 { .active true; }\n"
                                "  checkbox C { }\n  radiobutton R2 { }\n  radiobutton R3 { }\n"
                                "  Big B { }\n  Tri T { }\n"
                                "  pushbutton L { .text Label; .source Both; }\n"
                                "  pushbutton N { .text Label; .source Ids; }\n}\n";

// The change events posted while a test runs: "object attribute value".
std::vector<std::string> posted;

int recordChanged(PK_ID id, PK_Attribute attr, const YValue*, const YValue* value) {
    posted.push_back(std::to_string(id) + " " + YAttributeName(attr) + " " +
                     std::to_string(value->v.i));
    return 1;
}

class ButtonTest : public VisibleTest {
  protected:
    void SetUp() override {
        VisibleTest::SetUp();
        dialog_ = Parse(kDialog);
        ASSERT_NE(dialog_, 0u);
        saved_ = YEventServices;
        YEventServices.changed = recordChanged;
        posted.clear();
    }
    void TearDown() override {
        YEventServices = saved_;
        VisibleTest::TearDown();
    }
    PK_ID Obj(const char* path) { return Find(dialog_, path); }
    static std::string Event(PK_ID id, PK_Attribute attr, int value) {
        return std::to_string(id) + " " + YAttributeName(attr) + " " + std::to_string(value);
    }
    // A set with the post-event flag, as the window system makes it for a click.
    int Posted(PK_ID id, PK_Attribute attr, YValue value) {
        return YObjectSetValue(id, attr, nullptr, nullptr, &value, 0, 0, 1);
    }
    static YValue Enum(uint32_t e) { return YValueInt(static_cast<int32_t>(e), DT_enum); }

    PK_ID dialog_ = 0;
    YEventOps saved_{};
};

TEST_F(ButtonTest, EachClassTakesItsValuesAndRefusesTheRest) {
    const YValue none{};
    const YValue widget = Enum(YEN_opt_use_widget), push = Enum(YEN_opt_push_like);
    const SetCase kCases[] = {
        // button options: an enumeration index only, each option by itself
        {"W.P", YA_options, push, YValueInt(1, DT_boolean), 1, YErrorIndex{}, "", true, 1,
         ".options[159]"},
        {"W.P", YA_options, YValueInt(1), YValueInt(1, DT_boolean), 0, YE_IndexType,
         "object/button", false, 0, ""},
        {"W.P", YA_options, none, YValueInt(1, DT_boolean), 0, YE_IndexType, "object/button", false,
         0, ""},
        {"W.P", YA_options, widget, YValueStr("x"), 0, YE_TypeClash, "object/button", false, 0, ""},
        // push button
        {"W.P", YA_style, none, YValueInt(255), 1, YErrorIndex{}, "", true, 255, ".style[0]"},
        {"W.P", YA_style, none, YValueInt(256), 0, YE_RangeErr, "object/push", false, 255, ""},
        {"W.P", YA_style, none, YValueInt(-1), 0, YE_RangeErr, "object/push", false, 255, ""},
        {"W.P", YA_style, YValueInt(1), YValueInt(1), 0, YE_IndexType, "object/push", false, 255,
         ""},
        {"W.P", YA_defbutton, none, YValueInt(1, DT_boolean), 1, YErrorIndex{}, "", true, 1,
         ".defbutton[0]"},
        {"W.P", YA_defbutton, none, YValueInt(1), 0, YE_TypeClash, "object/push", false, 1, ""},
        // check box
        {"W.C", YA_style, none, YValueInt(3), 1, YErrorIndex{}, "", true, 3, ".style[0]"},
        {"W.C", YA_style, none, YValueInt(3), 1, YErrorIndex{}, "", false, 3, ""},
        {"W.C", YA_style, none, YValueInt(1), 0, YE_RangeErr, "object/check", false, 3, ""},
        {"W.C", YA_style, none, YValueInt(4), 0, YE_RangeErr, "object/check", false, 3, ""},
        {"W.C", YA_style, none, YValueInt(YCode('P', 'B'), DT_class), 0, YE_ClassClash,
         "object/check", false, 3, ""},
        {"W.C", YA_style, none, Enum(YEN_state_checked), 0, YE_ClassClash, "object/check", false, 3,
         ""},
        {"W.C", YA_style, none, YValueInt(YCode('C', 'B'), DT_class), 1, YErrorIndex{}, "", true, 2,
         ".style[0]"},
        {"W.C", YA_state, none, Enum(YEN_state_checked), 1, YErrorIndex{}, "", true,
         YEN_state_checked, ".state[0]"},
        {"W.C", YA_state, none, Enum(YEN_state_indeterminate), 1, YErrorIndex{}, "", true,
         YEN_state_unchecked, ".state[0]"},
        {"W.C", YA_state, none, Enum(269), 0, YE_RangeErr, "object/check", false,
         YEN_state_unchecked, ""},
        {"W.C", YA_state, none, YValueInt(271), 0, YE_TypeClash, "object/check", false,
         YEN_state_unchecked, ""},
        {"W.C", YA_active, none, YValueInt(1), 0, YE_TypeClash, "object/check", false, 0, ""},
        {"W.C", YA_active, none, YValueInt(1, DT_boolean), 1, YErrorIndex{}, "", true, 1,
         ".state[0]"},
        // radio button
        {"W.R2", YA_active, none, YValueInt(1), 0, YE_TypeClash, "object/radio", false, 0, ""},
        {"W.R2", YA_active, YValueInt(1), YValueInt(1, DT_boolean), 0, YE_IndexType, "object/radio",
         false, 0, ""},
        {"W.R1", YA_active, none, YValueInt(1, DT_boolean), 1, YErrorIndex{}, "", false, 1, ""},
    };
    for (const SetCase& c : kCases)
        CheckSet(c, Obj(c.object), c.index.type == DT_enum ? c.index : YValue{},
                 c.attr == YA_active);
}

// Models hand their values down; a setvoid takes the model's value again and shows it.
TEST_F(ButtonTest, ValuesFollowTheModelUntilSetAndAgainAfterASetvoid) {
    const PK_ID big = Obj("W.B"), tri = Obj("W.T");
    bool inherited = false;
    EXPECT_EQ(Get(big, YA_style, &inherited).v.i, 7);
    EXPECT_TRUE(inherited);
    EXPECT_TRUE(IsOn(Get(big, YA_defbutton)));
    EXPECT_EQ(Get(tri, YA_style, &inherited).v.i, 3);
    EXPECT_TRUE(inherited);
    EXPECT_EQ(Get(tri, YA_state).v.u, YEN_state_checked);
    EXPECT_TRUE(IsOn(Get(tri, YA_active)));

    ASSERT_TRUE(Set(big, YA_style, YValueInt(1)).result);
    ASSERT_TRUE(Set(tri, YA_state, Enum(YEN_state_indeterminate)).result);
    EXPECT_FALSE(IsOn(Get(tri, YA_active))) << "indeterminate reads as not checked";
    Realize(big);
    Realize(tri);
    Updates();
    const Outcome style = Reset(big, YA_style);
    EXPECT_TRUE(style.changed);
    EXPECT_EQ(Get(big, YA_style, &inherited).v.i, 7);
    EXPECT_TRUE(inherited);
    const Outcome state = Reset(tri, YA_active);
    EXPECT_TRUE(state.changed);
    EXPECT_EQ(Get(tri, YA_state, &inherited).v.u, YEN_state_checked);
    EXPECT_TRUE(inherited);
    EXPECT_EQ(Updates(), (std::vector<std::string>{".style[0]", ".state[0]"}));

    // A change of the model reaches the instances that still follow it.
    const PK_ID model = Find(dialog_, "Big");
    ASSERT_TRUE(Set(model, YA_style, YValueInt(9)).result);
    EXPECT_EQ(Get(big, YA_style).v.i, 9);
}

// Leaving three states for two makes an indeterminate box unchecked, with one update only.
TEST_F(ButtonTest, TwoStatesNeverHoldTheIndeterminateState) {
    const PK_ID box = Obj("W.C");
    ASSERT_TRUE(Set(box, YA_style, Enum(YEN_tristate)).result);
    EXPECT_EQ(Get(box, YA_style).v.i, 3);
    ASSERT_TRUE(Set(box, YA_state, Enum(YEN_state_indeterminate)).changed);
    EXPECT_EQ(Get(box, YA_state).v.u, YEN_state_indeterminate);
    Realize(box);
    Updates();
    ASSERT_TRUE(Set(box, YA_style, YValueInt(2)).changed);
    EXPECT_EQ(Get(box, YA_state).v.u, YEN_state_unchecked);
    EXPECT_EQ(Updates(), std::vector<std::string>{".style[0]"});
}

// A box of two states takes its model's indeterminate state as unchecked: a setvoid that
// finds it so changes and shows nothing, a change of the model's state or style shows only
// what changed here.
TEST_F(ButtonTest, ATwoStateBoxTakesItsModelsIndeterminateStateAsUnchecked) {
    const PK_ID box = Obj("W.T"), model = Find(dialog_, "Tri");
    ASSERT_TRUE(Set(box, YA_style, YValueInt(2)).changed);
    ASSERT_TRUE(Set(box, YA_state, Enum(YEN_state_unchecked)).changed);
    ASSERT_TRUE(Set(model, YA_state, Enum(YEN_state_indeterminate)).changed);
    Realize(box);
    Updates();
    EXPECT_FALSE(Reset(box, YA_active).changed);
    bool inherited = false;
    EXPECT_EQ(Get(box, YA_state, &inherited).v.u, YEN_state_unchecked);
    EXPECT_TRUE(inherited);
    EXPECT_TRUE(Updates().empty());

    ASSERT_TRUE(Set(model, YA_state, Enum(YEN_state_checked)).changed);
    EXPECT_EQ(Get(box, YA_state).v.u, YEN_state_checked);
    EXPECT_EQ(Updates(), std::vector<std::string>{".state[0]"});
    ASSERT_TRUE(Set(model, YA_state, Enum(YEN_state_indeterminate)).changed);
    EXPECT_EQ(Get(box, YA_state).v.u, YEN_state_unchecked);
    EXPECT_EQ(Updates(), std::vector<std::string>{".state[0]"});

    // The box follows the model's style again while holding the indeterminate state itself:
    // the model's change to two states unchecks it with the style's update only.
    ASSERT_TRUE(Reset(box, YA_style).changed);
    ASSERT_TRUE(Set(box, YA_state, Enum(YEN_state_indeterminate)).changed);
    Updates();
    ASSERT_TRUE(Set(model, YA_style, YValueInt(2)).changed);
    EXPECT_EQ(Get(box, YA_style).v.i, 2);
    EXPECT_EQ(Get(box, YA_state).v.u, YEN_state_unchecked);
    EXPECT_EQ(Updates(), std::vector<std::string>{".style[0]"});
}

// A set with the post-event flag posts the twin attribute's change; the dispatcher posts the
// attribute's own.
TEST_F(ButtonTest, ACheckBoxPostsTheTwinOfWhatWasSet) {
    const PK_ID box = Obj("W.C");
    ASSERT_TRUE(Set(box, YA_style, YValueInt(3)).result);
    ASSERT_TRUE(Posted(box, YA_state, Enum(YEN_state_checked)));
    EXPECT_EQ(posted, (std::vector<std::string>{Event(box, YA_active, 1),
                                                Event(box, YA_state, YEN_state_checked)}));
    posted.clear();
    ASSERT_TRUE(Posted(box, YA_active, YValueInt(0, DT_boolean)));
    EXPECT_EQ(posted, (std::vector<std::string>{Event(box, YA_state, YEN_state_unchecked),
                                                Event(box, YA_active, 0)}));
    posted.clear();
    ASSERT_TRUE(Posted(box, YA_state, Enum(YEN_state_indeterminate)));
    EXPECT_EQ(posted, (std::vector<std::string>{Event(box, YA_active, 0),
                                                Event(box, YA_state, YEN_state_indeterminate)}));
    posted.clear();
    ASSERT_TRUE(Posted(box, YA_state, Enum(YEN_state_indeterminate)));
    EXPECT_TRUE(posted.empty()) << "no change, no event";
    ASSERT_TRUE(Set(box, YA_state, Enum(YEN_state_checked)).changed);
    EXPECT_TRUE(posted.empty()) << "a set without the flag posts nothing";
}

// Checking one radio button unchecks the other two of the parent and posts their changes;
// the push button and the check box between them are left alone.
TEST_F(ButtonTest, CheckingARadioButtonUnchecksItsSiblings) {
    const PK_ID r1 = Obj("W.R1"), r2 = Obj("W.R2"), r3 = Obj("W.R3");
    const PK_ID pushId = Obj("W.P"), box = Obj("W.C");
    ASSERT_TRUE(Set(box, YA_active, YValueInt(1, DT_boolean)).changed);
    ASSERT_TRUE(IsOn(Get(r1, YA_active)));
    ASSERT_TRUE(Posted(r3, YA_active, YValueInt(1, DT_boolean)));
    EXPECT_FALSE(IsOn(Get(r1, YA_active)));
    EXPECT_FALSE(IsOn(Get(r2, YA_active)));
    EXPECT_TRUE(IsOn(Get(r3, YA_active)));
    EXPECT_TRUE(IsOn(Get(box, YA_active)));
    EXPECT_FALSE(IsOn(Get(pushId, YA_active)));
    EXPECT_EQ(posted, (std::vector<std::string>{Event(r1, YA_active, 0), Event(r3, YA_active, 1)}));
    EXPECT_EQ(YObjectQuery(r3, YA_activeobject, 0), 1);
    EXPECT_EQ(YObjectQuery(r1, YA_activeobject, 0), 0);

    void* r2Object = YObjectPeek(r2);
    EXPECT_EQ(YRadioSetActive(r2Object, true, false), r3) << "the last one unchecked";
    EXPECT_EQ(YRadioSetActive(r2Object, true, false), 0u) << "already checked";
    EXPECT_EQ(YRadioSetActive(r2Object, false, false), r2) << "it unchecked itself";

    // Unchecking the checked member leaves the group with none.
    ASSERT_TRUE(Set(r1, YA_active, YValueInt(1, DT_boolean)).changed);
    ASSERT_TRUE(Set(r1, YA_active, YValueInt(0, DT_boolean)).changed);
    for (PK_ID r : {r1, r2, r3}) EXPECT_FALSE(IsOn(Get(r, YA_active)));
}

// Giving data, a button adds its label as text and as a file name when its source offers
// those types; another source gets only what `plain` collects.
TEST_F(ButtonTest, AButtonGivesItsLabelAsTextAndFileName) {
    struct Case {
        const char* button;
        std::vector<std::string> entries; // "type:text"
    } const kCases[] = {
        {"W.L", {"300:Go", "303:Go"}},
        {"W.N", {"301:"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.button);
        void* object = YObjectPeek(Obj(c.button));
        YValueList* list = nullptr;
        ASSERT_EQ(YObjectExchange(object, 1, &list, 0, 0, 0, 0, 0), 1);
        std::vector<std::string> got;
        for (const YValueList* e = list; e && e->type != YVL_END; ++e)
            got.push_back(std::to_string(e->type) + ":" +
                          (e->type == YVL_ID ? "" : static_cast<const char*>(e->data)));
        YValueListFree(list);
        EXPECT_EQ(got, c.entries);
    }
    EXPECT_EQ(YObjectExchange(YObjectPeek(Obj("W.L")), 4, nullptr, 0, 0, 0, 0, 0), 0)
        << "a button is never cut";
}

// A button's window-system part is made when first needed: until then the header's own flag
// word stands in, also after the record moved in memory, and the part takes the word over.
TEST_F(ButtonTest, TheWindowPartIsMadeWhenFirstNeeded) {
    const PK_ID id = Obj("W.P");
    void* object = YObjectLock(id);
    ASSERT_FALSE(YWsiPartMade(YHeader(object))) << "a button that never showed has no part";
    *static_cast<uint32_t*>(YHeader(object)->wsi) |= YWSI_CUTCHANGED;
    const bool resized = YObjectResize(id, &object, YObjectSize(id) + 4096) != nullptr;
    YObjectUnlock(id, object);
    ASSERT_TRUE(resized);
    YObjectHeader* h = YHeader(object);
    EXPECT_EQ(h->wsi, &h->wsiWord) << "the moved record points at its own flag word";
    EXPECT_EQ(YWsiPartIfMade(object), nullptr);
    void* part = YWsiPart(object);
    ASSERT_NE(part, nullptr);
    EXPECT_TRUE(YWsiPartMade(h));
    EXPECT_EQ(YWsiPart(object), part) << "made once";
    EXPECT_EQ(YWsiFlags(object), uint32_t{YWSI_CUTCHANGED}) << "the flag word carries over";
    *static_cast<uint32_t*>(part) &= ~uint32_t{YWSI_CUTCHANGED};
}

} // namespace
