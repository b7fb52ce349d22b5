// What each kind of object records of its user events and what a replay of them expects:
// the index and position flags and the attributes written with each event. The senders and
// the classes' replay steps read the same row, so a recorded log replays without complaint.
#pragma once

#include <cstdint>

#include "format/script/parser.h"
#include "object/core/class.h"
#include "wsi/itask.h"

struct YiReplayRow {
    const YClassRecord* cls;
    int flags;             // YEVQ_INDEX, YEVQ_PAIR, YEVQ_POS
    const uint16_t* attrs; // 0-terminated
    int (*step)(YiTask*);  // the class's replay step: 0 when it leaves the event
};

// The row of a class, or of its nearest ancestor that has one (`object` always has one).
const YiReplayRow& YiReplayRowOf(const YClassRecord* cls);

// Checks a replayed event against its object's row and sets the recorded values. The row's
// flags are those of the events a class records with an index or position (its clicks); an
// event its sender queues without them (a list box's scroll) is checked against `flags`.
void YiReplayApply(void* object, YParseEventRecord* event, int flags = -1);

// The integer payload recorded for an attribute, or `fallback` when the event has none.
int32_t YiReplayValue(const YParseEventRecord* event, uint16_t attribute, int32_t fallback);
// The recorded single index, or 0 when the event has none.
int YiReplayIndex(const YParseEventRecord* event);
// Whether a replayed event is a lone select or double click on a peer shown for editing,
// which its class leaves to the plain handler.
bool YiReplayEditedClick(void* object, const YParseEventRecord* event);
