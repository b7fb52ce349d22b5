// List boxes under a real window system: the control filled from a vector set, the styles of
// the three selection styles, the user's selections, double clicks, Enter and scrolling turned
// into the events the rules see, and the statuses of updates the control cannot show.
#include <windows.h>

#include <span>
#include <string>
#include <vector>

#include "../groupfixture.h"
#include "object/core/dispatch.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/items/list.h"
#include "wsi/core/ientries.h"
#include "wsimsw/items/ifinder.h"

namespace {
constexpr const char* kListDialog =
    "dialog D\n"
    "window W {\n"
    "  groupbox G { .xleft 0; .ytop 0; .width 420; .height 200;\n"
    "    listbox S { .xleft 10; .ytop 10; .width 120; .height 120; }\n"
    "    listbox M { .xleft 140; .ytop 10; .width 120; .height 120; .selstyle multiple;\n"
    "      .content[1] \"m1\"; .content[2] \"m2\"; .content[3] \"m3\"; .active[2] true; }\n"
    "    listbox E { .xleft 270; .ytop 10; .width 120; .height 120; .selstyle extended;\n"
    "      .content[1] \"e1\"; .content[2] \"e2\"; .content[3] \"e3\"; }\n"
    "    listbox Empty { .xleft 10; .ytop 140; .width 120; .height 40; }\n"
    "  }\n"
    "}\n";

struct ListEvent {
    uint32_t bits;
    int index;
    uint32_t value;
    bool operator==(const ListEvent&) const = default;
};

class ListboxTest : public GroupInWindowTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Open(kListDialog, "lists", 440, 240);
        SensitiveWindow();
        ASSERT_EQ(Create(), 1) << Log();
    }
    HWND Box(const char* name) const { return Peer(Kid(name)); }
    // Fills S with "Item 1" .. "Item 20" by one vector set, then shows it.
    void FillTwenty() {
        std::vector<std::string> texts;
        std::vector<YValue> values;
        for (int k = 1; k <= 20; ++k) texts.push_back("Item " + std::to_string(k));
        for (const std::string& t : texts) values.push_back(YValueStr(t.c_str()));
        const YValue first = YValueInt(1), last = YValueInt(20);
        ASSERT_EQ(YObjectSetVector(Kid("S"), YA_content, &first, &last,
                                   reinterpret_cast<YValueList*>(values.data()), 0, 20),
                  1)
            << Log();
        YWsiFlush();
        TakeQueue();
    }
    // The list events queued for `name`, taken off the queue.
    std::vector<ListEvent> Events(const char* name) {
        std::vector<ListEvent> out;
        for (const YEventRecord& r : TakeQueue())
            if (r.id == Kid(name) && (r.bits & 0x1786))
                out.push_back({r.bits, r.i, r.bits & 0x80 ? r.value : 0});
        return out;
    }
    // The left button pressed and released in the middle of a line; `twice`: the second
    // click of a double click.
    void Click(HWND w, int line, bool twice = false) {
        RECT r{};
        SendMessageA(w, LB_GETITEMRECT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(&r));
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessageA(w, twice ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(w, WM_LBUTTONUP, 0, at);
    }
    YListPart& Part(const char* name) {
        YObjectLockGuard lock(Kid(name));
        return *YListPartOf(lock.object());
    }
};

std::string textOf(HWND w, int line) {
    char text[64] = "";
    SendMessageA(w, LB_GETTEXT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(text));
    return text;
}

TEST_F(ListboxTest, StylesAndAVectorSetShown) {
    struct Case {
        const char* name;
        LONG selection;
    } const cases[] = {{"S", 0}, {"M", LBS_MULTIPLESEL}, {"E", LBS_EXTENDEDSEL}};
    for (const Case& c : cases) {
        const LONG style = GetWindowLongA(Box(c.name), GWL_STYLE);
        EXPECT_EQ(style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL), c.selection) << c.name;
        // The horizontal scroll bar shows only when the widest line does not fit.
        EXPECT_EQ(style & 0xA01501, 0xA01501) << c.name;
        EXPECT_FALSE(style & WS_HSCROLL) << c.name;
        EXPECT_TRUE(GetWindowLongA(Box(c.name), GWL_EXSTYLE) & WS_EX_CLIENTEDGE) << c.name;
    }
    EXPECT_EQ(SendMessageA(Box("M"), LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageA(Box("M"), LB_GETSEL, 1, 0), 1); // the model's selection shows

    FillTwenty();
    HWND s = Box("S");
    ASSERT_EQ(SendMessageA(s, LB_GETCOUNT, 0, 0), 20);
    EXPECT_EQ(textOf(s, 0), "Item 1");
    EXPECT_EQ(textOf(s, 19), "Item 20");
}

// The widest line by the widths of the font's characters is the widest measured text by text,
// for fonts of several faces, sizes and character sets (a double-byte one measured text by
// text) and texts with bytes above 127 and controls.
TEST(ListboxWidest, ByCharacterWidthsAsMeasured) {
    struct Font {
        const char* face;
        int height, weight;
        bool italic;
        BYTE charset;
    } const fonts[] = {
        {"MS Shell Dlg", -11, FW_NORMAL, false, DEFAULT_CHARSET},
        {"Tahoma", -13, FW_BOLD, false, ANSI_CHARSET},
        {"Arial", -24, FW_NORMAL, true, ANSI_CHARSET},
        {"Courier New", -12, FW_NORMAL, false, DEFAULT_CHARSET},
        {"Times New Roman", -17, FW_BOLD, true, EASTEUROPE_CHARSET},
        {"System", 0, FW_NORMAL, false, DEFAULT_CHARSET},
        {"MS Gothic", -12, FW_NORMAL, false, SHIFTJIS_CHARSET},
    };
    std::vector<std::string> store = {"Item 1",
                                      "",
                                      "WWWWWWWWWW",
                                      "iiiiiiiiiiiiiiiiiiiii",
                                      "caf\xE9 \xFC\xDF\xA9\xB5\xFF",
                                      "tab\there",
                                      "\x81\x40\x82\xA0"};
    for (int k = 0; k < 300; ++k) store.push_back("Line " + std::to_string(k * 37));
    std::vector<PK_ContentEntry> items(store.size() + 1);
    for (size_t k = 0; k < store.size(); ++k) items[k].string = store[k].data();
    HDC dc = GetDC(nullptr);
    ASSERT_NE(dc, nullptr);
    for (const Font& f : fonts) {
        HFONT font = CreateFontA(f.height, 0, 0, 0, f.weight, f.italic, FALSE, FALSE, f.charset,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                 DEFAULT_PITCH, f.face);
        ASSERT_NE(font, nullptr) << f.face;
        HGDIOBJ was = SelectObject(dc, font);
        const LONG measured = YiListboxWidest(dc, items, true);
        EXPECT_GT(measured, 0) << f.face;
        EXPECT_EQ(YiListboxWidest(dc, items, false), measured) << f.face;
        // Each text alone, so a wrong width of one character cannot hide behind a wider text.
        for (size_t k = 0; k < store.size(); ++k) {
            const std::span<const PK_ContentEntry> one(&items[k], 1);
            EXPECT_EQ(YiListboxWidest(dc, one, false), YiListboxWidest(dc, one, true))
                << f.face << " \"" << store[k] << "\"";
        }
        SelectObject(dc, was);
        DeleteObject(font);
    }
    ReleaseDC(nullptr, dc);
}

TEST_F(ListboxTest, SelectionDoubleClickAndEnter) {
    FillTwenty();
    HWND s = Box("S");
    Click(s, 3);
    EXPECT_EQ(Events("S"), (std::vector<ListEvent>{{0x402, 4, 0}}));
    EXPECT_EQ(Part("S").active, 4);
    // A double click on the selected line: its first click selects the line again (select
    // without activate), the second queues dbselect alone.
    Click(s, 3);
    EXPECT_EQ(Events("S"), (std::vector<ListEvent>{{0x400, 4, 0}}));
    Click(s, 3, true);
    EXPECT_EQ(Events("S"), (std::vector<ListEvent>{{0x1000, 4, 0}}));
    // Enter: dbselect with the active item; nothing in an empty list.
    SendMessageA(s, WM_KEYDOWN, VK_RETURN, 0);
    SendMessageA(Box("Empty"), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(Events("S"), (std::vector<ListEvent>{{0x1000, 4, 0}}));
    EXPECT_TRUE(Events("Empty").empty());
}

TEST_F(ListboxTest, MultipleAndExtendedSelectionsReadBack) {
    HWND m = Box("M");
    Click(m, 2); // selects m3
    Click(m, 1); // deselects m2
    EXPECT_EQ(Events("M"), (std::vector<ListEvent>{{0x402, 3, 0}, {0x404, 2, 0}}));
    EXPECT_EQ(Part("M").items[2].flags & 1, 1u);
    EXPECT_EQ(Part("M").items[1].flags & 1, 0u);

    HWND e = Box("E");
    Click(e, 0);
    EXPECT_EQ(Events("E"), (std::vector<ListEvent>{{0x402, 0, 0}}));
    EXPECT_EQ(Part("E").items[0].flags & 1, 1u);
}

TEST_F(ListboxTest, ScrollingAndTopLineStatuses) {
    FillTwenty();
    HWND s = Box("S");
    // The user scrolls: the event waits for the end of the scroll.
    SendMessageA(s, WM_VSCROLL, SB_LINEDOWN, 0);
    SendMessageA(s, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_TRUE(Events("S").empty());
    SendMessageA(s, WM_VSCROLL, SB_ENDSCROLL, 0);
    EXPECT_EQ(Events("S"), (std::vector<ListEvent>{{0x180, 0, 3}}));
    EXPECT_EQ(Part("S").top, 3);
    SendMessageA(s, WM_VSCROLL, SB_ENDSCROLL, 0);
    EXPECT_TRUE(Events("S").empty()); // the top line did not change

    // A top line of 0 fails; another one moves the control and queues nothing.
    YObjectLockGuard lock(Kid("S"));
    YListPart& p = *YListPartOf(lock.object());
    struct Case {
        uint16_t top;
        uint8_t status;
        LRESULT shown;
    } const cases[] = {{0, 255, 2}, {6, 1, 5}};
    for (const Case& c : cases) {
        p.top = c.top;
        YWsiUpdate u{YA_topitem, 0, 0, 0, Kid("S")};
        YiSetvalDirect(lock.object(), &u, 1, 0);
        EXPECT_EQ(u.status, c.status) << c.top;
        EXPECT_EQ(SendMessageA(s, LB_GETTOPINDEX, 0, 0), c.shown) << c.top;
    }
    EXPECT_TRUE(Events("S").empty());
}

} // namespace
