// The portable side of static texts and rectangles: the frame plan of each drawing option,
// where a focus frame goes by the alignment, the hollow inside of a rectangle, and a static
// text's text cut to its window text buffer.
#include <cstring>
#include <string>

#include "object/core/slot.h"
#include "parsed_dialog.h"
#include "wsi/core/itext.h"
#include "wsi/windows/istatic.h"

namespace {

bool sameBox(const YiBox& a, const YiBox& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(StaticFrame, PlansOfTheDrawingOptions) {
    const YiBox client{0, 0, 40, 20};
    struct Case {
        const char* what;
        int width;
        uint32_t options;
        YiBox box;
        bool body, edges, light, inner;
        YiBox innerBox;
    } const cases[] = {
        {"a zero width grows without 3D",
         0,
         YIDF_FILL,
         {-1, -1, 41, 21},
         true,
         false,
         true,
         false,
         {-1, -1, 41, 21}},
        {"a zero width grows when asked",
         0,
         YIDF_OUTLINE | YIDF_3D | YIDF_GROW,
         {-1, -1, 41, 21},
         true,
         true,
         true,
         false,
         {-1, -1, 41, 21}},
        {"a zero width with 3D stays", 0, YIDF_FILL | YIDF_3D, client, true, true, true, false,
         client},
        {"a wide frame stays", 3, YIDF_FILL, client, true, false, true, false, client},
        {"sunken edges swap the colours", 1, YIDF_3D | YIDF_SUNKEN, client, false, true, false,
         false, client},
        {"a width above 2 draws a second edge inside",
         3,
         YIDF_OUTLINE | YIDF_3D,
         client,
         true,
         true,
         true,
         true,
         {2, 2, 38, 18}},
        {"a width of 2 draws one", 2, YIDF_3D, client, false, true, true, false, client},
        {"raised alone paints nothing but the grow step",
         0,
         YIDF_RAISED,
         {-1, -1, 41, 21},
         false,
         false,
         true,
         false,
         {-1, -1, 41, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const YiFramePlan plan = YiFramePlanOf(client, c.width, c.options);
        EXPECT_TRUE(sameBox(plan.box, c.box));
        EXPECT_EQ(plan.body, c.body);
        EXPECT_EQ(plan.edges, c.edges);
        EXPECT_EQ(plan.lightTopLeft, c.light);
        EXPECT_EQ(plan.innerEdge, c.inner);
        if (c.inner) {
            EXPECT_TRUE(sameBox(plan.inner, c.innerBox));
        }
    }
}

// The focus frame of a text sits where the text is drawn and never leaves the client area.
TEST(StaticFrame, FocusFramesFollowTheAlignmentAndStayInside) {
    const YiBox client{1, 1, 99, 21};
    struct Case {
        int width, height, alignment;
        YiBox box;
    } const cases[] = {
        {30, 10, 1, {1, 6, 31, 16}},   {30, 10, 5, {1, 6, 31, 16}},  {30, 10, 0, {35, 6, 65, 16}},
        {30, 10, -1, {69, 6, 99, 16}}, {200, 40, 0, {1, 1, 99, 21}}, {200, 10, -3, {1, 6, 99, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.alignment));
        const YiBox got = YiAlignedBox(client, c.width, c.height, c.alignment);
        EXPECT_TRUE(sameBox(got, c.box))
            << got.left << "," << got.top << "," << got.right << "," << got.bottom;
    }
}

TEST(StaticFrame, TheHollowInsideOfARectangle) {
    const YiBox client{0, 0, 50, 30};
    struct Case {
        int border, x, y;
        bool inside;
    } const cases[] = {
        {1, 1, 1, true},   {1, 0, 5, false}, {1, 48, 28, true}, {1, 49, 28, false},
        {4, 3, 10, false}, {4, 4, 10, true}, {0, 0, 0, true},   {30, 25, 15, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(YiHollowInside(client, c.border, c.x, c.y), c.inside)
            << c.border << " " << c.x << "," << c.y;
    }
}

using StaticTextBuffer = ParsedDialogTest;

// A text longer than the window text buffer is cut to fit and terminated; a short one is
// whole; none is the empty string.
TEST_F(StaticTextBuffer, TextsAreCutToTheBufferAndTerminated) {
    const std::string longText(700, 'x');
    PK_ID d = Parse("dialog D\nwindow W {\n  statictext Long { .text \"" + longText +
                    "\"; }\n  statictext Short { .text \"Name:\"; }\n  statictext None { }\n}\n");
    ASSERT_NE(d, 0u);
    struct Case {
        const char* path;
        std::string expected;
    } const cases[] = {
        {"W.Long", std::string(YI_STATIC_TEXT_MAX - 1, 'x')},
        {"W.Short", "Name:"},
        {"W.None", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        YObjectLockGuard lock(Find(d, c.path));
        ASSERT_TRUE(lock);
        char buffer[YI_STATIC_TEXT_MAX + 8];
        memset(buffer, '#', sizeof buffer);
        const size_t length = YiStatictextText(lock.object(), buffer, YI_STATIC_TEXT_MAX);
        EXPECT_EQ(length, c.expected.size());
        EXPECT_EQ(std::string(buffer), c.expected);
        EXPECT_EQ(buffer[YI_STATIC_TEXT_MAX], '#') << "nothing written past the buffer";
        EXPECT_FALSE(YiStatictextIsPane(lock.object()));
    }
}

// A static text inside a status bar is a pane.
TEST_F(StaticTextBuffer, AStaticTextInAStatusBarIsAPane) {
    PK_ID d = Parse("dialog D\nwindow W {\n  statusbar S { statictext P { } }\n"
                    "  statictext T { }\n}\n");
    ASSERT_NE(d, 0u);
    YObjectLockGuard pane(Find(d, "W.S.P"));
    ASSERT_TRUE(pane);
    EXPECT_TRUE(YiStatictextIsPane(pane.object()));
}

} // namespace

// Every control shows its text through one conversion: cut to the buffer, the mnemonic marker
// taken out or kept, the mnemonic character reported either way.
TEST_F(StaticTextBuffer, ShownTextsKeepOrDropTheMarker) {
    PK_ID d = Parse("dialog D\ntext T \"&Open the file that was used last\";\n"
                    "text F \"Just f&ifteen ch\";\n");
    ASSERT_NE(d, 0u);
    const PK_ID text = Find(d, "T");
    ASSERT_NE(text, 0u);
    char out[16];
    int mnemonic = 0;
    EXPECT_EQ(YiTextShown(text, out, sizeof out, 0, &mnemonic), 15u);
    EXPECT_STREQ(out, "Open the file t");
    EXPECT_EQ(mnemonic, 'O');
    EXPECT_EQ(YiTextShown(text, out, sizeof out, '&'), 15u);
    EXPECT_STREQ(out, "&Open the file ");
    const PK_ID fits = Find(d, "F"); // exactly fills the buffer without its marker
    ASSERT_NE(fits, 0u);
    EXPECT_EQ(YiTextShown(fits, out, sizeof out, 0, &mnemonic), 15u);
    EXPECT_STREQ(out, "Just fifteen ch");
    EXPECT_EQ(mnemonic, 'i');
    EXPECT_EQ(YiTextShown(fits, out, sizeof out, '&', &mnemonic), 15u);
    EXPECT_STREQ(out, "Just f&ifteen c");
    EXPECT_EQ(YiTextShown(0, out, sizeof out, 0, &mnemonic), 0u);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(mnemonic, 255);
}
