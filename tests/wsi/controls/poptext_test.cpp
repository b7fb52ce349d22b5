// The portable logic of pop-up texts: looks and their combo box styles, the sizes made from
// given metrics (button width, growth, drop-down height, preferred size), the current
// selection read back through a side's operations, and the user-change gate of `select`.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "object/core/slot.h"
#include "object/core/types.h"
#include "parsed_dialog.h"
#include "wsi/controls/ipoptext.h"
#include "wsi/core/iqueue.h"
#include "wsi/wsi.h"

namespace {
using L = YiPopLook;

TEST(PoptextLook, StyleCodesChooseLookAndComboStyle) {
    struct Case {
        uint32_t style;
        L look;
        uint32_t combo;
    };
    const Case cases[] = {
        {YPT_STYLE_PT, L::Drop, 0x200003}, // WS_VSCROLL | CBS_DROPDOWNLIST
        {YPT_STYLE_ET, L::Edit, 0x200042}, // | CBS_DROPDOWN | CBS_AUTOHSCROLL
        {YPT_STYLE_LB, L::List, 0x200441}, // | CBS_SIMPLE | CBS_AUTOHSCROLL | NOINTEGRALHEIGHT
        {0x4142, L::Drop, 0x200003},       // an unknown code shows as 'PT'
        {0, L::Drop, 0x200003},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(YiPoptextLookOf(c.style), c.look) << std::hex << c.style;
        EXPECT_EQ(YiPoptextComboStyle(c.look), c.combo) << std::hex << c.style;
    }
}

TEST(PoptextSizes, ButtonWidthByShellAndLook) {
    struct Case {
        L look;
        YiPopMetrics m; // sys, own, button, hscroll, newShell
        int width;
    };
    const Case cases[] = {
        {L::Drop, {5, 9, 17, 16, false}, 3 + 17}, // metric above 2 loses 2
        {L::Edit, {2, 9, 17, 16, false}, 2 + 17}, // not at 2
        {L::List, {5, 9, 17, 16, false}, 3 + 16}, // the list's scroll bar
        {L::List, {5, 9, 17, 16, true}, 16 + 5 + 2},
        {L::Edit, {5, 9, 17, 16, true}, 5 + (9 + 1) / 2 + 17}, // own font the larger
        {L::Edit, {6, 3, 17, 16, true}, 6 + (6 + 1) / 2 + 17}, // the default the larger
        {L::Drop, {5, 9, 17, 16, true}, 9 / 2 + 17},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YiPoptextButtonWidth(c.look, c.m), c.width)
            << static_cast<int>(c.look) << " new shell " << c.m.newShell;
}

TEST(PoptextSizes, GrowMakesRoomForTheButtonAndShrinkUndoesThe3DPart) {
    const YiPopMetrics m{4, 4, 17, 16, true};
    struct Case {
        L look;
        bool look3d;
        YiGeometry grown; // from x 10, y 20, cx 100, cy 21
    };
    const Case cases[] = {
        {L::Drop, false, {0, 0, 0, 0, 0, 0, 10, 20, 100 + 2 * (4 + 17) + 2, 21, 0}},
        {L::Edit, true, {0, 0, 0, 0, 0, 0, 11, 21, 100 + 2 * (4 + 17) + 2 - 2, 19, 0}},
        {L::List, true, {0, 0, 0, 0, 0, 0, 11, 21, 98, 19, 0}},
        {L::List, false, {0, 0, 0, 0, 0, 0, 10, 20, 100, 21, 0}},
    };
    for (const Case& c : cases) {
        YiGeometry g{0, 0, 0, 0, 0, 0, 10, 20, 100, 21, 0};
        YiPoptextGrow(c.look, m, c.look3d, &g);
        EXPECT_EQ(g.x, c.grown.x);
        EXPECT_EQ(g.y, c.grown.y);
        EXPECT_EQ(g.cx, c.grown.cx);
        EXPECT_EQ(g.cy, c.grown.cy);
        YiPoptextShrink(c.look3d, &g);
        EXPECT_EQ(g.x, 10);
        EXPECT_EQ(g.y, 20);
        EXPECT_EQ(g.cy, 21);
    }
    EXPECT_EQ(YiPoptextDropWidth(200, m), 200 - 2 * (4 + 1 + 17));
    EXPECT_EQ(YiPoptextDropWidth(10, m), 0);
}

TEST(PoptextSizes, DropHeightByLinesEntriesAndDialog) {
    struct Case {
        YiDropMetrics d; // closed, 3D, line, showitem, dialog height, entries
        int height;
    };
    const Case cases[] = {
        {{21, false, 13, 5, 400, 10}, 13 * 5 + 21 + 1},  // the object's visible lines
        {{21, false, 13, 5, 400, 3}, 13 * 3 + 21 + 1},   // fewer entries than lines
        {{21, true, 13, 5, 400, 3}, 13 * 3 + 23 + 1},    // 3D: closed height + 2
        {{21, false, 13, 0, 400, 40}, 13 * 14 + 21 + 1}, // automatic: 400/13/2 - 1 lines
        {{21, false, 13, 0, 20, 40}, 13 * 1 + 21 + 1},   // at least one line
        {{21, false, 13, 0, 400, 0}, 21 + 1},            // no entries
        {{21, false, 0, 0, 400, 2}, 2 + 21 + 1},         // a line height of 0 counts as 1
        {{21, false, 0, 3, 0, 9}, 3 + 21 + 1},
        {{-50, false, 1, 1, 0, 1}, 0}, // not below 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(YiPoptextDropHeight(c.d), c.height)
            << "line " << c.d.lineHeight << " show " << c.d.showitem << " entries " << c.d.entries;
}

TEST(PoptextSizes, PrefSizeWithAndWithoutFont) {
    struct Case {
        YiPrefMetrics p; // widest, button, hasFont, a, b, fontHeight, rasterHeight, 3D
        YiPrefSize size;
    };
    const Case cases[] = {
        {{80, 21, false, 0, 0, 0, 16, false}, {101, 16, 1}},
        {{80, 21, false, 0, 0, 0, 16, true}, {103, 18, 1}},
        {{80, 21, true, 4, 8, 14, 99, false}, {101, (4 + 8) / 2 + 14, (4 - 8) / 4 + 1}},
        {{80, 21, true, 2, 9, 14, 99, false}, {101, (2 + 9) / 2 + 14, (2 - 9) / 4 + 1}},
        {{80, 21, true, 8, 4, 14, 99, true}, {103, 4 + 14 + 2, 1}}, // a >= b: b
    };
    for (const Case& c : cases) {
        const YiPrefSize s = YiPoptextPrefSize(c.p);
        EXPECT_EQ(s.width, c.size.width);
        EXPECT_EQ(s.height, c.size.height) << "a " << c.p.a << " b " << c.p.b;
        EXPECT_EQ(s.out, c.size.out) << "a " << c.p.a << " b " << c.p.b;
    }
}

// A combo box as the read-back sees it: the selection, the window text and its entries.
struct FakeCombo {
    int selected = -1;
    std::string text;
    std::vector<std::string> entries;
    int searches = 0;
};
YiComboOps opsOf(FakeCombo* c) {
    YiComboOps ops{};
    ops.ctx = c;
    ops.curSel = [](void* x) { return static_cast<FakeCombo*>(x)->selected; };
    ops.text = [](void* x) { return static_cast<FakeCombo*>(x)->text; };
    ops.findPrefix = [](void* x, const char* text) {
        auto* combo = static_cast<FakeCombo*>(x);
        ++combo->searches;
        const std::string prefix = text;
        for (size_t k = 0; k < combo->entries.size(); ++k)
            if (combo->entries[k].compare(0, prefix.size(), prefix) == 0)
                return static_cast<int>(k);
        return -1;
    };
    return ops;
}

TEST(PoptextCurSel, SelectionElseThePrefixOfTheWindowTextElseNone) {
    struct Case {
        int selected;
        const char* text;
        int answer;
    };
    const Case cases[] = {
        {1, "whatever", 2},                  // the control's selection
        {-1, "br", 2},                       // the first entry beginning with the text
        {-1, "charlie", 3}, {-1, "zulu", 0}, // none
        {-1, "", 0}, // an empty text names no entry (a prefix search would name the first)
    };
    for (const Case& c : cases) {
        FakeCombo combo{c.selected, c.text, {"alpha", "bravo", "charlie"}};
        EXPECT_EQ(YiPoptextCurSel(opsOf(&combo)), c.answer) << '"' << c.text << '"';
        if (c.selected >= 0 || !*c.text) {
            EXPECT_EQ(combo.searches, 0) << '"' << c.text << '"';
        }
    }
}

TEST(PoptextGate, SelectPassesOnlyWhileTheUserChanges) {
    EXPECT_EQ(YiPoptextGateEvent(YEB_SELECT | YEB_DEACTIVATE), YEB_DEACTIVATE);
    {
        YiPoptextUserChange user;
        EXPECT_EQ(YiPoptextGateEvent(YEB_SELECT | YEB_DEACTIVATE), YEB_SELECT | YEB_DEACTIVATE);
        { YiPoptextUserChange nested; }
        EXPECT_EQ(YiPoptextGateEvent(YEB_SELECT), YEB_SELECT);
    }
    EXPECT_EQ(YiPoptextGateEvent(YEB_SELECT), 0u);
}

// A combo box as the fill sees it: what it was sent, in order.
struct FillLog {
    std::vector<std::string> calls;
    int failAt = -1; // the add that fails
};
YiComboOps fillOps(FillLog* log) {
    YiComboOps ops{};
    ops.ctx = log;
    ops.redraw = [](void* x, bool on) {
        static_cast<FillLog*>(x)->calls.push_back(on ? "redraw on" : "redraw off");
    };
    ops.reset = [](void* x) { static_cast<FillLog*>(x)->calls.push_back("reset"); };
    ops.add = [](void* x, const char* text) {
        auto* fill = static_cast<FillLog*>(x);
        const int index = static_cast<int>(fill->calls.size());
        if (fill->failAt-- == 0) return -1;
        fill->calls.push_back(std::string("add ") + text);
        return index;
    };
    ops.setCurSel = [](void* x, int index) {
        static_cast<FillLog*>(x)->calls.push_back("cursel " + std::to_string(index));
    };
    return ops;
}

const char* const kPops = "dialog D\n"
                          "format Phone { 0: \"=999-9999\"; }\n"
                          "window W {\n"
                          "  poptext P { .text[1] \"&Alpha\"; .text[2] \"B&&c\"; .itemcount 3; }\n"
                          "  poptext F { .format Phone; .text[1] \"5551234\"; }\n"
                          "  poptext E { .style edittext; }\n"
                          "}\n";

class PoptextFillTest : public StartedDialogTest {
  protected:
    void SetUp() override {
        StartedDialogTest::SetUp();
        d_ = Started(kPops);
        ASSERT_NE(d_, 0u);
        Queued();
    }
    PK_ID Pop(const char* name) const { return Find(d_, std::string("W.") + name); }
    static YPoptextPart& Part(void* object) {
        return static_cast<YPoptextRecord*>(object)->poptext;
    }
    static std::vector<std::string> Fill(void* object, int failAt = -1) {
        FillLog log;
        log.failAt = failAt;
        YiPoptextFill(object, fillOps(&log));
        return log.calls;
    }
    PK_ID d_ = 0;
};

using Calls = std::vector<std::string>;

TEST_F(PoptextFillTest, EntryTextsThroughFormatMarkersAndMissingTexts) {
    YObjectLockGuard p(Pop("P"));
    ASSERT_TRUE(p);
    // The markers stay while the option keeps them (its default), else they go.
    EXPECT_EQ(Fill(p.object()), (Calls{"redraw off", "reset", "add &Alpha", "add B&c", "add ",
                                       "redraw on", "cursel 0"}));
    Part(p.object()).flags &= ~uint32_t{YPT_MNEMONIC_VALUE};
    EXPECT_EQ(Fill(p.object()), (Calls{"redraw off", "reset", "add Alpha", "add B&c", "add ",
                                       "redraw on", "cursel 0"}));
    YObjectLockGuard f(Pop("F"));
    EXPECT_EQ(YiPoptextEntryText(f.object(), 0), "555-1234");
    EXPECT_EQ(YiPoptextEntryText(f.object(), 1), "") << "beyond the entries";
}

TEST_F(PoptextFillTest, ActiveItemMadeOneAndRedrawBackOnEveryPath) {
    YObjectLockGuard p(Pop("P"));
    YPoptextPart& part = Part(p.object());
    part.active = 0;
    part.flags |= YPT_ACTIVEITEM;
    EXPECT_EQ(Fill(p.object()).back(), "cursel 0");
    EXPECT_EQ(part.active, 1);
    EXPECT_FALSE(part.flags & YPT_ACTIVEITEM) << "the active item is the object's own now";
    part.active = 3;
    EXPECT_EQ(Fill(p.object()).back(), "cursel 2");
    // An entry the control refuses ends the fill; the redraw is back on all the same.
    EXPECT_EQ(Fill(p.object(), 1),
              (Calls{"redraw off", "reset", "add &Alpha", "redraw on", "cursel 2"}));
    YObjectLockGuard e(Pop("E"));
    EXPECT_EQ(Fill(e.object()), (Calls{"redraw off", "reset", "redraw on"})) << "no entries";
    // Without entries an active item of 0 stays as the model has it.
    Part(e.object()).active = 0;
    Part(e.object()).flags |= YPT_ACTIVEITEM;
    EXPECT_EQ(YiPoptextActiveEntry(e.object()), 0);
    EXPECT_TRUE(Part(e.object()).flags & YPT_ACTIVEITEM);
}

// The program's selections raise no `select`; the user's queue one with the index.
TEST_F(PoptextFillTest, OnlyTheUsersChoiceQueuesSelect) {
    const PK_ID id = Pop("P");
    {
        YObjectLockGuard p(id);
        EXPECT_EQ(YiQueueEventIndex(YEB_SELECT, p.object(), 2), 0) << "dropped";
        EXPECT_EQ(YiQueueEventIndex(YEB_SELECT | 0x40000, p.object(), 2), 1);
        YiPoptextTakeSelection(p.object(), 3);
        EXPECT_EQ(Part(p.object()).active, 3);
    }
    EXPECT_EQ(Queued(), (std::vector<std::pair<uint32_t, PK_ID>>{{0x40000, id}, {YEB_SELECT, id}}));
}

TEST_F(PoptextFillTest, BorderWidthByLook) {
    EXPECT_EQ(YiInqval(Pop("P"), YA_borderwidth, 0), 0x10000);
    EXPECT_EQ(YiInqval(Pop("E"), YA_borderwidth, 0), 0x10000);
    YValue list = YValueInt(YPT_STYLE_LB, DT_class);
    ASSERT_EQ(YObjectSetValue(Pop("E"), YA_style, nullptr, nullptr, &list, 0, 0, 0), 1);
    EXPECT_EQ(YiInqval(Pop("E"), YA_borderwidth, 0), 1);
}
} // namespace
