// Printing containers: the attribute lines of `aggreg` (border, raster, reference font) and
// its children, written as "child" blocks in the definitions pass ahead of the object's
// rules.
#include "file/ffao.h"
#include "file/stream.h"
#include "format/print/oprint.h"
#include "object/core/types.h"
#include "object/visual/aggreg.h"

int YPrintAggreg(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    bool foreign = YPrintForeign(object) && !(flags & YPF_INTERFACE);
    const YIdVector& children = static_cast<YAggregObject*>(object)->aggreg.children;
    // The children come before the definitions of the parent classes (the object's rules):
    // a key event rule names its object as it is read, so the object must stand before it.
    if ((flags & YPF_DEFS) && !foreign) YPrintList(children, s, context, flags | YPF_CHILD, module);
    YAggregClassRec.parent->printfunc(object, s, context, flags, module);
    if (foreign) return 1;
    if (flags & YPF_ATTRS)
        YPrintKit({&YAggregKit}, object, YPrintLinesOf(object, s, context, flags));
    if ((flags & YPF_CHILDREN) && !(flags & YPF_INTERFACE))
        YPrintChildList(children, s, module, flags);
    return 1;
}
