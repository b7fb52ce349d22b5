// The "windows" scene: a loaded dialog on screen, driven stage by stage as a user and the window
// system would drive it, with the events its rules print checked after each stage. A stage that
// wants a picture prints "shot NAME" on standard output and waits for a line on standard input
// (tests/shots/shots.py photographs the screen in between). Frame messages are sent by hand,
// so that each stage knows exactly what the window system told the window.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "file/ffao.h"
#include "file/file.h"
#include "file/stream.h"
#include "object/core/evservices.h"
#include "object/core/types.h"
#include "pk.h"
#include "shots.h"
#include "stage.h"
#include "wsi/core/ipump.h"

namespace {

constexpr const char* kDialog = R"(dialog Shots
{
}
font Big "Tahoma", 16, bold;
font Small "Courier", 10;
color Red "red";
color Navy "navy";
window W
{
    .title "Windows and dialogs";
    .xleft 40; .ytop 40; .width 380; .height 250;
    .closeable false; .sizeable true; .iconifyable false;
    .options[opt_auto_close] false;
    groupbox G
    {
        .xleft 8; .ytop 8; .width 362; .height 230; .borderwidth 1;
        radiobutton R1 { .text "R1"; .xleft 10; .ytop 10; .width 110; .height 24; }
        radiobutton R2 { .text "R2"; .xleft 10; .ytop 40; .width 110; .height 24; }
        radiobutton R3 { .text "R3"; .xleft 10; .ytop 70; .width 110; .height 24; }
        pushbutton Alpha { .text "Alpha"; .xleft 150; .ytop 10; .width 90; .height 26; }
        pushbutton Bravo { .text "Bravo"; .xleft 150; .ytop 44; .width 90; .height 26; }
        pushbutton Beta { .text "Beta"; .xleft 150; .ytop 78; .width 90; .height 26; }
        statictext Headline { .text "Headline"; .xleft 10; .ytop 120; .width 330; .height 30;
                              .font Big; .fgc Red; }
        statictext Footnote { .text "Footnote"; .xleft 10; .ytop 160; .width 330; .height 20;
                              .font Small;
                              .fgc Navy; }
    }
    on activate { print "W activate"; }
    on deactivate { print "W deactivate"; }
    on close { print "W close"; }
    on iconify { print "W iconify"; }
    on deiconify { print "W deiconify"; }
    on move { print "W move"; }
    on resize { print "W resize"; }
}
window Box
{
    .title "A dialog box"; .visible false; .dialogbox true;
    .xleft 480; .ytop 160; .width 240; .height 90;
    pushbutton Done { .text "Done"; .xleft 70; .ytop 30; .width 100; .height 26; }
}
window Late
{
    .title "Made meanwhile"; .visible false;
    .xleft 460; .ytop 40; .width 200; .height 80;
    .closeable true;
    .options[opt_auto_close] true;
    on close { print "Late close"; }
}
window Frame
{
    .title "MDI frame"; .visible false;
    .xleft 460; .ytop 300; .width 420; .height 300;
    window One { .title "Child one"; .xleft 20; .ytop 40; .width 200; .height 110; }
    window Two { .title "Child two"; .xleft 190; .ytop 150; .width 200; .height 110; }
}
)";

// Events queued for the dialog itself, which no rule can take: written to the log beside the
// rules' lines.
PK_ID watchedDialog = 0;
YEventOps plainServices;

int addWatched(int queue, const YEventRecord* record, int flags, const uint16_t* attrs) {
    if (record->type == YEV_OBJECT && record->id == watchedDialog && (record->bits & 0x4) &&
        YLogStream)
        YStreamPrintf(YLogStream, "\"Shots deactivate\"\n");
    return plainServices.add(queue, record, flags, attrs);
}

// The places the watched window is given, with the time and whether the engine moved it, and
// how many moves were the window manager's. On a busy machine the window manager may answer a
// request so late that it sends the window back to where an earlier request put it, and on to
// the latest: moves the engine did not make, which the rules hear of as any other.
HWND placesOf = nullptr;
std::string places;
POINT enginePlace{};
int foreignMoves = 0, bounces = 0; // bounces: moves elsewhere than where the engine put it

LRESULT CALLBACK notePlace(int code, WPARAM wParam, LPARAM lParam) {
    const auto* c = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && c->hwnd == placesOf && c->message == WM_WINDOWPOSCHANGED) {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(c->lParam);
        if (!(pos->flags & SWP_NOMOVE)) {
            places += " " + std::to_string(GetTickCount() % 100000) + ":" + std::to_string(pos->x) +
                      "," + std::to_string(pos->y) + (YiSelfChange ? "e" : "");
            if (YiSelfChange) {
                enginePlace = {pos->x, pos->y};
            } else {
                ++foreignMoves;
                if (pos->x != enginePlace.x || pos->y != enginePlace.y) ++bounces;
            }
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

int sceneWindows(int, char** argv) {
    ShotStage s;
    const HWND w = s.start(argv[0], "windows", kDialog, "Windows and dialogs");
    if (!w) return 1;
    // The headline's font is the one its dialog asks for: Tahoma, bold, as created and as the
    // screen renders it.
    const HWND headline = ShotStage::control(w, "Headline");
    const auto font =
        headline ? reinterpret_cast<HFONT>(SendMessageA(headline, WM_GETFONT, 0, 0)) : nullptr;
    LOGFONTA lf{};
    const bool made = font && GetObjectA(font, sizeof lf, &lf) == sizeof lf;
    TEXTMETRICA tm{};
    char face[LF_FACESIZE] = "";
    if (HDC dc = GetDC(headline)) {
        const HGDIOBJ before = SelectObject(dc, font);
        GetTextMetricsA(dc, &tm);
        GetTextFaceA(dc, sizeof face, face);
        SelectObject(dc, before);
        ReleaseDC(headline, dc);
    }
    s.expect(made && std::string(lf.lfFaceName) == "Tahoma" && lf.lfWeight == FW_BOLD &&
                 std::string(face) == "Tahoma" && tm.tmWeight == FW_BOLD,
             "the headline's font is Tahoma bold (made " + std::string(lf.lfFaceName) + " weight " +
                 std::to_string(lf.lfWeight) + ", rendered " + face + " weight " +
                 std::to_string(tm.tmWeight) + ")");
    ShotPause("window");

    // Activation: every message is an event, also the same state twice.
    SetActiveWindow(w);
    ShotStage::run(100);
    s.events();
    SendMessageA(w, WM_ACTIVATE, WA_ACTIVE, 0);
    SendMessageA(w, WM_ACTIVATE, WA_ACTIVE, 0);
    ShotStage::run(100);
    s.expectEvents({"W activate", "W activate"}, "two WM_ACTIVATE give two events");

    // Closing: nothing without .closeable, the event with it; the window stays.
    SendMessageA(w, WM_CLOSE, 0, 0);
    ShotStage::run(100);
    s.expectEvents({}, "WM_CLOSE on a window that is not closeable");
    s.set("W", YA_closeable, 1);
    SendMessageA(w, WM_CLOSE, 0, 0);
    ShotStage::run(100);
    s.expectEvents({"W close"}, "WM_CLOSE on a closeable window");
    s.expect(IsWindow(w) && IsWindowVisible(w), "the closeable window stays open");

    // A window that may not be iconified is restored at once, silently. (The window manager
    // takes the focus from a window as it is minimised and may give it back as it returns:
    // those activations are its own.)
    const std::vector<std::string> focus = {"W activate", "W deactivate"};
    ShowWindow(w, SW_MINIMIZE);
    ShotStage::run(100);
    s.expect(!IsIconic(w), "a window that is not iconifyable is restored");
    s.expectEvents({}, "minimising it queues nothing", focus);
    s.set("W", YA_iconifyable, 1);
    ShowWindow(w, SW_SHOWMINNOACTIVE);
    ShotStage::run(100);
    s.expectEvents({"W iconify"}, "an iconifyable window iconifies", focus);
    ShowWindow(w, SW_SHOWNOACTIVATE);
    ShotStage::run(100);
    s.expectEvents({"W deiconify"}, "and comes back", focus);

    // A drag gives one move when it ends; the engine's own moves give none.
    RECT r{};
    GetWindowRect(w, &r);
    placesOf = w;
    const HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, notePlace, nullptr, GetCurrentThreadId());
    SendMessageA(w, WM_ENTERSIZEMOVE, 0, 0);
    for (int k = 1; k <= 3; ++k)
        SetWindowPos(w, nullptr, r.left + 10 * k, r.top + 5 * k, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The window manager answers the moves within the drag, however late it is.
    ShotStage::runUntilStill(w);
    SendMessageA(w, WM_EXITSIZEMOVE, 0, 0);
    ShotStage::run(100);
    s.expectEvents({"W move"}, "a drag gives one move event");
    // The window manager's answer to the drag's last request may come after the engine's move
    // (a bounce): its moves are told, the engine's never.
    const int wasForeign = foreignMoves, wasBounces = bounces;
    s.set("W", YA_xleft, 60);
    const size_t told = bounces > wasBounces ? foreignMoves - wasForeign : 0;
    s.expectEvents(std::vector<std::string>(told, "W move"),
                   "a move the engine makes gives none, the window manager's late ones one each "
                   "(places from " +
                       std::to_string(r.left) + "," + std::to_string(r.top) + ":" + places + ")");
    if (hook) UnhookWindowsHookEx(hook);

    // The focus moves as the keys say: Tab leaves the radio group, arrows move inside it,
    // Home and End go to the first and last of a class, a first character to the next one
    // that starts with it; back in the radio group, the one last focused takes it.
    SetFocus(ShotStage::control(w, "R1"));
    ShotStage::run(100);
    struct Key {
        UINT message;
        WPARAM code;
        bool shift;
        const char* focus;
    } keys[] = {
        {WM_KEYDOWN, VK_DOWN, false, "R2"},    {WM_KEYDOWN, VK_TAB, false, "Alpha"},
        {WM_CHAR, 'b', false, "Bravo"},        {WM_CHAR, 'b', false, "Beta"},
        {WM_CHAR, 'B', false, "Bravo"},        {WM_KEYDOWN, VK_END, false, "Beta"},
        {WM_KEYDOWN, VK_HOME, false, "Alpha"}, {WM_KEYDOWN, VK_RIGHT, false, "Bravo"},
        {WM_KEYDOWN, VK_TAB, true, "Alpha"},   {WM_KEYDOWN, VK_TAB, true, "R2"},
    };
    for (const Key& k : keys) {
        const std::string now = s.key(k.message, k.code, k.shift);
        s.expect(now == k.focus, std::string(k.message == WM_CHAR ? "character " : "key ") +
                                     (k.shift ? "Shift+" : "") + std::to_string(k.code) +
                                     " moves the focus to " + k.focus + " (it is on " + now + ")");
    }
    s.events();

    // A dialog box disables the other windows, also one made while it shows.
    s.set("Box", YA_visible, 1);
    const HWND box = ShotStage::windowTitled("A dialog box");
    s.expect(box && IsWindowEnabled(box), "the dialog box shows, enabled");
    s.expect(!IsWindowEnabled(w), "the dialog box disables the window");
    s.set("Late", YA_visible, 1);
    const HWND late = ShotStage::windowTitled("Made meanwhile");
    s.expect(late && !IsWindowEnabled(late), "a window made meanwhile starts disabled");
    // Shown, the dialog box waits for the user: the host makes it the active window.
    s.set("Box", YA_active, 1);
    ShotStage::run(300);
    s.expect(box && GetActiveWindow() == box && GetForegroundWindow() == box,
             "the dialog box is the active window");
    ShotStage::run(300);
    ShotPause("dialogbox");
    s.set("Box", YA_visible, 0);
    s.expect(IsWindowEnabled(w) && late && IsWindowEnabled(late),
             "closing the dialog box enables them again");
    s.events();
    if (late) SendMessageA(late, WM_CLOSE, 0, 0);
    ShotStage::run(100);
    // (Gone, the active dialog box hands the activation back to its owner W.)
    s.expectEvents({"Late close"}, "WM_CLOSE with opt_auto_close", {"W activate"});
    s.expect(!ShotStage::windowTitled("Made meanwhile"), "opt_auto_close closes the window");

    // An MDI frame holds its two windows as MDI children.
    s.set("Frame", YA_visible, 1);
    const HWND frame = ShotStage::windowTitled("MDI frame");
    const HWND client = frame ? FindWindowExA(frame, nullptr, "MDIClient", nullptr) : nullptr;
    s.expect(frame && client, "the MDI frame has its MDI client");
    const HWND one = client ? FindWindowExA(client, nullptr, nullptr, "Child one") : nullptr;
    const HWND two = client ? FindWindowExA(client, nullptr, nullptr, "Child two") : nullptr;
    s.expect(one && two && (GetWindowLongA(one, GWL_EXSTYLE) & WS_EX_MDICHILD),
             "both windows are its MDI children");
    ShotPause("mdi");
    s.events();

    // An idle dialog is told after its time-out, while the loop waits; an event (a message
    // posted for 0.6 s from now) starts the count again.
    plainServices = YEventServices;
    watchedDialog = s.dialog;
    YEventServices.add = addWatched;
    s.set("", YA_timeout, 1);
    s.events();
    SetTimer(nullptr, 0, 600, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        if (HWND target = ShotStage::windowTitled("Windows and dialogs"))
            SendMessageA(target, WM_ACTIVATE, WA_ACTIVE, 0);
    });
    const DWORD waitStart = GetTickCount();
    PK_EventLoop(0x804); // until an event was delivered: the activation
    PK_EventLoop(0x804); // the next: the time-out
    const DWORD waited = GetTickCount() - waitStart;
    // (The window manager may activate W once more as it settles the focus.)
    s.expectEvents({"Shots deactivate"}, ".timeout 1 deactivates the idle dialog", {"W activate"});
    s.expect(waited >= 1500 && waited < 4000,
             "an event restarts the idle time (" + std::to_string(waited) + " ms)");
    YEventServices = plainServices;
    s.set("", YA_timeout, 0);

    PK_StopDialog(s.dialog, 1);
    return s.ok ? 0 : 1;
}
