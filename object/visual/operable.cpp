// The class `operable`: an object that can be activated, with a function (called back for
// its events) and an accelerator.
#include "object/visual/operable.h"

#include "object/core/callback.h"
#include "object/core/evservices.h"
#include "object/core/link.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/visual/partkit.h"

const YOperablePart YOperableDefaults = {YOP_FUNCTION | YOP_ACTIVE | YOP_ACCELERATOR, 0, 0};

const YTypedAttr YOperableAttrs[YOPERABLE_ATTRS] = {
    {YA_function, DT_function, 0x2},
    {YA_active, DT_boolean, YTA_ACCESS},
    {YA_accelerator, DT_object, YTA_ACCESS},
};

namespace {
constexpr const YKitPart& kOperablePart = YOperableKit;
// The accelerator alone (the last row): links are rebound and imports marked for it, while
// the function keeps its link and is looked up behind it when asked for.
constexpr YKitPart kAccelerator = {kOperablePart.module,
                                   kOperablePart.offset,
                                   kOperablePart.size,
                                   kOperablePart.defaults,
                                   &kOperablePart.rows[kOperablePart.count - 1],
                                   1};
static_assert(YOperableRows[std::size(YOperableRows) - 1].attribute == YA_accelerator);

YOperablePart* operablePart(void* object) {
    return &static_cast<YOperableRecord*>(object)->operable;
}

int operablePassOn(YMessage* msg) {
    return YOperableClassRec.parent->classfunc(msg);
}

void operableCreate(YMessage* msg) {
    YKitCreate(kOperablePart, msg);
    YObjectHeader* h = YHeader(msg->object);
    if (YWsiPartMade(h) && h->cls->wsiSize >= sizeof(YOperableWsi)) {
        auto* wsi = static_cast<YOperableWsi*>(h->wsi);
        wsi->word = 0;
        wsi->byte = 0;
    }
}

// `.function` names the function behind a link; a link whose import is not connected yet
// connects it first. A link that stays unbound is answered as it is.
int operableGetValue(YMessage* msg) {
    int result = YKitGet(kOperablePart, msg);
    if (result == 1 && msg->attribute == YA_function) {
        const PK_ID stored = msg->value.v.id;
        PK_ID behind = YFunctionBehind(stored);
        if (!behind && stored && YLinkConnect(stored)) behind = YFunctionBehind(stored);
        if (behind) msg->value.v.id = behind;
    }
    return result;
}

// `.function` with an index is the list of functions every user object keeps.
bool isFunctionList(const YMessage* msg) {
    return msg->attribute == YA_function && msg->index.type != DT_void;
}
} // namespace

int YOperableClassFunc(YMessage* msg) {
    int result = -1;
    switch (msg->number) {
    case YM_CREATE: operableCreate(msg); break;
    case YM_SETVAL:
        if (!isFunctionList(msg)) result = YKitSet(kOperablePart, msg);
        break;
    case YM_SETVOID:
        if (!isFunctionList(msg)) result = YKitSetVoid(kOperablePart, msg);
        break;
    case YM_GETVAL:
        if (!isFunctionList(msg)) result = operableGetValue(msg);
        break;
    case YM_PROPAGATE: YKitPropagate(kOperablePart, msg); break;
    case YM_REMAP: YKitRemap(kOperablePart, msg); break;
    case YM_RELEASEREFS:
        result = operablePassOn(msg);
        YKitReleaseRefs(kOperablePart, msg);
        return result;
    case YM_REBASE: YKitRebase(kOperablePart, msg); break;
    case YM_REBIND: YKitRebind(kAccelerator, msg); break;
    case YM_MARKIMPORTS: YKitMarkImports(kAccelerator, msg); break;
    case YM_DROPFOREIGN: YKitDropForeign(kOperablePart, msg); break;
    default: break;
    }
    return result >= 0 ? result : operablePassOn(msg);
}

intptr_t YOperableQuery(void* object, PK_Attribute query, intptr_t arg) {
    if (query != YA_SetupEvent) return YOperableClassRec.parent->queryfunc(object, query, arg);
    YFunctionSetupEvent(operablePart(object)->function, reinterpret_cast<YSetupEventRequest*>(arg));
    return 0;
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YOperableClassRec = {
    .parent = &YObjectClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YOperableRecord),
    .wsiSize = sizeof(YOperableWsi),
    .code = YCode('o', 'p'),
    .name = "operable",
    .eventMask = YEB_HELP | YEB_FOCUS,
    .attrs = YOperableAttrs,
    .attrCount = YOPERABLE_ATTRS,
    .flags = YCF_OPERABLE,
    .fields = YOperableFields.data(),
    .fieldCount = YOperableFields.size(),
    .classfunc = YOperableClassFunc,
    .queryfunc = YOperableQuery,
    .classdefaults = &YOperableDefaults,
};

void YOperablePostOff(PK_ID id, bool fromUser) {
    if (!fromUser) {
        static const YValue kVoid;
        const YValue off = YValueInt(0, DT_boolean);
        YEvQueueChanged(id, YA_active, &kVoid, &off);
        return;
    }
    YEventRecord r;
    r.type = YEV_OBJECT;
    r.bits = YEB_DEACTIVATE;
    r.id = id;
    r.x = r.y = r.extra[0] = r.extra[1] = -1;
    YEvQueueAdd(YQUEUE_DIALOG, &r, 0, nullptr);
}
