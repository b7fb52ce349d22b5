// The "spinboxes" scene: a window with an integer spin box (an edit child, a range above
// 16 bits) and a string one (a static child showing the active item). It is photographed
// once; then each click on an arrow must reach the rules as one scroll event, the values must
// move one step (the integer one past 70,000 whole) and the children must show them.
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "pk.h"
#include "shots.h"
#include "stage.h"

namespace {

constexpr const char* kDialog = R"(dialog Spins
{
}
window W
{
    .title "Spin boxes";
    .xleft 40; .ytop 40; .width 320; .height 160;
    .closeable false; .sizeable true; .iconifyable false;
    .options[opt_auto_close] false;
    statictext NLabel { .text "Count:"; .xleft 10; .ytop 14; .width 60; .height 22; }
    spinbox N { .xleft 80; .ytop 10; .width 120; .height 24; .minvalue 0; .maxvalue 100000;
                .curvalue 70000; .deltavalue 1;
                edittext E { }
                on scroll { print "N scroll"; } }
    statictext SLabel { .text "Day:"; .xleft 10; .ytop 54; .width 60; .height 22; }
    spinbox S { .xleft 80; .ytop 50; .width 120; .height 24; .style string;
                .text[1] "Monday"; .text[2] "Tuesday"; .text[3] "Wednesday";
                statictext T { }
                on scroll { print "S scroll"; } }
}
)";

// The up-down control of the spin box whose child shows `text`: the child's next sibling.
HWND upDownBeside(HWND top, const char* text) {
    const HWND child = ShotStage::control(top, text);
    if (!child) return nullptr;
    for (HWND w = GetWindow(GetParent(child), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        char cls[32] = "";
        GetClassNameA(w, cls, sizeof cls);
        if (std::string(cls) == UPDOWN_CLASSA) return w;
    }
    return nullptr;
}

// One click on an arrow of the up-down control: on its upper half (up) or its lower half.
void click(HWND ud, bool up) {
    RECT r{};
    GetClientRect(ud, &r);
    const LPARAM at = MAKELPARAM(r.right / 2, up ? r.bottom / 4 : r.bottom * 3 / 4);
    SendMessageA(ud, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(ud, WM_LBUTTONUP, 0, at);
    ShotStage::run(150);
}

int valueOf(const ShotStage& s, const char* path, PK_Attribute attr) {
    PK_Value v{};
    return PK_GetValue(s.at(path), attr, 0, &v, 0) ? v.v.i : -1;
}
} // namespace

int sceneSpinboxes(int, char** argv) {
    ShotStage s;
    const HWND w = s.start(argv[0], "spinboxes", kDialog, "Spin boxes");
    if (!w) return 1;
    ShotPause("window");

    const HWND n = upDownBeside(w, "70000"), t = upDownBeside(w, "Monday");
    s.expect(n != nullptr, "the integer box shows 70000 beside its arrows");
    s.expect(t != nullptr, "the string box shows Monday beside its arrows");
    if (n) {
        click(n, true);
        s.expectEvents({"N scroll"}, "a step of the integer box reaches the rules");
        s.expect(valueOf(s, "W.N", YA_curvalue) == 70001, "70,000 and one step give 70,001");
        s.expect(ShotStage::control(w, "70001") != nullptr, "the edit child shows 70001");
    }
    // The items run from the top: the down arrow steps to the next one, the up arrow to the
    // one before, past the first to the last. Each click is one step, one event.
    const struct {
        bool up;
        int active;
        const char* shown;
    } days[] = {
        {false, 2, "Tuesday"}, {true, 1, "Monday"}, {true, 3, "Wednesday"}, {false, 1, "Monday"}};
    for (const auto& d : days) {
        if (!t) break;
        click(t, d.up);
        s.expectEvents({"S scroll"}, std::string("a click on the ") + (d.up ? "up" : "down") +
                                         " arrow reaches the rules once");
        const int active = valueOf(s, "W.S", YA_activeitem);
        s.expect(active == d.active, std::string("one step makes ") + d.shown + " active (item " +
                                         std::to_string(active) + " is)");
        s.expect(ShotStage::control(w, d.shown) != nullptr,
                 std::string("the static child shows ") + d.shown);
    }
    ShotPause("stepped");
    return s.ok ? 0 : 1;
}
