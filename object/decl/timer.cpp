// The `timer` class: the messages of its life (defaults, copies, the model's values passed
// on, the release stages, start and stop, rebasing its parent), its queries and its class
// record. Attributes: timerattr.cpp; running: timerrun.cpp.
#include "file/alloc.h"
#include "object/core/dispatch.h"
#include "object/core/evservices.h"
#include "object/core/types.h"
#include "object/decl/timer_int.h"

using namespace ytimer;

namespace {
// A valid relative time whose other fields are all 0; the defaults use it for both the start and
// the increment, while the due point stays a zero-initialized spec.
constexpr YTimeSpec kEmptyRelative = {YTS_VALID | YTS_RELATIVE, 0, 0, 0, 0, 0, 0, 0, 0};
} // namespace

// Defaults: all four values follow the model (YTF_VOID_ALL), the timer is inactive, a count of 0
// means no limit, and there is no parent and no text.
const YTimerPart ytimer::kDefaults = {
    YTF_VOID_ALL, 0, 0, 0, 0, nullptr, nullptr, kEmptyRelative, kEmptyRelative, YTimeSpec{}};

namespace {
// Hands the message to the parent class record (the inherit class), which handles the parts the
// timer shares with it.
int timerPassOn(YMessage* msg) {
    return parentClass()->classfunc(msg);
}

// The values of the source; the copy keeps its own parent and does not run.
int timerCopy(YMessage* msg) {
    // The parent class's result is kept and returned once the timer part has been filled in.
    const int result = timerPassOn(msg);
    YObjectLockGuard source(msg->source);
    const YTimerPart& from = *part(source.object());
    YTimerPart* to = part(msg->object);
    // setText duplicates the source's texts, so each object frees only its own copies; the parent
    // is not copied, and remaining and elapsed start at 0 so the copy carries no run state.
    setText(&to->startText, from.startText);
    setText(&to->incrText, from.incrText);
    to->flags = from.flags;
    to->count = from.count;
    to->start = from.start;
    to->incr = from.incr;
    to->remaining = to->elapsed = 0;
    return result;
}

// The model changed: every value that follows it is taken over; a running timer whose
// active state changed starts or stops.
int timerPropagate(YMessage* msg) {
    auto* model = static_cast<void*>(msg->modelObject);
    // Only propagation states above 1 that come with a model take values over; any other state is
    // simply passed on.
    if (msg->state > 1 && model) {
        YTimerPart* p = part(msg->object);
        const YTimerPart& m = *part(model);
        // The active bit before the takeover; for example, a stopped timer that follows an active
        // model gets was false and now true, and starts if its dialog runs.
        const bool was = p->flags & YTF_ACTIVE;
        if (p->flags & YTF_VOID_ACTIVE)
            p->flags = (p->flags & ~uint32_t{YTF_ACTIVE}) | (m.flags & YTF_ACTIVE);
        if (p->flags & YTF_VOID_COUNT) p->count = m.count;
        if (p->flags & YTF_VOID_START) {
            setText(&p->startText, m.startText);
            p->start = m.start;
        }
        if (p->flags & YTF_VOID_INCR) {
            setText(&p->incrText, m.incrText);
            p->incr = m.incr;
        }
        const bool now = p->flags & YTF_ACTIVE;
        // In a dialog that is not running only the flag changes; YM_START later reads it.
        if (was != now && running(msg->object))
            now ? YTimerStart(msg->object) : YTimerCancel(msg->object);
    }
    return timerPassOn(msg);
}

// Clearing YTF_ACTIVE after cancelling keeps a later YM_START from starting the timer again.
void timerStop(void* object) {
    YTimerCancel(object);
    part(object)->flags &= ~uint32_t{YTF_ACTIVE};
}

// Only a parent id that carries module bits is rebased onto the message's module bits.
void timerRebase(YMessage* msg) {
    PK_ID& parent = part(msg->object)->parent;
    if (YIdModuleBits(parent)) parent = YIdRebased(parent, msg->moduleBits);
}

intptr_t timerParentVecAttr(void* object, PK_ID arg) {
    uint8_t scope = inheritOf(object)->scope;
    // Instance scope, or model scope asked about a module other than the timer's own, answers
    // YA_TimerVec; every other case is the parent class's answer.
    if (scope == YSCOPE_INSTANCE || (scope == YSCOPE_MODEL && arg != YIdModuleObject(idOf(object))))
        return YA_TimerVec;
    return parentClass()->queryfunc(object, YA_ParentVecAttr, static_cast<intptr_t>(arg));
}

// The event about to be delivered carries the periods elapsed since the last one.
void setupEvent(void* object, intptr_t arg) {
    auto* request = reinterpret_cast<YSetupEventRequest*>(arg);
    YTimerPart* p = part(object);
    if (request && request->record) const_cast<YEventRecord*>(request->record)->value = p->elapsed;
    // Reset even when there is no request or record, so the next event counts its periods from
    // zero.
    p->elapsed = 0;
}
} // namespace

void ytimer::setText(char** slot, const char* text) {
    // Freeing a slot that is also the source would leave a dangling copy, so an identical pointer
    // is a no-op.
    if (*slot == text) return;
    // The copy is made before the old text is freed; null or "" stores null.
    char* copied = text && *text ? YMemStrdup(text) : nullptr;
    YMemFree(*slot);
    *slot = copied;
}

int YTimerClassFunc(YMessage* msg) {
    YTimerPart* p = part(msg->object);
    switch (msg->number) {
    case YM_CREATE:
        // Only a create without a source loads the defaults; a create from a source leaves the
        // part as it is.
        if (!msg->source) *p = kDefaults;
        break;
    case YM_DESTROY:
        // The wake-up is cancelled before the texts are freed; each slot then takes YMemFree's
        // result.
        YTimerCancel(msg->object);
        p->startText = static_cast<char*>(YMemFree(p->startText));
        p->incrText = static_cast<char*>(YMemFree(p->incrText));
        timerPassOn(msg);
        return 0;
    case YM_SETVAL:
    case YM_SETVOID:
    case YM_GETVAL:
        // attributes answers -1 for anything that is not the timer's own attribute, and the
        // message then goes on to the parent class.
        if (int handled = attributes(msg); handled >= 0) return handled;
        break;
    case YM_COPY: return timerCopy(msg);
    case YM_PROPAGATE: return timerPropagate(msg);
    case YM_RELEASEDATA: YObjectLeaveParent(msg->id, &p->parent); break;
    case YM_RELEASEREFS:
        timerStop(msg->object);
        timerPassOn(msg);
        return 0;
    case YM_START:
        // A timer with `.active` false stays idle when its dialog starts.
        if (p->flags & YTF_ACTIVE) YTimerStart(msg->object);
        break;
    case YM_STOP: YTimerCancel(msg->object); break;
    case YM_REBASE: timerRebase(msg); break;
    case YM_DROPFOREIGN:
        // A parent that belongs to another module than the timer is dropped.
        if (p->parent && YIdOtherModule(p->parent, msg->id)) p->parent = 0;
        break;
    default: break;
    }
    return timerPassOn(msg);
}

intptr_t YTimerQuery(void* object, PK_Attribute query, intptr_t arg) {
    switch (query) {
    case YA_parent: return part(object)->parent;
    case YA_SetupEvent: setupEvent(object, arg); return 0;
    case YA_ParentVecAttr: return timerParentVecAttr(object, static_cast<PK_ID>(arg));
    default: return parentClass()->queryfunc(object, query, arg);
    }
}

int YTimerSetParent(void* object, PK_ID parent, int* position, intptr_t arg) {
    // The part's parent field is the slot that the inherit helper updates.
    return YInheritSetParentSlot(object, &part(object)->parent, parent, position, arg);
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YTimerClassRec = {
    .parent = &YInheritClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YTimerObject),
    .wsiSize = sizeof(YTimerWsi),
    .code = YCode('T', 'I'),
    .name = "timer",
    .keyword = "TIMER",
    .eventMask = YEB_SELECT,
    .datatype = DT_timer,
    .flags = YCF_TOPLEVEL | YCF_STARTSTOP,
    .fields = YTimerFields,
    .fieldCount = YTIMER_FIELDS,
    .classfunc = YTimerClassFunc,
    .queryfunc = YTimerQuery,
    .parentfunc = YTimerSetParent,
    .classdefaults = &kDefaults,
};
