// The class `groupbox`: its canvas and scroll-bar attributes through two kit tables (one
// per flags word), and the queries of `groupbox` and `statusbar` that make them containers:
// the identifier of the nearest enclosing group box or status bar, and the classes of
// children each takes. `window` derives from `groupbox` and takes its answers.
#include "object/windows/groupbox.h"

#include <iterator>

#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/visual/partkit.h"

// Scroll bars optional and hidden, arrows shown, every value following the model.
const YGroupboxPart YGroupboxDefaults = {
    .flagsA = 0x0CFF,
    .xorigin = 0,
    .yorigin = 0,
    .vwidth = 0,
    .vheight = 0,
    .flagsB = 0xFF,
    .hsbLineMotion = 0,
    .vsbLineMotion = 0,
    .hsbPageMotion = 0,
    .vsbPageMotion = 0,
};

namespace {
constexpr const YKitPart (&kParts)[2] = YGroupboxKit;

// The first answer of the two parts' rules (-1: the attribute is neither's).
int eachPart(int (*rule)(const YKitPart&, YMessage*), YMessage* msg) {
    for (const YKitPart& part : kParts)
        if (int done = rule(part, msg); done >= 0) return done;
    return -1;
}

// Class flag of the classes that can sit in a group box (the visible controls).
constexpr uint32_t kGroupable = 0x10;
} // namespace

// A group box takes visible controls but no top-level windows; a class that is itself
// top-level (a window) takes those too.
intptr_t YGroupboxQuery(void* object, PK_Attribute query, intptr_t arg) {
    switch (query) {
    case YA_groupbox: return YHeader(object)->id;
    case YA_AcceptAsChild: {
        const auto* child = reinterpret_cast<const YClassRecord*>(arg);
        bool topLevel = YHeader(object)->cls->flags & YCF_TOPLEVEL;
        return child && (child->flags & kGroupable) && (topLevel || !(child->flags & YCF_TOPLEVEL));
    }
    default: return YGroupboxClassRec.parent->queryfunc(object, query, arg);
    }
}

// A status bar holds only its panes, static texts.
intptr_t YStatusbarQuery(void* object, PK_Attribute query, intptr_t arg) {
    switch (query) {
    case YA_statusbar: return YHeader(object)->id;
    case YA_AcceptAsChild:
        return reinterpret_cast<const YClassRecord*>(arg) == &YStatictextClassRec;
    default: return YStatusbarClassRec.parent->queryfunc(object, query, arg);
    }
}

int YGroupboxClassFunc(YMessage* msg) {
    int done = -1;
    switch (msg->number) {
    case YM_CREATE:
        for (const YKitPart& part : kParts) YKitCreate(part, msg);
        break;
    case YM_SETVAL: done = eachPart(YKitSet, msg); break;
    case YM_SETVOID: done = eachPart(YKitSetVoid, msg); break;
    case YM_GETVAL: done = eachPart(YKitGet, msg); break;
    case YM_COPY: {
        int result = YGroupboxClassRec.parent->classfunc(msg);
        for (const YKitPart& part : kParts) YKitCopy(part, msg);
        return result;
    }
    case YM_PROPAGATE:
        for (const YKitPart& part : kParts) YKitPropagate(part, msg);
        break;
    default: break;
    }
    return done >= 0 ? done : YGroupboxClassRec.parent->classfunc(msg);
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YGroupboxClassRec = {
    .parent = &YAggregClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YGroupboxRecord),
    .wsiSize = sizeof(YiNodeboxData),
    .code = YCode('G', 'B'),
    .name = "groupbox",
    .keyword = "GROUPBOX",
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
    .fields = YGroupboxFields.data(),
    .fieldCount = YGroupboxFields.size(),
    .classfunc = YGroupboxClassFunc,
    .queryfunc = YGroupboxQuery,
    .classdefaults = &YGroupboxDefaults,
};
