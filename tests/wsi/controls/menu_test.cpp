// The portable logic of menus: entry type and state bits, what choosing an item does, the text
// an entry shows within its buffer, and an entry's position among the realized children.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "wsi/controls/imenu.h"

namespace {
TEST(MenuLogicTest, TypeAndStateFollowTheObject) {
    struct Case {
        YiMenuFacts facts;
        uint32_t type, state;
    } const cases[] = {
        {{true, YI_MENU_PLAIN, false, false, false}, 0, 0},
        {{false, YI_MENU_PLAIN, false, false, false}, 0, YI_MFS_GRAYED},
        {{true, YI_MENU_PLAIN, true, false, false}, 0, 0}, // a plain item shows no mark
        {{true, YI_MENU_RADIO, true, false, false}, YI_MFT_RADIOCHECK, YI_MFS_CHECKED},
        {{true, YI_MENU_CHECK, true, true, false}, 0, YI_MFS_CHECKED | YI_MFS_DEFAULT},
        {{false, YI_MENU_CHECK, false, true, false}, 0, YI_MFS_GRAYED | YI_MFS_DEFAULT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.facts.style} << c.facts.enabled << c.facts.checked
                                        << c.facts.defbutton);
        EXPECT_EQ(YiMenuItemType(c.facts), c.type);
        EXPECT_EQ(YiMenuItemState(c.facts), c.state);
    }
    EXPECT_EQ(YiMenuboxType({true, 0, false, false, true}), YI_MFT_RIGHTJUSTIFY);
    EXPECT_EQ(YiMenuboxType({true, 0, false, false, false}), 0u);
    EXPECT_EQ(YiMenuboxState({false, 0, false, false, false}), YI_MFS_GRAYED);
}

// A plain item selects; a radio item checks itself and clears its group unless it was checked
// already; a check item toggles with activate or deactivate.
TEST(MenuLogicTest, ChoosingAnItem) {
    struct Case {
        uint8_t style;
        bool checked;
        YiMenuChoice choice;
    } const cases[] = {
        {YI_MENU_PLAIN, false, {0x400, false, false}}, {YI_MENU_RADIO, false, {0x402, true, true}},
        {YI_MENU_RADIO, true, {0x400, true, false}},   {YI_MENU_CHECK, false, {0x402, true, false}},
        {YI_MENU_CHECK, true, {0x404, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.style} << c.checked);
        const YiMenuChoice got = YiMenuChoose(c.style, c.checked);
        EXPECT_EQ(got.bits, c.choice.bits);
        EXPECT_EQ(got.checked, c.choice.checked);
        EXPECT_EQ(got.clearGroup, c.choice.clearGroup);
    }
}

// The key text follows a tab in pop-ups only, and only when it fits whole; the text itself is
// cut to the buffer and always terminated.
TEST(MenuLogicTest, EntryTextsStayInTheirBuffer) {
    std::array<char, 16> out{};
    EXPECT_EQ(YiMenuItemText("&Open", "Ctrl+O", true, out), 12u);
    EXPECT_STREQ(out.data(), "&Open\tCtrl+O");
    YiMenuItemText("&Open", "Ctrl+O", false, out);
    EXPECT_STREQ(out.data(), "&Open") << "in the menu bar";
    YiMenuItemText("", "Ctrl+O", true, out);
    EXPECT_STREQ(out.data(), "") << "no text, no key text";
    YiMenuItemText("Save as PDF", "Ctrl+Shift+S", true, out);
    EXPECT_STREQ(out.data(), "Save as PDF") << "the key text does not fit";
    const std::string longText(40, 'x');
    EXPECT_EQ(YiMenuItemText(longText, "", true, out), 15u);
    EXPECT_EQ(std::string(out.data()), std::string(15, 'x'));
    EXPECT_EQ(YiMenuItemText("x", "", true, std::span<char>()), 0u);
}

bool menuRealized(PK_ID id) {
    return id % 2 == 1; // odd identifiers stand for realized children
}

TEST(MenuLogicTest, TheIndexCountsRealizedChildrenBefore) {
    const PK_ID children[] = {1, 2, 3, 5, 6, 7};
    EXPECT_EQ(YiMenuIndex(children, 1, menuRealized), 0);
    EXPECT_EQ(YiMenuIndex(children, 5, menuRealized), 2) << "2 is not realized";
    EXPECT_EQ(YiMenuIndex(children, 7, menuRealized), 3);
    EXPECT_EQ(YiMenuIndex(children, 99, menuRealized), 4) << "not a child: after all of them";
}
} // namespace
