// The abstract class `resrc` of resources: a named resource gets its label in its module and
// hangs under its parent; the part answers the parent and label queries, identifies a named
// resource by its label, and on release lets go of everything that ties it to the tree.
#include "object/core/resrc.h"

#include "file/error.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "object/core/dispatch.h"
#include "object/core/idvec.h"
#include "object/core/label.h"
#include "object/core/resrc_int.h"
#include "object/core/root.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "wsi/wsi.h"

using namespace yresrc;

namespace {
bool resrcNamed(const YCreateArgs* args) {
    return (args->name && *args->name) || (args->flags & YCREATE_FLAG0);
}

// The label a new resource asks for, bound to it: its own name, else the anonymous label.
PK_ID labelFor(PK_ID id, const YCreateArgs* args) {
    PK_ID module = YIdModuleObject(id);
    if (args->name && *args->name) return YLabelDefine(module, args->name, id, 0);
    PK_ID dummy = YLabelCreateDummy(module);
    return dummy && YLabelBind(dummy, id, 0) ? dummy : 0;
}

// Names a new resource and hangs it under its parent; false after an error.
bool resrcPlace(void* object, const YCreateArgs* args) {
    if (resrcNamed(args)) {
        PK_ID label = labelFor(YHeader(object)->id, args);
        if (!label) return false;
        part(object)->label = label;
    }
    int position = YPOS_APPEND;
    return !args->parent || YHeader(object)->cls->parentfunc(object, args->parent, &position, 0);
}

// A holder that is itself going away lets go of everything anyway.
bool asked(PK_ID holder, PK_ID id) {
    return holder != id && YObjectIsLive(holder) && !YObjectIsDying(holder);
}

// Asks the module object and the objects of the root's two lists to drop what they still
// hold of a resource that goes away.
void dropHeldRefs(PK_ID id) {
    auto remaining = static_cast<int32_t>(YObjectRefCount(id));
    if (remaining <= 0) return;
    PK_ID module = YIdModuleObject(id);
    if (asked(module, id)) YObjectReplaceRef(module, id, 0, &remaining, 0, 1);
    for (const YIdVector* list : {YRootTopObjects(), YRootModules()}) {
        for (uint16_t k = 0; list && k < list->count && remaining > 0; ++k)
            if (asked(list->data[k], id)) YObjectReplaceRef(list->data[k], id, 0, &remaining, 0, 1);
    }
    YWsiFlushUpdates();
}

// The parent lets go first (so that it gives up its own reference the way it took it), then
// the other holders; then the peer and the label go.
int resrcRelease(YMessage* msg) {
    YResrcPart* resrc = part(msg->object);
    YObjectLeaveParent(msg->id, &resrc->parent);
    dropHeldRefs(msg->id);
    if (YWsiFlags(msg->object) & YWSI_REALIZED) YiDestroy(msg->object);
    if (resrc->label && YObjectIsLive(YIdModuleObject(msg->id)))
        YLabelUnbind(resrc->label, msg->id);
    resrc->label = 0;
    return YThingClassFunc(msg);
}

// A copy takes the source's label, bound to the copy too so that each of them unbinds its
// own binding when it goes. The copy keeps its own place in the tree: a parent that does not
// hold it is never named as its parent (its release would ask that parent to let it go).
int resrcCopy(YMessage* msg) {
    if (!YThingClassFunc(msg)) return 0;
    void* source = YObjectLock(msg->source);
    YResrcPart from = *part(source);
    YObjectUnlock(msg->source, source);
    YResrcPart* to = part(msg->object);
    if (from.label != to->label) {
        if (from.label && !YLabelBind(from.label, msg->id, 0)) return 0;
        if (to->label) YLabelUnbind(to->label, msg->id);
    }
    to->label = from.label;
    return 1;
}

PK_ID resrcRebased(PK_ID id, PK_ID moduleBits) {
    return id ? YIdModuleBits(moduleBits) | YIdObject(id) : 0;
}
} // namespace

void* YResrcCreate(YCreateArgs* args) {
    void* object = YThingCreate(args);
    if (!object || (!resrcNamed(args) && !args->parent)) return object;
    if (!resrcPlace(object, args)) {
        PK_ID id = YHeader(object)->id;
        if (PK_ID label = part(object)->label) YLabelUnbind(label, id); // not left bound
        part(object)->label = 0;
        YObjectUnlock(id, object); // nothing holds it: destroyed
        return nullptr;
    }
    return object;
}

int YResrcClassFunc(YMessage* msg) {
    YResrcPart* resrc = part(msg->object);
    switch (msg->number) {
    case YM_CREATE:
        if (!msg->source) *resrc = YResrcPart{};
        return YThingClassFunc(msg);
    case YM_SETVAL:
        if (int answer = YResrcSetAttr(msg); answer >= 0) return answer;
        break;
    case YM_GETVAL:
        if (int answer = YResrcGetAttr(msg); answer >= 0) return answer;
        break;
    case YM_COPY: return resrcCopy(msg);
    case YM_RELEASEDATA: return resrcRelease(msg);
    case YM_REBASE:
        resrc->parent = resrcRebased(resrc->parent, msg->moduleBits);
        resrc->label = resrcRebased(resrc->label, msg->moduleBits);
        break;
    case YM_DESTROY:
    case YM_REMAP:
    case YM_RELEASEREFS: YThingClassFunc(msg); return 0;
    default: break;
    }
    return YThingClassFunc(msg);
}

intptr_t YResrcQuery(void* object, PK_Attribute query, intptr_t arg) {
    switch (query) {
    case YA_parent: return part(object)->parent;
    case YA_label:
        if (arg) *reinterpret_cast<intptr_t*>(arg) = 0; // never taken from a model
        return part(object)->label;
    case YA_dialog: {
        PK_ID module = YIdModuleObject(YHeader(object)->id);
        return YObjectIsLive(module) ? YObjectQuery(module, YA_dialog, 0) : 0;
    }
    default: return YThingQuery(object, query, arg);
    }
}

// A named resource shows its label (flag 4: after its class name; flag 1: after its
// parent's identification and a dot); others the root's way.
int YResrcPrintId(void* object, unsigned flags, YStream* s, PK_ID rule) {
    const YResrcPart* resrc = part(object);
    if (!resrc->label) return YThingPrintId(object, flags, s, rule);
    if (flags & 0x4) YStreamPrintf(s, "%s ", YHeader(object)->cls->name);
    if ((flags & 0x1) && resrc->parent && YObjectIsLive(resrc->parent)) {
        YObjectPrintId(resrc->parent, flags & ~0x4u, s);
        YStreamPutc(s, '.');
    }
    YStreamPuts(s, YLabelName(resrc->label));
    return 1;
}

int YResrcSetParent(void* object, PK_ID parent, int* position, intptr_t) {
    return YThingSetParent(object, &part(object)->parent, parent, position);
}

// The class record.
YClassRecord YResrcClassRec = {
    .parent = &YThingClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YResrcObject),
    .code = YCode('r', 'c'),
    .name = "resrc",
    .fields = YResrcFields,
    .fieldCount = YRESRC_FIELDS,
    .createfunc = YResrcCreate,
    .classfunc = YResrcClassFunc,
    .printidfunc = YResrcPrintId,
    .queryfunc = YResrcQuery,
    .parentfunc = YResrcSetParent,
};
