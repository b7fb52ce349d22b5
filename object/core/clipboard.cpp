// The engine's clipboard: the current value list, the events that announce its changes,
// and the `clipboard` class whose one standard object stands for it in dialogs and rules.
#include "object/core/clipboard.h"

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/callback.h"
#include "object/core/dispatch.h"
#include "object/core/evservices.h"
#include "object/core/idvec.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"

namespace {
constexpr const char* kModule = "object/clipboard";

// The engine-wide clipboard contents, owned here. YClipboardSet frees the old list and keeps the
// one it is given, YClipboardGet hands out a copy, and null means an empty clipboard.
YValueList* clipboardCurrent = nullptr; // owned; null: empty
// Identifier of the standard clipboard object, written through YObjectCreateStandard. It is 0
// before creation and after YClipboardReset, and while it is 0 no clipboard events are queued.
PK_ID clipboardStandard = 0;

using ClipboardObject = YClipboardRecord;
ClipboardObject* clipboardPart(YMessage* msg) {
    return static_cast<ClipboardObject*>(msg->object);
}

// Announces a change as an event of the standard object on the dialog queue. A failed queueing is
// only reported; the clipboard change stays made.
void clipboardQueueEvent(uint32_t bits) {
    if (!clipboardStandard) return;
    YObjectEvent event;
    event.bits = bits;
    event.id = clipboardStandard;
    if (!YEvQueueAdd(YQUEUE_DIALOG, &event, 0, nullptr)) YReport('E', "queueing event failed");
}

// The reference is released against the object's own id, the same owner that setFunction passes to
// YObjectRef.
void dropFunction(ClipboardObject* c) {
    if (c->function) YObjectUnref(c->function, c->header.id);
    c->function = 0;
}

// Sets .function with no index. A void value, or an object value with id 0, clears it; an object
// must be a function or a link, and anything else is a type clash. Only a real change swaps the
// references, flags the value as changed and, unless YMODE_NOUPDATE is set, queues a window-system
// update. Setting the current function again just returns 1.
int setFunction(YMessage* msg) {
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    PK_ID fn = 0;
    if (YTypeIsObject(msg->value.type)) {
        fn = msg->value.v.id;
        PK_Type type = fn ? YObjectDatatype(fn) : PK_Type{DT_function};
        if (type != DT_function && type != DT_link) return Y_RAISE(YE_TypeClash, 0);
    } else if (msg->value.type != DT_void) {
        return Y_RAISE(YE_TypeClash, 0);
    }
    ClipboardObject* c = clipboardPart(msg);
    if (fn != c->function) {
        if (fn) YObjectRef(fn, c->header.id);
        dropFunction(c);
        c->function = fn;
        msg->value.flags |= YV_CHANGED;
        if (!(msg->mode & YMODE_NOUPDATE)) YWsiQueueUpdate(msg->object, YA_function, 0, 0);
    }
    return 1;
}

// .function reads back typed as DT_function even when a link is stored. .active is always false,
// and .value needs an enum index and reads as an empty value. Other attributes go to the parent
// class.
int clipboardGetValue(YMessage* msg) {
    switch (msg->attribute) {
    case YA_function:
        if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
        msg->value = YValueId(clipboardPart(msg)->function, DT_function);
        return 1;
    case YA_active:
        if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
        msg->value = YValueInt(0, DT_boolean);
        return 1;
    case YA_value:
        if (msg->index.type != DT_enum) return Y_RAISE(YE_IndexType, 0);
        msg->value = YValue{};
        return 1;
    default: return YClipboardClassRec.parent->classfunc(msg);
    }
}

// A stored function equal to oldId moves to newId with a fresh reference. When the message has a
// mode and the function is dying, the function is cleared instead. Each change adds one to
// resultWord, and the parent class remaps its own references afterwards in every case.
int clipboardRemap(YMessage* msg) {
    ClipboardObject* c = clipboardPart(msg);
    bool dying = msg->mode && c->function && YObjectIsDying(c->function);
    if (c->function && (c->function == msg->oldId || dying)) {
        PK_ID to = c->function == msg->oldId ? msg->newId : 0;
        if (to) YObjectRef(to, c->header.id);
        dropFunction(c);
        c->function = to;
        ++msg->resultWord;
        YWsiQueueUpdate(msg->object, YA_function, 0, 0);
    }
    return YClipboardClassRec.parent->classfunc(msg);
}
} // namespace

int YClipboardGet(YValueList** list) {
    *list = YValueListCopy(clipboardCurrent);
    return 1;
}

int YClipboardSet(YValueList* list) {
    YValueListFree(clipboardCurrent);
    clipboardCurrent = list;
    clipboardQueueEvent(YCLIP_SET_EVENT);
    return 1;
}

int YClipboardClear() {
    YValueListFree(clipboardCurrent);
    clipboardCurrent = nullptr;
    clipboardQueueEvent(YCLIP_CLEAR_EVENT);
    return 1;
}

PK_ID YClipboardObject() {
    return clipboardStandard;
}

// Copies the rules from the standard object's rule vector whose module bits match those of id; the
// buffer is sized for every rule, and capacity ends equal to count. If there is no standard
// object, it is dead, the lock fails or it has no rules, the result is an empty vector. The caller
// owns the result.
YIdVector YClipboardModuleRules(PK_ID id) {
    YIdVector mine;
    void* object = clipboardStandard && YObjectIsLive(clipboardStandard)
                       ? YObjectTryLock(clipboardStandard)
                       : nullptr;
    const YIdVector* rules = object ? &static_cast<ClipboardObject*>(object)->rules : nullptr;
    if (rules && rules->count)
        mine.data = static_cast<PK_ID*>(YMemAlloc(rules->count * sizeof(PK_ID)));
    for (uint16_t k = 0; mine.data && k < rules->count; ++k)
        if (YIdModuleBits(rules->data[k]) == YIdModuleBits(id))
            mine.data[mine.count++] = rules->data[k];
    mine.capacity = mine.count;
    if (object) YObjectUnlock(clipboardStandard, object);
    return mine;
}

// Destroy, setvoid and copy return 0 without reaching the parent, so the object refuses them. Only
// a create without a source starts with no function. Rebase moves the function id into the
// message's module bits, and the clear method empties the engine clipboard, not the object.
int YClipboardClassFunc(YMessage* msg) {
    ClipboardObject* c = clipboardPart(msg);
    switch (msg->number) {
    case YM_CREATE:
        if (!msg->source) c->function = 0;
        return YClipboardClassRec.parent->classfunc(msg);
    case YM_SETVAL:
        if (msg->attribute == YA_function) return setFunction(msg);
        return YClipboardClassRec.parent->classfunc(msg);
    case YM_GETVAL: return clipboardGetValue(msg);
    case YM_DESTROY:
    case YM_SETVOID:
    case YM_COPY: return 0;
    case YM_REMAP: return clipboardRemap(msg);
    case YM_RELEASEREFS:
        dropFunction(c);
        YIdVecClear(&c->rules, &c->header.id);
        return YClipboardClassRec.parent->classfunc(msg);
    case YM_REBASE:
        if (c->function) c->function = YIdRebased(c->function, msg->moduleBits);
        return YClipboardClassRec.parent->classfunc(msg);
    case YM_CALLMETHOD:
        if (msg->attribute == YCLIP_METHOD_CLEAR) return YClipboardClear();
        return YClipboardClassRec.parent->classfunc(msg);
    case YM_DROPFOREIGN:
        if (c->function && YIdOtherModule(c->function, c->header.id)) c->function = 0;
        return YClipboardClassRec.parent->classfunc(msg);
    default: return YClipboardClassRec.parent->classfunc(msg);
    }
}

// Realized is always 1. A setup-event query with a request names the stored function through
// YFunctionSetupEvent and returns 0 without reaching the parent. A memory query adds this record's
// size, then the parent adds its own.
intptr_t YClipboardQuery(void* object, PK_Attribute query, intptr_t arg) {
    if (query == YA_Realized) return 1;
    if (query == YA_SetupEvent) {
        if (arg)
            YFunctionSetupEvent(static_cast<ClipboardObject*>(object)->function,
                                reinterpret_cast<YSetupEventRequest*>(arg));
        return 0;
    }
    if (query == YA_Memory && arg)
        *reinterpret_cast<YMemoryCounter*>(arg) += sizeof(ClipboardObject);
    return YClipboardClassRec.parent->queryfunc(object, query, arg);
}

// Rules, and links to rules, join the rule vector; other children go to the parent class.
int YClipboardAccept(void* parent, PK_ID child, int* position, intptr_t arg) {
    // Removal returns 1 only if the child was in the vector. An insert writes the place it took
    // back into position, and a 0 result means nothing was inserted.
    auto* c = static_cast<ClipboardObject*>(parent);
    PK_Type type = YObjectDatatype(child);
    if (type != DT_rule && type != DT_link)
        return YClipboardClassRec.parent->acceptfunc(parent, child, position, arg);
    if (position && *position == YPOS_REMOVE)
        return YIdVecRemove(&c->rules, &c->header.id, child, nullptr) ? 1 : 0;
    int at = YIdVecInsert(&c->rules, &c->header.id, child, position ? *position : YPOS_APPEND);
    if (position) *position = at;
    return at ? 1 : 0;
}

void* YClipboardValueRef(void* object) {
    return &static_cast<ClipboardObject*>(object)->rules;
}

// Records the new object's id in clipboardStandard, which the events and the rule lookups use.
PK_ID YClipboardCreate(PK_ID module) {
    return YObjectCreateStandard(&YClipboardClassRec, module, &clipboardStandard);
}

// The engine's end: the clipboard list goes with the standard object.
void YClipboardReset() {
    // Only the engine state is cleared here; the standard object is not touched, and only its id
    // is forgotten.
    YValueListFree(clipboardCurrent);
    clipboardCurrent = nullptr;
    clipboardStandard = 0;
}

namespace {
// The vector attributes under which its objects keep their children.
constexpr uint32_t kClipboardChildren[] = {YA_rule};
} // namespace

// The class record.
YClassRecord YClipboardClassRec = {
    .parent = &YThingClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YClipboardRecord),
    .code = YCode('C', 'L'),
    .name = "clipboard",
    .childAttrCount = YChildAttrCount(kClipboardChildren),
    .childAttrs = kClipboardChildren,
    .eventMask = YEB_ACTIVATE | YEB_DEACTIVATE | YEB_SELECT,
    .datatype = DT_object,
    .createfunc = YThingCreateHeld,
    .classfunc = YClipboardClassFunc,
    .queryfunc = YClipboardQuery,
    .acceptfunc = YClipboardAccept,
    .valuefunc = YClipboardValueRef,
    .wsiHandler = YiNoHandler,
    .wsiFilter = YiNoFilter,
    .wsiInqval = YiNoInqval,

};
