// Windows of a started dialog under a real window system: a titled frame at the outer size of
// its client area, MDI frames with their child windows, a child window under a group box,
// attribute updates the frame refuses or shows, and nothing left once the dialog stops.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "../startedfixture.h"
#include "file/stream.h"
#include "format/script/parser.h"
#include "format/script/scan.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/evservices.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/windows/window.h"
#include "rule/event/event.h"
#include "rule/event/evqueue.h"
#include "wsi/core/ientries.h"
#include "wsi/core/ilayout.h"
#include "wsi/core/inative.h"
#include "wsi/iwindata.h"
#include "wsi/visual/iobject.h"
#include "wsi/windows/iwinrect.h"
#include "wsi/wsi.h"
#include "wsimsw/windows/inodebox.h"
#include "wsimsw/windows/iwindow.h"

namespace {
class WindowTest : public StartedWindowTest {
  protected:
    static uint8_t Kind(PK_ID id) {
        YObjectLockGuard lock(id);
        return YiNodeboxDataOf(lock.object())->windowFlags;
    }
    static HWND Client(PK_ID id) {
        YObjectLockGuard lock(id);
        return reinterpret_cast<HWND>(YiNodeboxDataOf(lock.object())->client);
    }
    static std::string ClassOf(HWND w) {
        char name[64] = "";
        GetClassNameA(w, name, sizeof name);
        return name;
    }
    // One update of a window; its status.
    static uint8_t Update(PK_ID id, uint16_t attribute, int16_t i = 0) {
        YWsiUpdate u{attribute, i, 0, 0, 0};
        YObjectLockGuard lock(id);
        YiSetvalDirect(lock.object(), &u, 1, 0);
        return u.status;
    }
    static YWindowPart& Part(void* object) { return static_cast<YWindowRecord*>(object)->window; }
};

TEST_F(WindowTest, ATitledWindowShowsAtTheOuterSizeOfItsClientArea) {
    Start("dialog D\n"
          "window W { .title \"Hello\"; .sizeable false; .xleft 20; .ytop 30; .width 300;\n"
          "  .height 200;\n"
          "  groupbox G { .xleft 10; .ytop 10; .width 120; .height 80; .borderwidth 1;\n"
          "    pushbutton B { .xleft 5; .ytop 5; .width 80; .height 24; }\n"
          "  }\n"
          "}\n");
    const PK_ID w = Find(dialog_, "W"), g = Find(w, "G");
    HWND frame = Peer(w);
    ASSERT_TRUE(IsWindow(frame)) << Log();
    EXPECT_EQ(ClassOf(frame), YI_FRAME_WINDOW);
    EXPECT_EQ(Kind(w), YIWK_TOP);
    EXPECT_TRUE(IsWindowVisible(frame));
    EXPECT_EQ(GetParent(frame), nullptr);
    char title[64] = "";
    GetWindowTextA(frame, title, sizeof title);
    EXPECT_STREQ(title, "Hello");
    const LONG style = GetWindowLongA(frame, GWL_STYLE);
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    EXPECT_EQ(style & WS_CHILD, 0);
    EXPECT_EQ(style & WS_THICKFRAME, 0) << "not sizeable";

    // The outer rectangle is the client size the layout gave, grown by the frame.
    YiFrameMetrics m{};
    YiNative().frameMetrics(&m);
    YiWindowFacts facts;
    {
        YObjectLockGuard lock(w);
        facts = YiWindowFactsOf(lock.object());
    }
    const YiRect outer = YiWindowOuterRect(facts, m, {0, 0, 300, 200});
    RECT r{};
    GetWindowRect(frame, &r);
    EXPECT_EQ(r.right - r.left, outer.cx);
    EXPECT_EQ(r.bottom - r.top, outer.cy);

    // The group box lives in the frame, shown.
    HWND box = Peer(g);
    ASSERT_TRUE(IsWindow(box));
    EXPECT_EQ(GetParent(box), frame);
    EXPECT_TRUE(IsWindowVisible(box));
}

TEST_F(WindowTest, AWindowWithWindowChildrenIsAnMdiFrameAndTheyItsMdiChildren) {
    Start("dialog D\n"
          "window T { .title \"Top\"; .width 100; .height 60; }\n"
          "window F { .title \"Frame\"; .width 400; .height 300;\n"
          "  window A { .title \"A\"; .width 150; .height 100; }\n"
          "  window B { .title \"B\"; .xleft 40; .ytop 40; .width 150; .height 100; }\n"
          "}\n");
    const PK_ID t = Find(dialog_, "T"), f = Find(dialog_, "F");
    const PK_ID a = Find(f, "A"), b = Find(f, "B");
    EXPECT_EQ(Kind(t), YIWK_TOP);
    EXPECT_EQ(Client(t), nullptr);
    ASSERT_EQ(Kind(f), YIWK_MDIFRAME) << Log();
    HWND client = Client(f);
    ASSERT_TRUE(IsWindow(client));
    EXPECT_EQ(ClassOf(client), "MDIClient");
    EXPECT_EQ(GetParent(client), Peer(f));
    for (PK_ID child : {a, b}) {
        EXPECT_EQ(Kind(child), YIWK_MDICHILD);
        HWND w = Peer(child);
        ASSERT_TRUE(IsWindow(w));
        EXPECT_EQ(GetParent(w), client);
        EXPECT_TRUE(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_MDICHILD);
        EXPECT_TRUE(IsWindowVisible(w));
    }
    EXPECT_EQ(Log(), "");
}

// The track sizes are the outer sizes of the limits; a new width sizes the frame around the
// client area the layout gives it.
TEST_F(WindowTest, LimitsAndANewSizeGoThroughTheFrame) {
    Start("dialog D\nwindow W { .title \"W\"; .sizeable false; .minwidth 50; .minheight 20;\n"
          "  .width 300; .height 200; }\n");
    const PK_ID w = Find(dialog_, "W");
    HWND frame = Peer(w);
    ASSERT_TRUE(IsWindow(frame));
    YiFrameMetrics m{};
    YiNative().frameMetrics(&m);
    {
        YObjectLockGuard lock(w);
        const YiFrameWindowData* data = YiFrameWindowDataOf(lock.object());
        const YiRect lo = YiWindowOuterRect(YiWindowFactsOf(lock.object()), m, {0, 0, 50, 20});
        EXPECT_EQ(data->minTrack[0], lo.cx);
        EXPECT_EQ(data->minTrack[1], lo.cy);
        EXPECT_EQ(data->maxTrack[0], 0x7FFF);
        EXPECT_EQ(data->maxTrack[1], 0x7FFF);
    }
    // The window manager answers the window's first placement in its own time; the new size
    // is measured against the place it settles at, or its late answer would undo the size.
    RECT before{}, client{}, after{};
    GetWindowRect(frame, &before);
    for (int still = 0, waited = 0; still < 150 && waited < 2000; waited += 25) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        Sleep(25);
        RECT now{};
        GetWindowRect(frame, &now);
        still = EqualRect(&now, &before) ? still + 25 : 0;
        before = now;
    }
    YValue v = YValueInt(250);
    ASSERT_TRUE(YObjectSetValue(w, YA_width, nullptr, nullptr, &v, 0, 0, 1));
    EXPECT_EQ(Update(w, YA_width), 1);
    GetClientRect(frame, &client);
    GetWindowRect(frame, &after);
    EXPECT_EQ(after.right - after.left, before.right - before.left - 50);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    // The layout counts the window's one-pixel border on each side.
    EXPECT_EQ(client.right, 252);
}

// A window child added to a shown titled window turns it into an MDI frame: the frame is made
// again with the child in it, and the child's own request ends there, made and attached once.
TEST_F(WindowTest, AWindowChildAddedLaterRemakesItsParentAsAnMdiFrame) {
    Start("dialog D\nwindow F { .title \"F\"; .width 400; .height 300; }\n");
    const PK_ID f = Find(dialog_, "F");
    ASSERT_EQ(Kind(f), YIWK_TOP);
    HWND before = Peer(f);
    YCreateArgs args;
    args.cls = &YWindowClassRec;
    args.module = dialog_;
    args.parent = f;
    args.name = "A";
    const PK_ID a = YObjectCreate(&args);
    ASSERT_NE(a, 0u) << ErrWin();
    YErrorStackClear();
    {
        YObjectLockGuard lock(a);
        if (!(YWsiFlags(lock.object()) & YWSI_REALIZED)) {
            EXPECT_EQ(YiCreateNative(lock.object(), 0, 0), 1) << Log();
        }
    }
    EXPECT_EQ(TopErrorCode(), 0u) << "no CreateFailed";
    EXPECT_FALSE(IsWindow(before));
    ASSERT_EQ(Kind(f), YIWK_MDIFRAME);
    EXPECT_EQ(Kind(a), YIWK_MDICHILD);
    HWND child = Peer(a);
    ASSERT_TRUE(IsWindow(child));
    EXPECT_EQ(GetParent(child), Client(f));
    YObjectLockGuard lock(a);
    EXPECT_NE(YiWindowDataOf(lock.object())->prevProc, reinterpret_cast<uintptr_t>(YiSubclassProc))
        << "subclassed twice";
}

// A window without a title bar is no MDI frame: its window children are plain child windows.
TEST_F(WindowTest, AnUntitledWindowsWindowChildrenArePlainChildren) {
    Start("dialog D\n"
          "window W { .titlebar false; .width 300; .height 200;\n"
          "  window C { .title \"C\"; .width 100; .height 80; }\n"
          "}\n");
    const PK_ID w = Find(dialog_, "W"), c = Find(w, "C");
    EXPECT_EQ(Kind(w), YIWK_TOP);
    EXPECT_TRUE(GetWindowLongA(Peer(w), GWL_STYLE) & WS_POPUP);
    EXPECT_EQ(Kind(c), YIWK_CHILD);
    HWND child = Peer(c);
    ASSERT_TRUE(IsWindow(child));
    EXPECT_EQ(GetParent(child), Peer(w));
    EXPECT_TRUE(GetWindowLongA(child, GWL_STYLE) & WS_CHILD);
    EXPECT_EQ(Log(), "");
}

// Scripts put no window into a group box; a window whose parent is one anyway (as a damaged
// binary file could) is made a plain child window of it, with a report.
TEST_F(WindowTest, AChildWindowUnderAGroupBoxStaysAPlainChild) {
    Start("dialog D\n"
          "window W { .title \"W\"; .width 300; .height 200;\n"
          "  groupbox G { .width 200; .height 150; }\n"
          "}\n"
          "window C { .title \"C\"; .width 100; .height 80; }\n");
    const PK_ID g = Find(Find(dialog_, "W"), "G"), c = Find(dialog_, "C");
    YObjectLockGuard lock(c);
    YiDestroyNative(lock.object(), 0);
    YObjectPart* base = YiObjectPart(lock.object());
    const PK_ID parent = base->parent;
    base->parent = g;
    EXPECT_EQ(YiCreateNative(lock.object(), 0, 0), 1) << Log();
    EXPECT_NE(Log().find("Creating non MDI child window"), std::string::npos) << Log();
    EXPECT_EQ(YiNodeboxDataOf(lock.object())->windowFlags, YIWK_CHILD);
    HWND w = reinterpret_cast<HWND>(YiWindowDataOf(lock.object())->window);
    ASSERT_TRUE(IsWindow(w));
    EXPECT_EQ(GetParent(w), Client(g));
    EXPECT_TRUE(GetWindowLongA(w, GWL_STYLE) & WS_CHILD);
    EXPECT_FALSE(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_MDICHILD);
    YiDestroyNative(lock.object(), 0);
    EXPECT_FALSE(IsWindow(w));
    base->parent = parent;
}

TEST_F(WindowTest, UpdatesTheFrameCannotShowFail) {
    Start("dialog D\n"
          "window W { .title \"W\"; .sizeable false; .width 200; .height 100; }\n"
          "window F { .title \"F\"; .width 400; .height 300;\n"
          "  window A { .title \"A\"; .width 150; .height 100; }\n"
          "}\n");
    const PK_ID w = Find(dialog_, "W"), a = Find(Find(dialog_, "F"), "A");
    ASSERT_TRUE(IsWindow(Peer(w)));
    struct Case {
        const char* name;
        uint16_t attribute;
        int16_t i;
        uint8_t status;
    } const cases[] = {
        {".titlefgc: no colours in the title bar", YA_titlefgc, 0, 255},
        {".menubgc", YA_menubgc, 0, 255},
        {".maximized on a window that is not sizeable", YA_maximized, 0, 255},
        {".active false", YA_active, 0, 255},
        {".closeable", YA_closeable, 0, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(Update(w, c.attribute, c.i), c.status) << c.name;

    // A child window cannot be a dialog box: refused and cleared.
    YErrorStackClear();
    {
        YObjectLockGuard lock(a);
        Part(lock.object()).style |= YWS_DIALOGBOX;
    }
    EXPECT_EQ(Update(a, YA_dialogbox), 255);
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_AttrGetProhib, YSEV_E));
    {
        YObjectLockGuard lock(a);
        EXPECT_FALSE(Part(lock.object()).style & YWS_DIALOGBOX);
    }

    // A new title reaches the caption.
    YValue v = YValueStr("Changed");
    ASSERT_TRUE(YObjectSetValue(w, YA_title, nullptr, nullptr, &v, 0, 0, 1));
    EXPECT_EQ(Update(w, YA_title), 1);
    char title[64] = "";
    GetWindowTextA(Peer(w), title, sizeof title);
    EXPECT_STREQ(title, "Changed");
}

TEST_F(WindowTest, ADialogBoxStaysSensitive) {
    Start("dialog D\nwindow W { .title \"W\"; .dialogbox true; .width 200; .height 100; }\n");
    const PK_ID w = Find(dialog_, "W");
    HWND frame = Peer(w);
    ASSERT_TRUE(IsWindow(frame));
    {
        YObjectLockGuard lock(w);
        YiObjectPart(lock.object())->flags &= ~uint32_t{YOB_SENSITIVE_VALUE};
    }
    YErrorStackClear();
    EXPECT_EQ(Update(w, YA_sensitive), 255);
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_AttrGetProhib, YSEV_E));
    EXPECT_TRUE(IsWindowEnabled(frame));
}

// `.active` true: the current modal dialog box becomes the active window; another window waits
// behind it, and `.active` false is never applied.
TEST_F(WindowTest, ActiveBringsTheModalDialogBoxForward) {
    Start("dialog D\n"
          "window W { .title \"W\"; .width 200; .height 100; }\n"
          "window B { .title \"B\"; .dialogbox true; .width 150; .height 80; }\n");
    const PK_ID w = Find(dialog_, "W"), b = Find(dialog_, "B");
    HWND box = Peer(b);
    ASSERT_TRUE(IsWindow(box));
    EXPECT_EQ(Update(b, YA_active, 1), 1);
    EXPECT_EQ(GetActiveWindow(), box);
    EXPECT_EQ(Update(w, YA_active, 1), 1);
    EXPECT_EQ(Update(b, YA_active, 0), 255);
    EXPECT_EQ(GetActiveWindow(), box) << "W waits behind the dialog box";
    EXPECT_EQ(GetWindow(box, GW_HWNDNEXT), Peer(w));
}

TEST_F(WindowTest, StoppingTheDialogLeavesNoNativeWindow) {
    // Placed with their frames on the screen, where a window manager leaves them.
    Start("dialog D\n"
          "window W { .title \"W\"; .xleft 20; .ytop 30; .width 200; .height 100;\n"
          "  pushbutton B { } }\n"
          "window F { .title \"F\"; .xleft 20; .ytop 30; .width 400; .height 300;\n"
          "  window A { .title \"A\"; .width 150; .height 100; }\n"
          "}\n");
    const PK_ID w = Find(dialog_, "W"), f = Find(dialog_, "F");
    const PK_ID a = Find(f, "A");
    const HWND windows[] = {Peer(w), Peer(f), Client(f), Peer(a)};
    for (HWND h : windows) ASSERT_TRUE(IsWindow(h));
    ASSERT_EQ(YEventStopDialog(dialog_, 0), 1);
    // The geometry taken back from the system is the one the windows were made with: no move
    // or resize comes of it.
    YEventRecord r;
    while (YEvQueuePeek(YQUEUE_DIALOG) && YEvQueueGet(YQUEUE_DIALOG, &r)) {
        EXPECT_EQ(r.bits & 0x18, 0u) << "event " << r.bits << " of " << r.id;
        YEventRelease(&r);
    }
    YEventLoop(0);
    for (HWND h : windows) EXPECT_FALSE(IsWindow(h));
    for (PK_ID id : {w, f, a}) {
        EXPECT_EQ(Peer(id), nullptr);
        EXPECT_EQ(Kind(id), 0);
    }
}
} // namespace

namespace {
// The outer rectangle each top-level window had when it was shown: where the engine placed it,
// before a window manager has its say.
std::vector<std::pair<HWND, RECT>> rectsAtShow;

LRESULT CALLBACK recordShow(int code, WPARAM wParam, LPARAM lParam) {
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && m->message == WM_WINDOWPOSCHANGED && !GetParent(m->hwnd)) {
        const auto* p = reinterpret_cast<const WINDOWPOS*>(m->lParam);
        if (p->flags & SWP_SHOWWINDOW)
            rectsAtShow.emplace_back(m->hwnd, RECT{p->x, p->y, p->x + p->cx, p->y + p->cy});
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A window shown maximized is placed on the screen grown by the sizing frame while it is still
// hidden, its width held to the maximum track size; without a maximum it covers the screen.
// Shown, it stays maximized over the screen (a window manager may fit the frame to its edges).
TEST_F(WindowTest, AMaximizedWindowIsPlacedOnTheScreenBeforeItShows) {
    rectsAtShow.clear();
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, recordShow, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    Start("dialog D\n"
          "window W { .title \"Wide\"; .sizeable true; .maximized true; .maxwidth 400;\n"
          "  .xleft 20; .ytop 30; .width 300; .height 200; }\n"
          "window V { .title \"Full\"; .sizeable true; .maximized true;\n"
          "  .xleft 20; .ytop 30; .width 300; .height 200; }\n");
    UnhookWindowsHookEx(hook);
    const int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
    const int sx = GetSystemMetrics(SM_CXSCREEN), sy = GetSystemMetrics(SM_CYSCREEN);
    struct Case {
        const char* name;
        bool limited;
    } cases[] = {{"W", true}, {"V", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PK_ID id = Find(dialog_, c.name);
        HWND frame = Peer(id);
        ASSERT_TRUE(IsWindow(frame)) << Log();
        EXPECT_TRUE(GetWindowLongA(frame, GWL_STYLE) & WS_MAXIMIZE);
        const auto shown = std::find_if(rectsAtShow.begin(), rectsAtShow.end(),
                                        [frame](const auto& e) { return e.first == frame; });
        ASSERT_NE(shown, rectsAtShow.end());
        const RECT r = shown->second;
        EXPECT_EQ(r.left, -fx);
        EXPECT_EQ(r.top, -fy);
        EXPECT_EQ(r.bottom - r.top, sy + 2 * fy);
        int16_t maxTrack = 0;
        {
            YObjectLockGuard lock(id);
            maxTrack = YiFrameWindowDataOf(lock.object())->maxTrack[0];
        }
        if (c.limited) {
            EXPECT_LT(maxTrack, sx);
            EXPECT_EQ(r.right - r.left, maxTrack);
        } else {
            EXPECT_EQ(maxTrack, 0x7FFF);
            EXPECT_EQ(r.right - r.left, sx + 2 * fx);
        }

        RECT now{};
        GetWindowRect(frame, &now);
        EXPECT_TRUE(IsZoomed(frame));
        EXPECT_LE(now.top, 0);
        EXPECT_GE(now.bottom, sy);
        if (c.limited) {
            EXPECT_EQ(now.right - now.left, maxTrack);
        } else {
            EXPECT_LE(now.left, 0);
            EXPECT_GE(now.right, sx);
        }
    }
}
} // namespace

namespace {
// A shown window given a new size and then no title bar in one update is made again: the
// object reads back what was set, and the new window's client area is where and as big as the
// layout says (the work area starts at the screen's corner here).
TEST_F(WindowTest, AWindowMadeAgainHasTheGeometryOfItsUpdate) {
    Start("dialog D\n"
          "window W { .title \"W\"; .sizeable false; .iconifyable true; .xleft 100;\n"
          "  .ytop 200; .width 300; .height 200; }\n");
    const PK_ID w = Find(dialog_, "W");
    HWND before = Peer(w);
    ASSERT_TRUE(IsWindow(before)) << Log();

    struct Set {
        uint16_t attribute;
        YValue value;
    } const sets[] = {{YA_width, YValueInt(320)},
                      {YA_height, YValueInt(280)},
                      {YA_titlebar, YValueInt(0, DT_boolean)},
                      {YA_iconifyable, YValueInt(0, DT_boolean)}};
    for (const Set& s : sets) {
        YValue v = s.value;
        ASSERT_TRUE(YObjectSetValue(w, s.attribute, nullptr, nullptr, &v, 0, 0, 1)) << ErrWin();
    }
    YWsiFlushUpdates();
    HWND after = Peer(w);
    ASSERT_TRUE(IsWindow(after));
    EXPECT_NE(after, before) << "made again";
    EXPECT_NE(GetWindowLongA(after, GWL_STYLE) & WS_CAPTION, WS_CAPTION);

    struct Read {
        uint16_t attribute;
        int32_t value;
    } const reads[] = {{YA_xleft, 100}, {YA_ytop, 200}, {YA_width, 320}, {YA_height, 280}};
    for (const Read& r : reads) {
        YValue v{};
        ASSERT_TRUE(YObjectGetValue(w, r.attribute, nullptr, nullptr, &v, 0));
        EXPECT_EQ(v.v.i, r.value) << "attribute " << r.attribute;
    }
    YiGeometry layout{};
    {
        YObjectLockGuard lock(w);
        YiTask task = YiTaskFor(YIT_CREATE, lock.object(), 0);
        YiLayoutOf(lock.object(), &task);
        layout = task.create.geometry;
    }
    RECT client{};
    GetClientRect(after, &client);
    EXPECT_EQ(client.right, layout.cx);
    EXPECT_EQ(client.bottom, layout.cy);
    POINT now{0, 0};
    ClientToScreen(after, &now);
    EXPECT_EQ(now.x, layout.x);
    EXPECT_EQ(now.y, layout.y);
    EXPECT_EQ(Log(), "");
}
} // namespace
