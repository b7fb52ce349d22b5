// Edit fields of a started dialog on the headless window system, with real formats: what
// the keys and characters do to a formatted field and its (simulated) control, the clipboard
// through the format, refusals as beeps, focus gained and lost with the events and the
// `modified` decision, and the plain field's control text, cut and margins.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "format/script/parser.h"
#include "object/controls/editable.h"
#include "object/core/dispatch.h"
#include "object/core/evservices.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "parsed_dialog.h"
#include "rule/event/event.h"
#include "rule/event/evqueue.h"
#include "wsi/controls/ieditable.h"
#include "wsi/controls/ieditfield.h"
#include "wsi/controls/iedittext.h"
#include "wsi/core/ientries.h"
#include "wsi/core/ikeys.h"
#include "wsi/iwindata.h"
#include "wsi/visual/iplain.h"
#include "wsiheadless/headless.h"

namespace {
constexpr uint8_t kBack = 0x08, kReturn = 0x0D, kEscape = 0x1B, kLeft = 0x25, kRight = 0x27;

const char* const kFields = "dialog D\nwindow W {\n"
                            "  edittext T { .format \"=(999) 999-9999\"; }\n"
                            "  edittext P { .content \"abc\"; }\n"
                            "  edittext M { .multiline true; .content \"x\\ny\"; }\n"
                            "  edittext C { .maxchars 5; .content \"abcdefgh\"; .xmargin 120; }\n"
                            "  edittext R { .format \"=(999) 999-9999\"; .editable false; }\n"
                            "  edittext N { .format \"=999-9999\"; }\n"
                            "}\n";

class EditFieldWsiTest : public StartedDialogTest {
  protected:
    void SetUp() override {
        StartedDialogTest::SetUp();
        YiHeadlessReset();
        d_ = Started(kFields);
        ASSERT_NE(d_, 0u);
        Queued();
    }
    void TearDown() override {
        StartedDialogTest::TearDown();
        YiHeadlessReset();
    }
    PK_ID Field(const char* name) const { return Find(d_, std::string("W.") + name); }
    static YiHeadlessEdit& Control(PK_ID id) {
        YObjectLockGuard lock(id);
        return YiHeadlessEdits()[YiWindowDataOf(lock.object())->window];
    }
    static void Enter(PK_ID id) {
        YObjectLockGuard lock(id);
        YiEditableEnter(lock.object(), true);
    }
    static void Leave(PK_ID id) {
        YObjectLockGuard lock(id);
        YiEditableLeave(lock.object());
    }
    static YiKeyOutcome Key(PK_ID id, uint8_t key, uint8_t mods = 0, int repeat = 1) {
        YObjectLockGuard lock(id);
        return YiEditableKeyDown(lock.object(), key, mods, repeat);
    }
    static void Type(PK_ID id, const std::string& text) {
        YObjectLockGuard lock(id);
        for (char c : text) YiEditableChar(lock.object(), c, 1);
    }
    static void Select(PK_ID id, int anchor, int cursor) {
        YObjectLockGuard lock(id);
        YEditableFmtSelect(lock.object(), anchor, cursor);
    }
    static int Beeps() {
        int n = 0;
        for (const auto& call : YiHeadlessNative()) n += call.what == "beep";
        return n;
    }
    // The bits of the last event queued for `id`, 0 for none.
    static uint32_t LastBits(PK_ID id) {
        uint32_t bits = 0;
        for (const auto& [b, who] : Queued())
            if (who == id) bits = b;
        return bits;
    }
    PK_ID d_ = 0;
};

// Typed digits go through the pattern: the control shows the display with its literals, the
// content is the digits alone, and leaving queues deselect with modified.
TEST_F(EditFieldWsiTest, TypedDigitsShowThroughThePatternAndLeavingReportsTheChange) {
    const PK_ID t = Field("T");
    Enter(t);
    EXPECT_EQ(Queued(), (std::vector<std::pair<uint32_t, PK_ID>>{{YEB_ACTIVATE | YEB_SELECT, t}}));
    Type(t, "1234");
    EXPECT_EQ(Control(t).text, "(123) 4");
    EXPECT_EQ(Control(t).start, 7);
    EXPECT_EQ(Content(t), "1234");
    EXPECT_EQ(Beeps(), 0);

    Type(t, "x");
    EXPECT_EQ(Beeps(), 1) << "a letter at a digit position";
    EXPECT_EQ(Control(t).text, "(123) 4");
    Queued();
    Leave(t);
    EXPECT_EQ(LastBits(t), YEB_DESELECT | YEB_MODIFIED);
}

TEST_F(EditFieldWsiTest, KeysThroughTheFormatAndTheirRefusals) {
    const PK_ID n = Field("N");
    Enter(n);
    Type(n, "12");
    Select(n, 0, 0);
    EXPECT_EQ(Key(n, kBack), YiKeyOutcome::Used);
    EXPECT_EQ(Beeps(), 1) << "Backspace at the start";
    EXPECT_EQ(Content(n), "12");
    Select(n, 2, 2);
    EXPECT_EQ(Key(n, 0x2E), YiKeyOutcome::Used);
    EXPECT_EQ(Beeps(), 2) << "Delete at the end";

    const PK_ID t = Field("T");
    Enter(t);
    Type(t, "123");

    // Caret keys: the control moves the caret, the format takes the step.
    {
        YObjectLockGuard lock(t);
        EXPECT_EQ(Key(t, kRight), YiKeyOutcome::MoveCaret);
        YiEditableCaretMoved(lock.object(), kRight, 6, 6, false);
        EXPECT_EQ(Beeps(), 3) << "Right at the end";
        Select(t, 1, 1);
        YiEditableCaretMoved(lock.object(), kRight, 1, 2, false);
        EXPECT_EQ(Control(t).start, 2);
        EXPECT_EQ(Control(t).end, 2);
        YiEditableCaretMoved(lock.object(), kLeft, 2, 2, true); // Left at least one back
        EXPECT_EQ(Control(t).start, 2) << "the anchor stays";
        EXPECT_EQ(Control(t).end, 1);
    }
    EXPECT_EQ(Control(t).text, "(123) ");
    EXPECT_EQ(Key(t, kRight, YI_MOD_ALT), YiKeyOutcome::Control) << "Alt keeps caret keys";

    Select(t, 1, 3); // "12"
    EXPECT_EQ(Key(t, kEscape), YiKeyOutcome::Used);
    EXPECT_EQ(Control(t).start, Control(t).end) << "Escape collapses the selection";
    Select(t, 4, 4);
    EXPECT_EQ(Key(t, kBack), YiKeyOutcome::Used);
    EXPECT_EQ(Content(t), "12");
    EXPECT_EQ(Beeps(), 3);

    const PK_ID r = Field("R");
    Enter(r);
    Type(r, "5");
    EXPECT_EQ(Key(r, kBack), YiKeyOutcome::Used);
    EXPECT_EQ(Beeps(), 5) << "a field that cannot be edited refuses typing and deleting";
    EXPECT_EQ(Content(r), "");
}

TEST_F(EditFieldWsiTest, CutAndPasteGoThroughTheFormat) {
    const PK_ID t = Field("T");
    Enter(t);
    Type(t, "123456");
    Select(t, 1, 4); // "123" of "(123) 456", up to the next position's column
    EXPECT_EQ(Key(t, 'X', YI_MOD_CTRL), YiKeyOutcome::Used);
    EXPECT_EQ(YiHeadlessClipboard().value_or("(none)"), "123) ");
    EXPECT_EQ(Content(t), "456");
    EXPECT_EQ(Control(t).text, "(456) ");

    YiHeadlessClipboard() = "(78) 9x";
    Select(t, 6, 6);
    EXPECT_EQ(Key(t, 0x2D, YI_MOD_SHIFTKEY), YiKeyOutcome::Used); // shift+Insert
    EXPECT_EQ(Beeps(), 1) << "the pasted letter is refused";
    EXPECT_EQ(Content(t), "456");
    YiHeadlessClipboard() = "789";
    EXPECT_EQ(Key(t, 'V', YI_MOD_CTRL), YiKeyOutcome::Used);
    EXPECT_EQ(Content(t), "456789");
    EXPECT_EQ(Control(t).text, "(456) 789-");

    YiHeadlessClipboard() = std::string(YI_CLIPBOARD_MAX + 1, '1');
    EXPECT_EQ(Key(t, 'V', YI_MOD_CTRL), YiKeyOutcome::Used);
    EXPECT_EQ(Beeps(), 2) << "a paste that is too long";
    EXPECT_EQ(Content(t), "456789");

    Select(t, 2, 2);
    EXPECT_EQ(Key(t, 'X', YI_MOD_CTRL), YiKeyOutcome::Used);
    EXPECT_EQ(Content(t), "456789") << "nothing selected: nothing cut";
    {
        YObjectLockGuard lock(t);
        EXPECT_TRUE(YiEditableClipboard(lock.object(), YI_WM_CLEAR));
        EXPECT_EQ(Beeps(), 3) << "nothing selected to clear";
        Select(t, 2, 9); // "56) 789"
        EXPECT_EQ(Key(t, kBack), YiKeyOutcome::Used);
        EXPECT_EQ(Content(t), "4") << "a selection goes whole";
    }
}

// `modified` against the copy taken at focus gain: typing back to the same text is no change,
// a change by the program always is.
TEST_F(EditFieldWsiTest, ModifiedAgainstTheFocusCopy) {
    const PK_ID t = Field("T");
    Enter(t);
    Type(t, "5");
    EXPECT_EQ(Key(t, kBack), YiKeyOutcome::Used);
    Queued();
    Leave(t);
    EXPECT_EQ(LastBits(t), YEB_DESELECT);

    Enter(t);
    SetContent(t, "55");
    Queued();
    Leave(t);
    EXPECT_EQ(LastBits(t), YEB_DESELECT | YEB_MODIFIED);

    // Return in a single-line field leaves it with Enter and keeps the focus.
    Enter(t);
    Queued();
    EXPECT_EQ(Key(t, kReturn), YiKeyOutcome::Used);
    EXPECT_EQ(Queued().front().first, YEB_DESELECT | YEB_DESELECT_ENTER);
    {
        YObjectLockGuard lock(t);
        EXPECT_TRUE(YiEditableOwnsFocus(lock.object()));
    }

    const PK_ID p = Field("P");
    Enter(p);
    Control(p).text = "abd"; // the user typed in the control
    Queued();
    Leave(p);
    EXPECT_EQ(LastBits(p), YEB_DESELECT | YEB_MODIFIED);
    EXPECT_EQ(Content(p), "abd");
}

// A plain field's control: CR-LF line ends with positions mapped, `.maxchars` cuts, a
// `.xmargin` out of range leaves the margins; Return and characters go to the control.
TEST_F(EditFieldWsiTest, PlainFieldsShowTheirContentAsTheControlNeedsIt) {
    const PK_ID m = Field("M"), c = Field("C"), p = Field("P");
    EXPECT_EQ(Control(m).text, "x\r\ny");
    EXPECT_EQ(Control(c).text, "abcde");
    EXPECT_EQ(Control(c).limit, 5);
    EXPECT_EQ(Control(c).margins, -1);
    EXPECT_EQ(Control(p).margins, 1) << "the default .xmargin";

    Enter(m);
    EXPECT_EQ(Key(m, kReturn), YiKeyOutcome::Control) << "a line break of the control's own";
    Control(m).start = Control(m).end = 3;
    YValue got;
    ASSERT_EQ(YObjectGetValue(m, YA_startsel, nullptr, nullptr, &got, 0), 1);
    EXPECT_EQ(got.v.i, 2) << "control position 3 is content position 2";

    YValue pos = YValueInt(2);
    ASSERT_EQ(YObjectSetValue(m, YA_endsel, nullptr, nullptr, &pos, 0, 0, 0), 1);
    ASSERT_EQ(YObjectSetValue(m, YA_startsel, nullptr, nullptr, &pos, 0, 0, 0), 1);
    EXPECT_EQ(Control(m).start, 3);
    EXPECT_EQ(Control(m).end, 3);
    {
        YObjectLockGuard lock(m);
        EXPECT_FALSE(YiEditableChar(lock.object(), 'z', 1)) << "typed into the control";
    }
    EXPECT_EQ(LastBits(m), YEB_CHARINPUT);
}

// A replayed deselect says whether the field was left with Enter; the next leaving tells so.
TEST_F(EditFieldWsiTest, AReplayedDeselectCarriesTheEnter) {
    const PK_ID p = Field("P");
    Enter(p);
    YParseEventRecord record;
    record.events = YEB_DESELECT | YEB_DESELECT_ENTER;
    record.target = p;
    {
        YObjectLockGuard lock(p);
        YiReplayEvent(lock.object(), &record);
    }
    Queued();
    Leave(p);
    EXPECT_EQ(LastBits(p), YEB_DESELECT | YEB_DESELECT_ENTER);
    Enter(p);
    Queued();
    Leave(p);
    EXPECT_EQ(LastBits(p), YEB_DESELECT) << "the flag lasts one leaving";
}

// The edit text's own answers, and its notifications swallowed.
TEST_F(EditFieldWsiTest, BorderAnswerAndControlNotifications) {
    {
        YObjectLockGuard lock(Field("C"));
        EXPECT_EQ(YiEdittextInqval(lock.object(), YA_borderwidth, 0), 0x10000);
    }
    {
        YObjectLockGuard lock(Field("M"));
        EXPECT_EQ(YiEdittextInqval(lock.object(), YA_borderwidth, 0), 1);
    }
    for (uint32_t code : {0x100u, 0x200u, 0x300u, 0x400u, 0x501u, 0x602u})
        EXPECT_EQ(YiNotify(Field("P"), 0x111, code << 16, 0), 0) << code;
    EXPECT_TRUE(Queued().empty()) << "focus comes through the control's own messages";
}
} // namespace
