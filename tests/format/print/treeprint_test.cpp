// Tree views in scripts and binary files: the style bits and the records from record 0 on
// (`.open`, `.level`, `.picture`, each by its own inherited bit) read back the same; the
// binary file carries the records ('.T') unchanged, and a record array that does not hold one
// record per item and the default, or a parent that is not an earlier item, is refused.
#include <cstdlib>
#include <fstream>
#include <string>

#include "../bile_fixture.h"
#include "format/bile/bile.h"
#include "format/bile/bileobj.h"
#include "object/core/enums.h"
#include "object/items/tree.h"

namespace {

constexpr const char* kTreeDialog =
    "dialog D\n"
    "tile Gray \"gray50\";\n"
    "tile Dots \"gray25\";\n"
    "model treeview Base { .style[style_buttons] true; .content[1] \"m\"; }\n"
    "window W {\n"
    "  treeview T { .style[style_lines] true; .style[style_root] false;\n"
    "    .content[1] \"a\"; .content[2] \"b\"; .content[3] \"c\"; .content[4] \"d\";\n"
    "    .picture[0] Gray; .open[0] true; .level[2] 1; .level[3] 2; .level[4] 7;\n"
    "    .open[2] false; .picture[3] Dots; .activeitem 2; }\n"
    "  Base B { .content[1] \"x\"; .content[2] \"y\"; .level[2] 1; }\n"
    "  treeview E { }\n"
    "}\n";

using TreePrintTest = BileFileTest;

TEST_F(TreePrintTest, ATreePrintsReadsAndTravelsUnchanged) {
    // The instance follows its model's style.
    const PK_ID d = Parse(kTreeDialog);
    ASSERT_NE(d, 0u) << ErrWin();
    YValue buttons, index = YValueInt(YEN_style_buttons, DT_enum);
    ASSERT_EQ(YObjectGetValue(Find(d, "W.B"), YA_style, nullptr, &index, &buttons, 0), 1);
    EXPECT_EQ(buttons.v.i, 1);
    EXPECT_TRUE(buttons.flags & YV_INHERITED);
    Drop(d);
    ExpectPrintsAndTravels(kTreeDialog, {"    .style[style_lines] true;\n"
                                         "    .style[style_root] false;\n"
                                         "    .open[0] true;\n"
                                         "    .open[2] false;\n"
                                         "    .level[2] 1;\n"
                                         "    .level[3] 2;\n"
                                         "    .level[4] 7;\n"
                                         "    .picture[0] Gray;\n"
                                         "    .picture[3] Dots;\n",
                                         "    .activeitem 2;\n", "    .level[2] 1;\n  }\n"});
}

// A content set can leave a tree item's sensitivity off, which no script line of a tree may
// set: the print leaves it out, so that the text still reads back.
TEST_F(TreePrintTest, AnInsensitiveItemStillPrintsATextThatReadsBack) {
    const PK_ID d = Parse(kTreeDialog);
    ASSERT_NE(d, 0u) << ErrWin();
    const PK_ID tree = Find(d, "W.T");
    YValue off = YValueInt(0, DT_boolean), first = YValueInt(2);
    ASSERT_EQ(YObjectSetVector(tree, YA_sensitive, &first, &first,
                               reinterpret_cast<YValueList*>(&off), 0, 1),
              1)
        << ErrWin();
    const std::string printed = Print(d);
    EXPECT_EQ(printed.find(".sensitive["), std::string::npos) << printed;
    const PK_ID again = Parse(printed, YPARSE_DIALOG, "u.dlg");
    ASSERT_NE(again, 0u) << ErrWin() << printed;
    EXPECT_EQ(Print(again), printed);
    Drop(again);
    Drop(d);
}

// The tree records of the first tree with four items: where its '.T' record's value and its
// payload lie in the file.
struct TreeRecordAt {
    size_t value = std::string::npos, payload = std::string::npos;
};
TreeRecordAt firstTreeRecords(const std::string& bytes) {
    auto word = [&](size_t at, int width) {
        uint32_t v = 0;
        for (int k = width - 1; k >= 0; --k) v = v << 8 | static_cast<uint8_t>(bytes[at + k]);
        return v;
    };
    for (size_t at = 130; at + 10 <= bytes.size(); at += 10 + word(at, 4))
        if (word(at + 8, 2) == YTag('.', 'T') && word(at + 4, 4) == 5) return {at + 4, at + 10};
    return {};
}

TEST_F(TreePrintTest, DamagedTreeRecordsAreRefused) {
    const std::string bytes = DumpScript(kTreeDialog);
    const TreeRecordAt t = firstTreeRecords(bytes);
    ASSERT_NE(t.payload, std::string::npos);
    ASSERT_EQ(bytes[t.payload + 16 * 2 + 12], 1) << "item 2's parent";
    ExpectEachRefused(bytes, {
                                 {"an array of four records for four items", t.value, 4},
                                 {"an array of six records", t.value, 6},
                                 {"a parent after its item", t.payload + 16 * 2 + 12, 3},
                                 {"a parent beyond the items", t.payload + 16 * 2 + 12, 9},
                                 {"a negative parent", t.payload + 16 * 2 + 15, 0x80},
                                 {"record 0 with a parent", t.payload + 12, 1},
                             });
}

// With PK_WRITE_FUZZ_SEEDS set, the file of the dialog and its dump are written as seeds of
// the binary load fuzz target (fuzz/corpus/bileload).
TEST_F(TreePrintTest, EveryDamagedByteOfATreeLeavesNothing) {
    EveryDamageLeavesNothing(
        DumpScript("dialog D\ntile Gray \"gray50\";\nwindow W { treeview T { .content[1] \"a\";\n"
                   "  .content[2] \"b\"; .level[2] 1; .picture[1] Gray; } }\n"));
    if (std::getenv("PK_WRITE_FUZZ_SEEDS")) {
        const std::string corpus = DataPath("../../../fuzz/corpus/bileload/");
        PK_ID dialog = Parse(kTreeDialog);
        ASSERT_NE(dialog, 0u) << ErrWin();
        std::ofstream(corpus + "trees.bin", std::ios::binary) << Dump(dialog, 1);
        std::ofstream(corpus + "trees_dump.bin", std::ios::binary) << Dump(dialog, 3);
        Drop(dialog);
    }
}

} // namespace
