// The abstract class `resrc` of resources: a named resource gets its label in its module and
// hangs under its parent; the part answers the parent and label queries and identifies a
// named resource by its label.
#include "object/resrc.h"

#include "file/error.h"
#include "file/ffao.h"
#include "object/dispatch.h"
#include "object/label.h"
#include "object/slot.h"
#include "object/types.h"

namespace {
YResrcPart* part(void* object) {
    return &static_cast<YResrcObject*>(object)->resrc;
}

// Names a new resource and hangs it under its parent; false after an error.
bool placeNamed(void* object, const YCreateArgs* args) {
    PK_ID id = YHeader(object)->id;
    if (args->name) {
        PK_ID label = YLabelDefine(YIdModuleObject(id), args->name, id, 0);
        if (!label) return false;
        part(object)->label = label;
    }
    int position = YPOS_APPEND;
    return !args->parent || YHeader(object)->cls->parentfunc(object, args->parent, &position, 0);
}
} // namespace

void* YResrcCreate(YCreateArgs* args) {
    void* object = YThingCreate(args);
    if (!object || (!args->name && !args->parent)) return object;
    if (!placeNamed(object, args)) {
        YObjectUnlock(YHeader(object)->id, object); // nothing holds it: destroyed
        return nullptr;
    }
    return object;
}

int YResrcClassFunc(YMessage* msg) {
    YResrcPart* resrc = part(msg->object);
    if (msg->number == YM_RELEASEDATA && resrc->label) {
        if (YObjectIsLive(YIdModuleObject(msg->id))) YLabelUnbind(resrc->label, msg->id);
        resrc->label = 0;
    }
    return YThingClassFunc(msg);
}

intptr_t YResrcQuery(void* object, PK_Attribute query, intptr_t arg) {
    switch (query) {
    case YA_parent: return part(object)->parent;
    case YA_label:
        if (arg) *reinterpret_cast<intptr_t*>(arg) = 0; // never taken from a model
        return part(object)->label;
    default: return YThingQuery(object, query, arg);
    }
}

// A named resource shows its label (flag 4: after its class name); others the root's way.
int YResrcPrintId(void* object, unsigned flags, YStream* s, PK_ID rule) {
    PK_ID label = part(object)->label;
    if (!label) return YThingPrintId(object, flags, s, rule);
    if (flags & 0x4) YStreamPrintf(s, "%s ", YHeader(object)->cls->name);
    YStreamPuts(s, YLabelName(label));
    return 1;
}

int YResrcSetParent(void* object, PK_ID parent, int* position, intptr_t) {
    return YThingSetParent(object, &part(object)->parent, parent, position);
}
