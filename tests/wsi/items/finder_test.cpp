// List boxes without a screen: the control's styles, the refresh mask of an update and its
// statuses, the merge of a read selection with the items, the fill over recorded control
// operations, and the horizontal position in pixels and in percent.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "object/core/enums.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "wsi/items/ifinder.h"

namespace {

// Builds one entry per character of the flag string, with bit 1 of flags set for each 'x' and
// clear for anything else, and every string left null; ".x.x" gives flags 0, 1, 0, 1.
std::vector<PK_ContentEntry> itemsOf(const std::string& flags) {
    std::vector<PK_ContentEntry> items(flags.size());
    for (size_t k = 0; k < flags.size(); ++k) {
        items[k] = PK_ContentEntry{};
        items[k].flags = flags[k] == 'x' ? 1 : 0;
    }
    return items;
}

// Reads back only bit 1 of each entry's flags, so the result can be compared with the flag strings
// of itemsOf.
std::string flagsOf(const std::vector<PK_ContentEntry>& items) {
    std::string out;
    for (const PK_ContentEntry& e : items) out += e.flags & 1 ? 'x' : '.';
    return out;
}

// The style words are compared whole for each selection kind; a selection value of 0 falls back to
// Single.
TEST(ListboxStyle, EachSelectionStyle) {
    EXPECT_EQ(YiListboxStyle(YiSelStyleOf(YEN_single)), 0xB01501u);
    EXPECT_EQ(YiListboxStyle(YiSelStyleOf(YEN_multiple)), 0xB01509u);
    EXPECT_EQ(YiListboxStyle(YiSelStyleOf(YEN_extended)), 0xB01D01u);
    EXPECT_EQ(YiSelStyleOf(0), YiSelStyle::Single);
}

// In these cases the selected lines replace the items' flags: bit 0x2 comes with a newly selected
// line, 0x4 with a cleared one, and line reports the first change only when firstOnly is set, else
// -1.
TEST(ListboxSelection, MergeWithTheItems) {
    struct Case {
        const char* what;
        const char* before;
        std::vector<int> selected;
        bool firstOnly;
        int line;
        uint32_t bits;
        const char* after;
    } const cases[] = {
        {"nothing changed", ".x.x", {1, 3}, false, -1, 0, ".x.x"},
        {"extended: both ways", ".x.x", {0, 3}, false, -1, 0x6, "x..x"},
        {"extended: all cleared", "xxx", {}, false, -1, 0x4, "..."},
        {"multiple: the first change ends", "....", {2, 3}, true, 2, 0x2, "..x."},
        {"multiple: a line deselected", "..x.", {}, true, 2, 0x4, "...."},
        {"lines beyond the items and repeats", "...", {1, 1, 7, -2}, false, -1, 0x2, ".x."},
    };
    for (const Case& c : cases) {
        auto items = itemsOf(c.before);
        uint32_t bits = 0;
        // The item list is passed as pointer and count, so the merge writes the new flags straight
        // into items.
        const int line = YiSelectionMerge({items.data(), static_cast<unsigned>(items.size())},
                                          c.selected, c.firstOnly, &bits);
        EXPECT_EQ(line, c.line) << c.what;
        EXPECT_EQ(bits, c.bits) << c.what;
        EXPECT_EQ(flagsOf(items), c.after) << c.what;
    }
}

// The fourth field of an update marks it handled already; the last field is its status.
TEST(ListboxMask, BitsAndStatuses) {
    std::vector<YWsiUpdate> u = {
        {YA_topitem, 0, 0, 0, 1},   {YA_content, 3, 0, 0, 1},    {YA_bordercolor, 0, 0, 0, 1},
        {YA_firstchar, 0, 0, 0, 1}, {YA_font, 0, 0, 1, 1},       {YA_sensitive, 0, 0, 0, 1},
        {YA_active, 2, 0, 1, 1},    {YA_activeitem, 0, 0, 0, 1},
    };
    const YiListboxMask m = YiListboxMaskOf(u);
    // A handled update is no longer waiting: its bit stays out.
    EXPECT_EQ(m.mask, YILB_TOPITEM | YILB_CONTENT | YILB_FIRSTCHAR | YILB_ACTIVEITEM);
    EXPECT_TRUE(m.frameChanged);
    // The border colour is not in the mask and comes back with status 255, which also sets
    // frameChanged.
    EXPECT_EQ(u[2].status, 255);
    EXPECT_EQ(m.marked, 1) << "the failed border colour counts as marked";
    // Statuses of the mask's bits given as done stay 1, the other mask bits get 255, handled
    // updates keep 1 and the sensitive update ends at 0.
    EXPECT_EQ(YiListboxMarkUpdates(u, YILB_CONTENT | YILB_ACTIVEITEM), 4);
    const uint8_t statuses[] = {255, 1, 255, 255, 1, 0, 1, 1};
    for (size_t k = 0; k < u.size(); ++k) EXPECT_EQ(u[k].status, statuses[k]) << k;

    // A font update alone does not count as a change of the frame.
    std::vector<YWsiUpdate> font = {{YA_font, 0, 0, 0, 1}};
    EXPECT_FALSE(YiListboxMaskOf(font).frameChanged);
}

// A control that records what the fill does to it and refuses what the test says.
struct FakeBox {
    std::vector<std::string> lines;
    std::vector<int> selected;
    std::string log;
    int refuseAdd = -1; // the line whose add answers another index
    bool refuseSel = false, refuseTop = false, firstCharOk = true;
    int cursel = -1, top = 0;

    // Each callback gets the FakeBox's own address back as its context.
    static FakeBox& of(void* ctx) { return *static_cast<FakeBox*>(ctx); }
    YiListboxOps ops() {
        return {this,
                [](void* c, bool on) { of(c).log += on ? "R+" : "R-"; },
                [](void* c) {
                    of(c).lines.clear();
                    of(c).log += "X";
                },
                [](void* c, const char* text) {
                    FakeBox& b = of(c);
                    // The add is refused when the line about to be added would get the index
                    // refuseAdd; -2 is not that index.
                    if (static_cast<int>(b.lines.size()) == b.refuseAdd) return -2;
                    b.lines.push_back(text);
                    return static_cast<int>(b.lines.size()) - 1;
                },
                [](void* c, int line, bool on) {
                    // Only selections are recorded, not deselections; refuseSel makes the answer
                    // false after recording.
                    if (on) of(c).selected.push_back(line);
                    return !of(c).refuseSel;
                },
                [](void* c, int line) {
                    of(c).cursel = line;
                    // A line of -1 sets no current line and answers false.
                    return line >= 0;
                },
                [](void* c, int line) {
                    FakeBox& b = of(c);
                    b.log += "T" + std::to_string(line);
                    // The call is logged before it is refused, so a refused or negative top line
                    // still shows in the log.
                    if (b.refuseTop || line < 0) return false;
                    b.top = line;
                    return true;
                },
                [](void* c) { of(c).log += "H"; },
                [](void* c) {
                    of(c).log += "F";
                    return of(c).firstCharOk;
                },
                [](void* c, bool erase) { of(c).log += erase ? "I+" : "I"; }};
    }
};

// Keeps its own copies of the texts for the entries to point into; a null text stays a null string
// in its entry.
struct Texts {
    std::vector<std::string> texts;
    std::vector<PK_ContentEntry> items;
    Texts(std::initializer_list<const char*> t, const char* flags) : items(itemsOf(flags)) {
        for (const char* s : t) texts.push_back(s ? s : "");
        size_t k = 0;
        // The pointers are taken in a second loop, after every push_back, so no growth of texts
        // can move the strings they point at.
        for (const char* s : t) {
            items[k].string = s ? texts[k].data() : nullptr;
            ++k;
        }
    }
    YiListItems list() { return {items.data(), static_cast<unsigned>(items.size())}; }
};

TEST(ListboxFill, SingleSelection) {
    Texts t({"a", nullptr, "c", "d"}, "....");
    FakeBox box;
    int current = 9;
    const YiListboxFillIn in{t.list(), YiSelStyle::Single, 2, 3, 0, true};
    const uint32_t mask = YiListboxFillWith(in, box.ops(), &current);
    // The null text is added as an empty line.
    EXPECT_EQ(box.lines, (std::vector<std::string>{"a", "", "c", "d"}));
    EXPECT_EQ(current, 1);
    EXPECT_EQ(box.cursel, 1);
    EXPECT_EQ(box.top, 2);
    EXPECT_EQ(mask, (YILB_FILLED & ~YILB_ACTIVE) | YILB_ACTIVEITEM | YILB_TOPITEM);
    EXPECT_EQ(box.log, "T0R-XHT2R+I+");
}

// With active item 0 the current line, 5 before, ends at -1, and the items flagged 'x' are
// selected.
TEST(ListboxFill, MultipleSelectionAndTheirFailures) {
    Texts t({"a", "b", "c"}, "x.x");
    FakeBox box;
    int current = 5; // beyond the new count
    YiListboxFillIn in{t.list(), YiSelStyle::Multiple, 0, 1, 4, false};
    uint32_t mask = YiListboxFillWith(in, box.ops(), &current);
    EXPECT_EQ(current, -1);
    EXPECT_EQ(box.selected, (std::vector<int>{0, 2}));
    EXPECT_EQ(mask, YILB_FILLED | YILB_TOPITEM | YILB_FIRSTCHAR);
    EXPECT_EQ(box.log, "R-XHFR+I");

    // Refused selections, a refused top line and a first column that is not shown together leave
    // only YILB_FILLED without its ACTIVE bit.
    FakeBox refusing;
    refusing.refuseSel = refusing.refuseTop = true;
    refusing.firstCharOk = false;
    in.topitem = 2;
    mask = YiListboxFillWith(in, refusing.ops(), &current);
    EXPECT_EQ(mask, YILB_FILLED & ~YILB_ACTIVE);
}

// The third add is refused, so only two lines are in the control and the fill answers a mask of 0.
TEST(ListboxFill, RefusedLineStopsTheFillAndRedrawsAgain) {
    Texts t({"a", "b", "c", "d"}, "....");
    FakeBox box;
    box.refuseAdd = 2;
    int current = 1;
    const YiListboxFillIn in{t.list(), YiSelStyle::Extended, 0, 1, 0, true};
    EXPECT_EQ(YiListboxFillWith(in, box.ops(), &current), 0u);
    EXPECT_EQ(box.lines.size(), 2u);
    // After the refused add neither H nor the top line follows, but redraw is still switched on
    // again and the control invalidated.
    EXPECT_EQ(box.log, "T0R-XR+I+");
}

// The mask picks the parts to refresh; without YILB_ITEMCOUNT the control is not cleared or filled
// again.
TEST(ListboxRefresh, TopAndFirstColumnWithoutAFill) {
    Texts t({"a", "b"}, "..");
    struct Case {
        const char* what;
        uint32_t mask;
        unsigned topitem, firstchar;
        bool refuseTop, firstCharOk;
        uint32_t result;
        const char* log;
    } const cases[] = {
        {"the top line moves", YILB_TOPITEM, 2, 0, false, true, YILB_TOPITEM, "T1"},
        {"a top line of 0 fails", YILB_TOPITEM, 0, 0, false, true, 0, ""},
        {"a refused top line fails", YILB_TOPITEM, 2, 0, true, true, 0, "T1"},
        {"the first column", YILB_FIRSTCHAR, 1, 3, false, true, YILB_FIRSTCHAR, "F"},
        {"a first column not shown fails", YILB_FIRSTCHAR, 1, 0, false, false, 0, "F"},
        {"the item count fills", YILB_ITEMCOUNT | YILB_TOPITEM, 1, 0, false, true,
         (YILB_FILLED & ~YILB_ACTIVE) | YILB_ACTIVEITEM | YILB_TOPITEM, "R-XHT0R+I"},
    };
    for (const Case& c : cases) {
        FakeBox box;
        box.refuseTop = c.refuseTop;
        box.firstCharOk = c.firstCharOk;
        int current = -1;
        const YiListboxFillIn in{t.list(), YiSelStyle::Single, 0, c.topitem, c.firstchar, false};
        EXPECT_EQ(YiListboxRefreshWith(c.mask, in, box.ops(), &current), c.result) << c.what;
        EXPECT_EQ(box.log, c.log) << c.what;
    }
}

// The width of a text is the sum of its bytes' widths, and the result is the largest such sum;
// null and empty texts count 0.
TEST(ListboxWidest, SumsTheWidthsOfEachTextsBytes) {
    std::array<int32_t, 256> widths{};
    // Each byte b that is not set below has width b % 7 + 1.
    for (size_t b = 0; b < widths.size(); ++b) widths[b] = static_cast<int32_t>(b % 7 + 1);
    widths['i'] = 2;
    widths['W'] = 11;
    widths[0xE9] = 40; // a byte above 127 has a width of its own, not a negative index's
    const auto item = [](const char* text) {
        PK_ContentEntry e{};
        e.string = const_cast<char*>(text);
        return e;
    };
    struct Case {
        std::vector<PK_ContentEntry> items;
        int64_t widest;
        const char* what;
    } const cases[] = {
        {{}, 0, "no items"},
        {{item(nullptr), item("")}, 0, "no texts"},
        {{item("iii"), item("WW"), item("i")}, 22, "the widest is not the longest"},
        {{item("ii"), item("\xE9")}, 40, "a byte above 127"},
        {{item("W"), item(nullptr), item("WiW")}, 24, "the widest last"},
    };
    // "WW" is 11 + 11 = 22 against 6 for "iii"; "WiW" is 11 + 2 + 11 = 24.
    for (const Case& c : cases) EXPECT_EQ(YiWidestByBytes(c.items, widths), c.widest) << c.what;
}

TEST(ListboxHScroll, PixelsAndPercent) {
    // First column 4 at 7 pixels a column is (4 - 1) * 7 = 21 pixels, and column 0 is refused.
    EXPECT_EQ(YiFirstCharPixels(4, 7).position, 21);
    EXPECT_TRUE(YiFirstCharPixels(4, 7).ok);
    EXPECT_FALSE(YiFirstCharPixels(0, 7).ok);
    EXPECT_EQ(YiFirstCharPixels(4, 0).position, 3); // a width of 0 counts as 1
    // Pixels map back to a count of columns from 0, not to the first column: 21 / 7 is 3, for
    // first column 4.
    EXPECT_EQ(YiColumnOfPixels(21, 7), 3);
    EXPECT_EQ(YiColumnOfPixels(5, 0), 5);

    // width100 is a column's width in hundredths of a pixel and the range is extent minus client;
    // first column 11 gives 10 * 600 / 200 = 30 percent.
    struct Case {
        unsigned firstchar;
        int width100, extent, client;
        int position;
        bool ok;
    } const cases[] = {
        {1, 600, 400, 200, 0, true},     // the first column
        {11, 600, 400, 200, 30, true},   // 10 columns of 6 pixels of a range of 200
        {51, 600, 400, 200, 100, false}, // beyond the range: clamped
        {3, 600, 200, 200, 100, true},   // no range, a column asked for
        {1, 600, 200, 200, 0, true},     // no range, none asked for
        {3, 600, 100, 200, 0, false},    // a negative range
        {0, 600, 400, 200, 0, true},     // unset: the first column
    };
    // First column 51 would be 50 * 600 / 200 = 150 percent, so it is clamped to 100 and not ok.
    for (const Case& c : cases) {
        const YiHScrollTo to = YiFirstCharPercent(c.firstchar, c.width100, c.extent, c.client);
        EXPECT_EQ(to.position, c.position) << c.firstchar << " " << c.extent;
        EXPECT_EQ(to.ok, c.ok) << c.firstchar << " " << c.extent;
    }
    // Read back: 30 percent of a range of 200 in 6-pixel columns is column 10.
    EXPECT_EQ(YiColumnOfPercent(30, 600, 400, 200), 10);
    // A width100 of 0 counts as 1, so 30 * 200 / 1 gives 6000.
    EXPECT_EQ(YiColumnOfPercent(30, 0, 400, 200), 6000);
}

} // namespace
