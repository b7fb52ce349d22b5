// Spin boxes in scripts and binary files: the style by its datatype name, the scalar lines,
// the items as text references with their userdata, count and active item; the text reads
// back the same, the binary file carries the items ('.I', '.i') unchanged, and an image of
// style 7 or an item array that does not hold the count is a corrupt record.
#include <cstdlib>
#include <fstream>
#include <string>

#include "../bile_fixture.h"
#include "object/controls/spinbox.h"

namespace {

constexpr const char* kSpinDialog =
    "dialog D\n"
    "function integer Step(integer N input);\n"
    "model spinbox Days { .style string; .text[1] \"one\"; .text[2] \"two\";\n"
    "  .text[3] \"three\"; }\n"
    "window W {\n"
    "  spinbox N { .minvalue -5; .maxvalue 70000; .curvalue 70000; .deltavalue 5;\n"
    "    .wrap false; .direction 2; edittext E { } }\n"
    "  spinbox S { .style string; .text[1] \"a\"; .text[2] \"b\"; .userdata[1] \"first\";\n"
    "    .userdata[2] 7; .activeitem 2; statictext T { } }\n"
    "  Days A { .text[2] \"zwei\"; .itemcount 2; }\n"
    "  spinbox V { .style void; .spinfunc Step; }\n"
    "}\n";

using SpinboxPrintTest = BileFileTest;

TEST_F(SpinboxPrintTest, ABoxPrintsAndReadsAsTheSameText) {
    PK_ID first = Parse(kSpinDialog);
    ASSERT_NE(first, 0u) << ErrWin();
    const std::string printed = Print(first);
    for (const char* line :
         {"    .minvalue -5;\n    .maxvalue 70000;\n    .curvalue 70000;\n    .deltavalue 5;\n"
          "    .wrap false;\n    .direction 2;\n",
          "    .style string;\n", "    .userdata[1] \"first\";\n    .userdata[2] 7;\n",
          "    .activeitem 2;\n", "    .style void;\n    .spinfunc Step;\n", "    .itemcount 2;\n"})
        EXPECT_NE(printed.find(line), std::string::npos) << line << printed;
    EXPECT_EQ(printed.find("    .text[1]", printed.find("Days A")), std::string::npos)
        << "the instance's first text follows the model" << printed;
    PK_ID second = Parse(printed, YPARSE_DIALOG, "u.dlg");
    ASSERT_NE(second, 0u) << ErrWin() << printed;
    EXPECT_EQ(Print(second), printed);
    Drop(second);
    Drop(first);
}

TEST_F(SpinboxPrintTest, ABoxLoadsAsItWasWritten) {
    ExpectRoundTrip(Parse(kSpinDialog), 1, "a file of one dialog");
    ExpectRoundTrip(Parse(kSpinDialog), 3, "a dump");
}

// The first spin box image with items, and its part's offset in the image.
size_t firstBoxImage(const std::string& bytes) {
    auto word = [&](size_t at, int width) {
        uint32_t v = 0;
        for (int k = width - 1; k >= 0; --k) v = v << 8 | static_cast<uint8_t>(bytes[at + k]);
        return v;
    };
    for (size_t at = 130; at + 10 <= bytes.size(); at += 10 + word(at, 4))
        if (word(at + 8, 2) == YCode('S', 'P') && word(at + 10 + YAGGREG_IMAGE + 12, 2) == 2)
            return at + 10 + YAGGREG_IMAGE;
    return std::string::npos;
}

TEST_F(SpinboxPrintTest, DamagedImagesAndItemArraysAreRefused) {
    const std::string bytes = DumpScript(
        "dialog D\nwindow W { spinbox S { .style string; .text[1] \"a\"; .text[2] \"b\";\n"
        "  .userdata[2] \"u\"; } }\n");
    const size_t part = firstBoxImage(bytes);
    ASSERT_NE(part, std::string::npos);
    ASSERT_EQ(bytes[part + 8], DT_string);
    std::string style = bytes;
    style[part + 8] = 7;
    ExpectRefused(style, "a spin box of style 7");
    std::string direction = bytes;
    direction[part + 10] = 3;
    ExpectRefused(direction, "direction 3");
    std::string count = bytes;
    count[part + 12] = 3; // the array holds two items
    ExpectRefused(count, "an item array whose length is not count x 13");
    std::string active = bytes;
    active[part + 14] = 3;
    ExpectRefused(active, "an active item beyond the count");
    PK_ID d = Load(bytes);
    ASSERT_NE(d, 0u) << ErrWin();
    Drop(d);
}

// With PK_WRITE_FUZZ_SEEDS set, the file of the dialog and its dump are written as seeds of
// the binary load fuzz target (fuzz/corpus/bileload).
TEST_F(SpinboxPrintTest, EveryDamagedByteOfABoxLeavesNothing) {
    EveryDamageLeavesNothing(DumpScript(
        "dialog D\nwindow W { spinbox S { .style string; .text[1] \"a\"; .userdata[1] \"u\";\n"
        "  statictext T { } } }\n"));
    if (std::getenv("PK_WRITE_FUZZ_SEEDS")) {
        const std::string corpus = DataPath("../../../fuzz/corpus/bileload/");
        PK_ID dialog = Parse(kSpinDialog);
        ASSERT_NE(dialog, 0u) << ErrWin();
        std::ofstream(corpus + "spinboxes.bin", std::ios::binary) << Dump(dialog, 1);
        std::ofstream(corpus + "spinboxes_dump.bin", std::ios::binary) << Dump(dialog, 3);
        Drop(dialog);
    }
}

} // namespace
