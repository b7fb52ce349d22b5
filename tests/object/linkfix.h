// A link object made by a test, standing for another object as a link of an import does once
// its import is connected.
#pragma once

#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "pk.h"

// A link of `module` standing for `partner` (0: not connected), held by the module until the
// test lets it go (YObjectUnref(link, module)); 0 on failure.
inline PK_ID LinkTo(PK_ID module, PK_ID partner) {
    YCreateArgs args;
    args.cls = &YLinkClassRec;
    args.module = module;
    void* object = YLinkClassRec.createfunc(&args);
    if (!object) return 0;
    const PK_ID link = YHeader(object)->id;
    YHeader(object)->partner = partner;
    YObjectRef(link, module);
    YObjectUnlock(link, object);
    return link;
}
