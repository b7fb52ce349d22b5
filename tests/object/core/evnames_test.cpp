// The event bits against the event table: each bit's name is the table's name of the event
// it stands for (event i is bit i-1), and the bits cover the table's events once each.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <iterator>

#include "object/core/evnames.h"

namespace {

struct EventBit {
    uint32_t bit;
    const char* name; // as the event table spells it
};

constexpr EventBit kEventBits[] = {
    {YEB_CHANGED, "changed"},
    {YEB_ACTIVATE, "activate"},
    {YEB_DEACTIVATE, "deactivate"},
    {YEB_MOVE, "move"},
    {YEB_RESIZE, "resize"},
    {YEB_CLOSE, "close"},
    {YEB_ICONIFY, "iconify"},
    {YEB_SCROLL, "scroll"},
    {YEB_VSCROLL, "vscroll"},
    {YEB_HSCROLL, "hscroll"},
    {YEB_SELECT, "select"},
    {YEB_DESELECT, "deselect"},
    {YEB_DBSELECT, "dbselect"},
    {YEB_KEY, "key"},
    {YEB_START, "start"},
    {YEB_FINISH, "finish"},
    {YEB_DESELECT_ENTER, "deselect_enter"},
    {YEB_HELP, "help"},
    {YEB_FOCUS, "focus"},
    {YEB_DEICONIFY, "deiconify"},
    {YEB_CHARINPUT, "charinput"},
    {YEB_MODIFIED, "modified"},
    {YEB_SCREENDUMP, "screendump"},
    {YEB_EXTEVENT, "extevent"},
    {YEB_REPARENT, "reparent"},
    {YEB_CUT, "cut"},
    {YEB_PASTE, "paste"},
    {YEB_OPEN, "open"},
};

TEST(EventBits, EachBitIsTheEventOfItsName) {
    for (const EventBit& e : kEventBits) {
        ASSERT_EQ(std::popcount(e.bit), 1) << e.name << " is not one bit";
        const unsigned event = static_cast<unsigned>(std::countr_zero(e.bit)) + 1;
        EXPECT_STREQ(YEventName(event), e.name) << "bit " << event - 1;
    }
}

TEST(EventBits, CoverTheTableOnce) {
    ASSERT_EQ(std::size(kEventBits), YREV_EVENT_MAX);
    uint32_t all = 0;
    for (const EventBit& e : kEventBits) {
        EXPECT_EQ(all & e.bit, 0u) << e.name << " shares its bit";
        all |= e.bit;
    }
    EXPECT_EQ(all, (uint32_t{1} << YREV_EVENT_MAX) - 1);
    EXPECT_STREQ(YEventName(0), "noevent");
    EXPECT_EQ(YEventName(YREV_EVENT_MAX + 1), nullptr);
}

} // namespace
