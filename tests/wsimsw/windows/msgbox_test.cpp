// A message box under a real window system: a rule asks a Yes/No/Cancel question whose
// default slot holds No; another thread finds the box, sees No as its default button, the
// box owned by the last active window and the dialog's windows disabled, and presses No. The
// rule gets `button_no` and the windows are enabled again.
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "../boxes.h"
#include "../startedfixture.h"
#include "object/core/enums.h"
#include "object/core/setup.h"
#include "rule/event/event.h"
#include "wsi/windows/iwindow.h"

namespace {
constexpr const char* kMsgboxDialog =
    "dialog D\n"
    "messagebox Ask {\n"
    "  .title \"Save changes\"; .text \"Save the letter?\";\n"
    "  .button[1] button_yes; .button[2] button_no;\n"
    "  .button[3] button_cancel; .defbutton 2; .icon icon_query;\n"
    "}\n"
    "window W { .title \"Letter\"; }\nwindow V { .title \"Notes\"; }\n"
    "rule anyvalue Query(object X)\n{\n  return querybox(X);\n}\n";

// What the other thread saw of the box.
struct Seen {
    bool found = false;
    std::string defaults; // the buttons drawn as the default: "Y", "N", "C"
    HWND owner = nullptr;
    bool wEnabled = true, vEnabled = true;
    std::string text;
};

class MsgboxWineTest : public StartedWindowTest {
  protected:
    void SetUp() override {
        StartedWindowTest::SetUp();
        Start(kMsgboxDialog);
        engineObjects_ = YEngineObjectsCreate(YIdModuleBits(dialog_)) != 0;
        ASSERT_TRUE(engineObjects_);
        w_ = Peer(Find(dialog_, "W"));
        v_ = Peer(Find(dialog_, "V"));
        ASSERT_TRUE(w_ && v_);
        YiLastActiveWindow = Find(dialog_, "W");
    }
    void TearDown() override {
        YiLastActiveWindow = 0;
        if (engineObjects_) YEngineObjectsEnd();
        StartedWindowTest::TearDown();
    }
    // Runs the rule for the box while `answer` handles it on another thread.
    std::string Query(const std::function<void(HWND box)>& answer) {
        std::atomic<bool> done{false};
        std::thread other([&] {
            for (int tries = 0; tries < 200 && !done; ++tries) {
                if (HWND box = ShownBox("Save changes")) {
                    answer(box);
                    return;
                }
                Sleep(50);
            }
        });
        PK_ID self = dialog_;
        YValue arg = YValueId(Find(dialog_, "Ask"), YObjectDatatype(Find(dialog_, "Ask")));
        YValue got;
        const int ok = YEvalCallRule(Find(dialog_, "Query"), &self, 1, &arg, &got);
        done = true;
        other.join();
        if (!ok) return "failed";
        return got.type == DT_enum ? YEnumName(got.v.i) : "not a button";
    }
    bool engineObjects_ = false;
    HWND w_ = nullptr, v_ = nullptr;
};

TEST_F(MsgboxWineTest, NoIsTheDefaultAndPressingItAnswersTheRule) {
    Seen seen;
    const std::string answer = Query([&](HWND box) {
        seen.found = true;
        for (const auto& [id, name] : {std::pair{IDYES, "Y"}, {IDNO, "N"}, {IDCANCEL, "C"}})
            if ((GetWindowLongA(GetDlgItem(box, id), GWL_STYLE) & 0xF) == BS_DEFPUSHBUTTON)
                seen.defaults += name;
        seen.owner = GetWindow(box, GW_OWNER);
        seen.wEnabled = IsWindowEnabled(w_);
        seen.vEnabled = IsWindowEnabled(v_);
        char text[256] = "";
        GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
        seen.text = text;
        PostMessageA(box, WM_COMMAND, IDNO, 0);
    });
    ASSERT_TRUE(seen.found) << "no box came";
    EXPECT_EQ(answer, "button_no") << Log() << ErrWin();
    EXPECT_EQ(seen.defaults, "N") << "the default is the button of slot 2";
    EXPECT_EQ(seen.owner, w_) << "owned by the last active window";
    EXPECT_FALSE(seen.wEnabled);
    EXPECT_FALSE(seen.vEnabled);
    EXPECT_EQ(seen.text, "Save the letter?");
    EXPECT_TRUE(IsWindowEnabled(w_));
    EXPECT_TRUE(IsWindowEnabled(v_));
}
} // namespace
