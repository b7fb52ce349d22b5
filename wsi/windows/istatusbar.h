// The status bar's parts: which of its panes (visible static texts) get a part, how wide,
// where the help text goes, and the right edges the native bar is given. Portable; the
// native bar (wsimsw/windows/istatusbar.cpp) measures the panes and sets the parts and texts.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "pk.h"

// The native bar takes no more parts than this; further panes are left out.
constexpr int YI_STATUSBAR_MAXPARTS = 257;

// The borders the native bar reports: horizontal, vertical, and the gap between parts.
struct YiStatusbarBorders {
    int horizontal, vertical, gap;
};

struct YiStatusbarParts {
    int count = 0;                                  // parts to set (at least 1)
    int helpPart = -1;                              // the part showing the help text, -1 for none
    std::array<int, YI_STATUSBAR_MAXPARTS> edges{}; // right edges; the last is -1
    // The part of each pane (in the order the widths were given), -1 when it shows no text
    // of its own: left out, or its part shows the help text.
    std::array<int, YI_STATUSBAR_MAXPARTS> paneParts{};
    int panes = 0; // panes taken (at most YI_STATUSBAR_MAXPARTS)
};

// The parts for panes of the given widths with the help part at `help` (-1: no help text;
// 0: the whole bar shows it; k: the first k - 1 panes collapse and part k - 1 shows it; a
// `help` beyond the panes counts as 0).
YiStatusbarParts YiStatusbarComputeParts(std::span<const int> widths, int help,
                                         const YiStatusbarBorders& borders);

// The preferred height of a bar without window, from the character cell height of its font.
constexpr int YiStatusbarPrefHeight(int cellHeight) {
    return cellHeight + cellHeight / 16 + 8;
}

// Lays the status bar of a pane out again: called by a static text's window half when the
// pane's text, width or visibility changed. Does nothing when the pane's parent is no
// realized status bar.
void YiStatusbarPaneChanged(void* pane);
