// Edit fields' controls under a real window system: the styles an edit text asks for, its
// text with CR-LF line ends and the selection mapped through them, the `.maxchars` cut, the
// margins, and the clipboard's plain text with its limit. One window holds every control.
// Then edit texts of a started dialog: typing into a pattern field and leaving it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../startedfixture.h"
#include "wsi/controls/ieditable.h"
#include "wsi/controls/iedittext.h"
#include "wsi/core/ikeys.h"

namespace {
// Each test builds one edit control inside a shared parent window. The parent is made once for the
// suite in SetUpTestSuite and destroyed in TearDownTestSuite. Make creates the control and
// TearDown destroys the latest one Make created.
class EditControlTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The parent is a visible STATIC-class window, 320 x 200 at (40, 40), with no owner. It
        // only serves as a parent for the child edit controls.
        parent_ = CreateWindowExA(0, "STATIC", "edits", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                                  320, 200, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    }
    static void TearDownTestSuite() {
        if (parent_) DestroyWindow(parent_);
        parent_ = nullptr;
    }
    // If the suite's parent failed to appear, each test stops here instead of creating children of
    // a null window.
    void SetUp() override { ASSERT_NE(parent_, nullptr); }
    void TearDown() override {
        // Only the handle Make stored last is destroyed, so a test that makes a second control
        // must destroy the first itself.
        if (edit_) DestroyWindow(edit_);
    }
    // An edit control with the styles of an edit text's look.
    uintptr_t Make(const YiEdittextLook& look) {
        // YiEdittextStyle turns the look into style and extended-style bits. WS_CHILD and
        // WS_VISIBLE are added so the control lives inside parent_.
        const YiEditStyle s = YiEdittextStyle(look);
        edit_ = CreateWindowExA(s.exStyle, "EDIT", "", s.style | WS_CHILD | WS_VISIBLE, 4, 4, 200,
                                60, parent_, nullptr, GetModuleHandleA(nullptr), nullptr);
        // EXPECT rather than ASSERT because this function returns a value. A failed creation hands
        // back 0.
        EXPECT_NE(edit_, nullptr);
        // The handle goes out as an integer, the form the edit operations and the Yi helpers take.
        return reinterpret_cast<uintptr_t>(edit_);
    }
    // Reads the live style bits, so changes made after creation, such as readOnly, show up.
    DWORD Style() const { return static_cast<DWORD>(GetWindowLongPtrA(edit_, GWL_STYLE)); }
    static inline HWND parent_ = nullptr;
    HWND edit_ = nullptr;
    const YiEditOps& ops_ = YiEditControl(false);
};

TEST_F(EditControlTest, StylesOfOneAndSeveralLines) {
    Make({1, false, false, false, 1});
    EXPECT_TRUE(Style() & WS_BORDER);
    EXPECT_FALSE(Style() & ES_MULTILINE);
    EXPECT_TRUE(GetWindowLongPtrA(edit_, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    // The first control is destroyed before Make overwrites edit_, since TearDown would only reach
    // the second one.
    DestroyWindow(edit_);
    Make({-1, true, false, true, 0});
    EXPECT_FALSE(Style() & WS_BORDER);
    EXPECT_TRUE(Style() & ES_MULTILINE);
    EXPECT_TRUE(Style() & WS_VSCROLL);
    EXPECT_TRUE(Style() & ES_CENTER);
    // readOnly changes the live control's style both ways, checked on and off.
    ops_.readOnly(reinterpret_cast<uintptr_t>(edit_), true);
    EXPECT_TRUE(Style() & ES_READONLY);
    ops_.readOnly(reinterpret_cast<uintptr_t>(edit_), false);
    EXPECT_FALSE(Style() & ES_READONLY);
}

TEST_F(EditControlTest, LineEndsShowAsCrLfAndPositionsMapBack) {
    const uintptr_t w = Make({1, true, false, false, 1});
    const YiFieldView field{"x\ny", 2, 2, 0, nullptr, 0, 0, false};
    // For the field "x\ny" with selection 2..2, the control gets the text with its LF widened to
    // CR-LF.
    ASSERT_TRUE(YiEditableShow(ops_, w, field, 0x19, true));
    // "x\ny" shows as x, CR, LF, y: four characters.
    EXPECT_EQ(GetWindowTextLengthA(edit_), 4);
    DWORD start = 0, end = 0;
    SendMessageA(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    // Field position 2 has 'x' and '\n' before it. In the control, 'x', CR and LF precede it, so
    // the caret sits at 3.
    EXPECT_EQ(start, 3u);
    EXPECT_EQ(end, 3u);
    std::string content;
    int s = 0, e = 0;
    // Reading back narrows CR-LF to LF and maps control position 3 back to field position 2.
    ASSERT_TRUE(YiEditableReadBack(ops_, w, &content, &s, &e));
    EXPECT_EQ(content, "x\ny");
    EXPECT_EQ(s, 2);
    EXPECT_EQ(e, 2);
}

TEST_F(EditControlTest, MaxcharsCutsAndLimits) {
    const uintptr_t w = Make({1, false, false, false, 1});
    const YiFieldView field{"abcdefgh", 0, 0, 5, nullptr, 0, 0, false};
    // A field limit of 5 both cuts the shown text and sets the control's own limit, so typing
    // cannot go past five characters.
    ASSERT_TRUE(YiEditableShow(ops_, w, field, 0x1F, true));
    char text[16] = "";
    GetWindowTextA(edit_, text, sizeof text);
    EXPECT_STREQ(text, "abcde");
    EXPECT_EQ(SendMessageA(edit_, EM_GETLIMITTEXT, 0, 0), 5);
}

TEST_F(EditControlTest, MarginsFromSmallValuesOnly) {
    const uintptr_t w = Make({1, false, false, false, 1});
    // The margins start at 7 so an ignored request is told apart from one that was applied.
    SendMessageA(edit_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(7, 7));
    // A value of 120 leaves the margins as they were.
    YiEditableSetMargins(ops_, w, 120, false);
    EXPECT_EQ(LOWORD(SendMessageA(edit_, EM_GETMARGINS, 0, 0)), 7);
    // A value of 3 sets both the left margin (LOWORD) and the right margin (HIWORD).
    YiEditableSetMargins(ops_, w, 3, false);
    const auto margins = static_cast<DWORD>(SendMessageA(edit_, EM_GETMARGINS, 0, 0));
    EXPECT_EQ(LOWORD(margins), 3);
    EXPECT_EQ(HIWORD(margins), 3);
}

TEST_F(EditControlTest, ClipboardTextAndItsLimit) {
    const uintptr_t w = Make({1, false, false, false, 1});
    // The two numbers bound the range, given here larger first. From 1 up to 5 of "(123) 4", the
    // text "123)" goes to the clipboard.
    ASSERT_TRUE(YiClipboardPutText(w, "(123) 4", 5, 1));
    // The flag starts true so the test sees the read reset it to false.
    bool tooLong = true;
    EXPECT_EQ(YiClipboardGetText(w, &tooLong), std::optional<std::string>("123)"));
    EXPECT_FALSE(tooLong);
    const std::string big(YI_CLIPBOARD_MAX + 1, 'a');
    ASSERT_TRUE(YiClipboardPutText(w, big, 0, static_cast<int>(big.size())));
    // One character over YI_CLIPBOARD_MAX: the read gives nothing and raises the flag.
    EXPECT_FALSE(YiClipboardGetText(w, &tooLong));
    EXPECT_TRUE(tooLong);
    // Starting at 1 drops one character, leaving exactly YI_CLIPBOARD_MAX, which the read accepts
    // whole.
    ASSERT_TRUE(YiClipboardPutText(w, big, 1, static_cast<int>(big.size())));
    EXPECT_EQ(YiClipboardGetText(w)->size(), YI_CLIPBOARD_MAX);
}
} // namespace

namespace {
// Edit texts of a started dialog: the engine's own controls, focus and characters sent as the
// window system would.
class EditFieldStartedTest : public StartedWindowTest {
  protected:
    // The dialog has three edit texts: T with a digit pattern, P multi-line holding "x\ny" with
    // its caret at 2, and C limited to five characters over an eight-character, non-editable
    // content.
    void SetUp() override {
        StartedWindowTest::SetUp();
        YiAccelStart();
        Start("dialog D\n"
              "window W { .title \"W\"; .width 260; .height 160;\n"
              "  edittext T { .xleft 10; .ytop 10; .width 160; .height 24;\n"
              "    .format \"=(999) 999-9999\"; }\n"
              "  edittext P { .xleft 10; .ytop 40; .width 160; .height 60; .multiline true;\n"
              "    .content \"x\\ny\"; .startsel 2; .endsel 2; }\n"
              "  edittext C { .xleft 10; .ytop 110; .width 160; .height 24; .maxchars 5;\n"
              "    .content \"abcdefgh\"; .editable false; }\n"
              "}\n");
        w_ = Find(dialog_, "W");
    }
    // Resolves a child of W by name, then its native window.
    HWND Peer(const char* name) const { return StartedWindowTest::Peer(Find(w_, name)); }
    static std::string Text(HWND window) {
        char text[64] = "";
        // The 64-byte buffer cuts longer texts.
        GetWindowTextA(window, text, sizeof text);
        return text;
    }
    std::string Content(const char* name) const {
        YValue got;
        // "(failed)" marks a failed read. A null string reads as empty.
        if (YObjectGetValue(Find(w_, name), YA_content, nullptr, nullptr, &got, 0) != 1)
            return "(failed)";
        return got.v.s ? got.v.s : "";
    }
    // The bits of the events queued for `id` since the last call.
    static std::vector<uint32_t> Events(PK_ID id) {
        std::vector<uint32_t> out;
        YEventRecord r;
        while (YEvQueueGet(YQUEUE_DIALOG, &r)) {
            if (r.id == id) out.push_back(r.bits);
            YEventRelease(&r);
        }
        return out;
    }
    PK_ID w_ = 0;
};

// Digits typed into a pattern field show with the pattern's literals, `.content` holds the
// digits, and the focus moving on reports the change.
TEST_F(EditFieldStartedTest, APatternFieldTakesDigitsAndReportsTheChangeOnLeaving) {
    HWND t = Peer("T");
    ASSERT_NE(t, nullptr) << Log();
    SetFocus(t);
    ASSERT_EQ(GetFocus(), t);
    // Each WM_CHAR carries a repeat count of 1. The field adds the pattern's literals around the
    // typed digits.
    for (char c : std::string("1234")) SendMessageA(t, WM_CHAR, static_cast<WPARAM>(c), 1);
    EXPECT_EQ(Text(t), "(123) 4");
    EXPECT_EQ(Content("T"), "1234");
    const PK_ID id = Find(w_, "T");
    // Clears what the typing queued, so only events from the focus change remain.
    Events(id);
    SetFocus(Peer("P"));
    const std::vector<uint32_t> left = Events(id);
    ASSERT_FALSE(left.empty());
    // Only the last event for T counts. Of the three masked bits it must carry 0x200000 and 0x800
    // but not 0x10000.
    EXPECT_EQ(left.back() & 0x210800u, 0x200800u) << "deselect with modified";
}

TEST_F(EditFieldStartedTest, ControlsShowTheirFieldsAsAsked) {
    HWND p = Peer("P"), c = Peer("C"), t = Peer("T");
    // Same mapping as the direct control test: LF shown as CR-LF, caret at field position 2 shown
    // at 3.
    EXPECT_EQ(GetWindowTextLengthA(p), 4) << "x, CR-LF, y";
    DWORD start = 0, end = 0;
    SendMessageA(p, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 3u);
    EXPECT_EQ(end, 3u);
    EXPECT_TRUE(GetWindowLongA(p, GWL_STYLE) & ES_MULTILINE);
    EXPECT_FALSE(GetWindowLongA(t, GWL_STYLE) & ES_MULTILINE);
    EXPECT_TRUE(GetWindowLongA(t, GWL_STYLE) & WS_BORDER);
    // C's eight-character content is cut to its limit of five.
    EXPECT_EQ(Text(c), "abcde");
    EXPECT_TRUE(GetWindowLongA(c, GWL_STYLE) & ES_READONLY);
    EXPECT_FALSE(GetWindowLongA(t, GWL_STYLE) & ES_READONLY);
}
} // namespace
