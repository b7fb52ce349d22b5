// Canvases in scripts and binary files: the border width, the border colour, the function and
// the options after `plain`'s lines, read back as the same text, carried through binary files
// with their references counted and without the user word, and images with unknown flag bits
// refused.
#include <string>
#include <vector>

#include "../bile_fixture.h"
#include "object/controls/canvas.h"

namespace {

constexpr const char* kCanvasDialog =
    "dialog D\n"
    "color Ink \"RED\";\n"
    "function canvasfunc Paint();\n"
    "model canvas Board { .borderwidth 2; .options[opt_focus_frame] true; }\n"
    "window W {\n"
    "  canvas A { .borderwidth 255; .bordercolor Ink; .canvasfunc Paint;\n"
    "             .options[opt_accept_child] true; .options[opt_motif_shadow] false; }\n"
    "  canvas B { }\n"
    "  Board C { .canvasfunc Paint; }\n"
    "}\n";

class CanvasPrintTest : public BileFileTest {};

TEST_F(CanvasPrintTest, PrintParsePrintAndBinaryGiveTheSameText) {
    ExpectPrintsAndTravels(
        kCanvasDialog,
        {"  child canvas A\n  {\n    .borderwidth 255;\n    .bordercolor Ink;\n"
         "    .canvasfunc Paint;\n    .options[opt_accept_child] true;\n"
         "    .options[opt_motif_shadow] false;\n  }\n",
         "  child canvas B\n  {\n  }\n", "  child Board C\n  {\n    .canvasfunc Paint;\n  }\n",
         "model canvas Board\n{\n  .borderwidth 2;\n  .options[opt_focus_frame] true;\n}\n"});
}

TEST_F(CanvasPrintTest, AForcedPrintWritesTheCanvasLinesAfterPlain) {
    PK_ID d = Parse(kCanvasDialog);
    ASSERT_NE(d, 0u) << ErrWin();
    std::vector<std::string> names = ForcedNames(Find(d, "W.B"));
    names.erase(names.begin(), names.begin() + PlainForcedNames().size());
    EXPECT_EQ(names, (std::vector<std::string>{
                         "borderwidth", "bordercolor", "canvasfunc", "options[opt_accept_child]",
                         "options[opt_motif_shadow]", "options[opt_focus_frame]"}));
}

// The user word an application gave a canvas stays with the running dialog; a canvas read
// from a file has none.
TEST_F(CanvasPrintTest, TheUserWordStaysOutOfFiles) {
    PK_ID d = Parse(kCanvasDialog);
    ASSERT_NE(d, 0u) << ErrWin();
    YCanvasUserData(YObjectPeek(Find(d, "W.A"))) = 0x1234;
    const std::string bytes = Dump(d, 1);
    Drop(d);
    PK_ID again = Load(bytes);
    ASSERT_NE(again, 0u) << ErrWin();
    EXPECT_EQ(YCanvasUserData(YObjectPeek(Find(again, "W.A"))), 0u);
}

TEST_F(CanvasPrintTest, UnknownFlagsAreCorrupt) {
    const std::string bytes = DumpScript("dialog D\nwindow W { canvas C { .borderwidth 1; } }\n");
    const size_t found = ImageAt(bytes, YCode('C', 'V'));
    ASSERT_NE(found, std::string::npos);
    std::string damaged = bytes;
    damaged[found + YPLAIN_IMAGE + 1] = static_cast<char>(bytes[found + YPLAIN_IMAGE + 1] | 0x08);
    ExpectRefused(damaged, "an unknown image flag");
    EXPECT_NE(Load(bytes), 0u) << ErrWin();
}

TEST_F(CanvasPrintTest, EveryDamagedByteOfCanvasesLeavesNothing) {
    EveryDamageLeavesNothing(DumpScript(kCanvasDialog));
}

} // namespace
