// The main loop with its receiver thread, fed by the fake link: requests served in the
// order they arrive, their replies sent, and each way the loop ends with the receiver
// thread gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drvlink_fake.h"
#include "map/m_attrid.h"
#include "map/m_util.h"
#include "object/core/slot.h"
#include "wsiheadless/headless.h"

namespace loop_test {

using namespace drv_fake;
using lines = std::vector<std::string>;

class LoopTest : public DriverTest {
  protected:
    static void Feed(const std::vector<bytes>& packets) {
        std::lock_guard<std::mutex> hold(record().lock);
        for (const bytes& p : packets) record().feed.push_back(p);
    }
    static int Receives() {
        std::lock_guard<std::mutex> hold(record().lock);
        return record().receives;
    }
    static bytes Get(const char* path) { return packet(PKDRV_GET).str(3, path).build(); }
};

// Requests are served in order, a bad packet among them answered with STATUS -1, and STOP
// ends the loop after its reply: nothing after it is read, and the receiver has ended.
TEST_F(LoopTest, ServesInOrderAndEndsOnStop) {
    Feed({packet(PKDRV_SET).str(3, "Main.Ok!visible").word(4, WIRE_INT).word(5, 1).build(),
          Get("Main.Ok!visible"), packet(PKDRV_GET).word(3, 999).build(),
          packet(PKDRV_RULE)
              .str(3, "Add")
              .word(5, 2)
              .word(6, WIRE_INT)
              .word(7, 20)
              .word(8, WIRE_INT)
              .word(9, 22)
              .build(),
          packet(PKDRV_STOP).build(), Get("Main.Ok!visible")});
    pkdrv_main();
    EXPECT_EQ(take_sent(),
              (lines{"STATUS 0", "GET 0 int 1", "STATUS -1", "RULE 0 int 42", "STATUS 0"}));
    EXPECT_EQ(Receives(), 5) << "nothing is read after STOP";
    EXPECT_EQ(record().closings, 1);
    EXPECT_TRUE(pkdrv_stopping());
    const std::string log = TakeLog();
    EXPECT_NE(log.find("pkdrv_main() -- file server/drvloop, line "), std::string::npos);
    EXPECT_NE(log.find("pkdrv_main() -- terminated\n"), std::string::npos) << log;
}

// A POPUP whose button count is 0 or less takes no button: a style other than -1 answers
// POPUP 1 at once, style -1 shows the template without a button and leaves the turn with
// the user.
TEST_F(LoopTest, PopupWithoutButtonsIsServed) {
    auto popup = [](int32_t style, int32_t count) {
        return packet(PKDRV_POPUP)
            .word(3, style)
            .word(6, -1)
            .word(7, -1)
            .str(9, "Please wait")
            .word(10, count)
            .str(11, "OK")
            .build();
    };
    Feed({popup(2, -1), popup(0, 0), popup(-1, -2)});
    pkdrv_main();
    EXPECT_EQ(take_sent(), (lines{"POPUP 1 btn 0", "POPUP 1 btn 0"}));
    EXPECT_TRUE(g_gate.in_dlg_do) << "the third popup waits for the user";
    EXPECT_EQ(g_map.do_window, Id("QvPopup"));
    EXPECT_EQ(int(EngineGet(Id("QvPopup"), kAttrVisible).v.i), 1);
    for (const char* button : {"QvPopup.QvPB1", "QvPopup.QvPB2", "QvPopup.QvPB5"})
        EXPECT_EQ(int(EngineGet(Id(button), kAttrVisible).v.i), 0) << button;
    EXPECT_EQ(EngineString(Id("QvPopup.QvMsg"), kAttrContent), "Please wait");
}

// DEL of a dialog by its name: the stop it asks for is finished before the next request is
// served, without window input: the dialog and its window are gone, the window destroyed.
TEST_F(LoopTest, DelOfADialogDestroysItsWindows) {
    const PK_ID basics = LoadText("dialog Basics\n"
                                  "window Win { .visible true; pushbutton B { } }\n",
                                  "basics.dlg");
    ASSERT_NE(basics, 0u);
    const PK_ID win = Id("Basics.Win");
    const uintptr_t handle = PK_GetToolkitData(win, kAttrWinHandle);
    ASSERT_NE(handle, 0u);
    YiHeadlessNative().clear();
    Feed({packet(PKDRV_DEL).str(3, "Basics").build(), Get("Main.Ok!visible"),
          packet(PKDRV_STOP).build()});
    pkdrv_main();
    EXPECT_EQ(take_sent(), (lines{"STATUS 0", "GET 0 int 1", "STATUS 0"}));
    EXPECT_FALSE(YObjectIsLive(basics));
    EXPECT_FALSE(YObjectIsLive(win));
    bool destroyed = false;
    for (const YiHeadlessNativeCall& call : YiHeadlessNative())
        destroyed = destroyed || (call.what == "destroy" && call.window == handle);
    EXPECT_TRUE(destroyed) << "the window of Basics is destroyed";
}

// The link's end stops the loop; a DO that handed the turn to the user is left without a
// reply, and requests that arrive meanwhile are still served.
TEST_F(LoopTest, EndsWhenTheLinkEnds) {
    Feed({packet(PKDRV_DO).str(3, "Main").build(), Get("Main!visible")});
    pkdrv_main();
    EXPECT_EQ(take_sent(), lines{"GET 0 int 1"});
    EXPECT_TRUE(g_gate.in_dlg_do);
    EXPECT_EQ(Receives(), 3) << "two packets, then the end";
    EXPECT_EQ(record().closings, 1);
    EXPECT_NE(TakeLog().find("pkdrv_main() -- terminated\n"), std::string::npos);
}

// A loop whose packet buffer is missing ends at once with a word in the log; the next one
// runs as usual.
TEST_F(LoopTest, RunsAgainAfterAnEnd) {
    drv_packet_buffer saved = std::move(drv_packet_memory());
    drv_packet_memory() = drv_packet_buffer{};
    pkdrv_main();
    EXPECT_EQ(Receives(), 0);
    EXPECT_NE(TakeLog().find("pkdrv_main() has no packet buffer\n"), std::string::npos);
    drv_packet_memory() = std::move(saved);

    Feed({Get("Main.Ok!visible")});
    pkdrv_main();
    EXPECT_EQ(take_sent(), lines{"GET 0 int 1"});
}

} // namespace loop_test
