// Static texts and rectangles in scripts and binary files: their lines after `plain`'s,
// read back as the same text, binary images carried unchanged, and images out of the
// classes' ranges refused.
#include <sstream>
#include <string>
#include <vector>

#include "../bile_fixture.h"
#include "object/windows/statictext.h"

namespace {

// C sets an alignment of 0 and the widget option false, and H sets a border width of 0; each still
// prints because it was set. B inherits the model's border width of 3 and prints only .filled.
constexpr const char* kStaticsDialog =
    "dialog D\n"
    "model rectangle Box { .borderwidth 3; }\n"
    "window W {\n"
    "  statictext L { .text \"Name:\"; .alignment -1; .depth 7; .options[opt_use_widget] true; }\n"
    "  statictext C { .alignment 0; .options[opt_use_widget] false; }\n"
    "  rectangle F { .filled true; .borderwidth 255; }\n"
    "  rectangle H { .borderwidth 0; }\n"
    "  Box B { .filled true; }\n"
    "}\n";

class StaticPrintTest : public BileFileTest {
  protected:
    // The attribute names of a forced print, in order, from `plain`'s `.validationrule` on.
    static std::vector<std::string> OwnLines(PK_ID id) {
        std::vector<std::string> names = ForcedNames(id);
        // This relies on `plain`'s forced lines leading every forced print, in the number
        // PlainForcedNames reports.
        names.erase(names.begin(), names.begin() + PlainForcedNames().size());
        return names;
    }
};

TEST_F(StaticPrintTest, PrintParsePrintAndBinaryGiveTheSameText) {
    // F is written with .filled first but prints .borderwidth first, following the rectangle
    // class's order.
    ExpectPrintsAndTravels(
        kStaticsDialog,
        {"  child statictext L\n  {\n    .text \"Name:\";\n    .alignment -1;\n    .depth 7;\n"
         "    .options[opt_use_widget] true;\n  }\n",
         "  child statictext C\n  {\n    .alignment 0;\n    .options[opt_use_widget] false;\n"
         "  }\n",
         "  child rectangle F\n  {\n    .borderwidth 255;\n    .filled true;\n  }\n",
         "  child rectangle H\n  {\n    .borderwidth 0;\n  }\n",
         "  child Box B\n  {\n    .filled true;\n  }\n"});
}

TEST_F(StaticPrintTest, AForcedPrintWritesEachClassLineAfterPlain) {
    PK_ID d = Parse(kStaticsDialog);
    ASSERT_NE(d, 0u) << ErrWin();
    EXPECT_EQ(OwnLines(Find(d, "W.L")),
              (std::vector<std::string>{"text", "alignment", "depth", "options[opt_use_widget]"}));
    EXPECT_EQ(OwnLines(Find(d, "W.F")), (std::vector<std::string>{"borderwidth", "filled"}));
}

// Images outside the ranges (an alignment or depth of -32768, unknown flag bits) are corrupt
// and leave nothing.
TEST_F(StaticPrintTest, ImagesOutOfRangeAreRefused) {
    // L's alignment of 5 is the value read back at the end, which shows the undamaged bytes load
    // as written.
    const std::string bytes = DumpScript(
        "dialog D\nwindow W { statictext L { .alignment 5; } rectangle R { .filled true; } }\n");
    // Each image is looked up by its class's code; npos means the lookup found none.
    const size_t st = ImageAt(bytes, YCode('S', 'T'));
    const size_t rc = ImageAt(bytes, YCode('R', 'C'));
    ASSERT_NE(st, std::string::npos);
    ASSERT_NE(rc, std::string::npos);
    // Two-byte cases write a little-endian -32768 over the alignment or depth. One-byte cases add
    // a flag bit at the part's first byte.
    struct Case {
        const char* what;
        size_t at;
        std::string bytes;
    } const cases[] = {
        {"alignment -32768", st + YPLAIN_IMAGE + 4, std::string("\x00\x80", 2)},
        {"depth -32768", st + YPLAIN_IMAGE + 6, std::string("\x00\x80", 2)},
        {"an unknown static text flag", st + YPLAIN_IMAGE + 0, std::string("\x40", 1)},
        {"an unknown rectangle flag", rc + YPLAIN_IMAGE + 0, std::string("\x08", 1)},
    };
    for (const Case& c : cases) {
        std::string damaged = bytes;
        damaged.replace(c.at, c.bytes.size(), c.bytes);
        // For a flag case the replace is undone by ORing the bit into the original byte. Flags the
        // image already holds therefore stay set, and only the unknown bit is new.
        if (c.bytes.size() == 1) damaged[c.at] = static_cast<char>(bytes[c.at] | c.bytes[0]);
        ExpectRefused(damaged, c.what);
    }
    PK_ID d = Load(bytes);
    ASSERT_NE(d, 0u) << ErrWin();
    // None of the damaged copies touched these bytes, so they load with L's alignment intact.
    EXPECT_EQ(static_cast<YStatictextRecord*>(YObjectPeek(Find(d, "W.L")))->statictext.alignment,
              5);
}

TEST_F(StaticPrintTest, EveryDamagedByteOfStaticsLeavesNothing) {
    // Damaging any byte of the whole dump, model Box and instance B included, must leave nothing.
    EveryDamageLeavesNothing(DumpScript(kStaticsDialog));
}

} // namespace
