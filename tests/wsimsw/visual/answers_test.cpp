// What the windows of a running dialog ask of their classes in normal use reaches a class that
// answers it: each class counts the updates it marks, a list box takes all of its
// notifications, a window and a group box tell the brush of their face, and reads of a
// dialog's attributes pass the window system by quietly. None of it writes to the log.
#include <windows.h>

#include <string>

#include "../startedfixture.h"
#include "object/core/dispatch.h"
#include "object/core/types.h"
#include "wsi/core/ientries.h"

namespace {
constexpr const char* kAnswersDialog =
    "dialog D\n"
    "color Yellow \"yellow\";\n"
    "window W { .title \"Answers\"; .xleft 20; .ytop 30; .width 420; .height 300;\n"
    "  statictext T { .xleft 10; .ytop 10; .text \"Name:\"; }\n"
    "  rectangle R { .xleft 10; .ytop 40; .width 40; .height 20; }\n"
    "  spinbox N { .xleft 10; .ytop 70; .width 100; .height 24; .minvalue 0;\n"
    "    .maxvalue 10; statictext V { } }\n"
    "  listbox L { .xleft 150; .ytop 10; .width 100; .height 80; }\n"
    "  treeview V { .xleft 270; .ytop 10; .width 100; .height 80; }\n"
    "  groupbox G { .xleft 150; .ytop 120; .width 100; .height 60; .bgc Yellow; }\n"
    "  statusbar S { statictext A { .width 40; } }\n"
    "}\n";

class AnswersTest : public StartedWindowTest {
  protected:
    void SetUp() override {
        StartedWindowTest::SetUp();
        Start(kAnswersDialog);
        win_ = Find(dialog_, "W");
        ASSERT_NE(win_, 0u);
    }
    // The log written since the test's dialog started.
    std::string LogSinceStart() const { return Log().substr(started_); }
    void MarkLog() { started_ = Log().size(); }
    PK_ID win_ = 0;
    size_t started_ = 0;
};

// A class's setval answers the number of updates it marked done or failed; the flush holds
// that answer against the statuses.
TEST_F(AnswersTest, EachClassCountsTheUpdatesItMarks) {
    struct Case {
        const char* path;
        PK_Attribute attribute;
        uint8_t status;
    } cases[] = {
        {"T", YA_text, YUPD_DONE},          {"T", YA_active, YUPD_FAILED},
        {"R", YA_borderwidth, YUPD_DONE},   {"N", YA_curvalue, YUPD_DONE},
        {"S", YA_helppos, YUPD_DONE},       {"L", YA_bordercolor, YUPD_FAILED},
        {"V", YA_bordercolor, YUPD_FAILED}, {"L", YA_textfgc, YUPD_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.attribute));
        const PK_ID id = Find(win_, c.path);
        ASSERT_NE(id, 0u);
        YObjectLockGuard lock(id);
        YWsiUpdate update{static_cast<uint16_t>(c.attribute), 0, 0, YUPD_WAITING, id};
        EXPECT_EQ(YiSetval(lock.object(), &update, 1), 1);
        EXPECT_EQ(update.status, c.status);
    }
}

// A list box tells its parent of focus and cancelled selections too; they ask nothing.
TEST_F(AnswersTest, AListBoxTakesItsOtherNotifications) {
    const PK_ID list = Find(win_, "L");
    const HWND box = Peer(list);
    ASSERT_NE(box, nullptr);
    const WORD control = static_cast<WORD>(GetDlgCtrlID(box));
    MarkLog();
    for (WORD code : {WORD{LBN_SETFOCUS}, WORD{LBN_KILLFOCUS}, WORD{LBN_SELCANCEL}})
        EXPECT_EQ(
            YiNotify(list, WM_COMMAND, MAKEWPARAM(control, code), reinterpret_cast<intptr_t>(box)),
            0)
            << code;
    SetFocus(box);
    SetFocus(Peer(win_));
    EXPECT_EQ(LogSinceStart(), "");
}

// A pop-up text paints its list with the brush of its container's face.
TEST_F(AnswersTest, WindowsAndGroupBoxesTellTheirFaceBrush) {
    MarkLog();
    const intptr_t plain = YiInqval(win_, YA_XTile, 0);
    EXPECT_EQ(plain, reinterpret_cast<intptr_t>(GetSysColorBrush(COLOR_WINDOW)));
    const PK_ID yellow = YObjectFindChild(dialog_, YLabelLookup(YIdModuleObject(dialog_), "Yellow"),
                                          0, 0, 0, nullptr, 0, 0);
    ASSERT_NE(yellow, 0u);
    const intptr_t coloured = YiInqval(Find(win_, "G"), YA_XTile, 0);
    EXPECT_NE(coloured, 0);
    EXPECT_EQ(coloured, YiInqval(yellow, YA_XTile, 0));
    EXPECT_EQ(LogSinceStart(), "");
}

// Reading a running dialog's attributes asks the window system first; the dialog has nothing
// to say about them and the object layer answers.
TEST_F(AnswersTest, ReadsOfARunningDialogPassTheWindowSystemQuietly) {
    MarkLog();
    for (PK_Attribute attribute : {YA_childcount, YA_visible, YA_title}) {
        YValue value{};
        YObjectGetValue(dialog_, attribute, nullptr, nullptr, &value, 0);
    }
    YValue count{};
    ASSERT_EQ(YObjectGetValue(dialog_, YA_childcount, nullptr, nullptr, &count, 0), 1);
    EXPECT_EQ(count.v.i, 1); // the window
    EXPECT_EQ(LogSinceStart().find("CALLED FOR"), std::string::npos) << LogSinceStart();
}
} // namespace
