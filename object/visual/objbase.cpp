// The class `object`: its part's defaults and predefined attributes, and the messages of the
// object store (creation, propagation from a model, the walks over its references, leaving
// the parent at release). Attributes: objbaseattr.cpp; visibility and moves:
// objbasevis.cpp; queries: objbasequery.cpp.
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/visual/objbase_int.h"
#include "wsi/iwindata.h"
#include "wsi/wsi.h"

using namespace yobject;

const YObjectPart YObjectDefaults = {YOBJ_DEFAULT_FLAGS, 0, 0, 0, 0, 0, 0, 0};

const YTypedAttr YObjectAttrs[YOBJECT_ATTRS] = {
    {YA_visible, DT_boolean, YTA_ACCESS},
    {YA_real_visible, DT_boolean, 0xE},
    {YA_parent, DT_object, 0xF},
    {YA_sensitive, DT_boolean, YTA_ACCESS},
    {YA_navigable, DT_boolean, YTA_ACCESS},
    {YA_real_sensitive, DT_boolean, 0xE},
    {YA_window, DT_object, 0xA},
    {YA_groupbox, DT_object, 0xA},
    {YA_notepage, DT_object, 0xA},
    {YA_control, DT_object, 0xA},
    {YA_fgc, DT_color, YTA_ACCESS},
    {YA_bgc, DT_color, YTA_ACCESS},
    {YA_font, DT_font, YTA_ACCESS},
    {YA_cursor, DT_cursor, YTA_ACCESS},
    {YA_help, DT_string, YTA_ACCESS},
    {YA_statushelp, DT_string, YTA_ACCESS},
    {YA_cut_pending, DT_boolean, 0xB},
    {YA_cut_pending_changed, DT_boolean, 0xA},
};

namespace {
int objbasePassOn(YMessage* msg) {
    return YObjectClassRec.parent->classfunc(msg);
}

// A new object of default scope is shown; the create-invisible flag makes it hidden with
// an own value.
void objbaseCreate(YMessage* msg) {
    if (msg->source) return;
    uint32_t& flags = part(msg->object)->flags;
    *part(msg->object) = YObjectDefaults;
    if (msg->scope == YSCOPE_DEFAULT) flags |= YOB_VISIBLE_VALUE | YOB_SHOWN;
    if (msg->createFlag & YCREATE_FLAG0)
        flags &= ~uint32_t{YOB_VISIBLE | YOB_VISIBLE_VALUE | YOB_SHOWN};
}

// Inherited values follow the model; while the override state holds the object, its
// sensitivity stays off and its cursor is the override cursor.
void objbasePropagate(YMessage* msg) {
    if (msg->state <= 1) return;
    YObjectPart from = *static_cast<const YObjectPart*>(YKitSource(kPart, msg));
    if (PK_ID cursor = overrideFor(msg->object)) {
        from.cursor = cursor;
        from.flags &= ~uint32_t{YOB_SENSITIVE_VALUE};
    }
    YKitPropagateFrom(kPart, msg, &from);
    propagateVisible(msg, from);
}

// The object leaves its parent (a parent that is gone has let it go already).
int objbaseReleaseData(YMessage* msg) {
    YObjectLeaveParent(msg->id, &part(msg->object)->parent);
    objbasePassOn(msg);
    return 1;
}

int objbaseReleaseRefs(YMessage* msg) {
    if (realized(msg->object)) YiDestroy(msg->object);
    int result = objbasePassOn(msg);
    YKitReleaseRefs(kPart, msg);
    return result;
}

void objbaseRebase(YMessage* msg) {
    YKitRebase(kPart, msg);
    PK_ID& parent = part(msg->object)->parent;
    if (YIdModuleBits(parent)) parent = YIdModuleBits(msg->moduleBits) | YIdObject(parent);
}
} // namespace

int YObjectBaseClassFunc(YMessage* msg) {
    int result = -1;
    switch (msg->number) {
    case YM_CREATE: objbaseCreate(msg); break;
    case YM_SETVAL: result = setAttribute(msg); break;
    case YM_SETVOID: result = setVoidAttribute(msg); break;
    case YM_GETVAL: result = getAttribute(msg); break;
    case YM_COPY: return 0; // objects of the visible classes are not copied
    case YM_PROPAGATE: objbasePropagate(msg); break;
    case YM_REMAP: YKitRemap(kPart, msg); break;
    case YM_RELEASEDATA: return objbaseReleaseData(msg);
    case YM_RELEASEREFS: return objbaseReleaseRefs(msg);
    case YM_REBASE: objbaseRebase(msg); break;
    case YM_REBIND: YKitRebind(kPart, msg); break;
    case YM_MARKIMPORTS: YKitMarkImports(kPart, msg); break;
    case YM_DROPFOREIGN: YKitDropForeign(kPart, msg); break;
    case YM_RESOURCE: YKitResource(kPart, msg); break;
    default: break;
    }
    return result >= 0 ? result : objbasePassOn(msg);
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YObjectClassRec = {
    .parent = &YInheritClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YObjectRecord),
    .wsiSize = sizeof(YiWindowData),
    .code = YCode('o', 'b'),
    .name = "object",
    .attrs = YObjectAttrs,
    .attrCount = YOBJECT_ATTRS,
    .datatype = DT_object,
    .flags = YCF_OPERABLE,
    .fields = YObjectFields.data(),
    .fieldCount = YObjectFields.size(),
    .classfunc = YObjectBaseClassFunc,
    .queryfunc = YObjectBaseQuery,
    .parentfunc = YObjectParent,
    .classdefaults = &YObjectDefaults,
};
