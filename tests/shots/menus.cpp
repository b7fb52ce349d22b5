// The "menus" scene: a window with a menu bar (File, Edit and a help menu at the right end;
// in File a command with its accelerator, a radio run, a check item, a cascade and a greyed
// item) and a push button with a popup menu. The bar is photographed; then commands chosen as
// the menu reports them must reach the rules as their events, with the check marks following;
// then a right click opens the popup menu, photographed while open, then closed; last Alt
// pressed and released alone on the push button opens it from the keyboard.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pk.h"
#include "shots.h"
#include "stage.h"

namespace {

constexpr const char* kDialog = R"(dialog Menus
{
}
accelerator Ctl cntrl + 'O';
window W
{
    .title "Menus";
    .xleft 40; .ytop 40; .width 360; .height 160;
    .closeable false; .options[opt_auto_close] false;
    menubox File
    {
        .title "&File";
        menuitem Open { .text "&Open..."; .accelerator Ctl; on select { print "Open select"; } }
        menusep S1 { }
        menuitem Small { .text "S&mall"; .style 1; .active true;
                         on deactivate { print "Small deactivate"; } }
        menuitem Large { .text "&Large"; .style 1;
                         on select { print "Large select"; }
                         on activate { print "Large activate"; } }
        menusep S2 { }
        menuitem Wrap { .text "&Wrap lines"; .style 2;
                        on select { print "Wrap select"; }
                        on activate { print "Wrap activate"; }
                        on deactivate { print "Wrap deactivate"; } }
        menubox Recent { .title "&Recent"; menuitem One { .text "one.dlg"; } }
        menuitem Print { .text "&Print"; .sensitive false; }
    }
    menubox Edit { .title "&Edit"; menuitem Cut { .text "Cu&t"; } }
    menubox Help { .title "&Help"; .helpmenu true; menuitem About { .text "&About"; } }
    statictext T { .text "A window with a menu bar"; .xleft 10; .ytop 10; .width 220;
                   .height 20; }
    pushbutton Target
    {
        .text "Right-click me"; .xleft 230; .ytop 126; .width 120; .height 26;
        menubox Context
        {
            menuitem Copy { .text "&Copy"; }
            menusep S3 { }
            menuitem Mark { .text "&Marked"; .style 2; .active true; }
            menuitem Paste { .text "&Paste"; .sensitive false; }
        }
    }
}
)";

std::vector<std::string> sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The entry of the menu that shows `text`, searched through the cascades: its menu and place.
bool findEntry(HMENU menu, const char* text, HMENU* in, int* at) {
    for (int k = 0; k < GetMenuItemCount(menu); ++k) {
        char shown[128] = "";
        GetMenuStringA(menu, static_cast<UINT>(k), shown, sizeof shown, MF_BYPOSITION);
        if (std::string(shown).rfind(text, 0) == 0) {
            *in = menu;
            *at = k;
            return true;
        }
        if (HMENU sub = GetSubMenu(menu, k); sub && findEntry(sub, text, in, at)) return true;
    }
    return false;
}

// The open popup menu is photographed from inside its menu loop, then closed.
bool popupSeen = false;

void CALLBACK photographOpen(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    ShotPause("popup");
    EndMenu();
}

// Once open, the menu loop runs a while longer so that the menu paints.
void CALLBACK whileOpen(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    const HWND popup = FindWindowA("#32768", nullptr);
    popupSeen = popup && IsWindowVisible(popup);
    SetTimer(nullptr, 0, 700, photographOpen);
}

// A popup menu opened from the keyboard is seen open, then closed.
void CALLBACK closeOpen(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    const HWND popup = FindWindowA("#32768", nullptr);
    popupSeen = popup && IsWindowVisible(popup);
    EndMenu();
}

bool checked(HMENU in, int at) {
    return GetMenuState(in, static_cast<UINT>(at), MF_BYPOSITION) & MF_CHECKED;
}
} // namespace

int sceneMenus(int, char** argv) {
    ShotStage s;
    const HWND w = s.start(argv[0], "menus", kDialog, "Menus");
    if (!w) return 1;
    const HMENU bar = GetMenu(w);
    s.expect(bar && GetMenuItemCount(bar) == 3, "the window shows a menu bar of three menus");
    ShotPause("bar");

    // Each command as the menu reports it; the rules see the events of its style.
    struct Choice {
        const char* item; // the start of the text it shows
        std::vector<std::string> events;
        bool mark; // checked afterwards
    } const choices[] = {
        {"&Open...", {"Open select"}, false},
        {"&Wrap lines", {"Wrap activate", "Wrap select"}, true},
        {"&Wrap lines", {"Wrap deactivate", "Wrap select"}, false},
        {"&Large", {"Large activate", "Large select", "Small deactivate"}, true},
        {"&Large", {"Large select"}, true},
        {"&Print", {}, false}, // greyed: not the user's choice
    };
    for (const Choice& c : choices) {
        HMENU in = nullptr;
        int at = -1;
        s.expect(findEntry(bar, c.item, &in, &at), std::string("the entry \"") + c.item + "\"");
        if (!in) continue;
        SendMessageA(w, WM_COMMAND, MAKEWPARAM(GetMenuItemID(in, at), 0), 0);
        ShotStage::run(150);
        const std::vector<std::string> got = sorted(s.events());
        std::string seen;
        for (const std::string& line : got) seen += (seen.empty() ? "" : ", ") + line;
        s.expect(got == c.events, std::string("choosing \"") + c.item +
                                      "\" reaches the rules (they printed: " +
                                      (seen.empty() ? "nothing" : seen) + ")");
        s.expect(checked(in, at) == c.mark, std::string("the mark of \"") + c.item + "\"");
    }
    HMENU in = nullptr;
    int at = -1;
    s.expect(findEntry(bar, "S&mall", &in, &at) && !checked(in, at),
             "the radio run keeps one checked");

    // A right click on the push button opens its popup menu where it was clicked. (The button
    // sits at the window's lower right: under Xvfb a window that opens over another window
    // stays black in the picture, one over the bare screen paints.)
    const HWND target = ShotStage::control(w, "Right-click me");
    s.expect(target != nullptr, "the push button with the popup menu shows");
    if (!target) return 1;
    SetTimer(nullptr, 0, 500, whileOpen);
    PostMessageA(target, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(110, 20));
    ShotStage::run(2500);
    s.expect(popupSeen, "a right click opens the popup menu");
    const HWND popup = FindWindowA("#32768", nullptr);
    s.expect(!popup || !IsWindowVisible(popup), "the popup menu closed");
    s.expect(s.events().empty(), "closing the popup menu chooses nothing");

    // Alt pressed and released alone on the push button opens the same menu from the keyboard.
    popupSeen = false;
    SetTimer(nullptr, 0, 500, closeOpen);
    PostMessageA(target, WM_SYSKEYDOWN, VK_MENU, 1 | (1 << 29));
    PostMessageA(target, WM_SYSKEYUP, VK_MENU, 1 | (1 << 29) | (3u << 30));
    ShotStage::run(1500);
    s.expect(popupSeen, "Alt released alone opens the popup menu");
    s.expect(s.events().empty(), "closing it chooses nothing");
    return s.ok ? 0 : 1;
}
