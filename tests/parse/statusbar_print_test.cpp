// Status bars in scripts and binary files: a window's bar prints its own lines after the
// base classes', reads back as the same text, travels through binary files unchanged, and
// damaged images of it leave nothing behind.
#include <sstream>
#include <string>
#include <vector>

#include "bile_fixture.h"
#include "object/statusbar.h"

namespace {

// Sm sets both of the bar's attributes; W's bar sets helppos next to a base-class attribute and
// takes three static texts, and Bar, an instance of Sm, overrides only helppos, at the top of its
// range.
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
    // Indentation tells the model's lines (two spaces) apart from those of a bar inside a window
    // (four).
    for (const char* line :
         {"  .helppos -1;\n  .sizeraster true;\n", "    .helppos 2;\n", "    .helppos 32767;\n"})
        EXPECT_NE(printed.find(line), std::string::npos) << line << printed;
    // No four-space `.sizeraster` line means Bar does not print the value it takes from Sm.
    EXPECT_EQ(printed.find("    .sizeraster"), std::string::npos) << "the instance inherits";
    PK_ID second = Parse(printed, YPARSE_DIALOG, "u.dlg");
    ASSERT_NE(second, 0u) << ErrWin() << printed;
    EXPECT_EQ(Print(second), printed);
    const YStatusbarPart& p =
        static_cast<YStatusbarRecord*>(YObjectPeek(Find(second, "V.Bar")))->statusbar;
    // The reparsed instance's part holds both sizeraster bits together with its own helppos.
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
    // Only lines indented by exactly two spaces and a dot match; the name runs from the dot to the
    // next space, e.g. "helppos".
    for (std::string line; std::getline(text, line);)
        if (line.rfind("  .", 0) == 0) names.push_back(line.substr(3, line.find(' ', 3) - 3));
    ASSERT_GE(names.size(), 4u);
    const std::vector<std::string> tail(names.end() - 4, names.end());
    // The last two come from `aggreg` and the final two are the bar's own, in that order.
    EXPECT_EQ(tail, (std::vector<std::string>{"xraster", "yraster", "helppos", "sizeraster"}));
}

TEST_F(StatusbarPrintTest, EveryDamagedByteOfABarLeavesNothing) {
    // The script has a bar with its own helppos and one child, so damage can fall on both kinds of
    // image.
    EveryDamageLeavesNothing(
        DumpScript("dialog D\nwindow W { statusbar S { .helppos 1; statictext A { } } }\n"));
}

} // namespace
