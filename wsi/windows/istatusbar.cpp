// The part computation of the status bar (see wsi/windows/istatusbar.h).
#include "wsi/windows/istatusbar.h"

#include <algorithm>

YiStatusbarParts YiStatusbarComputeParts(std::span<const int> widths, int help,
                                         const YiStatusbarBorders& borders) {
    YiStatusbarParts parts;
    parts.panes = static_cast<int>(std::min<size_t>(widths.size(), YI_STATUSBAR_MAXPARTS));
    parts.paneParts.fill(-1);
    // A help part beyond the last pane is treated as 0, so the whole bar shows the help text.
    if (help > parts.panes) help = 0;
    // Otherwise one part spans the bar, its edge -1 meaning the bar's right end.
    if (help == 0 || parts.panes == 0) {
        parts.count = 1;
        parts.edges[0] = -1;
        parts.helpPart = help < 0 ? -1 : 0;
        parts.panes = 0; // the one part is the help text's
        return parts;
    }
    parts.count = parts.panes;
    parts.helpPart = help > 0 ? help - 1 : -1;
    int edge = 0;
    for (int k = 0; k < parts.count; ++k) {
        const int width = k < parts.helpPart ? 0 : widths[static_cast<size_t>(k)];
        // With vertical 4, gap 2, widths {50, 80, 30} and help 2: the collapsed part 0 ends at 2
        // and part 1 at 84; the last edge is then set to -1.
        edge = k == 0 ? width + borders.vertical - borders.gap : edge + width + borders.gap;
        parts.edges[static_cast<size_t>(k)] = edge;
        if (k > parts.helpPart)
            parts.paneParts[static_cast<size_t>(k)] = k; // collapsed or help: none
    }
    parts.edges[static_cast<size_t>(parts.count - 1)] = -1;
    return parts;
}
