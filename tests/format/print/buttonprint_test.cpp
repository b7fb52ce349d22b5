// The button classes in scripts and binary files: every attribute prints in class-chain
// order, reads back as the same text and travels through binary files unchanged; a forced
// print lists every class's lines; a check box image with a state its style cannot hold is
// refused.
#include <sstream>
#include <string>
#include <vector>

#include "../bile_fixture.h"
#include "object/controls/button.h"
#include "object/core/enums.h"

namespace {

constexpr const char* kButtonDialog =
    "dialog D\ntext Go \"Go\";\n"
    "model checkbox Tri { .style tristate; .state state_indeterminate; }\n"
    "window W {\n"
    "  pushbutton P { .text Go; .options[opt_use_widget] true; .options[opt_push_like] false;\n"
    "    .style 4; .defbutton true; }\n"
    "  checkbox C { .text Go; .style 3; .state state_checked; }\n"
    "  radiobutton R { .active true; .options[opt_push_like] true; }\n"
    "  Tri T { .state state_unchecked; }\n}\n";

constexpr const char* kButtonsPrinted =
    "dialog D\n{\n  .xraster 0;\n  .yraster 0;\n}\ntext Go \"Go\";\n"
    "model checkbox Tri\n{\n  .style 3;\n  .state state_indeterminate;\n}\n"
    "window W\n{\n  child pushbutton P\n  {\n    .text Go;\n"
    "    .options[opt_use_widget] true;\n    .options[opt_push_like] false;\n"
    "    .style 4;\n    .defbutton true;\n  }\n"
    "  child checkbox C\n  {\n    .text Go;\n    .style 3;\n    .state state_checked;\n  }\n"
    "  child radiobutton R\n  {\n    .active true;\n    .options[opt_push_like] true;\n  }\n"
    "  child Tri T\n  {\n    .state state_unchecked;\n  }\n}\n";

using ButtonPrintTest = BileFileTest;

TEST_F(ButtonPrintTest, EveryAttributePrintsAndReadsAsTheSameText) {
    ExpectPrintReadsBack(kButtonDialog, kButtonsPrinted);
}

TEST_F(ButtonPrintTest, EveryAttributeTravelsThroughBinaryFiles) {
    ExpectRoundTrip(Parse(kButtonDialog), 1, "a file of one dialog");
    ExpectRoundTrip(Parse(kButtonDialog), 3, "a dump");
}

// With nothing set a push button prints an empty block; forced, every line of `object`,
// `operable`, `plain`, `button` and `pushbutton`, in that order.
TEST_F(ButtonPrintTest, AForcedPushButtonListsEveryClassInChainOrder) {
    PK_ID d = Parse("dialog D\nwindow W { pushbutton P { } }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    const PK_ID p = Find(d, "W.P");
    EXPECT_EQ(PrintOne(p, 0), "pushbutton P\n{\n}\n");
    std::vector<std::string> expected = PlainForcedNames();
    expected.insert(expected.end(), {"text", "options[opt_use_widget]", "options[opt_push_like]",
                                     "style", "defbutton"});
    EXPECT_EQ(ForcedNames(p), expected);
}

// A check box whose state is outside the three states, or indeterminate with two states, or
// whose style is neither, is a corrupt record; the load fails and leaves nothing.
TEST_F(ButtonPrintTest, ACheckBoxImageWithAnImpossibleStateIsRefused) {
    const std::string bytes =
        DumpScript("dialog D\nwindow W { checkbox C { .style 3; .state state_indeterminate; } }\n");
    // The last check box image is C's (a default object of the class may come first).
    const size_t at = [&] {
        size_t last = std::string::npos;
        for (size_t k = 130; k + 10 <= bytes.size();) {
            auto word = [&](size_t o, int n) {
                uint32_t v = 0;
                for (int b = n - 1; b >= 0; --b) v = v << 8 | static_cast<uint8_t>(bytes[o + b]);
                return v;
            };
            if (word(k + 8, 2) == YCode('C', 'B')) last = k + 10;
            k += 10 + word(k, 4);
        }
        return last;
    }();
    ASSERT_NE(at, std::string::npos);
    const size_t style = at + YBUTTON_IMAGE + YCheckboxFields[1].fileOffset;
    const size_t state = at + YBUTTON_IMAGE + YCheckboxFields[2].fileOffset;
    ASSERT_EQ(static_cast<uint8_t>(bytes[style]), 3);
    ASSERT_EQ(static_cast<uint8_t>(bytes[state]), YEN_state_indeterminate & 0xFF);
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
    } const cases[] = {
        {"indeterminate with two states", style, 2},
        {"style 4", style, 4},
        {"state 269", state, (YEN_state_unchecked - 1) & 0xFF},
        {"state 273", state, (YEN_state_indeterminate + 1) & 0xFF},
    };
    for (const Case& c : cases) {
        std::string damaged = bytes;
        damaged[c.at] = static_cast<char>(c.value);
        ExpectRefused(damaged, c.what);
    }
    PK_ID d = Load(bytes);
    ASSERT_NE(d, 0u) << ErrWin();
}

TEST_F(ButtonPrintTest, EveryDamagedByteOfButtonsLeavesNothing) {
    EveryDamageLeavesNothing(DumpScript("dialog D\ntext Go \"Go\";\nwindow W { pushbutton P { "
                                        ".text Go; .style 2; } checkbox C { .style 3; } "
                                        "radiobutton R { .active true; } }\n"));
}

} // namespace
