// The status bar's parts: the help part at its place, earlier panes collapsed, a help index
// beyond the panes, the right edges from the borders, and more panes than the bar takes.
#include <gtest/gtest.h>

#include <vector>

#include "wsi/windows/istatusbar.h"

namespace {

constexpr YiStatusbarBorders kBorders = {0, 2, 2};
const std::vector<int> kThree = {40, 50, 60};

struct PartsCase {
    const char* what;
    int help;
    int count, helpPart;
    std::vector<int> edges;     // of the parts
    std::vector<int> paneParts; // of the three panes
};

TEST(StatusbarParts, TheHelpPartAndThePanesAroundIt) {
    const PartsCase cases[] = {
        {"no help text", -1, 3, -1, {40, 92, -1}, {0, 1, 2}},
        {"the whole bar", 0, 1, 0, {-1}, {-1, -1, -1}},
        {"first part", 1, 3, 0, {40, 92, -1}, {-1, 1, 2}},
        {"second part", 2, 3, 1, {0, 52, -1}, {-1, -1, 2}},
        {"last part", 3, 3, 2, {0, 2, -1}, {-1, -1, -1}},
        {"beyond the panes", 5, 1, 0, {-1}, {-1, -1, -1}},
    };
    for (const PartsCase& c : cases) {
        SCOPED_TRACE(c.what);
        const YiStatusbarParts p = YiStatusbarComputeParts(kThree, c.help, kBorders);
        EXPECT_EQ(p.count, c.count);
        EXPECT_EQ(p.helpPart, c.helpPart);
        EXPECT_EQ(std::vector<int>(p.edges.begin(), p.edges.begin() + p.count), c.edges);
        EXPECT_EQ(std::vector<int>(p.paneParts.begin(), p.paneParts.begin() + 3), c.paneParts);
    }
}

// Collapsed panes keep their place but show nothing; a bar without panes has one part.
TEST(StatusbarParts, NoPanesIsOnePart) {
    for (int help : {-1, 0, 2}) {
        const YiStatusbarParts p = YiStatusbarComputeParts({}, help, kBorders);
        EXPECT_EQ(p.count, 1) << help;
        EXPECT_EQ(p.edges[0], -1) << help;
        EXPECT_EQ(p.helpPart, help < 0 ? -1 : 0) << help;
    }
}

// Panes past the bar's limit are left out: nothing is written beyond the parts.
TEST(StatusbarParts, MorePanesThanPartsAreLeftOut) {
    const std::vector<int> many(300, 10);
    const YiStatusbarParts p = YiStatusbarComputeParts(many, -1, kBorders);
    EXPECT_EQ(p.count, YI_STATUSBAR_MAXPARTS);
    EXPECT_EQ(p.panes, YI_STATUSBAR_MAXPARTS);
    EXPECT_EQ(p.edges[YI_STATUSBAR_MAXPARTS - 2], 10 + 255 * 12);
    EXPECT_EQ(p.edges[YI_STATUSBAR_MAXPARTS - 1], -1);
    const YiStatusbarParts beyond = YiStatusbarComputeParts(many, 280, kBorders);
    EXPECT_EQ(beyond.count, 1) << "a help part beyond the taken panes counts as 0";
}

TEST(StatusbarParts, PreferredHeightWithoutWindow) {
    EXPECT_EQ(YiStatusbarPrefHeight(16), 25);
    EXPECT_EQ(YiStatusbarPrefHeight(13), 21);
}

} // namespace
