// The "notebooks" scene: a window with a notebook of three pages: one holding controls, one
// whose tab shows only a picture, one with a title and a picture. It is photographed once;
// then a click on a tab and Ctrl+Tab / Ctrl+Shift+Tab must reach the rules as deactivate on
// the old page and select and activate on the new one, with nothing past either end.
#include <windows.h>

#include <commctrl.h>

#include <string>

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
    return s.ok ? 0 : 1;
}
