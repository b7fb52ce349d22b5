// The root class `thing`: creation of every object, the answers to the messages that no
// class handled, the root queries, parent changes, the label visitor of the child search
// and the root's window-system slots, which only report.
#include "object/core/thing.h"

#include <cstddef>
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "file/ffao.h"
#include "object/core/idvec.h"
#include "object/core/import.h"
#include "object/core/inherit.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "wsi/wsi.h"

namespace {
// The tag passed with assertions and internal errors raised by the root class.
constexpr const char* kModule = "object/thing";

YObjectHeader* thingHeader(YMessage* msg) {
    return YHeader(msg->object);
}

// A copy of the root part: flags and partner; the own ID stays and the repository id is
// copied, never shared. A failed copy changes nothing.
int copyPart(YMessage* msg) {
    // The source stays locked for the whole copy and is unlocked on both outcomes.
    void* source = YObjectLock(msg->source);
    YObjectHeader* from = YHeader(source);
    YObjectHeader* to = thingHeader(msg);
    char* repos = from->reposId ? YMemStrdup(from->reposId) : nullptr;
    // The copy fails only when the strdup fails; a source without a reposId still counts as
    // copied, and it clears the target's reposId.
    bool copied = repos || !from->reposId;
    if (copied) {
        to->flags = from->flags;
        to->partner = from->partner;
        YMemFree(to->reposId);
        to->reposId = repos;
    }
    YObjectUnlock(msg->source, source);
    return copied ? 1 : 0;
}

int thingReleaseData(YMessage* msg) {
    YObjectHeader* h = thingHeader(msg);
    // The release stage frees the reposId, so YM_DESTROY later treats one still present as an
    // internal error.
    YWsiPartFree(h);
    h->reposId = static_cast<char*>(YMemFree(h->reposId));
    return 0;
}
} // namespace

void* YThingCreate(YCreateArgs* args) {
    YClassRecord* cls = args->cls;
    // The module argument must be an object whose class has YCF_LABELS.
    if (YIdObject(args->module) && !(YObjectClass(args->module)->flags & YCF_LABELS))
        YInternalError(kModule, __LINE__, nullptr);
    void* object = YObjectAlloc(YIdModuleBits(args->module), cls->instanceSize);
    if (!object) return nullptr;
    YObjectHeader* h = YHeader(object);
    // The id is saved before the memset clears the whole record, header included, and is written
    // back after it.
    PK_ID id = h->id;
    std::memset(object, 0, cls->instanceSize);
    h->id = id;
    h->cls = cls;
    Y_ASSERT(id, kModule);
    // Link objects are counted in their module's record.
    if (cls->code == YCode('L', 'N')) ++YModuleRecordOf(id)->links; // counted down at death
    // The window-system part must exist before the class function runs; without it the object is
    // unlocked and null returned.
    if (!YWsiPartStart(h)) {
        YObjectUnlock(id, object);
        return nullptr;
    }
    YMessage msg;
    msg.number = YM_CREATE;
    msg.id = id;
    msg.object = object;
    msg.model = args->model;
    msg.parent = args->parent;
    msg.scope = args->scope & 0xFF;
    msg.createFlag = args->flags & YCREATE_FLAG0;
    msg.replicated = args->flags & YCREATE_REPLICA;
    // Each class function passes YM_CREATE up to this root; a failure unlocks the object, which
    // nothing else holds.
    if (!cls->classfunc(&msg)) {
        YObjectUnlock(id, object); // nothing holds it: destroyed
        return nullptr;
    }
    return object;
}

void* YWsiPartMake(void* object) {
    YObjectHeader* h = YHeader(object);
    // A part that is already separate memory is returned as it is; otherwise at least one word is
    // allocated and the inline word moved into it.
    if (h->wsi != &h->wsiWord) return h->wsi;
    const size_t size = h->cls->wsiSize > sizeof(uint32_t) ? h->cls->wsiSize : sizeof(uint32_t);
    auto* made = static_cast<uint32_t*>(YMemCalloc(size));
    if (!made) return nullptr;
    *made = h->wsiWord;
    h->wsi = made;
    return made;
}

bool YWsiPartStart(YObjectHeader* h) {
    h->wsiWord = 0;
    const uint32_t flags = h->cls->flags;
    // Operable classes without labels keep the part in the inline word and need no allocation;
    // every other class gets wsiSize zeroed bytes.
    if ((flags & YCF_OPERABLE) && !(flags & YCF_LABELS)) {
        h->wsi = &h->wsiWord;
        return true;
    }
    h->wsi = YMemCalloc(h->cls->wsiSize);
    return h->wsi != nullptr;
}

void YWsiPartFree(YObjectHeader* h) {
    // Only a separately allocated part is freed; the inline word belongs to the header.
    if (YWsiPartMade(h)) YMemFree(h->wsi);
    h->wsi = nullptr;
}

void* YThingCreateHeld(YCreateArgs* args) {
    void* object = YThingCreate(args);
    // Adds a reference whose holder is the new object itself.
    if (object) YObjectRef(YHeader(object)->id, YHeader(object)->id);
    return object;
}

int YThingClassFunc(YMessage* msg) {
    YObjectHeader* h = thingHeader(msg);
    switch (msg->number) {
    case YM_CREATE:
        h->reposId = nullptr;
        if (h->wsi) *static_cast<uint32_t*>(h->wsi) = 0;
        return 1;
    case YM_DESTROY:
        // By this point the release stage must already have freed the reposId.
        if (h->reposId) YInternalError(kModule, __LINE__, nullptr);
        // An object that dies detached, without the release stage (a rule kept when its
        // owner releases its data), still has its window-system part.
        YWsiPartFree(h);
        return 0;
    case YM_SETVAL: return YThingSetAttr(msg);
    case YM_SETVOID: return YThingUnknownAttr(msg, "setvoid");
    case YM_GETVAL: return YThingGetAttr(msg);
    case YM_COPY: return copyPart(msg);
    case YM_REMAP:
        // The partner is renamed only when it is exactly the old ID.
        if (h->partner && h->partner == msg->oldId) h->partner = msg->newId;
        return 0;
    case YM_RELEASEDATA: return thingReleaseData(msg);
    case YM_FINISH:
    case YM_REBIND:
    case YM_CHECKPARTNER:
    case YM_MARKIMPORTS:
    // These messages have nothing to do at the root and succeed.
    case YM_ACTIVATE: return 1;
    case YM_REBASE:
        if (h->partner) h->partner = YIdRebased(h->partner, msg->moduleBits);
        return 1;
    case YM_CALLMETHOD:
        YReport('W', "callmethod: $T has no method $M", msg->object, msg->attribute);
        return 0;
    case YM_DROPFOREIGN:
        // A partner that lies in another module is cleared.
        if (h->partner && YIdOtherModule(h->partner, h->id)) h->partner = 0;
        return 1;
    default: return 0;
    }
}

int YThingPrintId(void* object, unsigned flags, YStream* s, PK_ID) {
    // Flag 0x4 puts the class name in front of the record's address.
    if (flags & 0x4) YStreamPrintf(s, "%s ", YHeader(object)->cls->name);
    YStreamPrintf(s, "<@%08Fx>", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(object)));
    return 1;
}

int YThingAccept(void*, PK_ID, int*, intptr_t) {
    // The root class takes no children.
    Y_RAISE(YE_AcceptNoChild, 0);
    return 0;
}

int YThingParentSlot(void* object, PK_ID parent, int* position, intptr_t) {
    // The root has no parent slot, so YThingSetParent raises and returns 0.
    return YThingSetParent(object, nullptr, parent, position);
}

int YThingSetParent(void* object, PK_ID* slot, PK_ID parent, int* index) {
    if (!slot) {
        Y_RAISE(YE_XXXX, 0);
        return 0;
    }
    PK_ID id = YHeader(object)->id;
    PK_ID current = *slot;
    int drop = YPOS_REMOVE;
    // Removal needs a null parent; the old parent is told to drop the child and the slot is
    // cleared.
    if (*index == YPOS_REMOVE) {
        if (parent) YInternalError(kModule, __LINE__, nullptr);
        if (current) YObjectAcceptChild(current, id, &drop, 0);
        *slot = 0;
        return 1;
    }
    if (!parent) YInternalError(kModule, __LINE__, nullptr);
    // The label check runs only for a new parent, and it is skipped when the label query sets
    // `taken`.
    if (parent != current) {
        intptr_t taken = 0;
        auto label = static_cast<PK_ID>(
            YHeader(object)->cls->queryfunc(object, YA_label, reinterpret_cast<intptr_t>(&taken)));
        if (label && !taken && !YObjectQuery(parent, YA_CheckChild, static_cast<intptr_t>(label))) {
            const char* text = YLabelName(label);
            YReport('E', "Object '$I' has another child or attribute with label %s", parent,
                    text ? text : "");
            return 0;
        }
    }
    intptr_t work = 0;
    // The new parent accepts first, so a refusal leaves the object with its old parent; only then
    // does the old parent drop it.
    if (!YObjectAcceptChild(parent, id, index, reinterpret_cast<intptr_t>(&work))) return 0;
    if (current && current != parent && !YObjectAcceptChild(current, id, &drop, 0))
        YInternalError(kModule, __LINE__, nullptr);
    *slot = parent;
    return 1;
}

void* YThingValueRef(void*) {
    return nullptr;
}
intptr_t YThingControl(void*, int, intptr_t) {
    return 0;
}

int YThingExchange(YExchange* exchange) {
    // Action 6 succeeds without a report; every other action warns and fails.
    if (exchange->action == 6) return 1;
    YReport('W', "No clipboard or drag & drop action on $T", exchange->object);
    return 0;
}

// --- the root's window-system slots ----------------------------------------------------

int YiThingHandler(YiTask* task) {
    // Every task reaches an error report and gets the answer 0.
    switch (task->code) {
    case YIT_SETTOOLKITDATA:
        YReport('E', "PK_SetToolkitData: attribute $A unsupported for $T",
                static_cast<int>(task->attribute), task->object);
        break;
    case YIT_GETTOOLKITDATA:
        YReport('E', "PK_GetToolkitData: attribute $A unsupported for $T",
                static_cast<int>(task->attribute), task->object);
        break;
    default:
        YReport('E', "THING YIHANDLER CALLED FOR: $T (task: %d)", task->object,
                static_cast<int>(task->code));
    }
    return 0;
}

intptr_t YiThingFilter(void* object, YiFilterArgs*) {
    YReport('E', "THING YIFILTER CALLED FOR: $T", object);
    return 0;
}

intptr_t YiThingInqval(void* object, uint32_t attribute, intptr_t) {
    // Asking for YA_wsidata answers 0 without a report.
    if (attribute != YA_wsidata)
        YReport('E', "THING YIINQVAL CALLED FOR: $T (attr: $A)", object,
                static_cast<int>(attribute));
    return 0;
}

// The silent slots give 0 for every task, filter and inquiry.
int YiNoHandler(YiTask*) {
    return 0;
}
intptr_t YiNoFilter(void*, YiFilterArgs*) {
    return 0;
}
intptr_t YiNoInqval(void*, uint32_t, intptr_t) {
    return 0;
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YThingClassRec = {
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YObjectHeader),
    .wsiSize = sizeof(uint32_t),

    .code = YCode('t', 'h'),
    .name = "thing",
    .fields = YThingFields,
    .fieldCount = YTHING_FIELDS,
    .createfunc = YThingCreate,
    .classfunc = YThingClassFunc,
    .printidfunc = YThingPrintId,
    .queryfunc = YThingQuery,
    .acceptfunc = YThingAccept,
    .parentfunc = YThingParentSlot,
    .valuefunc = YThingValueRef,
    .exchangefunc = YThingExchange,
    .wsiHandler = YiThingHandler,
    .wsiFilter = YiThingFilter,
    .wsiInqval = YiThingInqval,
    .controlfunc = YThingControl,

};
