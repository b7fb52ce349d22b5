// The "msgbox" scene: a host asks a Yes/No/Cancel question of a message box over a window of
// its dialog, the default on slot 2 (No). The box is photographed while it is open; then No is
// pressed from another thread. The checks: the box's default button is No, the window below
// is disabled while the box shows and enabled again after it, and the host gets `button_no`.
#include <windows.h>

#include <atomic>
#include <thread>

#include "../wsimsw/boxes.h"
#include "object/core/enums.h"
#include "pk.h"
#include "shots.h"
#include "stage.h"

namespace {

constexpr const char* kDialog = R"(dialog Boxes
{
}
window W
{
    .title "Letter";
    .xleft 40; .ytop 40; .width 420; .height 260;
    .closeable false; .iconifyable false;
    .options[opt_auto_close] false;
    statictext S { .xleft 20; .ytop 20; .width 360; .height 24;
        .text "Dear Sir or Madam, ..."; .alignment 1; }
}
messagebox Ask
{
    .title "Save changes";
    .text "The letter has changed.\nSave the changes before closing?";
    .button[1] button_yes; .button[2] button_no; .button[3] button_cancel;
    .defbutton 2;
    .icon icon_query;
}
)";

// What the box showed, seen from the thread that answers it.
struct Seen {
    bool found = false, noIsDefault = false, windowDisabled = false;
};
} // namespace

int sceneMsgbox(int, char** argv) {
    ShotStage s;
    const HWND w = s.start(argv[0], "msgbox", kDialog, "Letter");
    if (!w) return 1;
    Seen seen;
    std::thread answerer([&] {
        const HWND box = FindShownBox("Save changes");
        if (!box) return;
        seen.found = true;
        const LONG style = GetWindowLongA(GetDlgItem(box, IDNO), GWL_STYLE);
        seen.noIsDefault = (style & 0xF) == BS_DEFPUSHBUTTON;
        seen.windowDisabled = !IsWindowEnabled(w);
        ShotPause("question");
        PostMessageA(box, WM_COMMAND, IDNO, 0);
    });
    const int answer = PK_QueryBox(s.at("Ask"), 0, 0);
    answerer.join();
    s.expect(seen.found, "the box shows");
    s.expect(seen.noIsDefault, "No, the button of slot 2, is the default");
    s.expect(seen.windowDisabled, "the window below is disabled while the box shows");
    s.expect(answer == YEN_button_no, "the host gets button_no");
    s.expect(IsWindowEnabled(w) != 0, "the window is enabled again");
    return s.ok ? 0 : 1;
}
