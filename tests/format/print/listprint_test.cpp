// List boxes in scripts and binary files: the items print by the list rules in the three
// selection styles, read back as the same text and travel through binary files unchanged; a
// list image whose positions, selection style or item array break the list's rules is
// refused, and no damaged byte leaves anything behind.
#include <string>
#include <vector>

#include "../bile_fixture.h"
#include "object/core/enums.h"
#include "object/items/list.h"

namespace {

// S keeps the default selection style and has escaped quotes, an int and a string userdata. M is
// multiple, with four items and a text on item 2 only. E takes the extended style from its model.
constexpr const char* kListsDialog =
    "dialog D\ncolor Red \"red\";\ntext Hi \"hi\";\n"
    "model listbox Pick { .selstyle extended; .borderwidth 2; }\n"
    "window W {\n"
    "  listbox S { .content[1] \"a\"; .content[2] \"b \\\"q\\\"\"; .activeitem 2; .textfgc Red;\n"
    "    .userdata[1] 7; .userdata[2] \"u\"; .firstchar 3; .style 5;\n"
    "    .options[opt_old_select] true; }\n"
    "  listbox M { .selstyle multiple; .itemcount 4; .content[2] \"x\"; .active[1] true;\n"
    "    .active[3] true; .sensitive[4] false; .topitem 2; .userdata[3] Hi; }\n"
    "  Pick E { .content[1] \"e\"; .active[1] true; }\n}\n";

// Print order differs from the script: S's `.options[opt_old_select]` comes first and `.textfgc`
// last, and M's `.sensitive[4]` precedes `.active[1]`. M prints `.itemcount 4` because items 1, 3
// and 4 have no text.
constexpr const char* kListsPrinted =
    "dialog D\n{\n  .xraster 0;\n  .yraster 0;\n}\ncolor Red \"red\";\ntext Hi \"hi\";\n"
    "model listbox Pick\n{\n  .selstyle extended;\n  .borderwidth 2;\n}\n"
    "window W\n{\n"
    "  child listbox S\n  {\n    .options[opt_old_select] true;\n"
    "    .content[1] \"a\";\n    .content[2] \"b \\\"q\\\"\";\n    .activeitem 2;\n"
    "    .userdata[1] 7;\n    .userdata[2] \"u\";\n    .firstchar 3;\n    .style 5;\n"
    "    .textfgc Red;\n  }\n"
    "  child listbox M\n  {\n    .selstyle multiple;\n    .itemcount 4;\n"
    "    .content[2] \"x\";\n    .sensitive[4] false;\n    .active[1] true;\n"
    "    .active[3] true;\n    .topitem 2;\n    .userdata[3] Hi;\n  }\n"
    "  child Pick E\n  {\n    .content[1] \"e\";\n    .active[1] true;\n  }\n}\n";

using ListPrintTest = BileFileTest;

TEST_F(ListPrintTest, ItemsPrintByTheListRulesAndReadAsTheSameText) {
    ExpectPrintReadsBack(kListsDialog, kListsPrinted);
}

// Every item has a text: no `.itemcount`; forced, every text prints and the list's lines
// follow `plain`'s.
TEST_F(ListPrintTest, ACountPrintsOnlyForItemsWithoutText) {
    PK_ID d = Parse("dialog D\nwindow W { listbox L { .content[1] \"a\"; .content[2] \"b\"; }\n"
                    "  listbox N { .itemcount 2; } }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    // Both items of L have text, so no count line appears.
    EXPECT_EQ(PrintOne(Find(d, "W.L"), 0),
              "listbox L\n{\n  .content[1] \"a\";\n  .content[2] \"b\";\n}\n");
    EXPECT_EQ(PrintOne(Find(d, "W.N"), 0), "listbox N\n{\n  .itemcount 2;\n}\n");
    // N has two items without text, yet the forced print lists `content[1]` and `content[2]`, one
    // per item, after the list's own selection lines.
    std::vector<std::string> expected = PlainForcedNames();
    expected.insert(expected.end(),
                    {"options[opt_old_select]", "selstyle", "itemcount", "content[1]", "content[2]",
                     "borderwidth", "style", "textfgc", "textbgc", "bordercolor", "contentfunc"});
    EXPECT_EQ(ForcedNames(Find(d, "W.N")), expected);
}

TEST_F(ListPrintTest, ListsTravelThroughBinaryFiles) {
    ExpectRoundTrip(Parse(kListsDialog), 1, "a file of one dialog");
    ExpectRoundTrip(Parse(kListsDialog), 3, "a dump");
}

// The image and the item array of the last list box of a file.
size_t lastListImage(const std::string& bytes) {
    // Returns the body offset (record start plus 10) of the last 'LB' record, or npos when the
    // file has none.
    size_t last = std::string::npos;
    for (size_t k = 130; k + 10 <= bytes.size();) {
        auto word = [&](size_t o, int n) {
            uint32_t v = 0;
            for (int b = n - 1; b >= 0; --b) v = v << 8 | static_cast<uint8_t>(bytes[o + b]);
            return v;
        };
        if (word(k + 8, 2) == YCode('L', 'B')) last = k + 10;
        k += 10 + word(k, 4);
    }
    return last;
}

TEST_F(ListPrintTest, AListImageBreakingItsRulesIsRefused) {
    const std::string bytes =
        DumpScript("dialog D\nwindow W { listbox L { .content[1] \"a\"; .content[2] \"b\"; "
                   ".activeitem 1; } }\n");
    const size_t at = lastListImage(bytes);
    ASSERT_NE(at, std::string::npos);
    // List fields are offset from the end of the plain part of the image.
    const auto field = [&](unsigned k) { return at + YPLAIN_IMAGE + YListFields[k].fileOffset; };
    const size_t count = field(7), active = field(8), top = field(9), style = field(11);
    // Confirms the offsets before damaging them: two items, active item 1, single selection style.
    ASSERT_EQ(static_cast<uint8_t>(bytes[count]), 2);
    ASSERT_EQ(static_cast<uint8_t>(bytes[active]), 1);
    ASSERT_EQ(static_cast<uint8_t>(bytes[style]), YEN_single & 0xFF);
    const size_t items = recordAt(bytes, YCode('$', 'F'));
    ASSERT_NE(items, std::string::npos);
    // The values sit just outside the rules. Active item 3 and top item 3 exceed the two items,
    // top item 0 falls below one, and the count is off by one either way. The styles lie one below
    // single and one above extended, masked to the low byte the file holds.
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
    } const cases[] = {
        {"active item 3 of 2", active, 3},
        {"top item 0", top, 0},
        {"top item 3 of 2", top, 3},
        {"selection style 289", style, (YEN_single - 1) & 0xFF},
        {"selection style 293", style, (YEN_extended + 1) & 0xFF},
        {"3 items in the image", count, 3},
        {"1 item in the image", count, 1},
        {"3 items in the array", items + 4, 3},
        {"a datatype no item holds", items + 10 + 8, 20},
    };
    // A fresh copy per case keeps every other byte as written.
    for (const Case& c : cases) {
        std::string damaged = bytes;
        damaged[c.at] = static_cast<char>(c.value);
        ExpectRefused(damaged, c.what);
    }
    // The unharmed file still loads, tying each refusal to its single byte.
    ASSERT_NE(Load(bytes), 0u) << ErrWin();
}

TEST_F(ListPrintTest, EveryDamagedByteOfListsLeavesNothing) {
    // The count of 3 exceeds the one text. The userdata are a string and a text object, and a
    // multiple selection marks item 2 active.
    EveryDamageLeavesNothing(DumpScript(
        "dialog D\ntext Hi \"hi\";\nwindow W { listbox L { .content[1] \"a\"; .itemcount 3;\n"
        "  .userdata[1] \"u\"; .userdata[2] Hi; .selstyle multiple; .active[2] true; } }\n"));
}

TEST_F(ListPrintTest, EveryAllocationFailureOfAListLoadFailsCleanly) {
    // The list carries both an item text and a string userdata, so the load allocates for each.
    EveryAllocationFailureFailsCleanly(DumpScript(
        "dialog D\nwindow W { listbox L { .content[1] \"a\"; .userdata[1] \"u\"; } }\n"));
}

} // namespace
