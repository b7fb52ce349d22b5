// The queries of `groupbox` and `statusbar` that make them containers: the identifier of
// the nearest enclosing group box or status bar, and the classes of children each takes.
// `window` derives from `groupbox` and takes its answers.
#include "object/aggreg.h"
#include "object/thing.h"
#include "object/types.h"

namespace {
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
