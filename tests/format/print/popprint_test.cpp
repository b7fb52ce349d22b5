// Pop-up texts in scripts and binary files: in each look, the alignment, the mnemonic option,
// the style by its class name, the items as text references with `.showitem` between them and
// their userdata of every kind, the count and the active item; the text reads back the same
// and the binary file carries the items ('.I', '.i') unchanged. The content string, which is
// the active item's text, is written only when the print is forced. Images and item arrays
// that break the class's rules are corrupt records.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../bile_fixture.h"
#include "format/bile/bileobj.h"
#include "object/controls/poptext.h"
#include "rule/event/event.h"

namespace {

// A pop-up text of a look with userdata of every kind: void (item 1), integer, string, an
// object named before it and a label named only after it (resolved when the dialog is
// finished).
std::string lookDialog(const std::string& look) {
    return "dialog D\ntext Hi \"hi\";\nwindow W {\n"
           "  poptext P { .style " +
           look +
           "; .alignment -1; .options[opt_mnemonic] false; .text[1] \"a\";\n"
           "    .text[2] \"b\"; .text[3] \"c\"; .text[4] \"d\"; .text[5] Hi; .showitem 65535;\n"
           "    .userdata[2] 7; .userdata[3] \"u\"; .userdata[4] Hi; .userdata[5] Later;\n"
           "    .activeitem 3; }\n}\ntext Later \"later\";\n";
}

std::string lookPrinted(const std::string& look) {
    return "  child poptext P\n  {\n    .alignment -1;\n    .options[opt_mnemonic] false;\n"
           "    .style " +
           look +
           ";\n    .text[1] \"a\";\n    .text[2] \"b\";\n    .text[3] \"c\";\n"
           "    .text[4] \"d\";\n    .text[5] Hi;\n    .showitem 65535;\n"
           "    .userdata[2] 7;\n    .userdata[3] \"u\";\n    .userdata[4] Hi;\n"
           "    .userdata[5] Later;\n    .activeitem 3;\n  }\n";
}

using PoptextPrintTest = BileFileTest;

TEST_F(PoptextPrintTest, EachLookPrintsReadsBackAndTravels) {
    for (const char* look : {"poptext", "edittext", "listbox"}) {
        SCOPED_TRACE(look);
        const std::string script = lookDialog(look), block = lookPrinted(look);
        ExpectPrintsAndTravels(script.c_str(), {block.c_str()});
    }
}

// An instance prints only what it changed of its model's list: its own text, `.showitem`,
// and the count, which its model holds.
TEST_F(PoptextPrintTest, AnInstancePrintsWhatItChangedOfItsModel) {
    ExpectPrintsAndTravels(
        "dialog D\n"
        "model poptext Days { .style listbox; .text[1] \"one\"; .text[2] \"two\";\n"
        "  .text[3] \"three\"; .userdata[1] 1; }\n"
        "window W { Days L { .text[2] \"zwei\"; .itemcount 2; .showitem 4; } poptext E { } }\n",
        {"  child Days L\n  {\n    .text[2] \"zwei\";\n    .showitem 4;\n    .itemcount 2;\n  }\n",
         "  child poptext E\n  {\n  }\n",
         "model poptext Days\n{\n  .style listbox;\n  .text[1] \"one\";\n"});
}

// Once the dialog runs, the content string is the active item's text and no longer
// inherited: a print leaves it out (a script could not set it before the start), a forced
// print writes it among `editable`'s lines.
TEST_F(PoptextPrintTest, TheContentIsWrittenOnlyWhenForced) {
    const PK_ID d = Parse(lookDialog("edittext"));
    ASSERT_NE(d, 0u) << ErrWin();
    ASSERT_EQ(YEventStartDialog(d), 1) << Log();
    const PK_ID p = Find(d, "W.P");
    ASSERT_EQ(GetString(p, YA_content), "c");
    const std::string printed = Print(d);
    EXPECT_EQ(printed.find(".content"), std::string::npos) << printed;
    EXPECT_NE(PrintOne(p, YPF_FORCE).find("\n  .content \"c\";\n"), std::string::npos);
    std::vector<std::string> names = ForcedNames(p), expected = PlainForcedNames();
    for (const char* name :
         {"format",      "maxchars",  "content",     "editable",    "multiline",
          "xmargin",     "startsel",  "endsel",      "alignment",   "options[opt_mnemonic]",
          "style",       "text[1]",   "text[2]",     "text[3]",     "text[4]",
          "text[5]",     "showitem",  "userdata[2]", "userdata[3]", "userdata[4]",
          "userdata[5]", "activeitem"})
        expected.push_back(name);
    EXPECT_EQ(names, expected);
    const PK_ID again = Parse(printed, YPARSE_DIALOG, "u.dlg");
    EXPECT_NE(again, 0u) << ErrWin() << printed;
    if (again) Drop(again);
    ASSERT_EQ(YEventStopDialog(d, 0), 1);
    YEventLoop(0);
}

// A running drop-down with an edit field whose typed text names no item has no active item
// (0), which no script can set: its print leaves `.activeitem` out and reads back.
TEST_F(PoptextPrintTest, NoActiveItemPrintsNoActiveItemLine) {
    const PK_ID d = Parse(lookDialog("edittext"));
    ASSERT_NE(d, 0u) << ErrWin();
    ASSERT_EQ(YEventStartDialog(d), 1) << Log();
    const PK_ID p = Find(d, "W.P");
    YValue typed = YValueStr("typed");
    ASSERT_EQ(YObjectSetValue(p, YA_content, nullptr, nullptr, &typed, 0, 0, 0), 1) << ErrWin();
    ASSERT_EQ(GetInt(p, YA_activeitem), 0);
    for (unsigned flags : {0u, unsigned{YPF_FORCE}})
        EXPECT_EQ(PrintOne(p, flags).find(".activeitem"), std::string::npos) << flags;
    const std::string printed = Print(d);
    const PK_ID again = Parse(printed, YPARSE_DIALOG, "u.dlg");
    EXPECT_NE(again, 0u) << ErrWin() << printed;
    if (again) Drop(again);
    ASSERT_EQ(YEventStopDialog(d, 0), 1);
    YEventLoop(0);
}

constexpr const char* kDamaged =
    "dialog D\nwindow W { poptext P { .style listbox; .text[1] \"a\"; .text[2] \"b\";\n"
    "  .userdata[2] \"u\"; .activeitem 2; } }\n";

TEST_F(PoptextPrintTest, DamagedImagesAndItemArraysAreRefused) {
    const PK_ID d = Parse(kDamaged);
    ASSERT_NE(d, 0u) << ErrWin();
    const PK_ID p = Find(d, "W.P");
    const std::string bytes = Dump(d);
    Drop(d);
    const size_t image = imageOfObject(bytes, p);
    ASSERT_NE(image, std::string::npos);
    struct Case {
        const char* what;
        const char* field;
        unsigned width;
        uint32_t value;
    } cases[] = {
        {"an item array longer than the count", "itemcount", 2, 1},
        {"an item array shorter than the count", "itemcount", 2, 3},
        {"a count without its item array", "items", 4, 0},
        {"an active item beyond the count", "activeitem", 2, 3},
        {"the style of another class", "style", 4, YCode('S', 'P')},
        {"no style", "style", 4, 0},
        {"a flag the class does not know", "flags", 4, YPT_FLAGS + 1},
    };
    for (const Case& c : cases) {
        const size_t field = fieldInImage(&YPoptextClassRec, c.field, &YPoptextClassRec);
        ASSERT_NE(field, std::string::npos) << c.what;
        std::string damaged = bytes;
        auto* at = reinterpret_cast<uint8_t*>(damaged.data()) + image + field;
        if (c.width == 2) {
            at[0] = static_cast<uint8_t>(c.value);
            at[1] = static_cast<uint8_t>(c.value >> 8);
        } else {
            YStore32(at, c.value);
        }
        ExpectRefused(damaged, c.what);
    }
    const size_t items = recordAt(bytes, YTag('.', 'I'));
    ASSERT_NE(items, std::string::npos);
    std::string length = bytes;
    auto* value = reinterpret_cast<uint8_t*>(length.data()) + items + 4;
    YStore32(value, YLoad32(value) + 1);
    ExpectRefused(length, "an item array whose length is not count x 13");
    const PK_ID again = Load(bytes);
    ASSERT_NE(again, 0u) << ErrWin();
    Drop(again);
}

// With PK_WRITE_FUZZ_SEEDS set, the files of the dialog of each look are written as seeds of
// the binary load fuzz target (fuzz/corpus/bileload).
TEST_F(PoptextPrintTest, EveryDamagedByteOrFailedAllocationLeavesNothing) {
    const std::string bytes = DumpScript(kDamaged);
    EveryDamageLeavesNothing(bytes);
    EveryAllocationFailureFailsCleanly(bytes);
    if (std::getenv("PK_WRITE_FUZZ_SEEDS")) {
        const std::string corpus = DataPath("../../../fuzz/corpus/bileload/");
        PK_ID dialog = Parse(lookDialog("listbox"));
        ASSERT_NE(dialog, 0u) << ErrWin();
        std::ofstream(corpus + "poptexts.bin", std::ios::binary) << Dump(dialog, 1);
        std::ofstream(corpus + "poptexts_dump.bin", std::ios::binary) << Dump(dialog, 3);
        Drop(dialog);
    }
}

} // namespace
