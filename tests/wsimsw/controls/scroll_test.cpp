// Scroll bars and sliders under a real window system: a window with a vertical and a
// horizontal scroll bar and a slider. Keys and scroll messages change the value and queue
// scroll with the new value; a native bar's thumb tracking queues nothing until it is
// released while a slider queues each step; a value clamped at an end greys that arrow; the
// engine's sets reach the controls, inconsistent ones fail.
#include <windows.h>

#include <commctrl.h>

#include <vector>

#include "../groupfixture.h"
#include "object/controls/scrollbar.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "wsi/core/iinit.h"
#include "wsimsw/controls/iscroll.h"

namespace {
constexpr const char* kScrollDialog =
    "dialog D\n"
    "window W {\n"
    "  groupbox G { .xleft 0; .ytop 0; .width 360; .height 240;\n"
    "    scrollbar V { .xleft 10; .ytop 10; .width 20; .height 200; .curvalue 10;\n"
    "      .maxvalue 20; .linemotion 1; .pagemotion 5; }\n"
    "    scrollbar H { .xleft 40; .ytop 10; .width 200; .height 20; .direction 2;\n"
    "      .curvalue 10; .maxvalue 20; .linemotion 1; .pagemotion 5; }\n"
    "    scrollbar S { .xleft 40; .ytop 60; .width 300; .height 40; .arrows false;\n"
    "      .direction 2; .curvalue 10; .maxvalue 20; .linemotion 1; .pagemotion 5; }\n"
    "  }\n"
    "}\n";

struct Scroll {
    PK_ID id;
    uint32_t value;
    bool operator==(const Scroll&) const = default;
};

class ScrollTest : public GroupInWindowTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        InitCommonControls();
        YiProbeVersion(); // sliders from version 3.51 on
        ASSERT_EQ(YiScrollRegister(), 1);
        Open(kScrollDialog, "scroll bars", 380, 280);
        SensitiveWindow();
        ASSERT_EQ(Create(), 1) << Log();
    }
    using GroupInWindowTest::Peer;
    HWND Peer(const char* name) const { return Peer(Kid(name)); }
    static std::vector<Scroll> Scrolls() {
        std::vector<Scroll> all;
        for (const YEventRecord& r : TakeQueue())
            if (r.bits & 0x80) all.push_back({r.id, r.value});
        return all;
    }
    int Value(const char* name) const {
        YObjectLockGuard lock(Kid(name));
        return static_cast<YScrollbarRecord*>(lock.object())->scroll.curvalue;
    }
    // Sends a scroll message as the control does to its parent.
    void Send(const char* name, WORD code, int position = 0) const {
        HWND peer = Peer(name);
        const UINT message = (GetWindowLongA(peer, GWL_STYLE) & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
        SendMessageA(GetParent(peer), message, MAKEWPARAM(code, static_cast<WORD>(position)),
                     reinterpret_cast<LPARAM>(peer));
    }
    // The arrows' states: up/left and down/right greyed.
    void Arrows(const char* name, bool* upGrey, bool* downGrey) const {
        SCROLLBARINFO info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(GetScrollBarInfo(Peer(name), OBJID_CLIENT, &info));
        *upGrey = info.rgstate[1] & STATE_SYSTEM_UNAVAILABLE;
        *downGrey = info.rgstate[5] & STATE_SYSTEM_UNAVAILABLE;
    }
};

TEST_F(ScrollTest, EachIsTheControlOfItsKindAndOrientation) {
    struct Case {
        const char* name;
        const char* cls;
        LONG bit;
    } const cases[] = {
        {"V", "ScrollBar", SBS_VERT},
        {"H", "ScrollBar", 0},
        {"S", "TPK_slider", TBS_AUTOTICKS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char cls[32] = "";
        GetClassNameA(Peer(c.name), cls, sizeof cls);
        EXPECT_STREQ(cls, c.cls);
        EXPECT_EQ(GetWindowLongA(Peer(c.name), GWL_STYLE) & (SBS_VERT | TBS_AUTOTICKS), c.bit);
    }
    int min = -1, max = -1;
    GetScrollRange(Peer("V"), SB_CTL, &min, &max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 20);
    EXPECT_EQ(GetScrollPos(Peer("V"), SB_CTL), 10);
    EXPECT_EQ(SendMessageA(Peer("S"), TBM_GETPOS, 0, 0), 10);
    EXPECT_EQ(SendMessageA(Peer("S"), TBM_GETRANGEMAX, 0, 0), 20);
    EXPECT_EQ(SendMessageA(Peer("S"), TBM_GETPAGESIZE, 0, 0), 5);
}

// Every scroll command queues scroll with the new value and moves the thumb; thumb tracking
// on a native bar queues nothing until the thumb is released; a slider follows each step.
TEST_F(ScrollTest, ScrollMessagesQueueTheNewValue) {
    Scrolls();
    const PK_ID v = Kid("V"), h = Kid("H"), s = Kid("S");
    struct Step {
        const char* name;
        WORD code;
        int position;
        std::vector<Scroll> queued;
        int value;
    } const steps[] = {
        {"V", SB_LINEDOWN, 0, {{v, 11}}, 11}, {"V", SB_PAGEUP, 0, {{v, 6}}, 6},
        {"V", SB_THUMBTRACK, 15, {}, 6},      {"V", SB_THUMBPOSITION, 15, {{v, 15}}, 15},
        {"V", SB_PAGEDOWN, 0, {{v, 20}}, 20}, {"V", SB_LINEDOWN, 0, {}, 20},
        {"V", SB_TOP, 0, {{v, 0}}, 0},        {"H", SB_LINEUP, 0, {{h, 9}}, 9},
        {"H", SB_BOTTOM, 0, {{h, 20}}, 20},   {"H", SB_ENDSCROLL, 0, {}, 20},
        {"S", SB_PAGEDOWN, 0, {{s, 15}}, 15}, {"S", SB_LINEUP, 0, {{s, 14}}, 14},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(testing::Message() << st.name << " code " << st.code);
        Send(st.name, st.code, st.position);
        EXPECT_EQ(Scrolls(), st.queued) << Log();
        EXPECT_EQ(Value(st.name), st.value);
        if (st.name[0] != 'S') {
            EXPECT_EQ(GetScrollPos(Peer(st.name), SB_CTL), st.value);
        }
    }
    YValue got;
    ASSERT_TRUE(YObjectGetValue(v, YA_curvalue, nullptr, nullptr, &got, 0));
    EXPECT_FALSE(got.flags & YV_INHERITED) << "the user's value is the object's own";

    // A slider's thumb dragged by the user: each tracking step queues.
    SendMessageA(Peer("S"), TBM_SETPOS, TRUE, 3);
    Send("S", SB_THUMBTRACK, 3);
    SendMessageA(Peer("S"), TBM_SETPOS, TRUE, 4);
    Send("S", SB_THUMBTRACK, 4);
    EXPECT_EQ(Scrolls(), (std::vector<Scroll>{{s, 3}, {s, 4}}));
}

// Keys reach the controls: the native bar scrolls itself and reports as the mouse would.
TEST_F(ScrollTest, KeysScrollTheFocusedBar) {
    Scrolls();
    EnableWindow(Peer("V"), TRUE);
    SetFocus(Peer("V"));
    SendMessageA(Peer("V"), WM_KEYDOWN, VK_DOWN, 0);
    SendMessageA(Peer("V"), WM_KEYDOWN, VK_NEXT, 0);
    SendMessageA(Peer("V"), WM_KEYDOWN, VK_HOME, 0);
    const PK_ID v = Kid("V");
    EXPECT_EQ(Scrolls(), (std::vector<Scroll>{{v, 11}, {v, 16}, {v, 0}})) << Log();
    EXPECT_EQ(Value("V"), 0);
}

// A value at an end greys that arrow; an empty range greys both; the engine's sets show,
// inconsistent ones fail.
TEST_F(ScrollTest, ArrowsAndTheEnginesSets) {
    bool up = true, down = true;
    Arrows("V", &up, &down);
    EXPECT_FALSE(up);
    EXPECT_FALSE(down);
    Send("V", SB_TOP);
    Arrows("V", &up, &down);
    EXPECT_TRUE(up) << "clamped at the minimum";
    EXPECT_FALSE(down);
    Send("V", SB_BOTTOM);
    Arrows("V", &up, &down);
    EXPECT_FALSE(up);
    EXPECT_TRUE(down) << "clamped at the maximum";

    YValue v = YValueInt(7);
    ASSERT_EQ(YObjectSetValue(Kid("V"), YA_curvalue, nullptr, nullptr, &v, 0, 0, 0), 1);
    YWsiFlush();
    EXPECT_EQ(GetScrollPos(Peer("V"), SB_CTL), 7);
    v = YValueInt(30);
    ASSERT_EQ(YObjectSetValue(Kid("V"), YA_curvalue, nullptr, nullptr, &v, 0, 0, 0), 1);
    YWsiFlush();
    EXPECT_EQ(GetScrollPos(Peer("V"), SB_CTL), 7) << "a value beyond the range is not shown";
    EXPECT_NE((Log() + ErrWin()).find("WSI error processing"), std::string::npos) << Log();
    v = YValueInt(5);
    ASSERT_EQ(YObjectSetValue(Kid("V"), YA_maxvalue, nullptr, nullptr, &v, 0, 0, 0), 1);
    v = YValueInt(5);
    ASSERT_EQ(YObjectSetValue(Kid("V"), YA_curvalue, nullptr, nullptr, &v, 0, 0, 0), 1);
    v = YValueInt(5);
    ASSERT_EQ(YObjectSetValue(Kid("V"), YA_minvalue, nullptr, nullptr, &v, 0, 0, 0), 1);
    YWsiFlush();
    Arrows("V", &up, &down);
    EXPECT_TRUE(up && down) << "an empty range greys both arrows";
}

// A slider long enough for its range shows a tick every step; a range that needs more than
// its length shows none.
TEST_F(ScrollTest, ASliderShowsTicksOnlyWhenItsRangeFits) {
    const auto style = [&] { return GetWindowLongA(Peer("S"), GWL_STYLE); };
    EXPECT_TRUE(style() & TBS_AUTOTICKS);
    EXPECT_FALSE(style() & TBS_NOTICKS);
    YValue v = YValueInt(200);
    ASSERT_EQ(YObjectSetValue(Kid("S"), YA_maxvalue, nullptr, nullptr, &v, 0, 0, 0), 1);
    YWsiFlush();
    EXPECT_TRUE(style() & TBS_NOTICKS) << "200 steps do not fit in 300 pixels";
    EXPECT_FALSE(style() & TBS_AUTOTICKS);
    EXPECT_EQ(SendMessageA(Peer("S"), TBM_GETRANGEMAX, 0, 0), 200);
    v = YValueInt(20);
    ASSERT_EQ(YObjectSetValue(Kid("S"), YA_maxvalue, nullptr, nullptr, &v, 0, 0, 0), 1);
    YWsiFlush();
    EXPECT_TRUE(style() & TBS_AUTOTICKS);
}

} // namespace
