// The Win32 side of the engine's message boxes, under a real window system: a box shows
// the stream's text with the title "Warning" and returns when it is closed.
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "binding/ucalls.h"
#include "engine_test.h"
#include "file/stream.h"
#include "pk.h"
#include "wsi/wsi.h"

namespace {
class MsgBoxTest : public EngineTest {};

// Waits for the box with the given title, takes its text and presses OK.
std::string closeBox(const char* title) {
    for (int tries = 0; tries < 200; ++tries) {
        if (HWND box = FindWindowA("#32770", title)) {
            char text[256] = "";
            GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
            PostMessageA(box, WM_COMMAND, IDOK, 0);
            return text;
        }
        Sleep(50);
    }
    return "<no box>";
}

TEST_F(MsgBoxTest, MessageBoxStreamShowsAWarningBox) {
    std::string seen;
    std::thread closer([&] { seen = closeBox("Warning"); });
    YStream* s = YStreamOpenMessageBox();
    for (char c : std::string("engine says hello")) YStreamPutc(s, c);
    YApiSetRunState(PK_RS_Initialized);
    YStreamFlush(s, 0);
    closer.join();
    EXPECT_EQ(seen, "engine says hello");
    EXPECT_EQ(YApiRunState(), unsigned{PK_RS_Initialized});
    YStreamClose(s);
}

TEST_F(MsgBoxTest, PanicBoxHasItsTitle) {
    std::string seen;
    std::thread closer([&] { seen = closeBox("PANIC"); });
    EXPECT_EQ(YiMessageBox("stop", "PANIC", YIBOX_PANIC), IDOK);
    closer.join();
    EXPECT_EQ(seen, "stop");
}
} // namespace
