// The scroll arithmetic of a nodebox (the window side of a scrollable group box): where a
// scroll command puts the origin, and what each scroll bar shows. In raster mode every size is
// in raster units, else in pixels (unit 1).
#pragma once

#include <vector>

// One axis of a nodebox.
struct YiScrollAxis {
    int origin;   // scroll position
    int virtSize; // the content's extent
    int visible;  // the visible extent
    int lineStep; // 0: 1
    int pageStep; // 0: the visible extent less 1, at least 1
    int unit;     // pixels per unit (raster mode), else 1
};

// Scroll commands (the system's SB_ codes, and the internal pixel delta).
enum : int {
    YI_SB_LINEUP = 0,
    YI_SB_LINEDOWN = 1,
    YI_SB_PAGEUP = 2,
    YI_SB_PAGEDOWN = 3,
    YI_SB_THUMBTRACK = 4,
    YI_SB_THUMBPOSITION = 5,
    YI_SB_TOP = 6,
    YI_SB_BOTTOM = 7,
    YI_SB_ENDSCROLL = 8,
    YI_SB_PIXELS = 4321, // `position` is a delta in pixels
};

// The largest origin: the content beyond the visible extent, at least 0.
int YiScrollMax(const YiScrollAxis& axis);
// The origin a command leads to, clamped to 0..YiScrollMax.
int YiScrollOrigin(const YiScrollAxis& axis, int command, int position);

// What a scroll bar shows.
struct YiScrollBar {
    bool shown;
    int rangeMax; // range 0..rangeMax while the content is larger than the visible extent
    int position;
    bool upArrow, downArrow; // enabled arrows
};
// The bar of an axis: hidden when switched off or optional with content that fits (origin
// back to 0); else shown, with the origin clamped into its range, or both arrows off and the
// origin 0 when the content fits.
YiScrollBar YiScrollBarFor(const YiScrollAxis& axis, bool barVisible, bool barOptional);
// The visible extent of an axis: the client extent, less the other axis's bar and one pixel
// where the other axis's content does not fit.
int YiScrollVisible(int clientExtent, int otherBarWidth, bool otherOverflows);

// Where the lines of the edit-mode raster grid of a client extent lie: every `step` pixels
// (below 1 counts as 1), from half a step in when the container has a border, else from the
// first step.
std::vector<int> YiRasterGridLines(int extent, int step, bool border);

// The replay of a group box's recorded click or scroll; 0 for an event the aggregate takes.
struct YiTask;
int YiGroupboxReplay(YiTask* task);
