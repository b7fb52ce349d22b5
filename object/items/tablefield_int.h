// What the files of the table field class share: the part of a locked table, the parent's
// class function, the message's quiet flag and the entry points of each concern.
#pragma once

#include <cstdint>

#include "object/core/dispatch.h"
#include "object/core/evservices.h"
#include "object/items/tablefield.h"

namespace ytablefield {
constexpr const char* kModule = "object/table";

inline YTablefieldPart* partOf(void* object) {
    return &static_cast<YTablefieldRecord*>(object)->table;
}
inline bool quiet(const YMessage* msg) {
    return (msg->mode & YMODE_NOUPDATE) != 0;
}
inline void changed(YMessage* msg) {
    msg->value.flags |= YV_CHANGED;
}
// The index value [row, column] of the message's value or index.
inline YValue pair(int row, int col) {
    YValue v;
    v.type = DT_index;
    v.v.idx = {static_cast<int16_t>(row), static_cast<int16_t>(col)};
    return v;
}
int passOn(YMessage* msg);

// Each returns -1 when the message is none of its attributes, else the message's result.
int wideAttribute(YMessage* msg);     // table-wide set, reset and get (tablefield_set.cpp)
int axisAttribute(YMessage* msg);     // the axis attributes (tablefield_axis.cpp)
int focusAttribute(YMessage* msg);    // `.focus`, `.fieldfocus`, `.nextactive`, `.activeitem`
int edittextAttribute(YMessage* msg); // `.edittext` (tablefield_edit.cpp)

// The count setter: stores a count or header count and clamps the axis (tablefield_axis.cpp).
int setCount(YMessage* msg, int axis, bool header, int value);
// The formats the cells made with the old format function take the table's new one.
void moveCellFormats(YMessage* msg, PK_ID old);
// The input bit and `.editable` after `.sensitive` or `.focusable` changed.
void deriveState(YMessage* msg);

// The life cycle (tablefield_life.cpp, tablefield_edit.cpp).
void propagate(YMessage* msg);
void propagateAxes(YMessage* msg);
void remap(YMessage* msg);
void releaseRefs(YMessage* msg);
void walkRefs(YMessage* msg);
void resource(YMessage* msg);
int start(YMessage* msg);
int finish(YMessage* msg);
// The edit text bound at start or propagation from the model's, under the table's parent.
void bindModelEdittext(YMessage* msg);
bool finishEdittext(YMessage* msg);
// `.SetupEvent` (tablefield_content.cpp); the walk of `.nextactive` (tablefield_next.cpp).
void setupContent(void* object, YSetupEventRequest* request);
void nextActive(YTablefieldPart* p, unsigned row, unsigned col, unsigned* outRow, unsigned* outCol);
void unbindEdittext(YMessage* msg);
} // namespace ytablefield
