// Edit fields' window halves without a screen: the control text of a content with its line
// ends, cut and positions, and the way back; the key table; whether leaving changed a field;
// what is written to a (simulated) control; margins, the clipboard's limit, and the edit
// text's styles and preferred size.
#include <gtest/gtest.h>

#include <string>

#include "wsi/controls/ieditable.h"
#include "wsi/controls/iedittext.h"
#include "wsi/core/ikeys.h"
#include "wsi/visual/iplain.h"
#include "wsiheadless/headless.h"

namespace {
constexpr uintptr_t kWindow = 0x7001;

int beeps() {
    int n = 0;
    for (const auto& call : YiHeadlessNative()) n += call.what == "beep";
    return n;
}

class EditFieldTest : public ::testing::Test {
  protected:
    void SetUp() override { YiHeadlessReset(); }
    void TearDown() override { YiHeadlessReset(); }
    const YiEditOps& ops_ = YiEditControl(false);
};

TEST(EditLineEnds, ContentToControlAndBack) {
    struct Case {
        const char* content;
        int start, end, maxChars;
        const char* control;
        int controlStart, controlEnd;
    } const cases[] = {
        {"x\ny", 2, 2, 0, "x\r\ny", 3, 3},
        {"x\ny", 0, 3, 0, "x\r\ny", 0, 4},
        {"a\n\n\nb", 4, 4, 0, "a\r\n\r\n\r\nb", 7, 7},
        {"abcdefgh", 2, 7, 5, "abcde", 2, 5}, // the cut keeps positions inside
        {"ab\ncd", 0, 0, 3, "ab", 0, 0},      // never a lone CR
        {"ab\ncd", 0, 0, 4, "ab\r\n", 0, 0},  // a whole CR-LF stays
        {"", 0, 0, 0, "", 0, 0},
        {nullptr, 3, 3, 0, "", 0, 0},    // no content is an empty text
        {"abc", -1, -2, 0, "abc", 3, 3}, // unset positions stand at the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        YiControlText out;
        ASSERT_TRUE(YiEditableToControl(c.content, c.start, c.end, c.maxChars, &out));
        EXPECT_EQ(out.text, c.control);
        EXPECT_EQ(out.start, c.controlStart);
        EXPECT_EQ(out.end, c.controlEnd);
    }
}

// Read back counts the line ends in the control's text: where they follow each other,
// counting them in the content would give too small a position.
TEST(EditLineEnds, ReadBackWithDenseLineEnds) {
    std::string content;
    int start = -9, end = -9;
    ASSERT_TRUE(YiEditableFromControl("a\r\n\r\n\r\nb", 3, 8, &content, &start, &end));
    EXPECT_EQ(content, "a\n\n\nb");
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 5); // beyond the text: its end
    for (int p = 0; p <= 5; ++p) {
        YiControlText control;
        ASSERT_TRUE(YiEditableToControl("a\n\n\nb", p, p, 0, &control));
        ASSERT_TRUE(YiEditableFromControl(control.text, control.start, control.end, &content,
                                          &start, &end));
        EXPECT_EQ(start, p) << "position " << p;
    }
    EXPECT_EQ(YiCountNewlines("a\n\n\nb", 3), 2);
    EXPECT_EQ(YiCountNewlines("a\nb", 99), 1);
    EXPECT_EQ(YiCountNewlines(nullptr, 4), 0);
}

TEST(EditKeys, TablePerFieldKind) {
    using A = YiEditAction;
    constexpr uint8_t S = YI_MOD_SHIFTKEY, C = YI_MOD_CTRL, L = YI_MOD_ALT;
    struct Case {
        uint8_t key, mods;
        A formatted, plain;
    } const cases[] = {
        {0x2D, 0, A::Refresh, A::Default},        // Insert
        {0x2D, S, A::Paste, A::CharinputDefault}, // shift+Insert
        {'V', C, A::Paste, A::Default},           //
        {'V', 0, A::Default, A::Default},         // a letter key alone
        {0x2E, S, A::Cut, A::CharinputDefault},   // shift+Delete
        {'X', C, A::Cut, A::Default},             //
        {0x2D, C, A::Copy, A::Default},           // control+Insert
        {'C', C, A::Copy, A::Default},            //
        {'C', C | S, A::Default, A::Default},     // another chord
        {0x08, 0, A::DeleteBack, A::Default},     // Backspace
        {0x2E, 0, A::DeleteForward, A::Default},  // Delete
        {0x2E, C, A::DeleteForward, A::Default},  //
        {0x0D, 0, A::Return, A::Return},          //
        {0x1B, 0, A::Escape, A::Default},         //
        {0x25, S, A::Move, A::Default},           // shift+Left
        {0x24, C, A::Move, A::Default},           // control+Home
        {0x22, 0, A::Move, A::Default},           // Page down
        {0x28, L, A::Default, A::Default},        // Alt+Down is no caret key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << int(c.key) << " mods " << int(c.mods));
        EXPECT_EQ(YiEditKeyAction(c.key, c.mods, true), c.formatted);
        EXPECT_EQ(YiEditKeyAction(c.key, c.mods, false), c.plain);
    }
}

TEST(EditKeys, CaretStepsAndDeletions) {
    EXPECT_EQ(YiEditMoveStep(0x25, 3, 3), -1); // Left at the start still asks for one back
    EXPECT_EQ(YiEditMoveStep(0x27, 3, 3), 1);  // Right at the end one forward
    EXPECT_EQ(YiEditMoveStep(0x27, 3, 6), 3);
    EXPECT_EQ(YiEditMoveStep(0x24, 5, 0), -5); // Home
    const YiEditRange atStart = YiEditDeleteRange(YiEditAction::DeleteBack, 0, 4);
    EXPECT_LT(atStart.first, 0); // Backspace at 0: nothing, a beep
    const YiEditRange back = YiEditDeleteRange(YiEditAction::DeleteBack, 2, 4);
    EXPECT_EQ(back.first, 1);
    EXPECT_EQ(back.second, 2);
    EXPECT_LT(YiEditDeleteRange(YiEditAction::DeleteForward, 4, 4).first, 0);
    EXPECT_EQ(YiEditDeleteRange(YiEditAction::DeleteForward, 0, 4).second, 1);
}

TEST(EditFocus, ModifiedAgainstTheFocusCopy) {
    const YiFocusCopy abc = YiFocusCopyOf("abc");
    const YiFocusCopy none = YiFocusCopyOf(nullptr);
    const YiFocusCopy empty = YiFocusCopyOf("");
    const YiFocusCopy lost; // could not be taken
    struct Case {
        const char* what;
        const char* content;
        const YiFocusCopy& copy;
        bool owner, byProgram, modified;
    } const cases[] = {
        {"typed back to the same text", "abc", abc, true, false, false},
        {"changed", "abd", abc, true, false, true},
        {"null after empty", nullptr, empty, true, false, true},
        {"empty after null", "", none, true, false, true},
        {"null after null", nullptr, none, true, false, false},
        {"not the focus owner", "abc", abc, false, false, true},
        {"changed by the program", "abc", abc, true, true, true},
        {"no copy", "xyz", lost, true, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YiEditableModified(c.content, c.copy, c.owner, c.byProgram), c.modified)
            << c.what;
}

TEST_F(EditFieldTest, ShowWritesWhatTheBitsSay) {
    YiFieldView field{"x\ny", 2, 2, 0, nullptr, 0, 0, false};
    YiShown shown;
    ASSERT_TRUE(YiEditableShow(ops_, kWindow, field, 0x19, true, &shown));
    const YiHeadlessEdit& e = YiHeadlessEdits()[kWindow];
    EXPECT_TRUE(shown.textWritten);
    EXPECT_EQ(e.text, "x\r\ny");
    EXPECT_EQ(e.text.size(), 4u);
    EXPECT_EQ(e.start, 3);
    EXPECT_EQ(e.limit, 0);
    EXPECT_EQ(e.scrolls, 1);

    std::string content;
    int start = 0, end = 0;
    ASSERT_TRUE(YiEditableReadBack(ops_, kWindow, &content, &start, &end));
    EXPECT_EQ(content, "x\ny");
    EXPECT_EQ(start, 2);

    // The selection alone: the text stays as the user left it.
    YiHeadlessEdits()[kWindow].text = "typed";
    field.startsel = 1;
    field.endsel = 3;
    ASSERT_TRUE(YiEditableShow(ops_, kWindow, field, YI_SHOW_STARTSEL, true, &shown));
    EXPECT_FALSE(shown.textWritten);
    EXPECT_EQ(e.text, "typed");
    EXPECT_EQ(e.start, 1);
    EXPECT_EQ(e.end, 4);

    field = YiFieldView{"abcdefgh", 0, 8, 5, nullptr, 0, 0, false};
    ASSERT_TRUE(YiEditableShow(ops_, kWindow, field, YI_SHOW_MAXCHARS, false));
    EXPECT_EQ(e.text, "abcde");
    EXPECT_EQ(e.limit, 5);
    EXPECT_EQ(e.end, 5);
}

TEST_F(EditFieldTest, FormattedShowsTheDisplayAndOverwritesOneCharacter) {
    YiFieldView field{"1234", 0, 0, 10, "(123) 4", 2, 2, true};
    ASSERT_TRUE(YiEditableShow(ops_, kWindow, field, 0x1D, true));
    const YiHeadlessEdit& e = YiHeadlessEdits()[kWindow];
    EXPECT_EQ(e.text, "(123) 4");
    EXPECT_EQ(e.start, 2);
    EXPECT_EQ(e.end, 3); // overwrite mode: the character under the caret
    field.displayAnchor = field.displayCursor = 7;
    ASSERT_TRUE(YiEditableShow(ops_, kWindow, field, YI_SHOW_ENDSEL, true));
    EXPECT_EQ(e.start, 7);
    EXPECT_EQ(e.end, 7); // at the end there is none
    field.overwrite = false;
    field.displayAnchor = 1;
    field.displayCursor = 4;
    ASSERT_TRUE(YiEditableShow(ops_, kWindow, field, YI_SHOW_ENDSEL, true));
    EXPECT_EQ(e.start, 1);
    EXPECT_EQ(e.end, 4);
}

TEST_F(EditFieldTest, MarginsOnlyForSmallValues) {
    struct Case {
        int xmargin;
        bool dialogKeeps;
        int margins;
    } const cases[] = {{0, false, 0},    {99, false, 99}, {100, false, -1},
                       {120, false, -1}, {-1, false, -1}, {5, true, -1}};
    for (const Case& c : cases) {
        YiHeadlessEdits().clear();
        YiEditableSetMargins(ops_, kWindow, c.xmargin, c.dialogKeeps);
        EXPECT_EQ(YiHeadlessEdits()[kWindow].margins, c.margins) << c.xmargin;
    }
}

TEST_F(EditFieldTest, ClipboardTextAndItsLimit) {
    ASSERT_TRUE(YiClipboardPutText(kWindow, "(123) 4", 5, 1));
    EXPECT_EQ(YiEditablePasteText(kWindow), std::optional<std::string>("123)"));
    EXPECT_EQ(beeps(), 0);

    YiHeadlessClipboard() = std::string(YI_CLIPBOARD_MAX, 'a');
    EXPECT_EQ(YiEditablePasteText(kWindow)->size(), YI_CLIPBOARD_MAX);
    EXPECT_EQ(beeps(), 0);
    YiHeadlessClipboard() = std::string(YI_CLIPBOARD_MAX + 1, 'a');
    EXPECT_FALSE(YiEditablePasteText(kWindow));
    EXPECT_EQ(beeps(), 1); // refused like any other paste
    YiHeadlessClipboard().reset();
    EXPECT_FALSE(YiEditablePasteText(kWindow));
    EXPECT_EQ(beeps(), 1); // nothing to paste is no refusal
}

TEST(EditText, Styles) {
    struct Case {
        YiEdittextLook look;
        uint32_t style, exStyle;
    } const cases[] = {
        {{1, false, false, false, 1}, 0x800080, 0x200},
        {{-1, false, true, true, 0}, 0x80, 0},         // one line: no bars, no alignment
        {{1, true, false, false, 1}, 0x800044, 0x200}, //
        {{1, true, false, true, 0}, 0xA00045, 0x200},  // centred, a vertical bar
        {{-1, true, false, false, -3}, 0x46, 0},       // right
        {{1, true, true, false, -1}, 0x9000C4, 0x200}, // a horizontal bar wins over alignment
    };
    for (const Case& c : cases) {
        const YiEditStyle s = YiEdittextStyle(c.look);
        EXPECT_EQ(s.style, c.style);
        EXPECT_EQ(s.exStyle, c.exStyle);
    }
    EXPECT_TRUE(YiEdittextInsets(true, false, true));
    EXPECT_TRUE(YiEdittextInsets(false, true, false));
    EXPECT_FALSE(YiEdittextInsets(false, true, true));
    EXPECT_FALSE(YiEdittextInsets(false, false, false));
    YiGeometry g = YiGeometryCleared();
    g.x = 10, g.y = 20, g.cx = 100, g.cy = 24;
    YiEdittextInset(g);
    EXPECT_EQ(g.x, 11);
    EXPECT_EQ(g.cy, 22);
    YiEdittextOutset(g);
    EXPECT_EQ(g.cx, 100);
    EXPECT_EQ(g.y, 20);
}

TEST(EditText, PreferredRasterAndSize) {
    const auto chars = [](uint32_t r) { return static_cast<int>(r & 0xFFFF); };
    const auto lines = [](uint32_t r) { return static_cast<int>(r >> 16); };
    EXPECT_EQ(chars(YiEdittextPrefRaster(200, true)), 80);
    EXPECT_EQ(lines(YiEdittextPrefRaster(200, true)), 3);
    EXPECT_EQ(lines(YiEdittextPrefRaster(80, true)), 1);
    EXPECT_EQ(lines(YiEdittextPrefRaster(81, true)), 2);
    EXPECT_EQ(chars(YiEdittextPrefRaster(12, false)), 12);
    EXPECT_EQ(lines(YiEdittextPrefRaster(12, false)), 1);
    // No limit: one line either way, a default width on one line.
    EXPECT_EQ(lines(YiEdittextPrefRaster(0, true)), 1);
    EXPECT_EQ(chars(YiEdittextPrefRaster(0, false)), YI_EDIT_DEFAULT_CHARS);
    EXPECT_EQ(lines(YiEdittextPrefRaster(0, false)), 1);

    const uint32_t raster = YiPackSize(160, 20);
    const uint32_t font = YiPackSize(4, 6), sys = YiPackSize(5, 8);
    struct Case {
        YiEditMeasure m;
        int width, height;
    } const cases[] = {
        {{raster, font, sys, false, false}, 160, 20}, {{raster, font, sys, false, true}, 162, 22},
        {{raster, font, sys, true, false}, 158, 16}, // the font's border is the shorter
        {{raster, sys, font, true, false}, 158, 16}, // else the system font's
        {{raster, font, sys, true, true}, 160, 18},
    };
    for (const Case& c : cases) {
        const auto size = static_cast<uint32_t>(YiEdittextSizeOf(c.m));
        EXPECT_EQ(size & 0xFFFF, static_cast<uint32_t>(c.width));
        EXPECT_EQ(size >> 16, static_cast<uint32_t>(c.height));
    }
}
} // namespace
