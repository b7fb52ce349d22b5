// The "poptexts" scene: a window with a pop-up text in each look (a drop-down list, a
// drop-down with an edit field, a list that stays open) and one showing its entries through
// a format. The drop-down list is opened with Alt+Down and photographed open (its list hangs
// below the window); then Down and Return choose the next entry, which must reach the rules
// as one select, and the program's own change of the active item must raise none.
#include <windows.h>

#include <string>

#include "pk.h"
#include "shots.h"
#include "stage.h"

namespace {

constexpr const char* kDialog = R"(dialog Pops
{
}
format Phone { 0: "=999-9999"; }
window W
{
    .title "Pop-up texts";
    .xleft 40; .ytop 40; .width 470; .height 190;
    .closeable false; .sizeable true; .iconifyable false;
    .options[opt_auto_close] false;
    statictext LLabel { .text "Colour:"; .xleft 10; .ytop 14; .width 60; .height 22; }
    poptext L { .xleft 80; .ytop 10; .width 120; .height 90; .style listbox;
                .text[1] "red"; .text[2] "green"; .text[3] "blue"; .text[4] "yellow";
                on select { print "L select"; } }
    statictext ELabel { .text "Size:"; .xleft 220; .ytop 14; .width 60; .height 22; }
    poptext E { .xleft 280; .ytop 10; .width 120; .height 24; .style edittext;
                .text[1] "small"; .text[2] "medium"; .text[3] "large"; }
    statictext FLabel { .text "Phone:"; .xleft 220; .ytop 54; .width 60; .height 22; }
    poptext F { .xleft 280; .ytop 50; .width 120; .height 24; .format Phone;
                .text[1] "5551234"; .text[2] "5559876"; }
    statictext PLabel { .text "Day:"; .xleft 10; .ytop 124; .width 60; .height 22; }
    poptext P { .xleft 80; .ytop 120; .width 120; .height 24;
                .text[1] "Monday"; .text[2] "Tuesday"; .text[3] "Wednesday";
                .text[4] "Thursday"; .text[5] "Friday";
                on select { print "P select"; } }
}
)";

int activeOf(const ShotStage& s, const char* path) {
    PK_Value v{};
    return PK_GetValue(s.at(path), YA_activeitem, 0, &v, 0) ? v.v.i : -1;
}
} // namespace

int scenePoptexts(int, char** argv) {
    ShotStage s;
    const HWND w = s.start(argv[0], "poptexts", kDialog, "Pop-up texts");
    if (!w) return 1;
    const HWND p = ShotStage::control(w, "Monday");
    s.expect(p != nullptr, "the drop-down list shows its first entry");
    s.expect(ShotStage::control(w, "555-1234") != nullptr, "the format shapes the entry");
    s.expect(ShotStage::control(w, "small") != nullptr, "the edit look shows its active entry");
    if (!p) return 1;
    SetFocus(p);
    SendMessageA(p, WM_SYSKEYDOWN, VK_DOWN, 1);
    ShotStage::run(150);
    s.expect(SendMessageA(p, CB_GETDROPPEDSTATE, 0, 0) != 0, "Alt+Down opens the list");
    ShotPause("open");

    SendMessageA(p, WM_KEYDOWN, VK_DOWN, 1);
    SendMessageA(p, WM_KEYDOWN, VK_RETURN, 1);
    ShotStage::run(150);
    s.expectEvents({"P select"}, "closing the list with Return reaches the rules once");
    s.expect(activeOf(s, "W.P") == 2, "Tuesday is the active item");
    PK_Value three{};
    three.type = DT_integer;
    three.v.i = 3;
    s.expect(PK_SetValue(s.at("W.L"), YA_activeitem, 0, &three, 0) != 0, "the program sets it");
    ShotStage::run(100);
    s.expect(activeOf(s, "W.L") == 3, "blue is the list's active item");
    s.expectEvents({}, "the program's choice raises no select");
    ShotPause("chosen");
    return s.ok ? 0 : 1;
}
