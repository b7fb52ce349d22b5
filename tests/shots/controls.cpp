// The "controls" scene: a window holding a control of each kind (push buttons, check boxes
// of two and three states, a radio group, static texts, a filled and a hollow rectangle in a
// group box, and a status bar with three panes and the window's help text). It is
// photographed once; then clicks sent as the controls' own messages must reach the rules as
// their events, and a rule's change to a static text must show.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pk.h"
#include "shots.h"
#include "stage.h"

namespace {

constexpr const char* kDialog = R"(dialog Controls
{
}
color Blue "blue";
color Yellow "yellow";
window W
{
    .title "Controls"; .statushelp "Ready";
    .xleft 40; .ytop 40; .width 420; .height 300;
    .closeable false; .sizeable true; .iconifyable false;
    .options[opt_auto_close] false;
    groupbox G
    {
        .xleft 8; .ytop 8; .width 400; .height 240; .borderwidth 1;
        pushbutton Push { .text "&Push"; .defbutton true;
                          .xleft 10; .ytop 10; .width 90; .height 26;
                          on select { Echo.text := "Push clicked"; print "Push select"; } }
        pushbutton Other { .text "Other"; .xleft 110; .ytop 10; .width 90; .height 26; }
        checkbox Two { .text "Two states"; .xleft 10; .ytop 50; .width 120; .height 24;
                       on select { print "Two select"; }
                       on activate { print "Two activate"; }
                       on deactivate { print "Two deactivate"; } }
        checkbox Three { .text "Three states"; .style 3; .state state_indeterminate;
                         .xleft 140; .ytop 50; .width 120; .height 24;
                         on select { print "Three select"; }
                         on activate { print "Three activate"; } }
        radiobutton R1 { .text "First"; .active true; .xleft 10; .ytop 84; .width 90; .height 22;
                         on deactivate { print "R1 deactivate"; } }
        radiobutton R2 { .text "Second"; .xleft 10; .ytop 108; .width 90; .height 22;
                         on select { print "R2 select"; }
                         on activate { print "R2 activate"; } }
        radiobutton R3 { .text "Third"; .xleft 10; .ytop 132; .width 90; .height 22; }
        statictext Label { .text "A static text"; .xleft 140; .ytop 84; .width 150; .height 22;
                           on select { print "Label select"; } }
        statictext Echo { .text "No click yet"; .xleft 140; .ytop 110; .width 150; .height 22;
                          .fgc Blue; }
        rectangle Filled { .filled true; .borderwidth 3; .fgc Blue; .bgc Yellow;
                           .xleft 10; .ytop 164; .width 120; .height 60; }
        rectangle Hollow { .borderwidth 2; .xleft 140; .ytop 164; .width 120; .height 60; }
    }
    statictext Outside { .text "On the window's face"; .xleft 8; .ytop 252; .width 200;
                         .height 20; }
    statusbar S
    {
        statictext Pane1 { .text "Pane one"; .width 70; }
        statictext Pane2 { .text "Pane two"; .width 70; }
        statictext Pane3 { .text "Pane three"; .width 80; }
    }
}
)";

// The rules' lines in order within one click's events.
std::vector<std::string> sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}
} // namespace

int sceneControls(int, char** argv) {
    ShotStage s;
    const HWND w = s.start(argv[0], "controls", kDialog, "Controls");
    if (!w) return 1;
    ShotPause("window");

    // Each click as its control reports it; the rules see the events of its class.
    struct Click {
        const char* control; // the text it shows
        std::vector<std::string> events;
    } const clicks[] = {
        {"Push", {"Push select"}},
        {"Two states", {"Two activate", "Two select"}},
        {"Two states", {"Two deactivate", "Two select"}},
        {"Three states", {"Three select"}}, // indeterminate goes to unchecked
        {"Three states", {"Three select"}}, // three states never activate
        {"Second", {"R1 deactivate", "R2 activate", "R2 select"}},
        {"Second", {"R2 select"}},
        {"A static text", {"Label select"}},
    };
    for (const Click& c : clicks) {
        const HWND control = ShotStage::control(w, c.control);
        s.expect(control != nullptr, std::string("the control \"") + c.control + "\" shows");
        if (!control) continue;
        SendMessageA(control, BM_CLICK, 0, 0);
        ShotStage::run(150);
        const std::vector<std::string> got = sorted(s.events());
        std::string seen;
        for (const std::string& line : got) seen += (seen.empty() ? "" : ", ") + line;
        s.expect(got == c.events, std::string("a click on \"") + c.control +
                                      "\" reaches the rules (they printed: " +
                                      (seen.empty() ? "nothing" : seen) + ")");
    }
    const HWND first = ShotStage::control(w, "First"), second = ShotStage::control(w, "Second");
    s.expect(first && SendMessageA(first, BM_GETCHECK, 0, 0) == BST_UNCHECKED && second &&
                 SendMessageA(second, BM_GETCHECK, 0, 0) == BST_CHECKED,
             "the radio group keeps one checked");
    s.expect(ShotStage::control(w, "Push clicked") != nullptr,
             "the rule's new text shows in the static text");
    const HWND outside = ShotStage::control(w, "On the window's face");
    s.expect(outside && ShotStage::colours(outside) >= 2,
             "a static text on the window's own face paints");
    return s.ok ? 0 : 1;
}
