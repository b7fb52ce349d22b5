// Parser actions of event rules: the event source that the rule is created under, the
// events with their arguments, each checked against the events the owner's class raises,
// the before and after passes, and the trigger installed on the rule.
#include "file/error.h"
#include "format/script/parseact_int.h"
#include "format/script/parserule_int.h"
#include "object/core/clipboard.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/pending.h"
#include "object/core/slot.h"
#include "object/core/types.h"

namespace {
// The kind of an event source, carried in the m of its parse value. Kinds outside 1..3 are
// resolved as paths.
enum SourceKind : int { kPath = 0, kDialog = 1, kModule = 2, kClipboard = 3 };
// Event numbers of attribute changes and external events, whose bits from parseevruleBitOf are 0x1
// and 0x800000.
constexpr uint8_t kParseevruleChanged = 1, kParseevruleExtevent = 24;

// The rule state is shared by all parser actions of a rule. The event actions write it on one call
// and read it on later calls.
YParseRuleState& parseevruleState() {
    return YParseRuleCtx;
}

uint32_t parseevruleBitOf(unsigned event) {
    // Event n maps to bit n-1 for 1..32: event 24 gives 0x800000, while 0 or 33 give 0.
    return event >= 1 && event <= 32 ? 1u << (event - 1) : 0;
}

// Every object gets attribute changes and external events; the rest are its class's.
bool parseevruleAccepts(PK_ID owner, unsigned event) {
    // Without an owner, or without a class, only the two events every object gets are allowed.
    YClassRecord* cls = owner ? YObjectClass(owner) : nullptr;
    uint32_t mask = (cls ? cls->eventMask : 0) | parseevruleBitOf(kParseevruleChanged) |
                    parseevruleBitOf(kParseevruleExtevent);
    // An event outside 1..32 has no bit and passes. Otherwise its bit must be in the mask, so
    // event 5 on a class with mask 0 is rejected.
    return !parseevruleBitOf(event) || (mask & parseevruleBitOf(event));
}

YValue parseevruleObjectValue(PK_ID id) {
    PK_Type type = YObjectDatatype(id);
    // An object whose datatype is not an object type is passed as DT_instance.
    return YValueId(id, YTypeIsObject(type) ? type : PK_Type{DT_instance});
}

// The object an event source names; 0 after a report. The clipboard is the engine's
// standard object, which exists once the engine is initialised.
PK_ID sourceObject(YParseContext* ctx, YParseVal* source) {
    switch (source->m) {
    case kDialog: {
        PK_ID file = ctx->fileObject;
        // The dialog source is valid only when the file object is a dialog that no module header
        // made.
        bool dialog = file && YObjectClass(file) == &YDialogClassRec && file != ctx->moduleDialog;
        if (!dialog) YScanReport(ctx->scanner, 0, "on dialog ... in module not allowed");
        return dialog ? file : 0;
    }
    case kModule: return ctx->module;
    case kClipboard:
        if (PK_ID clipboard = YClipboardObject()) return clipboard;
        YScanReport(ctx->scanner, 0, "Can't create event-rule");
        return 0;
    default: break;
    }
    // Kind 0, and any kind the switch does not handle, is resolved as a path. A failure clears the
    // error stack, so only the scan report remains.
    PK_ID object = YParsePathResolve(ctx, source);
    if (!object) {
        YErrorStackClear();
        YScanReport(ctx->scanner, 0, "Object not found");
    }
    return object;
}

void setEvent(YParseVal* out, int32_t event, const YValue& argument) {
    out->n = event;
    out->type = argument.type;
    out->v = argument.v;
    // holder, which an open path uses for its rule, is cleared.
    out->holder = 0;
}

// A changed event on a user attribute, named by its label.
YValue memberArgument(PK_ID label) {
    // The label's id travels as an integer of datatype DT_attribute.
    return YValueInt(static_cast<int32_t>(label), DT_attribute);
}

// Adds an event to the trigger being built; 0 after a report.
int addEvent(YParseContext* ctx, uint8_t event, const YValue& argument) {
    // The owner is the rule's parent, so events are checked against the class of the object the
    // rule was created under.
    PK_ID owner = static_cast<PK_ID>(YObjectQuery(parseevruleState().rule, YA_parent, 0));
    YEventNamesRegister();
    if (!parseevruleAccepts(owner, event)) {
        YScanReport(ctx->scanner, 0, "Event $E[$V] invalid for this object", int{event}, &argument);
        return 0;
    }
    // The event is added to the descriptor fetched by YParseEventRuleMark. A failure here is
    // reported at level 1, unlike the level 0 of an invalid event.
    if (YRuleEventsAdd(&parseevruleState().events, event, &argument)) return 1;
    YScanReport(ctx->scanner, 1, "Could not set trigger for rule");
    return 0;
}

// The owner of an on clause's rule and whether the rule is local; 0 after a report.
PK_ID ownerOf(YParseContext* ctx, int form, YParseVal* event, YParseVal* path, bool* local) {
    *local = form == 1 || (form == 0 && !parseevruleState().source);
    // Form 0 uses the source set before it or, when there is none, the current object. That second
    // case is the only form-0 rule that is local.
    if (form == 0)
        return parseevruleState().source ? parseevruleState().source : YParseCurrent(ctx);
    if (form == 1) {
        // Form 1 is the target of the statement; a member set in the context becomes the event's
        // argument.
        if (ctx->member) setEvent(event, event->n, memberArgument(ctx->member));
        return ctx->target;
    }
    // Any other form names an object by a path, which is allowed only at top level, where the
    // current object is the module.
    if (YParseCurrent(ctx) != ctx->module) {
        YScanReport(ctx->scanner, 0, "Event rule for object must be defined at toplevel");
        YParseDropPath(ctx, path);
        return 0;
    }
    int index = 0;
    // Only a pending path has a last step whose index can be read. A nonzero index, as in a[2], is
    // rejected.
    if (path->type == DT_pending) YPendingLast(path->holder, path->v.u, &index);
    if (index) {
        YScanReport(ctx->scanner, 0, "Index not allowed");
        YParseDropPath(ctx, path);
        return 0;
    }
    PK_Attribute member = 0;
    // A path that cannot be split or resolved is reported as "Object not found", and the path is
    // dropped.
    PK_ID object = YParsePathSplit(ctx, path, &member) ? YParsePathResolve(ctx, path) : 0;
    if (!object) {
        YParseDropPath(ctx, path);
        YErrorStackClear();
        YScanReport(ctx->scanner, 0, "Object not found");
        return 0;
    }
    // The member split off the path becomes the event's argument.
    setEvent(event, event->n, memberArgument(member));
    return object;
}
} // namespace

void YParseEventRuleNoSource(YParseContext*) {
    // Clears the source, so the next form-0 rule is owned by the current object and is local.
    parseevruleState().source = 0;
}

int YParseEventRuleSource(YParseContext* ctx, YParseVal* source) {
    // The source is 0 after a failed lookup, so a failed lookup leaves no source from before.
    parseevruleState().source = sourceObject(ctx, source);
    return parseevruleState().source != 0;
}

int YParseEventSpec(YParseContext* ctx, YParseVal* out, int32_t event, YParseVal* argument) {
    YValue value;
    if (argument) value = YParseValueGet(argument);
    // A path argument is replaced by the object it resolves to. Any other argument is used as
    // parsed.
    if (argument && argument->type == DT_pending) {
        PK_ID object = YParsePathResolve(ctx, argument);
        if (!object) {
            YErrorStackClear();
            YScanReport(ctx->scanner, 0, "Cannot resolve event");
            return 0;
        }
        value = parseevruleObjectValue(object);
    }
    setEvent(out, event, value);
    return 1;
}

int YParseEventKey(YParseContext* ctx, YParseVal* out, int32_t event, YParseVal* source) {
    PK_ID object = sourceObject(ctx, source);
    if (!object) return 0;
    // The argument is the source object, typed as parseevruleObjectValue gives it.
    setEvent(out, event, parseevruleObjectValue(object));
    return 1;
}

int YParseEventChanged(YParseContext* ctx, YParseVal* out, int32_t event, const char* member) {
    PK_ID label = YParseLabel(ctx, member);
    // A label of 0 ends the action with 0.
    if (!label) return 0;
    setEvent(out, event, memberArgument(label));
    return 1;
}

// Order of calls: this action creates the rule, YParseEventRuleMark fetches its descriptor and
// adds the first event, YParseEventAdd adds further events, YParseEventWhen sets pass flags, and
// YParseEventRuleRest writes the descriptor back.
int YParseOnRule(YParseContext* ctx, int form, YParseVal* event, YParseVal* path) {
    YParseRuleState& s = parseevruleState();
    s.method = s.hasBody = s.given = false;
    s.eventRule = true;
    s.rule = 0;
    // Forms other than 0 take the event number from the token, with no argument. A form-0 event is
    // used as it arrives.
    if (form != 0) setEvent(event, event->tok.number, YValue{});
    bool local = false;
    PK_ID owner = ownerOf(ctx, form, event, path, &local);
    // The prefix is emptied before the owner check, so it is emptied on success and on failure
    // alike.
    YParsePrefixEmpty(ctx);
    if (!owner) return 0;
    YCreateArgs args;
    args.cls = &YRuleClassRec;
    args.module = ctx->module;
    args.parent = owner;
    PK_ID rule = YObjectCreate(&args);
    if (!rule) {
        YScanReport(ctx->scanner, 1, "Can't create event-rule");
        return 0;
    }
    s.rule = rule;
    // The first event is kept until YParseEventRuleMark can add it. The number is cut to 8 bits,
    // as in YParseEventAdd.
    s.firstEvent = static_cast<uint8_t>(event->n);
    s.firstArg = YParseValueGet(event);
    // A non-local rule is done here. A local rule also needs YA_local set, and the rule is aborted
    // when that fails.
    if (!local || YParseRuleFlag(ctx, rule, YA_local)) return 1;
    YParseRuleAbort(ctx);
    return 0;
}

int YParseEventRuleMark(YParseContext* ctx) {
    // The rule's current descriptor is read into the shared state. If this fails, the first event
    // is not added and the rule is aborted.
    bool got = YRuleGetEvents(parseevruleState().rule, &parseevruleState().events);
    if (!got) YScanReport(ctx->scanner, 1, "Cannot get trigger descriptor");
    if (got && addEvent(ctx, parseevruleState().firstEvent, parseevruleState().firstArg)) return 1;
    YParseRuleAbort(ctx);
    return 0;
}

int YParseEventAdd(YParseContext* ctx, YParseVal* event) {
    return addEvent(ctx, static_cast<uint8_t>(event->n), YParseValueGet(event));
}

void YParseEventWhen(YParseContext*, uint32_t flag) {
    // The flag is ORed into the descriptor and is ignored when no descriptor was fetched.
    if (parseevruleState().events) parseevruleState().events->flags |= flag;
}

int YParseEventRuleRest(YParseContext* ctx) {
    bool set = YRuleSetEvents(parseevruleState().rule, parseevruleState().events);
    // The descriptor is freed whether or not writing it back succeeded.
    YRuleEventsFree(&parseevruleState().events); // the rule keeps its own copy
    if (set) return 1;
    YScanReport(ctx->scanner, 1, "Could not set trigger for rule");
    return 0;
}
