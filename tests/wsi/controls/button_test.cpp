// The portable logic of the button controls: styles and check marks from the objects, the
// check box's click cycle with its events, the radio click that unchecks the group first,
// and the default frame of a window's push buttons following the focus.
#include <string>
#include <vector>

#include "object/controls/button.h"
#include "object/core/enums.h"
#include "object/core/evservices.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "parsed_dialog.h"
#include "rule/event/evqueue.h"
#include "wsi/controls/ibutton.h"

namespace {
// Events btnQueued: "<object> <bits>".
std::vector<std::string> btnQueued;

int recordAdd(int, const YEventRecord* record, int, const uint16_t*) {
    btnQueued.push_back(std::to_string(record->id) + " " + std::to_string(record->bits));
    return 1;
}

std::vector<PK_ID> btnUnchecked;
void noteUnchecked(void* sibling) {
    btnUnchecked.push_back(YHeader(sibling)->id);
}

class ButtonLogicTest : public ParsedDialogTest {
  protected:
    void SetUp() override {
        ParsedDialogTest::SetUp();
        ASSERT_TRUE(YEvQueueInit());
        dialog_ = Parse("dialog D\nwindow W {\n  pushbutton P { .options[opt_push_like] true; }\n"
                        "  radiobutton R1 { .active true; }\n  checkbox C { }\n"
                        "  radiobutton R2 { }\n  radiobutton R3 { }\n"
                        "  checkbox T { .style 3; .state state_checked; }\n}\n");
        ASSERT_NE(dialog_, 0u) << ErrWin();
        YEventServices.add = recordAdd;
        btnQueued.clear();
        btnUnchecked.clear();
    }
    void TearDown() override {
        YEventServices = YEventServicesDefault;
        YEvQueueFree();
        ParsedDialogTest::TearDown();
    }
    PK_ID Id(const char* path) { return Find(dialog_, path); }
    void* Obj(const char* path) { return YObjectPeek(Id(path)); }
    static std::string Ev(PK_ID id, uint32_t bits) {
        return std::to_string(id) + " " + std::to_string(bits);
    }
    PK_ID dialog_ = 0;
};

TEST_F(ButtonLogicTest, StylesAndMarksFollowTheObjects) {
    struct Case {
        const char* path;
        uint32_t style;
        int mark;
    } const kCases[] = {
        {"W.P", YI_BS_MULTILINE | YI_BS_PUSHLIKE | YI_BS_PUSHBUTTON, 0},
        {"W.C", YI_BS_MULTILINE | YI_BS_CHECKBOX, 0},
        {"W.T", YI_BS_MULTILINE | YI_BS_3STATE, 1},
        {"W.R1", YI_BS_MULTILINE | YI_BS_RADIOBUTTON, 1},
        {"W.R2", YI_BS_MULTILINE | YI_BS_RADIOBUTTON, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(YiButtonStyle(Obj(c.path)), c.style);
        EXPECT_EQ(YiButtonMark(Obj(c.path)), c.mark);
    }
}

// Two states go unchecked, checked, unchecked with activate and deactivate; three states
// go on to indeterminate and queue select alone.
TEST_F(ButtonLogicTest, ACheckBoxClickCyclesItsStates) {
    const PK_ID c = Id("W.C"), t = Id("W.T");
    const YCheckboxPart& two = static_cast<YCheckboxRecord*>(Obj("W.C"))->check;
    EXPECT_EQ(YiCheckboxToggle(Obj("W.C")), 1);
    EXPECT_FALSE(two.flags & YCB_STATE) << "the state is the box's own now";
    EXPECT_EQ(YiCheckboxToggle(Obj("W.C")), 0);
    EXPECT_EQ(YiCheckboxToggle(Obj("W.T")), 2);
    EXPECT_EQ(YiCheckboxToggle(Obj("W.T")), 0);
    EXPECT_EQ(YiCheckboxToggle(Obj("W.T")), 1);
    EXPECT_EQ(btnQueued, (std::vector<std::string>{Ev(c, 0x402), Ev(c, 0x404), Ev(t, 0x400),
                                                   Ev(t, 0x400), Ev(t, 0x400)}));
}

// Clicking an unchecked radio button deactivates the checked sibling first; clicking the
// checked one selects only. Check boxes and push buttons between them are not touched.
TEST_F(ButtonLogicTest, ARadioClickUnchecksTheGroupFirst) {
    const PK_ID r1 = Id("W.R1"), r3 = Id("W.R3");
    EXPECT_TRUE(YiRadioClick(Obj("W.R3"), noteUnchecked));
    EXPECT_EQ(btnQueued, (std::vector<std::string>{Ev(r1, 0x4), Ev(r3, 0x402)}));
    EXPECT_EQ(btnUnchecked, std::vector<PK_ID>{r1});
    EXPECT_EQ(YiButtonMark(Obj("W.R1")), 0);
    EXPECT_EQ(YiButtonMark(Obj("W.R2")), 0);
    EXPECT_EQ(YiButtonMark(Obj("W.R3")), 1);
    EXPECT_EQ(YiButtonMark(Obj("W.C")), 0);
    btnQueued.clear();
    EXPECT_FALSE(YiRadioClick(Obj("W.R3"), noteUnchecked));
    EXPECT_EQ(btnQueued, std::vector<std::string>{Ev(r3, 0x400)});
}

// The focused push button is drawn as the default; losing the focus gives the frame back to
// the `.defbutton` button.
TEST_F(ButtonLogicTest, TheDefaultFrameFollowsTheFocus) {
    PK_ID focused = 0, defaulted = 7;
    const YiButtonSlots slots{&focused, &defaulted};
    EXPECT_TRUE(YiPushbuttonShowsDefault(slots, 7, true));
    EXPECT_FALSE(YiPushbuttonShowsDefault(slots, 9, false));
    YiDefaultMove m = YiPushbuttonFocus(slots, 9);
    EXPECT_EQ(m.from, 7u);
    EXPECT_EQ(m.to, 9u);
    EXPECT_FALSE(YiPushbuttonShowsDefault(slots, 7, true)) << "another button has the focus";
    m = YiPushbuttonFocus(slots, 8);
    EXPECT_EQ(m.from, 9u);
    EXPECT_EQ(m.to, 8u);
    m = YiPushbuttonBlur(slots, 9);
    EXPECT_EQ(m.from, 0u) << "not the focused one";
    m = YiPushbuttonBlur(slots, 8);
    EXPECT_EQ(m.from, 8u);
    EXPECT_EQ(m.to, 7u);
    EXPECT_EQ(focused, 0u);
    m = YiPushbuttonFocus(slots, 7);
    EXPECT_EQ(m.from, 0u) << "the default button already shows the frame";
    m = YiPushbuttonBlur(slots, 7);
    EXPECT_EQ(m.from, 0u) << "the default button keeps it";
}

// Preferred sizes: the text one pixel wider than measured, height plus descent; a push button
// adds the font's border and 2 pixels across; a check mark sits beside the text after a gap.
TEST(ButtonSizeTest, SizesGrowFromTheText) {
    const YiButtonSize shaded = YiButtonSizeOf({40, 16, 3, false});
    EXPECT_EQ(shaded.width, 41);
    EXPECT_EQ(shaded.height, 19);
    EXPECT_EQ(shaded.baseline, 1) << "descent modulo 2";
    const YiButtonSize flatText = YiButtonSizeOf({40, 16, 3, true});
    EXPECT_EQ(flatText.baseline, -1) << "minus half the descent";

    const uint32_t border = 6u << 16 | 8u; // 8 across, 6 down
    const YiButtonSize push = YiPushbuttonSizeOf(shaded, border, false);
    EXPECT_EQ(push.width, 41 + 8 + 2);
    EXPECT_EQ(push.height, 19 + 6);
    EXPECT_EQ(push.baseline, 1);
    EXPECT_EQ(YiPushbuttonSizeOf(flatText, border, true).baseline, 0) << "a pixel lower when flat";

    struct Case {
        bool ownFont, flat;
        int markHeight;
        int width, height;
    } const cases[] = {
        {true, true, 13, 41 + 3 + 13, 19},   // gap 8 / 2 - 1
        {false, true, 13, 41 + 2 + 13, 19},  // gap (8 + 3) / 4
        {true, false, 13, 41 + 5 + 13, 21},  // shaded: gap and height gain 2
        {false, false, 30, 41 + 4 + 13, 30}, // a mark taller than the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ownFont << c.flat << c.markHeight);
        const YiButtonSize mark = YiMarkSizeOf(shaded, border, c.ownFont, c.flat, 13, c.markHeight);
        EXPECT_EQ(mark.width, c.width);
        EXPECT_EQ(mark.height, c.height);
    }
}

} // namespace
