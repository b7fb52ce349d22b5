// Scroll bars in scripts and binary files: their lines after `plain`'s, read back as the same
// text, binary images carried unchanged, and an image out of the class's ranges refused.
#include <string>
#include <vector>

#include "../bile_fixture.h"
#include "object/controls/scrollbar.h"

namespace {

// Slide is a model with no arrows and a maximum of 20. S is its instance and sets only its current
// value, so its printed block holds that one line. -32767 is accepted here, one above the -32768
// that the image test refuses.
constexpr const char* kScrollDialog =
    "dialog D\n"
    "model scrollbar Slide { .arrows false; .maxvalue 20; }\n"
    "window W {\n"
    "  scrollbar V { .direction 1; .curvalue 10; .minvalue -5; .maxvalue 20; .linemotion 2;\n"
    "    .pagemotion 5; .proportion 10000; }\n"
    "  scrollbar H { .direction 2; .curvalue 300; .arrows true; }\n"
    "  Slide S { .curvalue -32767; }\n"
    "}\n";

class ScrollPrintTest : public BileFileTest {};

TEST_F(ScrollPrintTest, PrintParsePrintAndBinaryGiveTheSameText) {
    // H is written with .arrows last but prints it first, because lines come in the class's order,
    // not the script's. V's script order already matches that order.
    ExpectPrintsAndTravels(
        kScrollDialog,
        {"  child scrollbar V\n  {\n    .direction 1;\n    .curvalue 10;\n    .minvalue -5;\n"
         "    .maxvalue 20;\n    .linemotion 2;\n    .pagemotion 5;\n    .proportion 10000;\n"
         "  }\n",
         "  child scrollbar H\n  {\n    .arrows true;\n    .direction 2;\n    .curvalue 300;\n"
         "  }\n",
         "  child Slide S\n  {\n    .curvalue -32767;\n  }\n"});
}

TEST_F(ScrollPrintTest, AForcedPrintWritesEachLineAfterPlain) {
    PK_ID d = Parse(kScrollDialog);
    ASSERT_NE(d, 0u) << ErrWin();
    std::vector<std::string> names = ForcedNames(Find(d, "W.H"));
    // Removing as many names as `plain` forces leaves only the scroll bar's own lines, since those
    // follow plain's.
    names.erase(names.begin(), names.begin() + PlainForcedNames().size());
    EXPECT_EQ(names,
              (std::vector<std::string>{"arrows", "direction", "curvalue", "minvalue", "maxvalue",
                                        "linemotion", "pagemotion", "proportion"}));
}

// The image is the part at its widths after `plain`'s; a direction 3, a value of -32768, a
// proportion above 10000 or an unknown flag bit is corrupt and leaves nothing.
TEST_F(ScrollPrintTest, ImagesOutOfRangeAreRefused) {
    PK_ID parsed = Parse("dialog D\nwindow W { scrollbar B { .direction 2; } }\n");
    ASSERT_NE(parsed, 0u) << ErrWin();
    const std::string bytes = Dump(parsed, 1);
    // Find must run before Drop. After this, only the dumped bytes are used, so the parsed dialog
    // can go.
    const size_t sb = imageOfObject(bytes, Find(parsed, "W.B"));
    Drop(parsed);
    ASSERT_NE(sb, std::string::npos);
    // Offsets here are inside the scroll bar's part, which starts after plain's image. The
    // direction and maximum checks confirm that the offsets point where the cases expect.
    const size_t part = sb + YPLAIN_IMAGE;
    EXPECT_EQ(fieldInImage(&YScrollbarClassRec, "direction"), YPLAIN_IMAGE + 4);
    EXPECT_EQ(static_cast<uint8_t>(bytes[part + 4]), 2) << "the direction's byte";
    EXPECT_EQ(static_cast<uint8_t>(bytes[part + 10]), 100) << "the maximum's low byte";
    // Values are little-endian 16-bit: \x00\x80 is 0x8000, which is -32768, and \x11\x27 is
    // 0x2711, which is 10001.
    struct Case {
        const char* what;
        size_t at;
        std::string bytes;
    } const cases[] = {
        {"direction 3", part + 4, std::string("\x03", 1)},
        {"direction 255", part + 4, std::string("\xFF", 1)},
        {"curvalue -32768", part + 6, std::string("\x00\x80", 2)},
        {"pagemotion -32768", part + 14, std::string("\x00\x80", 2)},
        {"proportion 10001", part + 16, std::string("\x11\x27", 2)},
        {"an unknown flag", part + 1, std::string("\x02", 1)},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy, so every refusal comes from exactly one out-of-range
        // field.
        std::string damaged = bytes;
        damaged.replace(c.at, c.bytes.size(), c.bytes);
        ExpectRefused(damaged, c.what);
    }
    // The undamaged bytes still load, so each refusal came from its damage alone.
    PK_ID d = Load(bytes);
    ASSERT_NE(d, 0u) << ErrWin();
    EXPECT_EQ(static_cast<YScrollbarRecord*>(YObjectPeek(Find(d, "W.B")))->scroll.direction, 2);
}

TEST_F(ScrollPrintTest, EveryDamagedByteOfScrollBarsLeavesNothing) {
    EveryDamageLeavesNothing(DumpScript(kScrollDialog));
}

} // namespace
