// The Win32 side of the engine's message boxes, under a real window system: a box shows
// the stream's text with the title "Warning" and returns when it is closed.
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "../boxes.h"
#include "binding/ucalls.h"
#include "engine_test.h"
#include "file/stream.h"
#include "pk.h"
#include "wsi/wsi.h"

namespace {
class MsgBoxTest : public EngineTest {};

TEST_F(MsgBoxTest, MessageBoxStreamShowsAWarningBox) {
    std::string seen;
    std::thread closer([&] { seen = AnswerBox("Warning"); });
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
    std::thread closer([&] { seen = AnswerBox("PANIC"); });
    EXPECT_EQ(YiMessageBox("stop", "PANIC", YIBOX_PANIC), IDOK);
    closer.join();
    EXPECT_EQ(seen, "stop");
}
} // namespace
