// Notebooks under a real window system: a tab control whose tabs are the note pages (text,
// the page's ID, the picture's image), the page of the current tab shown in the display
// area; a click on a tab and Ctrl+Tab / Ctrl+Shift+Tab (no wrapping) reach the rules as
// deactivate on the old page and select|activate on the new one; deleting the current page
// shows the tab at its place; many pictured pages keep their images; long titles are cut;
// stray notifications are ignored.
#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "notebookfixture.h"
#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "wsi/core/ientries.h"
#include "wsimsw/windows/inotebook.h"

namespace {
// Most tests share this dialog: P1 starts active and holds an edit field, P2 is titled by the tile
// Dots and has no text title, and P3 has a text title, the picture Dots and its own edit field.
constexpr const char* kBookDialog =
    "dialog D\n"
    "tile Dots 8, 4, \"#.#.#.#.\", \".#.#.#.#\", \"#.#.#.#.\", \".#.#.#.#\";\n"
    "window W { .xleft 40; .ytop 40; .width 360; .height 240; .title \"notebooks\";\n"
    "  notebook B { .xleft 8; .ytop 8; .width 320; .height 180;\n"
    "    notepage P1 { .title \"First\"; .active true;\n"
    "      edittext E1 { .xleft 8; .ytop 8; .width 120; .height 24; } }\n"
    "    notepage P2 { .title Dots; }\n"
    "    notepage P3 { .title \"Third\"; .picture Dots;\n"
    "      edittext E3 { .xleft 8; .ytop 8; .width 120; .height 24; } }\n"
    "  }\n"
    "}\n";

TEST_F(NotebookTest, TabsStandForThePagesAndTheActivePageIsShown) {
    Start(kBookDialog);
    HWND tab = Tab();
    ASSERT_TRUE(IsWindow(tab));
    char cls[32] = "";
    GetClassNameA(tab, cls, sizeof cls);
    EXPECT_STREQ(cls, WC_TABCONTROLA);
    // The tabs follow the declaration order of the pages, so index k stands for P1, P2 and P3 in
    // turn.
    ASSERT_EQ(Count(), 3);
    const char* names[] = {"P1", "P2", "P3"};
    const char* texts[] = {"First", "", "Third"};
    for (int k = 0; k < 3; ++k) {
        char text[64] = "?";
        // Item asks for the text only when a buffer is given, and always asks for lParam and
        // iImage; lParam carries the page's ID, which maps each tab back to its page.
        const TCITEMA item = Item(k, text, sizeof text);
        EXPECT_EQ(static_cast<PK_ID>(item.lParam), Page(names[k])) << k;
        EXPECT_STREQ(text, texts[k]) << "a tile given as the title leaves no text";
        // The two sides are compared as booleans: the tab at index 0 must have an image index of 0
        // or less, and the tabs at indexes 1 and 2 must have a positive one.
        EXPECT_EQ(item.iImage > 0, k > 0) << "the picture's image, none without one";
    }
    EXPECT_EQ(Current(), 0);
    EXPECT_TRUE(Shown(Page("P1")));
    EXPECT_FALSE(Shown(Page("P2")));
    EXPECT_FALSE(Shown(Page("P3")));
    RECT area{}, page{};
    GetClientRect(tab, &area);
    // With FALSE, TCM_ADJUSTRECT shrinks the client rectangle to the display area below the tabs.
    SendMessageA(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    GetWindowRect(Peer(Page("P1")), &page);
    // The page's screen rectangle is mapped as its two corner points into the tab control's
    // coordinates, so that both rectangles are compared in one space.
    MapWindowPoints(nullptr, tab, reinterpret_cast<POINT*>(&page), 2);
    EXPECT_EQ(page.left, area.left);
    EXPECT_EQ(page.top, area.top);
    EXPECT_EQ(page.right, area.right) << "the page fills the display area";
    EXPECT_EQ(page.bottom, area.bottom);
    RECT first{};
    SendMessageA(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    EXPECT_GT(first.bottom - first.top, 0);
}

TEST_F(NotebookTest, AClickOnATabSwitchesPagesAndTellsTheRules) {
    Start(kBookDialog);
    // This drains what Start queued, so the next Events call returns only what the click caused.
    Events();
    ClickTab(2);
    EXPECT_EQ(Current(), 2);
    // The order is part of the check: the old page's deactivate comes before the new page's
    // select|activate.
    EXPECT_EQ(Events(), (std::vector<std::string>{"P1 " + std::to_string(YEB_DEACTIVATE),
                                                  "P3 " + std::to_string(kPageSelectActivate)}));
    EXPECT_TRUE(Shown(Page("P3")));
    EXPECT_FALSE(Shown(Page("P1")));
    EXPECT_TRUE(Active(Page("P3")));
    EXPECT_FALSE(Active(Page("P1")));
    EXPECT_EQ(GetFocus(), Tab()) << "the tab control keeps the focus the click gave it";
}

TEST_F(NotebookTest, CtrlTabStepsWithoutWrapping) {
    Start(kBookDialog);
    Events();
    // A step says whether Shift is held, which tab must be current afterwards and which events it
    // must have queued.
    struct Step {
        bool shift;
        int current;
        std::vector<std::string> events;
    };
    const std::string off = " " + std::to_string(YEB_DEACTIVATE);
    const std::string on = " " + std::to_string(kPageSelectActivate);
    const Step steps[] = {
        {false, 1, {"P1" + off, "P2" + on}},
        {false, 2, {"P2" + off, "P3" + on}},
        {false, 2, {}}, // past the last: nothing
        {true, 1, {"P3" + off, "P2" + on}},
        {true, 0, {"P2" + off, "P1" + on}},
        {true, 0, {}}, // before the first: nothing
    };
    int n = 0;
    for (const Step& s : steps) {
        // CtrlTab presses the keys through the keyboard state and a WM_KEYDOWN, releases them and
        // then pumps, so the events are queued before they are read.
        CtrlTab(s.shift);
        EXPECT_EQ(Current(), s.current) << "step " << n;
        EXPECT_EQ(Events(), s.events) << "step " << n;
        ++n;
    }
    // The six steps end back on the first tab, so P1 is again the only page shown.
    EXPECT_TRUE(Shown(Page("P1")));
    EXPECT_FALSE(Shown(Page("P2")));
}

TEST_F(NotebookTest, DeletingTheCurrentPageShowsTheTabAtItsPlace) {
    Start(kBookDialog);
    // P2 is made current so that the deletion removes the current page.
    ClickTab(1);
    const PK_ID p3 = Page("P3");
    ASSERT_EQ(YObjectDelete(Page("P2"), 1, 1, 0, 1), 1);
    // The flush brings the engine's changes to the windows, and the pump dispatches the messages
    // that this posts before the tab control is read.
    YWsiFlush();
    Pump();
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(Current(), 1);
    // After P2 is removed, index 1 belongs to P3, so P3 takes the deleted page's place as current,
    // shown and active.
    EXPECT_EQ(static_cast<PK_ID>(Item(1).lParam), p3);
    EXPECT_TRUE(Shown(p3));
    EXPECT_TRUE(Active(p3));
    // No pump follows this deletion, so the new selection must already be visible right after the
    // flush.
    ASSERT_EQ(YObjectDelete(p3, 1, 1, 0, 1), 1); // the last tab: the first takes its place
    YWsiFlush();
    EXPECT_EQ(Current(), 0);
    EXPECT_TRUE(Shown(Page("P1")));
}

// Eleven pages, each with a picture of its own: the cache is grown before the tabs.
std::string elevenPictures() {
    std::string text = "dialog D\n";
    for (int k = 0; k < 11; ++k) {
        std::string row(8, '.');
        // Each row holds one '#' at position k % 8, so T8, T9 and T10 repeat the rows of T0, T1
        // and T2. The test still expects eleven different images, so the images are kept per page
        // and not per pattern.
        row[static_cast<size_t>(k % 8)] = '#';
        text += "tile T" + std::to_string(k) + " 8, 2, \"" + row + "\", \"" + row + "\";\n";
    }
    text += "window W { .width 360; .height 240; .title \"eleven\";\n"
            "  notebook B { .width 320; .height 180;\n";
    for (int k = 0; k < 11; ++k)
        text += "    notepage Q" + std::to_string(k) + " { .title \"" + std::to_string(k) +
                "\"; .picture T" + std::to_string(k) + "; }\n";
    return text + "  }\n}\n";
}

TEST_F(NotebookTest, ElevenPicturedPagesKeepTheirImages) {
    const std::string text = elevenPictures();
    Start(text.c_str());
    ASSERT_EQ(Count(), 11);
    std::set<int> images;
    // A set keeps one entry per distinct index, so its size counts how many tabs have images of
    // their own.
    for (int k = 0; k < 11; ++k) images.insert(Item(k).iImage);
    EXPECT_EQ(images.size(), 11u) << "each page its own image";
    EXPECT_EQ(images.count(0), 0u) << "none fell back to the stand-in image";
    EXPECT_EQ(images.count(-1), 0u);
    const auto list = reinterpret_cast<HIMAGELIST>(SendMessageA(Tab(), TCM_GETIMAGELIST, 0, 0));
    // All eleven indexes are different and none is 0 or -1, so if they are all positive the list
    // must hold at least twelve images.
    EXPECT_GE(ImageList_GetImageCount(list), 12);
}

TEST_F(NotebookTest, ALongTitleIsCutToTheTabBuffer) {
    const std::string title(700, 'x');
    const std::string text = "dialog D\nwindow W { .width 360; .height 240; .title \"long\";\n"
                             "  notebook B { .width 320; .height 180;\n"
                             "    notepage P1 { .title \"" +
                             title + "\"; } }\n}\n";
    Start(text.c_str());
    char got[1024];
    // Every byte not written by the tab control stays 'y'. If the copy were longer or lacked a
    // terminator, the length of the string would no longer be 511.
    std::memset(got, 'y', sizeof got);
    got[sizeof got - 1] = 0;
    Item(0, got, sizeof got);
    EXPECT_EQ(std::strlen(got), 511u);
    EXPECT_EQ(std::string(got), title.substr(0, 511));
}

// Notifications that name no tab or no notebook any more change nothing.
TEST_F(NotebookTest, StrayNotificationsAreIgnored) {
    // B has no pages and C has one page. Tab() reads W.B, so the notifications below name an empty
    // tab control, and the window that owns that control receives them.
    Start("dialog D\nwindow W { .width 360; .height 240; .title \"empty\";\n"
          "  notebook B { .width 320; .height 180; }\n"
          "  notebook C { .ytop 190; .width 100; .height 40; notepage P { .title \"p\"; } }\n}\n");
    HWND tab = Tab();
    HWND frame = GetParent(tab);
    ASSERT_EQ(Count(), 0);
    Events();
    // The header names B's own window and control ID, so only the lack of tabs can make the frame
    // ignore the selection change.
    NMHDR h{tab, static_cast<UINT_PTR>(GetDlgCtrlID(tab)), static_cast<UINT>(TCN_SELCHANGE)};
    EXPECT_EQ(SendMessageA(frame, WM_NOTIFY, h.idFrom, reinterpret_cast<LPARAM>(&h)), 0)
        << "a change without tabs";
    EXPECT_EQ(Events(), std::vector<std::string>{});
    const PK_ID c = Find(Find(dialog_, "W"), "C");
    HWND other = Peer(c);
    // The header for C is built while C and its window still exist, because Peer and GetDlgCtrlID
    // need them.
    NMHDR gone{other, static_cast<UINT_PTR>(GetDlgCtrlID(other)), static_cast<UINT>(TCN_SELCHANGE)};
    ASSERT_EQ(YObjectDelete(c, 1, 1, 0, 1), 1);
    YWsiFlush();
    Events(); // what the deletion itself tells is not looked at here
    EXPECT_EQ(SendMessageA(frame, WM_NOTIFY, gone.idFrom, reinterpret_cast<LPARAM>(&gone)), 0)
        << "a change after the notebook went";
    // Other codes from B's tab control must also return 0 and queue no events.
    for (UINT code : {static_cast<UINT>(TCN_SELCHANGING), static_cast<UINT>(TCN_KEYDOWN),
                      static_cast<UINT>(NM_CLICK)}) {
        h.code = code;
        EXPECT_EQ(SendMessageA(frame, WM_NOTIFY, h.idFrom, reinterpret_cast<LPARAM>(&h)), 0);
    }
    // A WM_NOTIFY whose lParam is 0 carries no header to read.
    EXPECT_EQ(SendMessageA(frame, WM_NOTIFY, h.idFrom, 0), 0) << "no header";
    EXPECT_EQ(Events(), std::vector<std::string>{});
}
} // namespace

namespace {
// A rule's changes: a new title or picture shows on the tab; the tab style follows
// `.tabshape`, `.multiline` and the fixed tab size, other style bits stay.
TEST_F(NotebookTest, RuleChangesReachTheTabs) {
    Start(kBookDialog);
    YValue title = YValueStr("Renamed");
    ASSERT_EQ(YObjectSetValue(Page("P1"), YA_title, nullptr, nullptr, &title, 0, 0, 0), 1);
    YWsiFlush();
    char text[64] = "";
    Item(0, text, sizeof text);
    EXPECT_STREQ(text, "Renamed");
    // P1 has no picture, so its tab's image index must stay below 1 even after a new title.
    EXPECT_LT(Item(0).iImage, 1) << "no picture yet";
    struct Case {
        PK_Attribute attribute;
        int value;
        uint32_t bits, want;
    };
    // The cases run in order and build on each other. The last one sets the shape back to rounded
    // and must clear the TCS_BUTTONS bit that the second one set.
    const Case cases[] = {
        {YA_majortabwidth, 120, TCS_FIXEDWIDTH, TCS_FIXEDWIDTH},
        {YA_tabshape, YEN_shape_square, TCS_BUTTONS, TCS_BUTTONS},
        {YA_multiline, 1, TCS_MULTILINE, TCS_MULTILINE},
        {YA_tabshape, YEN_shape_rounded, TCS_BUTTONS, 0},
    };
    for (const Case& c : cases) {
        const LONG before = GetWindowLongA(Tab(), GWL_STYLE);
        // The value's type follows the attribute: an enum for the shape, a boolean for multiline
        // and a plain integer for the width.
        YValue v = c.attribute == YA_tabshape    ? YValueInt(c.value, DT_enum)
                   : c.attribute == YA_multiline ? YValueInt(c.value, DT_boolean)
                                                 : YValueInt(c.value);
        ASSERT_EQ(YObjectSetValue(Book(), c.attribute, nullptr, nullptr, &v, 0, 0, 0), 1)
            << c.attribute;
        YWsiFlush();
        const LONG after = GetWindowLongA(Tab(), GWL_STYLE);
        EXPECT_EQ(after & static_cast<LONG>(c.bits), static_cast<LONG>(c.want)) << c.attribute;
        // Every style bit outside the case's mask and TCS_FORCELABELLEFT must be unchanged.
        // TCS_FORCELABELLEFT may change in any case.
        EXPECT_EQ(after & ~static_cast<LONG>(c.bits | TCS_FORCELABELLEFT),
                  before & ~static_cast<LONG>(c.bits | TCS_FORCELABELLEFT))
            << "only the changed attribute's bits, " << c.attribute;
        if (c.attribute != YA_majortabwidth) continue;
        RECT r{}; // one row of tabs: a multiline row would be stretched to the width
        SendMessageA(Tab(), TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
        // The expected width is 120 times the low 16 bits of the notebook's raster value; for
        // example, a low half of 2 gives 240.
        const auto raster = static_cast<uint32_t>(YiInqval(Book(), YA_Raster, 0));
        EXPECT_EQ(r.right - r.left, static_cast<LONG>(120 * (raster & 0xFFFF)))
            << "a fixed width in raster units";
    }
    EXPECT_TRUE(Shown(Page("P1"))) << "the current page stays shown";
}
} // namespace

namespace {
// A page shown with one picture after another: when the cache of tab images is full it is
// grown, and the tab takes its image again from the new list.
TEST_F(NotebookTest, NewPicturesPastTheCacheKeepTheirImage) {
    std::string text = "dialog D\n";
    for (int k = 0; k < 11; ++k) {
        std::string row(8, '.');
        row[static_cast<size_t>(k % 8)] = '#';
        text += "tile T" + std::to_string(k) + " 8, 2, \"" + row + "\", \"" + row + "\";\n";
    }
    text += "window W { .width 360; .height 240; .title \"pictures\";\n"
            "  notebook B { .width 320; .height 180; notepage P1 { .title \"one\"; } }\n}\n";
    Start(text.c_str());
    for (int k = 0; k < 11; ++k) {
        const std::string name = "T" + std::to_string(k);
        // The tile is looked up by its label in the dialog's module, and each round gives P1 a
        // picture it has not had before.
        YValue tile = YValueId(YLabelLookup(YIdModuleObject(dialog_), name.c_str()), DT_tile);
        ASSERT_EQ(YObjectSetValue(Page("P1"), YA_picture, nullptr, nullptr, &tile, 0, 0, 0), 1);
        YWsiFlush();
        const int image = Item(0).iImage;
        EXPECT_GT(image, 0) << name;
        // The image list is fetched again in every round because growing the cache can replace it.
        // The index must lie inside the list the tab control uses now.
        const auto list = reinterpret_cast<HIMAGELIST>(SendMessageA(Tab(), TCM_GETIMAGELIST, 0, 0));
        EXPECT_LT(image, ImageList_GetImageCount(list)) << name << ": an image of the list shown";
    }
}
} // namespace
