// Printing containers: the attribute lines of `aggreg` (border, raster, reference font) and
// its children, written as "child" blocks in the definitions pass ahead of the object's
// rules.
#include "file/ffao.h"
#include "file/stream.h"
#include "object/aggreg.h"
#include "object/oprint.h"
#include "object/types.h"

namespace {
void printAttrs(void* object, YStream* s, PK_ID context, unsigned flags) {
    const YAggregPart* p = &static_cast<YAggregObject*>(object)->aggreg;
    PK_ID id = YHeader(object)->id;
    auto wanted = [&](uint32_t bit) {
        bool yes = YPrintWanted(flags, p->flags & bit);
        if (yes) YPrintAttrStart(s, context, id, flags);
        return yes;
    };
    if (wanted(YAG_BORDERWIDTH))
        YStreamPrintf(s, "$A %u;\n", YA_borderwidth, unsigned{p->borderWidth});
    if (wanted(YAG_BORDERCOLOR)) YStreamPrintf(s, "$A $#402I;\n", YA_bordercolor, p->borderColor);
    if (wanted(YAG_REFFONT)) YStreamPrintf(s, "$A $#402I;\n", YA_reffont, p->refFont);
    if (wanted(YAG_XRASTER)) YStreamPrintf(s, "$A %u;\n", YA_xraster, unsigned{p->xraster});
    if (wanted(YAG_YRASTER)) YStreamPrintf(s, "$A %u;\n", YA_yraster, unsigned{p->yraster});
}
} // namespace

int YPrintAggreg(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    bool foreign = YPrintForeign(object) && !(flags & YPF_INTERFACE);
    const YIdVector& children = static_cast<YAggregObject*>(object)->aggreg.children;
    // The children come before the definitions of the parent classes (the object's rules):
    // a key event rule names its object as it is read, so the object must stand before it.
    if ((flags & YPF_DEFS) && !foreign) YPrintList(children, s, context, flags | YPF_CHILD, module);
    YAggregClassRec.parent->printfunc(object, s, context, flags, module);
    if (foreign) return 1;
    if (flags & YPF_ATTRS) printAttrs(object, s, context, flags);
    if ((flags & YPF_CHILDREN) && !(flags & YPF_INTERFACE))
        YPrintChildList(children, s, module, flags);
    return 1;
}
