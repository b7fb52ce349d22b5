// The message box's portable half: the button combinations and the default by box order, the
// icons, the answers and the texts of a reliable box; then boxes asked for by rules on the
// headless side: what the box was given, what it disabled, and the boxes refused.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "object/core/enums.h"
#include "object/core/setup.h"
#include "object/core/slot.h"
#include "object/windows/messagebox.h"
#include "parsed_dialog.h"
#include "rule/event/event.h"
#include "wsi/iwindata.h"
#include "wsi/windows/imsgbox.h"
#include "wsi/windows/iwindow.h"
#include "wsiheadless/headless.h"

namespace {

// kNo is the value of an empty slot. kNoButton is the "No" button.
constexpr uint16_t kNo = YEN_nobutton, kOk = YEN_button_ok, kCancel = YEN_button_cancel,
                   kRetry = YEN_button_retry, kAbort = YEN_button_abort,
                   kIgnore = YEN_button_ignore, kYes = YEN_button_yes, kNoButton = YEN_button_no;

// YiMsgboxButtons turns three slots and a 1-based default slot into native flags, or returns false
// when the buttons match no combination. The default flag follows the native box order. For
// example, Abort, Ignore, Retry with slot 3 as default picks Retry, which is second in
// Abort-Retry-Ignore, so it gives DEFBUTTON2. An empty default slot, or OK as the default of
// OK-Cancel, adds no default flag.
TEST(MsgboxTables, SlotsMakeOneOfTheCombinationsWithTheDefaultByBoxOrder) {
    struct Case {
        const char* what;
        uint16_t slots[3];
        int defslot;
        bool shown;
        uint32_t flags;
    } const cases[] = {
        {"OK alone", {kOk, kNo, kNo}, 1, true, YI_MB_OK},
        {"OK in the last slot", {kNo, kNo, kOk}, 3, true, YI_MB_OK},
        {"OK three times lacks nobutton", {kOk, kOk, kOk}, 1, false, 0},
        {"OK, Cancel, Cancel the default",
         {kOk, kCancel, kNo},
         2,
         true,
         YI_MB_OKCANCEL | YI_MB_DEFBUTTON2},
        {"Cancel first, OK the default", {kCancel, kOk, kNo}, 2, true, YI_MB_OKCANCEL},
        {"Retry the default in slot 1",
         {kRetry, kIgnore, kAbort},
         1,
         true,
         YI_MB_ABORTRETRYIGNORE | YI_MB_DEFBUTTON2},
        {"Retry the default in slot 3",
         {kAbort, kIgnore, kRetry},
         3,
         true,
         YI_MB_ABORTRETRYIGNORE | YI_MB_DEFBUTTON2},
        {"Ignore the default",
         {kIgnore, kRetry, kAbort},
         1,
         true,
         YI_MB_ABORTRETRYIGNORE | YI_MB_DEFBUTTON3},
        {"No the default in slot 2",
         {kYes, kNoButton, kCancel},
         2,
         true,
         YI_MB_YESNOCANCEL | YI_MB_DEFBUTTON2},
        {"Cancel the default",
         {kCancel, kNoButton, kYes},
         1,
         true,
         YI_MB_YESNOCANCEL | YI_MB_DEFBUTTON3},
        {"Yes, No, the empty slot the default", {kYes, kNoButton, kNo}, 3, true, YI_MB_YESNO},
        {"Retry, Cancel", {kNo, kCancel, kRetry}, 2, true, YI_MB_RETRYCANCEL | YI_MB_DEFBUTTON2},
        {"Yes alone", {kYes, kNo, kNo}, 1, false, 0},
        {"Abort, Retry without Ignore", {kAbort, kRetry, kNo}, 1, false, 0},
        {"a slot value 29", {29, kOk, kNo}, 1, false, 0},
        {"a slot value 38", {kOk, 38, kNo}, 1, false, 0},
        {"a slot value 0", {0, kOk, kNo}, 1, false, 0},
        {"a slot value 65535", {kOk, kNo, 65535}, 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The 0xDEAD seed makes any call that forgets to write the flags fail the comparison.
        uint32_t flags = 0xDEAD;
        EXPECT_EQ(YiMsgboxButtons(c.slots, c.defslot, &flags), c.shown);
        // When the box is refused, the flags are not checked.
        if (c.shown) {
            EXPECT_EQ(flags, c.flags);
        }
    }
}

TEST(MsgboxTables, IconsAndAnswers) {
    const std::map<int, uint32_t> icons = {
        {YEN_noicon, 0},
        {YEN_icon_hand, YI_MB_ICONHAND},
        {YEN_icon_question, YI_MB_ICONQUESTION},
        {YEN_icon_exclamation, YI_MB_ICONEXCLAMATION},
        {YEN_icon_asterisk, YI_MB_ICONASTERISK},
        {YEN_icon_information, YI_MB_ICONASTERISK},
        {YEN_icon_query, YI_MB_ICONQUESTION},
        {YEN_icon_warning, YI_MB_ICONEXCLAMATION},
        {YEN_icon_error, YI_MB_ICONHAND},
    };
    // Synonyms share a flag: information with asterisk, query with question, warning with
    // exclamation, error with hand. A reliable box gets ICONHAND whatever icon it asks for.
    for (const auto& [icon, flag] : icons) {
        uint32_t flags = 0xDEAD;
        EXPECT_TRUE(YiMsgboxIcon(icon, false, &flags)) << icon;
        EXPECT_EQ(flags, flag) << icon;
        EXPECT_TRUE(YiMsgboxIcon(icon, true, &flags)) << icon;
        EXPECT_EQ(flags, uint32_t{YI_MB_ICONHAND}) << "a reliable box, " << icon;
    }
    uint32_t flags = 0;
    // Rejected icons: one value below noicon, one above error, 0, and a button value.
    for (int icon : {int{YEN_noicon} - 1, int{YEN_icon_error} + 1, 0, int{kOk}})
        EXPECT_FALSE(YiMsgboxIcon(icon, false, &flags)) << icon;

    // Native answers 1 to 7 map to buttons. Every other value, including 0, 8, -1 and the largest
    // int, answers nobutton.
    const std::map<int, int> answers = {{1, kOk},     {2, kCancel}, {3, kAbort},      {4, kRetry},
                                        {5, kIgnore}, {6, kYes},    {7, kNoButton},   {0, kNo},
                                        {8, kNo},     {-1, kNo},    {0x7FFFFFFF, kNo}};
    for (const auto& [native, button] : answers)
        EXPECT_EQ(YiMsgboxAnswer(native), button) << native;
}

// A reliable box's caption and message share the 512-byte buffer: a caption too long leaves
// room for the ellipsis alone, a message too long is cut so that the ellipsis follows it.
TEST(MsgboxTables, AReliableBoxKeepsItsTextsInTheBuffer) {
    // The buffer holds 512 bytes. A caption is cut to 507 characters, because 507 characters plus
    // its terminator plus "..." plus a terminator make 512. Example: a 400-character caption takes
    // 401 bytes and leaves 111, which hold 107 'm's, "..." and the terminator. A plain box keeps
    // up to 511 caption characters and the whole text.
    struct Case {
        const char* what;
        size_t caption, message;
        bool reliable;
        size_t captionShown;
        std::string textShown; // "<n>..." stands for n 'm's and the ellipsis
    } const cases[] = {
        {"600-character caption", 600, 20, true, 507, "<0>..."},
        {"507-character caption", 507, 0, true, 507, "<0>..."},
        {"506-character caption, long text", 506, 10, true, 506, "<1>..."},
        {"506-character caption, no text", 506, 0, true, 506, ""},
        {"400-character caption, long text", 400, 300, true, 400, "<107>..."},
        {"texts that fit", 400, 110, true, 400, "<110>"},
        {"plain box, long caption", 600, 2000, false, 511, "<2000>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        YiMsgboxCall call;
        YiMsgboxTexts(std::string(c.caption, 'c'), std::string(c.message, 'm'), c.reliable, &call);
        EXPECT_EQ(std::string(call.caption()), std::string(c.captionShown, 'c'));
        // The number after '<' is read by stoul, which stops at '>'. An empty textShown means no
        // text and no ellipsis.
        const size_t n = std::stoul(c.textShown.empty() ? "0" : c.textShown.substr(1));
        const bool cut = c.textShown.find("...") != std::string::npos;
        EXPECT_EQ(std::string(call.text()), std::string(n, 'm') + (cut ? "..." : ""));
        if (c.reliable) {
            // In a reliable box the text's terminator must lie inside the shared buffer.
            EXPECT_LT(call.text() + std::strlen(call.text()), call.buffer + YI_MSGBOX_BUFFER);
        }
    }
}

// Boxes asked for by rules over started dialogs: the headless side presses the configured
// button.
class MsgboxQueryTest : public StartedDialogTest {
  protected:
    void SetUp() override {
        StartedDialogTest::SetUp();
        // Ask is a Yes-No-Cancel box with slot 2 as default and the query icon. Bad has only Yes,
        // in slot 2, which makes no combination. The rule Query returns the result of querybox for
        // its argument.
        d_ = Started("dialog D\n"
                     "messagebox Ask {\n"
                     "  .title \"Editor\"; .text \"Save & close?\";\n"
                     "  .button[1] button_yes; .button[2] button_no; .button[3] button_cancel;\n"
                     "  .defbutton 2; .icon icon_query;\n"
                     "}\n"
                     "messagebox Bad { .button[2] button_yes; }\n"
                     "window W { }\nwindow V { }\n"
                     "rule anyvalue Query(object X)\n{\n  return querybox(X);\n}\n");
        ASSERT_NE(d_, 0u) << ErrWin();
        // Creating the engine objects gives W and V peers. peer_ maps each peer handle to its
        // window's name so that Enabled can read the enable calls.
        ASSERT_NE(YEngineObjectsCreate(YIdModuleBits(d_)), 0u);
        for (const char* name : {"W", "V"}) {
            YObjectLockGuard lock(Find(d_, name));
            peer_[YiWindowDataOf(lock.object())->window] = name;
        }
        YiLastActiveWindow = Find(d_, "W");
        // The reset discards whatever creation recorded, so a test sees only the calls of its own
        // box.
        YiHeadlessReset();
    }
    void TearDown() override {
        YiLastActiveWindow = 0;
        YEngineObjectsEnd();
        StartedDialogTest::TearDown();
    }
    // The rule's answer for a box, by name.
    std::string Query(const char* box) {
        YValue got;
        PK_ID self = d_;
        YValue arg = YValueId(Find(d_, box), YObjectDatatype(Find(d_, box)));
        // A failed rule call yields "failed", and an answer that is not an enum yields "not a
        // button".
        if (!YEvalCallRule(Find(d_, "Query"), &self, 1, &arg, &got)) return "failed";
        return got.type == DT_enum ? YEnumName(got.v.i) : "not a button";
    }
    // The windows enabled ("+W") and disabled ("-W") by the native calls so far.
    std::string Enabled() const {
        std::string out;
        for (const YiHeadlessNativeCall& c : YiHeadlessNative())
            if (c.what == "enable" && peer_.count(c.window))
                out += (c.arg ? "+" : "-") + peer_.at(c.window);
        return out;
    }
    PK_ID d_ = 0;
    std::map<uintptr_t, std::string> peer_;
};

TEST_F(MsgboxQueryTest, ARuleGetsTheButtonPressedWhileTheOtherWindowsAreDisabled) {
    // queryBox is the button the headless side presses.
    YiHeadlessConfig().queryBox = kNoButton;
    EXPECT_EQ(Query("Ask"), "button_no") << Log() << ErrWin();
    ASSERT_EQ(YiHeadlessMsgboxes().size(), 1u);
    const YiShownMsgbox& box = YiHeadlessMsgboxes()[0];
    EXPECT_EQ(box.flags,
              YI_MB_YESNOCANCEL | YI_MB_DEFBUTTON2 | YI_MB_ICONQUESTION | YI_MB_TASKMODAL);
    EXPECT_EQ(box.caption, "Editor");
    EXPECT_EQ(box.text, "Save & close?");
    // The box is recorded as shown in the system message-loop run state.
    EXPECT_EQ(box.runState, unsigned{PK_RS_SysMessageLoop});
    EXPECT_EQ(peer_.at(box.owner), "W") << "the last active window owns it";
    // V is disabled while the box is up and enabled again afterwards. W, the owner, is not
    // touched.
    EXPECT_EQ(Enabled(), "-V+V") << "every dialog's windows but the owner";
}

TEST_F(MsgboxQueryTest, ASystemModalBoxHasNoOwnerAndDisablesNothing) {
    // The attributes add up: the second pass has both sysmodal and reliable set. Each pass gives
    // SYSTEMMODAL, no owner and no enable calls; reliable also forces ICONHAND.
    for (const PK_Attribute flag : {YA_sysmodal, YA_reliable}) {
        SCOPED_TRACE(YAttributeName(flag));
        YValue on = YValueInt(1, DT_boolean);
        const PK_ID ask = Find(d_, "Ask");
        ASSERT_TRUE(YObjectSetValue(ask, flag, nullptr, nullptr, &on, 0, 0, 0));
        // The reset after setting the attribute clears the boxes and calls of the earlier pass.
        YiHeadlessReset();
        YiHeadlessConfig().queryBox = kCancel;
        EXPECT_EQ(Query("Ask"), "button_cancel");
        ASSERT_EQ(YiHeadlessMsgboxes().size(), 1u);
        const uint32_t icon = flag == YA_reliable ? YI_MB_ICONHAND : YI_MB_ICONQUESTION;
        EXPECT_EQ(YiHeadlessMsgboxes()[0].flags,
                  YI_MB_YESNOCANCEL | YI_MB_DEFBUTTON2 | icon | YI_MB_SYSTEMMODAL);
        EXPECT_EQ(YiHeadlessMsgboxes()[0].owner, 0u);
        EXPECT_EQ(Enabled(), "");
    }
}

// A box with no combination, or with an icon outside the icons, is not shown: the rule gets
// `nobutton` and the report says why; nothing was disabled.
TEST_F(MsgboxQueryTest, BoxesThatCannotBeShownAnswerNobutton) {
    YiHeadlessConfig().queryBox = kYes;
    // Bad has no combination, so it never reaches the headless side, and the report names the
    // cause.
    EXPECT_EQ(Query("Bad"), "nobutton");
    EXPECT_NE(Log().find("No correct Button combination"), std::string::npos) << Log();
    // An icon one past the last icon value fails the icon check the same way.
    static_cast<YMessageboxRecord*>(YObjectPeek(Find(d_, "Ask")))->box.icon = YEN_icon_error + 1;
    EXPECT_EQ(Query("Ask"), "nobutton");
    EXPECT_NE(Log().find("No correct Icon specified"), std::string::npos) << Log();
    EXPECT_TRUE(YiHeadlessMsgboxes().empty());
    EXPECT_EQ(Enabled(), "");
    // A failed box (no native answer) also answers nobutton.
    YiHeadlessConfig().queryBox = 1;
    // With the icon restored the box is shown, one is recorded, yet with queryBox 1 the rule still
    // gets nobutton.
    static_cast<YMessageboxRecord*>(YObjectPeek(Find(d_, "Ask")))->box.icon = YEN_noicon;
    EXPECT_EQ(Query("Ask"), "nobutton");
    EXPECT_EQ(YiHeadlessMsgboxes().size(), 1u);
}
} // namespace
