// Spin boxes under a real window system: a frame of its own class with the system's up-down
// control and the text child as its buddy; the up-down shows 32-bit ranges and positions;
// each step reaches the rules as a scroll event with the new value and shows in the child;
// text typed into the child sets the value.
#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

#include "../groupfixture.h"
#include "format/script/parser.h"
#include "object/controls/spinbox.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "rule/event/evqueue.h"
#include "wsi/core/ientries.h"
#include "wsi/iwindata.h"
#include "wsimsw/controls/ispinbox.h"

namespace {
constexpr const char* kSpinDialog =
    "dialog D\n"
    "window W {\n"
    "  groupbox G { .xleft 0; .ytop 0; .width 300; .height 200;\n"
    "    spinbox N { .xleft 10; .ytop 10; .width 100; .height 24; .minvalue 0;\n"
    "      .maxvalue 100000; .curvalue 70000; edittext E { } }\n"
    "    spinbox S { .xleft 10; .ytop 50; .width 100; .height 24; .style string;\n"
    "      .text[1] \"Mon\"; .text[2] \"Tue\"; .text[3] \"Wed\"; statictext T { } }\n"
    "  }\n"
    "}\n";

class SpinboxTest : public GroupInWindowTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Open(kSpinDialog, "spin boxes", 320, 240);
        ASSERT_EQ(YiSpinboxRegister(), 1);
        SensitiveWindow();
        ASSERT_EQ(Create(), 1) << Log();
        // what the start of the dialog does: the children show the values
        ASSERT_EQ(YSpinboxWriteChild(Box("N"), YA_curvalue), 1);
        ASSERT_EQ(YSpinboxWriteChild(Box("S"), YA_activeitem), 1);
        YWsiFlush();
    }
    PK_ID Box(const char* name) const { return Kid(name); }
    PK_ID Child(const char* box, const char* name) const { return Find(Kid(box), name); }
    static HWND UpDown(PK_ID id) {
        YObjectLockGuard lock(id);
        return reinterpret_cast<HWND>(
            static_cast<YiSpinboxData*>(YHeader(lock.object())->wsi)->updown);
    }
    static std::string WindowText(HWND w) {
        char text[64] = "";
        GetWindowTextA(w, text, sizeof text);
        return text;
    }
    static int32_t Value(PK_ID id, PK_Attribute attr) {
        YValue v;
        return YObjectGetValue(id, attr, nullptr, nullptr, &v, 0) ? v.v.i : -1;
    }
    // A click on the up arrow: the up-down steps and tells its frame.
    static void StepUp(HWND ud) {
        RECT r{};
        GetClientRect(ud, &r);
        const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 4);
        SendMessageA(ud, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(ud, WM_LBUTTONUP, 0, at);
        Pump(50);
    }
    // The scroll events with their values.
    static std::vector<std::string> Scrolls() {
        std::vector<std::string> out;
        for (const YEventRecord& r : TakeQueue())
            if (r.bits & YEB_SCROLL)
                out.push_back(std::to_string(r.id) + ":" + std::to_string(r.value));
        return out;
    }
};

TEST_F(SpinboxTest, AFrameWithAnUpDownAndItsBuddy) {
    HWND frame = Peer(Box("N"));
    ASSERT_TRUE(IsWindow(frame));
    char cls[32] = "";
    GetClassNameA(frame, cls, sizeof cls);
    EXPECT_STREQ(cls, "TPK_FrameSpinbox");
    HWND ud = UpDown(Box("N"));
    ASSERT_TRUE(IsWindow(ud));
    EXPECT_EQ(GetParent(ud), frame);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(ud, UDM_GETBUDDY, 0, 0)), Peer(Child("N", "E")));
    int lo = 0, hi = 0;
    SendMessageA(ud, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100000) << "32-bit ranges";
    EXPECT_EQ(SendMessageA(ud, UDM_GETPOS32, 0, 0), 70000);
    const auto pref = static_cast<uint32_t>(YiInqval(Box("N"), YA_PrefSize, 0));
    EXPECT_GT(pref & 0xFFFF, 0u) << "ten characters wide";
    EXPECT_GT(pref >> 16, 0u) << "a line high";
    HWND sud = UpDown(Box("S"));
    SendMessageA(sud, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
    EXPECT_EQ(lo, 3);
    EXPECT_EQ(hi, 1);
}

TEST_F(SpinboxTest, StepsReachTheRulesAndTheChild) {
    const PK_ID n = Box("N"), s = Box("S");
    TakeQueue();
    StepUp(UpDown(n));
    EXPECT_EQ(Value(n, YA_curvalue), 70001) << "the position read whole";
    EXPECT_EQ(WindowText(Peer(Child("N", "E"))), "70001");
    EXPECT_EQ(Scrolls(), std::vector<std::string>{std::to_string(n) + ":70001"});
    YValue two = YValueInt(2);
    ASSERT_EQ(YObjectSetValue(s, YA_activeitem, nullptr, nullptr, &two, 0, 0, 0), 1);
    YWsiFlush();
    EXPECT_EQ(SendMessageA(UpDown(s), UDM_GETPOS32, 0, 0), 2);
    EXPECT_EQ(WindowText(Peer(Child("S", "T"))), "Tue");
    TakeQueue();
    StepUp(UpDown(s));
    const int32_t active = Value(s, YA_activeitem);
    EXPECT_NE(active, 2);
    EXPECT_EQ(WindowText(Peer(Child("S", "T"))), active == 1 ? "Mon" : "Wed");
    EXPECT_EQ(Scrolls(),
              std::vector<std::string>{std::to_string(s) + ":" + std::to_string(active)});
}

// The typed text is the field's content once the field gives it back (as on leaving it);
// the next step takes it into the value first and steps from there.
TEST_F(SpinboxTest, TextTypedIntoTheChildSetsTheValue) {
    const PK_ID n = Box("N");
    HWND edit = Peer(Child("N", "E"));
    SetFocus(edit);
    ASSERT_EQ(GetFocus(), edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    for (char c : std::string("1234xy")) SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(c), 1);
    uint32_t bits = 0;
    YiInqval(Child("N", "E"), YA_contentstore, reinterpret_cast<intptr_t>(&bits));
    TakeQueue();
    StepUp(UpDown(n));
    EXPECT_EQ(Value(n, YA_curvalue), 1235);
    EXPECT_EQ(SendMessageA(UpDown(n), UDM_GETPOS32, 0, 0), 1235);
    EXPECT_EQ(WindowText(edit), "1235");
    EXPECT_EQ(Scrolls(), std::vector<std::string>{std::to_string(n) + ":1235"});
}

// A recorded scroll sets the recorded value and is queued once, carrying it.
TEST_F(SpinboxTest, AReplayedScrollIsQueuedAgain) {
    const PK_ID n = Box("N");
    TakeQueue();
    YParseEventRecord record;
    record.events = 0x80;
    record.target = n;
    record.count = 1;
    record.attrs[0].attribute = YA_curvalue;
    record.attrs[0].value = YValueInt(42);
    YObjectLockGuard lock(n);
    EXPECT_EQ(YiReplayEvent(lock.object(), &record), 1);
    EXPECT_EQ(Scrolls(), std::vector<std::string>{std::to_string(n) + ":42"});
}

} // namespace
