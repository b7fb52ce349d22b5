// The "scrolls" scene: a window with a vertical and a horizontal scroll bar and a slider
// (a scroll bar without arrows) with tick marks. It is photographed once; then scroll
// messages as the controls send them must reach the rules as scroll with the new value
// stored, a native bar's thumb tracking nothing until released, a slider each step.
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "pk.h"
#include "shots.h"
#include "stage.h"

namespace {

// Three bars share the range 0 to 20 with a line step of 1 and a page step of 5; V starts at 10, H
// at 0, and S, which has no arrows, starts at 10.
constexpr const char* kDialog = R"(dialog Scrolls
{
}
window W
{
    .title "Scroll bars"; .xleft 40; .ytop 40; .width 360; .height 260;
    .closeable false; .iconifyable false; .options[opt_auto_close] false;
    groupbox G
    {
        .xleft 8; .ytop 8; .width 340; .height 210; .borderwidth 1;
        scrollbar V { .xleft 10; .ytop 10; .width 20; .height 180; .direction 1;
                      .curvalue 10; .maxvalue 20; .linemotion 1; .pagemotion 5;
                      on scroll { print "V scroll"; } }
        scrollbar H { .xleft 50; .ytop 10; .width 260; .height 20; .direction 2;
                      .curvalue 0; .maxvalue 20; .linemotion 1; .pagemotion 5;
                      on scroll { print "H scroll"; } }
        scrollbar S { .xleft 50; .ytop 60; .width 260; .height 40; .direction 2;
                      .arrows false; .curvalue 10; .maxvalue 20; .linemotion 1;
                      .pagemotion 5;
                      on scroll { print "S scroll"; } }
    }
}
)";

// -99999 lies outside the range 0 to 20, so a value that cannot be read never matches an expected
// one.
int valueOf(const ShotStage& s, const char* path) {
    PK_Value v{};
    return PK_GetValue(s.at(path), YA_curvalue, 0, &v, 0) ? v.v.i : -99999;
}
} // namespace

int sceneScrolls(int, char** argv) {
    ShotStage s;
    const HWND w = s.start(argv[0], "scrolls", kDialog, "Scroll bars");
    if (!w) return 1;
    const HWND slider = ShotStage::ofClass(w, "TPK_slider");
    s.expect(slider != nullptr, "the bar without arrows is a slider");
    s.expect(slider && (GetWindowLongA(slider, GWL_STYLE) & TBS_AUTOTICKS),
             "a slider long enough for its range shows tick marks");
    ShotPause("window");

    // The two native bars are told apart by their SBS_VERT style, not by the order in which they
    // are found.
    HWND bars[2] = {ShotStage::ofClass(w, "ScrollBar"), ShotStage::ofClass(w, "ScrollBar", 1)};
    s.expect(bars[0] && bars[1], "both scroll bars are native ones");
    if (!bars[0] || !bars[1] || !slider) return 1;
    const HWND v = (GetWindowLongA(bars[0], GWL_STYLE) & SBS_VERT) ? bars[0] : bars[1];
    const HWND h = v == bars[0] ? bars[1] : bars[0];
    // Each step is one scroll message, the rule lines it must raise and the value it must leave
    // behind.
    struct Step {
        HWND control;
        UINT message;
        WORD code, position;
        const char* path;
        std::vector<std::string> events;
        int value;
    } const steps[] = {
        {v, WM_VSCROLL, SB_LINEDOWN, 0, "W.G.V", {"V scroll"}, 11},
        {v, WM_VSCROLL, SB_PAGEDOWN, 0, "W.G.V", {"V scroll"}, 16},
        {v, WM_VSCROLL, SB_THUMBTRACK, 3, "W.G.V", {}, 16},
        {v, WM_VSCROLL, SB_THUMBPOSITION, 3, "W.G.V", {"V scroll"}, 3},
        {h, WM_HSCROLL, SB_LINEUP, 0, "W.G.H", {}, 0},
        {h, WM_HSCROLL, SB_BOTTOM, 0, "W.G.H", {"H scroll"}, 20},
        {slider, WM_HSCROLL, SB_PAGEUP, 0, "W.G.S", {"S scroll"}, 5},
        {slider, WM_HSCROLL, SB_LINEDOWN, 0, "W.G.S", {"S scroll"}, 6},
    };
    for (const Step& st : steps) {
        // The message goes to the parent with the control's handle in lParam, the way native
        // scroll bars and trackbars report.
        SendMessageA(GetParent(st.control), st.message, MAKEWPARAM(st.code, st.position),
                     reinterpret_cast<LPARAM>(st.control));
        ShotStage::run(150);
        const std::string what = std::string(st.path) + " code " + std::to_string(st.code);
        s.expectEvents(st.events, what);
        const int value = valueOf(s, st.path);
        s.expect(value == st.value, what + " leaves the value " + std::to_string(value) +
                                        " (wanted " + std::to_string(st.value) + ")");
    }
    // rgstate[5] is the right or lower arrow. H still holds 20, its maximum, from the SB_BOTTOM
    // step.
    SCROLLBARINFO info{};
    info.cbSize = sizeof info;
    s.expect(GetScrollBarInfo(h, OBJID_CLIENT, &info) &&
                 (info.rgstate[5] & STATE_SYSTEM_UNAVAILABLE),
             "the bar at its maximum greys its right arrow");
    return s.ok ? 0 : 1;
}
