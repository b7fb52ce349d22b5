// Status bars in scripts and binary files: a window's bar prints its own lines after the
// base classes', reads back as the same text, travels through binary files unchanged, and
// damaged images of it leave nothing behind.
#include <sstream>
#include <string>
#include <vector>

#include "../bile_fixture.h"
#include "object/windows/statusbar.h"

namespace {

constexpr const char* kBarDialog =
    "dialog D\nmodel statusbar Sm { .helppos -1; .sizeraster true; }\n"
    "window W { statusbar S { .helppos 2; .borderwidth 2; statictext A { } statictext B { }\n"
    "  statictext C { } } }\n"
    "window V { Sm Bar { .helppos 32767; } }\n";

using StatusbarPrintTest = BileFileTest;

TEST_F(StatusbarPrintTest, ABarPrintsAndReadsAsTheSameText) {
    PK_ID first = Parse(kBarDialog);
    ASSERT_NE(first, 0u) << ErrWin();
    const std::string printed = Print(first);
    for (const char* line :
         {"  .helppos -1;\n  .sizeraster true;\n", "    .helppos 2;\n", "    .helppos 32767;\n"})
        EXPECT_NE(printed.find(line), std::string::npos) << line << printed;
    EXPECT_EQ(printed.find("    .sizeraster"), std::string::npos) << "the instance inherits";
    PK_ID second = Parse(printed, YPARSE_DIALOG, "u.dlg");
    ASSERT_NE(second, 0u) << ErrWin() << printed;
    EXPECT_EQ(Print(second), printed);
    const YStatusbarPart& p =
        static_cast<YStatusbarRecord*>(YObjectPeek(Find(second, "V.Bar")))->statusbar;
    EXPECT_EQ(p.flags, uint32_t{YSB_SIZERASTER | YSB_SIZERASTER_VALUE});
    EXPECT_EQ(p.helppos, 32767);
    Drop(second);
    Drop(first);
}

TEST_F(StatusbarPrintTest, ABarLoadsAsItWasWritten) {
    ExpectRoundTrip(Parse(kBarDialog), 1, "a file of one dialog");
    ExpectRoundTrip(Parse(kBarDialog), 3, "a dump");
}

// Forced, a status bar's own lines come last, after `aggreg`'s.
TEST_F(StatusbarPrintTest, AForcedPrintEndsWithTheBarsLines) {
    PK_ID d = Parse("dialog D\nwindow W { statusbar S { } }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
    YObjectPrintScript(Find(d, "W.S"), s, 0, YPF_HEADER | YPF_FORCE, 0);
    std::istringstream text(YStreamStringText(s, nullptr));
    YStreamClose(s);
    std::vector<std::string> names;
    for (std::string line; std::getline(text, line);)
        if (line.rfind("  .", 0) == 0) names.push_back(line.substr(3, line.find(' ', 3) - 3));
    ASSERT_GE(names.size(), 4u);
    const std::vector<std::string> tail(names.end() - 4, names.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"xraster", "yraster", "helppos", "sizeraster"}));
}

// The offset of the first status bar image in a file with its own `.helppos` (npos for
// none; the class's default objects come first).
size_t firstBarImage(const std::string& bytes) {
    auto word = [&](size_t at, int width) {
        uint32_t v = 0;
        for (int k = width - 1; k >= 0; --k) v = v << 8 | static_cast<uint8_t>(bytes[at + k]);
        return v;
    };
    for (size_t at = 130; at + 10 <= bytes.size(); at += 10 + word(at, 4))
        if (word(at + 8, 2) == YCode('S', 'A') && !(bytes[at + 10 + YAGGREG_IMAGE] & 1))
            return at + 10;
    return std::string::npos;
}

// An image a set could not have made is a corrupt record: nothing is built.
TEST_F(StatusbarPrintTest, ABarImageOutsideItsRangesIsRefused) {
    const std::string bytes =
        DumpScript("dialog D\nwindow W { statusbar S { .helppos -32767; } }\n");
    const size_t image = firstBarImage(bytes);
    ASSERT_NE(image, std::string::npos);
    const size_t flags = image + YAGGREG_IMAGE, helppos = flags + 4;
    ASSERT_EQ(static_cast<uint8_t>(bytes[helppos + 1]), 0x80u) << "-32767 little-endian";
    std::string below = bytes;
    below[helppos] = 0; // -32768
    ExpectRefused(below, "a help part below the range");
    std::string unknown = bytes;
    unknown[flags] = static_cast<char>(unknown[flags] | 0x08);
    ExpectRefused(unknown, "an unknown flag bit");
    PK_ID d = Load(bytes);
    ASSERT_NE(d, 0u) << ErrWin();
    Drop(d);
}

TEST_F(StatusbarPrintTest, EveryDamagedByteOfABarLeavesNothing) {
    EveryDamageLeavesNothing(
        DumpScript("dialog D\nwindow W { statusbar S { .helppos 1; statictext A { } } }\n"));
}

} // namespace
