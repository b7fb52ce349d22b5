// The "notebooks" scene: a window with a notebook of three pages: one holding controls, one
// whose tab shows only a picture, one with a title and a picture. It is photographed first;
// then a click on a tab and Ctrl+Tab / Ctrl+Shift+Tab must reach the rules as deactivate on
// the old page and select and activate on the new one, with nothing past either end. A new
// title leaves the tabs as the first picture showed them (photographed again), and a page
// made active as a host would make it shows with its tab current (photographed).
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pk.h"
#include "shots.h"
#include "stage.h"

namespace {

constexpr const char* kDialog = R"(dialog Books
{
}
tile Dots 16, 8, "#...#...#...#...", ".#...#...#...#..", "..#...#...#...#.", "...#...#...#...#",
                 "#...#...#...#...", ".#...#...#...#..", "..#...#...#...#.", "...#...#...#...#";
tile AppIcon "SHOTICON";
window W
{
    .title "Notebooks";
    .xleft 40; .ytop 40; .width 360; .height 230;
    .closeable false; .sizeable true; .iconifyable false;
    .options[opt_auto_close] false;
    notebook B
    {
        .xleft 8; .ytop 8; .width 330; .height 180;
        notepage General
        {
            .title "General"; .active true;
            statictext NameLabel { .text "Name:"; .xleft 10; .ytop 14; .width 60; .height 22; }
            edittext Name { .content "Notebook"; .xleft 80; .ytop 10; .width 160; .height 24; }
            checkbox Keep { .text "Keep pages"; .xleft 80; .ytop 44; .width 160; .height 24; }
            on deactivate { print "General deactivate"; }
            on activate { print "General activate"; }
        }
        notepage Dotted
        {
            .title Dots;
            statictext Only { .text "A tab with a picture only"; .xleft 10; .ytop 14;
                              .width 220; .height 22; }
            on deactivate { print "Dotted deactivate"; }
            on activate { print "Dotted activate"; }
        }
        notepage Pictured
        {
            .title "Pictured"; .picture AppIcon;
            on deactivate { print "Pictured deactivate"; }
            on activate { print "Pictured activate"; }
        }
    }
}
)";

void clickTab(HWND tab, int index) {
    RECT r{};
    SendMessageA(tab, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageA(tab, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(tab, WM_LBUTTONUP, 0, at);
    ShotStage::run(150);
}

void ctrlTab(HWND tab, bool shift) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    SendMessageA(tab, WM_KEYDOWN, VK_TAB, 1);
    keys[VK_CONTROL] = keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    ShotStage::run(150);
}

int current(HWND tab) {
    return static_cast<int>(SendMessageA(tab, TCM_GETCURSEL, 0, 0));
}

// The tabs' rectangles as "left,top-right,bottom" each.
std::string tabRects(HWND tab) {
    std::string text;
    const auto count = static_cast<int>(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0));
    for (int k = 0; k < count; ++k) {
        RECT r{};
        SendMessageA(tab, TCM_GETITEMRECT, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(&r));
        text += (k ? " " : "") + std::to_string(r.left) + "," + std::to_string(r.top) + "-" +
                std::to_string(r.right) + "," + std::to_string(r.bottom);
    }
    return text;
}

// The widest tab label in the tab control's font.
int widestLabel(HWND tab) {
    HDC dc = GetDC(tab);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(tab, WM_GETFONT, 0, 0)));
    int widest = 0;
    for (const std::string label : {"General", "Pictured"}) {
        SIZE size{};
        GetTextExtentPoint32A(dc, label.c_str(), static_cast<int>(label.size()), &size);
        widest = std::max(widest, static_cast<int>(size.cx));
    }
    SelectObject(dc, old);
    ReleaseDC(tab, dc);
    return widest;
}

// The tabs fit their labels and the picture beside the last one, with no more than a few
// characters to spare.
void expectCompactTabs(ShotStage& s, HWND tab) {
    RECT r{};
    SendMessageA(tab, TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    const int width = r.right - r.left, label = widestLabel(tab);
    s.expect(width >= label && width <= label + 16 + 24,
             "the tabs (" + tabRects(tab) + ") fit their labels (" + std::to_string(label) +
                 " pixels and a 16-pixel picture)");
}

// Sets a page's title as a host would.
void retitle(ShotStage& s, const char* path, std::string title) {
    PK_Value v{};
    v.type = DT_string;
    v.v.s = title.data();
    s.expect(PK_SetValue(s.at(path), YA_title, 0, &v, 0) != 0,
             std::string("set the title of ") + path);
    ShotStage::run(150);
}
} // namespace

int sceneNotebooks(int, char** argv) {
    ShotStage s;
    const HWND w = s.start(argv[0], "notebooks", kDialog, "Notebooks");
    if (!w) return 1;
    const HWND tab = ShotStage::ofClass(w, WC_TABCONTROLA);
    s.expect(tab != nullptr, "the notebook is a tab control");
    if (!tab) return 1;
    s.expect(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0) == 3, "three tabs");
    s.expect(ShotStage::control(w, "Notebook") != nullptr, "the first page shows its controls");
    const std::string first = tabRects(tab);
    expectCompactTabs(s, tab);
    ShotPause("window");

    clickTab(tab, 1);
    s.expect(current(tab) == 1, "the click makes the picture-only tab current");
    s.expectEvents({"General deactivate", "Dotted activate"}, "a click on a tab");
    ShotPause("clicked");
    ctrlTab(tab, false);
    s.expect(current(tab) == 2, "Ctrl+Tab moves on");
    s.expectEvents({"Dotted deactivate", "Pictured activate"}, "Ctrl+Tab");
    ctrlTab(tab, false);
    s.expect(current(tab) == 2, "nothing past the last tab");
    s.expectEvents({}, "Ctrl+Tab on the last tab");
    ctrlTab(tab, true);
    ctrlTab(tab, true);
    ctrlTab(tab, true);
    s.expect(current(tab) == 0, "Ctrl+Shift+Tab back to the first and no further");
    s.expectEvents(
        {"Pictured deactivate", "Dotted activate", "Dotted deactivate", "General activate"},
        "Ctrl+Shift+Tab");

    retitle(s, "W.B.Pictured", "Pictured");
    s.expect(tabRects(tab) == first, "a new title leaves the tabs as they were first (" +
                                         tabRects(tab) + ", first " + first + ")");
    s.expect(current(tab) == 0, "a new title shows no other page");
    ShotPause("retitled");

    const HWND name = ShotStage::control(w, "Notebook");
    s.set("W.B.Pictured", YA_active, 1);
    s.expect(current(tab) == 2, "the page made active has its tab current");
    s.expect(name && !IsWindowVisible(name), "the first page is hidden");
    s.events(); // what the rules hear of a host's change is not looked at here
    ShotPause("activated");
    clickTab(tab, 0);
    s.expect(current(tab) == 0 && name && IsWindowVisible(name),
             "a click on the first tab shows the first page again");
    s.expectEvents({"Pictured deactivate", "General activate"}, "a click after the host's change");
    return s.ok ? 0 : 1;
}
