// The "edits" scene: a window with an edit text that edits a telephone number through the
// pattern "=(999) 999-9999", a plain one, a multi-line one holding two lines, and a list box
// that a host fills with twenty texts by one vector set. Digits typed into the telephone field
// show with the pattern's literals while the content keeps the digits alone; leaving the
// field reaches the rules as deselect with modified. The window is photographed with the
// number typed and a line of the list selected; then a selection change, a double click on
// the selected line and Enter reach the rules as the list box's events.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pk.h"
#include "shots.h"
#include "stage.h"

namespace {

constexpr const char* kDialog = R"(dialog Edits
{
}
window W
{
    .title "Edits";
    .xleft 40; .ytop 40; .width 420; .height 290;
    .closeable false; .options[opt_auto_close] false;
    statictext L1 { .text "Telephone:"; .xleft 10; .ytop 14; .width 80; .height 20; }
    edittext Phone
    {
        .format "=(999) 999-9999";
        .xleft 96; .ytop 10; .width 160; .height 24;
        on deselect { print "Phone deselect"; }
        on modified { print "Phone modified"; }
    }
    statictext L2 { .text "Name:"; .xleft 10; .ytop 48; .width 80; .height 20; }
    edittext Name { .content "plain text"; .xleft 96; .ytop 44; .width 160; .height 24; }
    statictext L3 { .text "Notes:"; .xleft 10; .ytop 82; .width 80; .height 20; }
    edittext Notes
    {
        .multiline true; .content "x\ny";
        .xleft 96; .ytop 80; .width 160; .height 80;
    }
    listbox Names
    {
        .xleft 270; .ytop 10; .width 130; .height 230;
        on select { print "Names select"; }
        on dbselect { print "Names dbselect"; }
    }
}
)";

std::vector<std::string> sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::string textOf(HWND w) {
    char buffer[256] = "";
    GetWindowTextA(w, buffer, sizeof buffer);
    return buffer;
}

// An attribute's text or integer value as the host reads it.
std::string stringValue(PK_ID id, PK_Attribute attribute) {
    PK_Value v{};
    if (!PK_GetValue(id, attribute, 0, &v, 0) || v.type != DT_string || !v.v.s) return "?";
    return v.v.s;
}
long intValue(PK_ID id, PK_Attribute attribute) {
    PK_Value v{};
    return PK_GetValue(id, attribute, 0, &v, 0) ? v.v.i : -1;
}

// The host fills the list box with "Name 1" .. "Name 20" by one vector set of `.content`.
bool fill(PK_ID list) {
    std::vector<std::string> texts;
    for (int k = 1; k <= 20; ++k) texts.push_back("Name " + std::to_string(k));
    std::vector<const char*> items;
    for (const std::string& t : texts) items.push_back(t.c_str());
    PK_VectorValue values{DT_string, static_cast<uint32_t>(items.size()), items.data()};
    PK_Value first{}, last{};
    first.type = DT_integer;
    first.v.i = 1;
    last.type = DT_integer;
    last.v.i = 20;
    return PK_SetVectorValue(list, YA_content, &first, &last, &values, 0) != 0;
}
} // namespace

int sceneEdits(int, char** argv) {
    ShotStage s;
    const HWND w = s.start(argv[0], "edits", kDialog, "Edits");
    if (!w) return 1;
    const PK_ID phoneId = s.at("W.Phone"), listId = s.at("W.Names");
    s.expect(fill(listId), "the host fills the list box by one vector set");
    ShotStage::run(200);

    // Four digits typed into the telephone field.
    const HWND phone = reinterpret_cast<HWND>(PK_GetToolkitData(phoneId, YA_WinHandle));
    s.expect(phone != nullptr, "the telephone field shows");
    if (!phone) return 1;
    SetFocus(phone);
    ShotStage::run(150);
    for (char c : std::string("1234")) {
        PostMessageA(phone, WM_CHAR, static_cast<WPARAM>(c), 1);
        ShotStage::run(60);
    }
    s.expect(textOf(phone) == "(123) 4",
             "the field shows the pattern's literals (it shows \"" + textOf(phone) + "\")");
    s.expect(stringValue(phoneId, YA_content) == "1234",
             "the content keeps the digits alone (it reads \"" + stringValue(phoneId, YA_content) +
                 "\")");

    // The list box shows the twenty texts.
    const HWND list = reinterpret_cast<HWND>(PK_GetToolkitData(listId, YA_WinHandle));
    s.expect(list && SendMessageA(list, LB_GETCOUNT, 0, 0) == 20, "the list box shows 20 lines");
    if (!list) return 1;
    char line[64] = "";
    SendMessageA(list, LB_GETTEXT, 19, reinterpret_cast<LPARAM>(line));
    s.expect(std::string(line) == "Name 20", "its last line is the last text");

    // Leaving the telephone field: deselect with modified.
    SetFocus(list);
    ShotStage::run(200);
    s.expectEvents({"Phone deselect", "Phone modified"}, "leaving the changed field");

    // A click on the fourth line selects it.
    RECT r{};
    SendMessageA(list, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&r));
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(list, WM_LBUTTONUP, 0, at);
    ShotStage::run(200);
    s.expect(sorted(s.events()) == std::vector<std::string>{"Names select"},
             "a click on a line queues select");
    s.expect(intValue(listId, YA_activeitem) == 4, "the clicked line is the active item");
    ShotPause("window");

    // A double click on the selected line queues dbselect alone; so does Enter.
    PostMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessageA(list, WM_LBUTTONUP, 0, at);
    ShotStage::run(200);
    s.expect(sorted(s.events()) == std::vector<std::string>{"Names dbselect"},
             "a double click on the selected line queues dbselect alone");
    PostMessageA(list, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageA(list, WM_KEYUP, VK_RETURN, 1 | (3u << 30));
    ShotStage::run(200);
    s.expect(sorted(s.events()) == std::vector<std::string>{"Names dbselect"},
             "Enter queues dbselect");

    // The multi-line field shows its line end as CR-LF.
    const HWND notes = ShotStage::control(w, "x\r\ny");
    s.expect(notes && GetWindowTextLengthA(notes) == 4, "two lines show as four characters");
    return s.ok ? 0 : 1;
}
