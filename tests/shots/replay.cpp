// The "record" and "playback" scenes, run one after the other in one folder: a window of two
// push buttons, a menu, a list box, a formatted edit text, a table and a notebook. "record" starts
// the engine recording its events into session.rec and drives the window with the messages a user
// makes (clicks, a menu command, typed digits, a change of focus, a tab); "playback" starts a
// new engine that replays session.rec into the same window. The rules' lines of the two runs
// must be the same, and the replayed tab shows its page; each run is photographed at its end.
#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pk.h"
#include "rule/event/evqueue.h"
#include "shots.h"
#include "stage.h"

namespace {

constexpr const char* kReplayDialog = R"(dialog Session
{
}
window W
{
    .title "Recorded session";
    .xleft 40; .ytop 40; .width 520; .height 340;
    .closeable false; .options[opt_auto_close] false;
    menubox File
    {
        .title "&File";
        menuitem Open { .text "&Open"; on select { print "Open select"; } }
    }
    pushbutton Go { .text "Go"; .xleft 10; .ytop 10; .width 80; .height 26;
                    on select { print "Go select"; } }
    pushbutton Halt { .text "Halt"; .xleft 100; .ytop 10; .width 80; .height 26;
                      on select { print "Halt select"; } }
    edittext Phone
    {
        .format "=(999) 999-9999"; .xleft 10; .ytop 46; .width 170; .height 24;
        on deselect { print "Phone deselect"; print Phone.content; }
    }
    listbox Names
    {
        .xleft 10; .ytop 80; .width 170; .height 130;
        .content[1] "Ann"; .content[2] "Bob"; .content[3] "Cid"; .content[4] "Dee";
        on select { print "Names select"; print Names.content[Names.activeitem]; }
    }
    tablefield T
    {
        .xleft 200; .ytop 10; .width 300; .height 200; .rowcount 6; .colcount 3;
        .rowheight[0] 20; .colwidth[0] 90;
        .content[1,1] "a1"; .content[1,2] "b1"; .content[2,1] "a2"; .content[2,2] "b2";
        .content[3,1] "a3"; .content[3,2] "b3";
        on select { print "T select"; }
    }
    notebook B
    {
        .xleft 10; .ytop 220; .width 490; .height 70;
        notepage First
        {
            .title "First"; .active true;
            statictext One { .text "The first page"; .xleft 8; .ytop 8; .width 200; .height 20; }
            on deactivate { print "First deactivate"; }
            on activate { print "First activate"; }
        }
        notepage Second
        {
            .title "Second";
            statictext Two { .text "The second page"; .xleft 8; .ytop 8; .width 200; .height 20; }
            on deactivate { print "Second deactivate"; }
            on activate { print "Second activate"; }
        }
    }
}
)";

// Starts the engine with `option` and the recorded file in its configuration.
HWND replayStart(ShotStage& s, char* program, const char* name, const char* option) {
    {
        std::ofstream cfg("session.cfg", std::ios::binary);
        cfg << option << " session.rec\n";
    }
    _putenv_s("TPK_CONFIGFILE", "session.cfg"); // read by the engine through the C library
    return s.start(program, name, kReplayDialog, "Recorded session");
}

HWND replayPeer(const ShotStage& s, const char* path) {
    return reinterpret_cast<HWND>(PK_GetToolkitData(s.at(path), YA_WinHandle));
}

// A click with the left button in a window's client area.
void replayClick(HWND w, int x, int y) {
    const LPARAM at = MAKELPARAM(x, y);
    PostMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(w, WM_LBUTTONUP, 0, at);
    ShotStage::run(200);
}

void replayClickMiddle(HWND w) {
    RECT r{};
    GetClientRect(w, &r);
    replayClick(w, r.right / 2, r.bottom / 2);
}

std::string replayJoin(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}
} // namespace

int sceneRecord(int, char** argv) {
    ShotStage s;
    const HWND w = replayStart(s, argv[0], "recorded", "-TPKrecord");
    if (!w) return 1;
    const HWND go = replayPeer(s, "W.Go"), halt = replayPeer(s, "W.Halt");
    const HWND phone = replayPeer(s, "W.Phone"), names = replayPeer(s, "W.Names");
    const HWND table = replayPeer(s, "W.T");
    s.expect(go && halt && phone && names && table, "every control shows");
    if (!go || !halt || !phone || !names || !table) return 1;

    replayClickMiddle(go);
    const HMENU file = GetSubMenu(GetMenu(w), 0);
    SendMessageA(w, WM_COMMAND, MAKEWPARAM(GetMenuItemID(file, 0), 0), 0);
    ShotStage::run(200);
    SetFocus(phone);
    ShotStage::run(150);
    for (char c : std::string("5551234")) {
        PostMessageA(phone, WM_CHAR, static_cast<WPARAM>(c), 1);
        ShotStage::run(40);
    }
    SetFocus(names);
    ShotStage::run(200);
    RECT item{};
    SendMessageA(names, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
    replayClick(names, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
    const POINT cell = ShotStage::cellMiddle(s.at("W.T"), 2, 2);
    replayClick(table, cell.x, cell.y);
    const HWND book = replayPeer(s, "W.B");
    RECT tab{};
    SendMessageA(book, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab));
    replayClick(book, (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    replayClickMiddle(halt);
    ShotStage::run(300);

    const std::vector<std::string> lines = s.events();
    s.expect(lines == std::vector<std::string>{"Go select", "Open select", "Phone deselect",
                                               "5551234", "Names select", "Cid", "T select",
                                               "First deactivate", "Second activate",
                                               "Halt select"},
             "the rules saw the user's events:\n" + replayJoin(lines));
    std::ofstream("recorded.lines", std::ios::binary) << replayJoin(lines);
    // The engine's end leaves the recording open: it is closed here, its last lines written.
    YEvQueueRecordFile(nullptr);
    ShotPause("recorded");
    return s.ok ? 0 : 1;
}

int scenePlayback(int, char** argv) {
    std::stringstream recorded;
    recorded << std::ifstream("recorded.lines", std::ios::binary).rdbuf();
    ShotStage s;
    const HWND w = replayStart(s, argv[0], "replayed", "-TPKplayback");
    if (!w) return 1;
    s.logRead = 0; // the replay starts with the dialog: its first lines are read too
    std::vector<std::string> lines;
    for (int round = 0; round < 50 && replayJoin(lines) != recorded.str(); ++round) {
        ShotStage::run(200);
        for (const std::string& l : s.events()) lines.push_back(l);
    }
    s.expect(!recorded.str().empty() && replayJoin(lines) == recorded.str(),
             "the replay gave the rules the recorded events:\n" + replayJoin(lines));
    std::stringstream log;
    log << std::ifstream(s.log, std::ios::binary).rdbuf();
    s.expect(log.str().find("Event replay failed") == std::string::npos,
             "every recorded event replays (see " + s.log + ")");
    const HWND book = replayPeer(s, "W.B"), second = replayPeer(s, "W.B.Second");
    s.expect(SendMessageA(book, TCM_GETCURSEL, 0, 0) == 1 && IsWindowVisible(second) &&
                 !IsWindowVisible(replayPeer(s, "W.B.First")),
             "the replayed tab is current and shows its page");
    ShotPause("replayed");
    return s.ok ? 0 : 1;
}
