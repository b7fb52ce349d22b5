// The entry fields in scripts and binary files: every attribute prints in class-chain order,
// reads back as the same text and travels through binary files unchanged, with a format
// object referred to and a format written in place; damaged images are refused.
#include <string>
#include <vector>

#include "../bile_fixture.h"
#include "object/controls/editable.h"

namespace {

// Field A refers to a named format object and B writes its format string in place; C carries the
// negative values (-3, -1) that the print and the binary files must keep with their sign.
constexpr const char* kEditDialog =
    "dialog D\ncolor Red \"red\";\nformat Phone { 0: \"=(999) 999-9999\"; }\n"
    "window W {\n"
    "  edittext A { .format Phone; .content \"5551234\"; .maxchars 14; }\n"
    "  edittext B { .format \"=99-99\"; .startsel -1; .endsel 65533; }\n"
    "  edittext C { .multiline true; .content \"one\\ntwo\"; .editable false; .xmargin -3;\n"
    "    .charwidth 30; .charheight 4; .alignment -1; .borderwidth -1; .bordercolor Red;\n"
    "    .hsb_visible true; .vsb_visible true; .options[opt_use_ownheap] true; }\n"
    "}\n";

// The print reorders lines by class rules, not by script order: A's `.maxchars` comes before
// `.content` though written after it. The block `format Phone { 0: ... }` prints back as a single
// line.
constexpr const char* kEditPrinted =
    "dialog D\n{\n  .xraster 0;\n  .yraster 0;\n}\ncolor Red \"red\";\n"
    "format Phone \"=(999) 999-9999\";\n"
    "window W\n{\n"
    "  child edittext A\n  {\n    .format Phone;\n    .maxchars 14;\n"
    "    .content \"5551234\";\n  }\n"
    "  child edittext B\n  {\n    .format \"=99-99\";\n    .startsel -1;\n"
    "    .endsel 65533;\n  }\n"
    "  child edittext C\n  {\n    .content \"one\\ntwo\";\n    .editable false;\n"
    "    .multiline true;\n    .xmargin -3;\n    .charwidth 30;\n    .charheight 4;\n"
    "    .alignment -1;\n    .borderwidth -1;\n    .bordercolor Red;\n    .hsb_visible true;\n"
    "    .vsb_visible true;\n    .options[opt_use_ownheap] true;\n  }\n}\n";

using EditPrintTest = BileFileTest;

TEST_F(EditPrintTest, EveryAttributePrintsAndReadsAsTheSameText) {
    ExpectPrintReadsBack(kEditDialog, kEditPrinted);
}

TEST_F(EditPrintTest, EveryAttributeTravelsThroughBinaryFiles) {
    // Each call parses the script anew, so the two round trips start from separate dialogs.
    ExpectRoundTrip(Parse(kEditDialog), 1, "a file of one dialog");
    ExpectRoundTrip(Parse(kEditDialog), 3, "a dump");
}

// With nothing set an edit text prints an empty block; forced, every line of the chain.
TEST_F(EditPrintTest, AForcedEditTextListsEveryClassInChainOrder) {
    PK_ID d = Parse("dialog D\nwindow W { edittext E { } }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    const PK_ID e = Find(d, "W.E");
    EXPECT_EQ(PrintOne(e, 0), "edittext E\n{\n}\n");
    // The forced list is `plain`'s names followed by the edit text's sixteen, with `startsel` and
    // `endsel` after `xmargin`, matching the order field B prints in.
    std::vector<std::string> expected = PlainForcedNames();
    expected.insert(expected.end(),
                    {"format", "maxchars", "content", "editable", "multiline", "xmargin",
                     "startsel", "endsel", "charwidth", "charheight", "alignment", "borderwidth",
                     "bordercolor", "hsb_visible", "vsb_visible", "options[opt_use_ownheap]"});
    EXPECT_EQ(ForcedNames(e), expected);
}

// The text record must match the image's mark, and the values stay in their ranges.
TEST_F(EditPrintTest, AnEditTextImageThatDisagreesWithItsRecordsIsRefused) {
    const std::string bytes =
        DumpScript("dialog D\nwindow W { edittext E { .content \"hi\"; .borderwidth 2; } }\n");
    // Stays npos until an 'ET' record is seen; each later match overwrites it, so the last edit
    // text image in the file wins.
    size_t at = std::string::npos;
    // Records are walked as laid out here: a 4-byte length at k, a 2-byte type code at k+8, and a
    // body of that length starting at k+10.
    for (size_t k = 130; k + 10 <= bytes.size();) {
        // Reads n bytes little-endian, taking the highest address first; bytes 05 00 00 00 give 5.
        auto word = [&](size_t o, int n) {
            uint32_t v = 0;
            for (int b = n - 1; b >= 0; --b) v = v << 8 | static_cast<uint8_t>(bytes[o + b]);
            return v;
        };
        if (word(k + 8, 2) == YCode('E', 'T')) at = k + 10;
        k += 10 + word(k, 4);
    }
    ASSERT_NE(at, std::string::npos);
    // Each offset adds a field's fileOffset to the size of the images before its class. The mark
    // sits after the plain part, and the border after the editable part.
    const size_t mark = at + YPLAIN_IMAGE + YEditableFields[3].fileOffset;
    const size_t border = at + YEDITABLE_IMAGE + YEdittextFields[3].fileOffset;
    // Guards the offsets before damaging them: the mark reads 1 because `.content "hi"` was set,
    // and the border reads 2 from `.borderwidth 2`.
    ASSERT_EQ(static_cast<uint8_t>(bytes[mark]), 1);
    ASSERT_EQ(static_cast<uint8_t>(bytes[border]), 2);
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
    } const cases[] = {
        {"a text record without its mark", mark, 0},
        {"a border width of -2", border, 0xFE},
        {"a margin of -128", at + YPLAIN_IMAGE + YEditableFields[6].fileOffset, 0x80},
        {"an unknown flag bit", at + YEDITABLE_IMAGE + 1, 0x80},
    };
    // Each case damages a fresh copy, so only one byte differs from the good file; 0xFE and 0x80
    // read as -2 and -128 when taken as signed bytes.
    for (const Case& c : cases) {
        std::string damaged = bytes;
        damaged[c.at] = static_cast<char>(c.value);
        ExpectRefused(damaged, c.what);
    }
    // The undamaged bytes still load, so each refusal above comes from its one changed byte.
    PK_ID d = Load(bytes);
    ASSERT_NE(d, 0u) << ErrWin();
}

TEST_F(EditPrintTest, EveryDamagedByteOfEditTextsLeavesNothing) {
    // Mixes a format referred to by name with one written in place, so the damage reaches both
    // forms.
    EveryDamageLeavesNothing(
        DumpScript("dialog D\nformat P { 0: \"=99\"; }\nwindow W { edittext A { .format P; "
                   ".content \"x\"; } edittext B { .format \"=9\"; .multiline true; } }\n"));
}

} // namespace
