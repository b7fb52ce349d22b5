// Event lists: the events a rule fires on with their arguments, built by the parser as a
// free list and installed into an event rule, whose list references the objects that its
// arguments name.
#include "file/alloc.h"
#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/import.h"
#include "object/core/pending.h"
#include "object/core/rulecode.h"
#include "object/core/slot.h"
#include "object/decl/rule.h"

namespace {
constexpr const char* kModule = "object/rule";

// Event i maps to bit i-1; for example, event 3 gives 0x4. Event 0 contributes no bit at all.
uint32_t ruleeventsBitOf(unsigned event) {
    return event ? 1u << (event - 1) : 0;
}

bool isObject(const YValue& v) {
    return YTypeIsObject(v.type);
}

// A reference to an object, typed by its class (an object type in every case).
YValue reference(PK_ID id) {
    // A reference is typed by the object's own datatype when that is an object type, else as
    // DT_instance, so it always counts as an object for isObject.
    PK_Type type = YObjectDatatype(id);
    return YValueId(id, YTypeIsObject(type) ? type : PK_Type{DT_instance});
}

// Equal arguments: object references of any object type by identifier, strings by text,
// other values of one datatype by payload.
bool ruleeventsSameValue(const YValue& a, const YValue& b) {
    // Object references compare by identifier alone, so a class-typed reference equals a
    // DT_instance reference to the same object.
    if (isObject(a) || isObject(b)) return isObject(a) && isObject(b) && a.v.id == b.v.id;
    return a.type == b.type && YPayloadEqual(a.type, a.v, b.v);
}

// A copy of an argument (a string copied); false when memory runs out.
bool ruleeventsCopyValue(YValue* to, const YValue& from) {
    *to = from;
    to->flags = 0;
    if (from.type != DT_string) return true;
    // A null string is copied as an empty one, so every copied string argument owns non-null text.
    // The copy fails only when that allocation fails.
    to->v.s = YMemStrdup(from.v.s ? from.v.s : "");
    return to->v.s != nullptr;
}

void freeValue(YValue* v) {
    if (v->type == DT_string) YMemFree(v->v.s);
    *v = YValue{};
}

// This frees the arguments of the first count entries and then the array. It also serves partial
// cleanup, when only some entries were filled.
void ruleeventsFreeEntries(YRuleEventEntry* entries, unsigned count) {
    for (unsigned k = 0; k < count; ++k) freeValue(&entries[k].arg);
    YMemFree(entries);
}

// The mask is rebuilt from the entries that remain, after entries are dropped or their arguments
// replaced.
uint32_t maskOf(const YRuleEvents* list) {
    uint32_t mask = 0;
    for (unsigned k = 0; k < list->count; ++k) mask |= ruleeventsBitOf(list->entries[k].event);
    return mask;
}

// The rule record of a live rule, locked for the holder's lifetime; null for another object.
class RuleeventsRule {
  public:
    // A zero identifier or a failed try-lock leaves nothing held, and get then returns null; get
    // also returns null when the object is not a rule. The destructor unlocks only what was
    // locked, and copying is deleted so a lock is never released twice.
    explicit RuleeventsRule(PK_ID id) : id_(id), object_(id ? YObjectTryLock(id) : nullptr) {}
    RuleeventsRule(const RuleeventsRule&) = delete;
    RuleeventsRule& operator=(const RuleeventsRule&) = delete;
    ~RuleeventsRule() {
        if (object_) YObjectUnlock(id_, object_);
    }
    YRuleObject* get() const { return object_ ? YRuleOf(object_) : nullptr; }

  private:
    PK_ID id_;
    void* object_;
};

// Event lists belong only to event rules; a non-rule or a named rule here is an internal error.
YRuleObject* eventRule(const RuleeventsRule& held) {
    YRuleObject* r = held.get();
    if (!r) YInternalError(kModule, __LINE__, "not a rule");
    if (r->resrc.label) YInternalError(kModule, __LINE__, "event list of a named rule");
    return r;
}

// Attribute changes (changed) and external events (extevent) reach objects of every class.
constexpr uint32_t kEveryClassEvents = YEB_CHANGED | YEB_EXTEVENT;

// Each event of the mask that the owner's class does not accept is reported; true when none.
bool accepted(PK_ID owner, uint32_t mask) {
    // Without an owner or its class, every event is accepted.
    YClassRecord* cls = owner ? YObjectClass(owner) : nullptr;
    if (!cls) return true;
    bool all = true;
    for (unsigned event = 1; event <= 32; ++event) {
        // The owner's class mask is widened by the events that every class receives.
        uint32_t accepts = cls->eventMask | kEveryClassEvents;
        if (!(mask & ruleeventsBitOf(event)) || (accepts & ruleeventsBitOf(event))) continue;
        YEventNamesRegister();
        YReport('W', "Event $E is forbidden for object $I", static_cast<int>(event), owner);
        all = false;
    }
    return all;
}

// Copies of a list's entries; null when the list is empty or memory runs out (*ok false).
YRuleEventEntry* ruleeventsCopyEntries(const YRuleEvents* list, bool* ok) {
    *ok = true;
    // An empty list yields null with ok still true, so callers must test ok rather than the
    // pointer.
    if (!list->count) return nullptr;
    auto* entries =
        static_cast<YRuleEventEntry*>(YMemCalloc(list->count * sizeof(YRuleEventEntry)));
    for (unsigned k = 0; entries && k < list->count; ++k) {
        entries[k].event = list->entries[k].event;
        if (ruleeventsCopyValue(&entries[k].arg, list->entries[k].arg)) continue;
        // When the copy of entry k fails, entries 0..k-1 already own copies and are freed; entry k
        // holds no string.
        ruleeventsFreeEntries(entries, k);
        entries = nullptr;
    }
    *ok = entries != nullptr;
    return entries;
}
} // namespace

size_t YRuleEventsSize(const YRuleEvents* list) {
    if (!list) return 0;
    // Capacity 0 is sized like capacity 1 (22 bytes); capacity 17 gives 12 + 170 = 182.
    return list->capacity ? 12 + 10 * size_t{list->capacity} : 22;
}

YRuleEvents* YRuleEventsNew() {
    auto* list = static_cast<YRuleEvents*>(YMemCalloc(sizeof(YRuleEvents)));
    if (!list) return nullptr;
    list->entries = static_cast<YRuleEventEntry*>(YMemCalloc(sizeof(YRuleEventEntry)));
    if (!list->entries) return static_cast<YRuleEvents*>(YMemFree(list));
    list->capacity = 1;
    return list;
}

// The entry array and capacity are kept for reuse. Only the before and after bits are cleared from
// flags; any other flag bits stay.
void YRuleEventsClear(YRuleEvents** holder) {
    YRuleEvents* list = *holder;
    if (!list) return;
    for (unsigned k = 0; k < list->count; ++k) freeValue(&list->entries[k].arg);
    list->count = 0;
    list->mask = 0;
    list->flags &= ~(YREV_BEFORE | YREV_AFTER);
}

void YRuleEventsFree(YRuleEvents** holder) {
    if (!*holder) return;
    YRuleEventsClear(holder);
    YMemFree((*holder)->entries);
    *holder = static_cast<YRuleEvents*>(YMemFree(*holder));
}

int YRuleEventsAdd(YRuleEvents** holder, uint8_t event, const YValue* value) {
    if (event > YREV_EVENT_MAX) {
        Y_RAISE(YE_RangeErr, 0);
        return 0;
    }
    // The list is created on first use. Failing to create it returns 0 without a report.
    if (!*holder && !(*holder = YRuleEventsNew())) return 0;
    YRuleEvents* list = *holder;
    const YValue none;
    const YValue& arg = value ? *value : none;
    // An event without an argument is a duplicate as soon as its bit is in the mask, whatever
    // argument that entry has. An event with an argument is a duplicate only of an entry with the
    // same event and an equal argument; so `key` with A twice is a duplicate, while A then B keeps
    // both.
    bool duplicate = arg.type == DT_void && (list->mask & ruleeventsBitOf(event));
    for (unsigned k = 0; k < list->count && !duplicate && arg.type != DT_void; ++k)
        duplicate =
            list->entries[k].event == event && ruleeventsSameValue(list->entries[k].arg, arg);
    if (duplicate) {
        YEventNamesRegister();
        YReport('W', "Event $E[$V] already defined", static_cast<int>(event), &arg);
        return 1;
    }
    if (list->count == list->capacity) {
        // The list grows by 16 entries at a time: 1, then 17, then 33.
        size_t bytes = (list->capacity + size_t{YREV_GROWTH}) * sizeof(YRuleEventEntry);
        auto* grown = static_cast<YRuleEventEntry*>(YMemRealloc(list->entries, bytes));
        if (!grown) return 0;
        list->entries = grown;
        list->capacity = static_cast<uint16_t>(list->capacity + YREV_GROWTH);
    }
    YRuleEventEntry* entry = &list->entries[list->count];
    // On failure the count is unchanged, so the half-filled slot is not part of the list; the
    // grown array is kept.
    if (!ruleeventsCopyValue(&entry->arg, arg)) return 0;
    entry->event = event;
    ++list->count;
    list->mask |= ruleeventsBitOf(event);
    return 1;
}

// Event 0 matches any event, a null value compares as void, and a rule that cannot be locked
// matches nothing.
int YRuleEventsMatch(PK_ID rule, uint8_t event, const YValue* value) {
    RuleeventsRule held(rule);
    YRuleObject* r = held.get();
    const YRuleEvents* list = r ? r->rule.events : nullptr;
    const YValue none;
    for (unsigned k = 0; list && k < list->count; ++k)
        if ((!event || list->entries[k].event == event) &&
            ruleeventsSameValue(list->entries[k].arg, value ? *value : none))
            return 1;
    return 0;
}

int YRuleSetEvents(PK_ID rule, const YRuleEvents* list) {
    RuleeventsRule held(rule);
    YRuleObject* r = eventRule(held);
    // Every check and the copy happen before the old list is touched, so any failure returns 0
    // with the installed list and its references unchanged.
    if (!accepted(r->resrc.parent, list->mask)) return 0;
    for (unsigned k = 0; k < list->count; ++k) {
        const YValue& arg = list->entries[k].arg;
        if (isObject(arg) && arg.v.id && !YObjectIsLive(arg.v.id)) {
            Y_RAISE(YE_InvObjID, 0);
            return 0;
        }
    }
    bool ok = true;
    YRuleEventEntry* entries = ruleeventsCopyEntries(list, &ok);
    if (!ok) return 0;
    YRuleEvents* own = r->rule.events;
    if (!own && !(own = static_cast<YRuleEvents*>(YMemCalloc(sizeof(YRuleEvents))))) {
        ruleeventsFreeEntries(entries, list->count);
        return 0;
    }
    // The old references are dropped while the old entries still name them. The unref step zeroes
    // those identifiers before the entries are freed.
    YRuleEventsUnref(rule);
    ruleeventsFreeEntries(own->entries, own->count);
    *own = YRuleEvents{list->flags & (YREV_BEFORE | YREV_AFTER), list->count, list->count,
                       list->mask, entries};
    r->rule.events = own;
    // Each nonzero object argument of the new list is referenced on behalf of the rule. These are
    // the references that unref and remap later drop.
    for (unsigned k = 0; k < own->count; ++k)
        if (isObject(own->entries[k].arg) && own->entries[k].arg.v.id)
            YObjectRef(own->entries[k].arg.v.id, rule);
    return 1;
}

// The holder receives a free list built through YRuleEventsAdd. Strings are copied and no object
// references are taken, so clearing or freeing it never unrefs anything.
int YRuleGetEvents(PK_ID rule, YRuleEvents** holder) {
    RuleeventsRule held(rule);
    YRuleObject* r = eventRule(held);
    if (!*holder && !(*holder = YRuleEventsNew())) return 0;
    YRuleEventsClear(holder);
    const YRuleEvents* own = r->rule.events;
    if (!own) return 1;
    (*holder)->flags |= own->flags & (YREV_BEFORE | YREV_AFTER);
    for (unsigned k = 0; k < own->count; ++k)
        if (!YRuleEventsAdd(holder, own->entries[k].event, &own->entries[k].arg)) return 0;
    return 1;
}

void YRuleEventsUnref(PK_ID rule) {
    RuleeventsRule held(rule);
    YRuleObject* r = held.get();
    YRuleEvents* list = r ? r->rule.events : nullptr;
    for (unsigned k = 0; list && k < list->count; ++k) {
        YValue& arg = list->entries[k].arg;
        if (!isObject(arg) || !arg.v.id) continue;
        PK_ID id = arg.v.id;
        // Zeroing first means a second unref pass skips this entry instead of releasing the object
        // twice.
        arg.v.id = 0; // the entry no longer holds it
        YObjectUnref(id, rule);
    }
}

// --- messages of the rule class ---------------------------------------------------------------

uint32_t YRuleEventsRemap(YMessage* msg, bool* emptied) {
    *emptied = false;
    // msg->object must be a rule, because YRuleOf's result is used without a check.
    YRuleEvents* list = YRuleOf(msg->object)->rule.events;
    if (!list || !list->count) return 0;
    uint32_t changes = 0;
    unsigned kept = 0;
    // Entries are compacted in place. The old identifier with a new one is re-pointed, with the
    // new object referenced before the old is released. With no new identifier, the old object and
    // any dying object are dropped. For example, [A old, B, C dying] with newId 0 keeps only B.
    for (unsigned k = 0; k < list->count; ++k) {
        YRuleEventEntry entry = list->entries[k];
        PK_ID id = isObject(entry.arg) ? entry.arg.v.id : 0;
        bool old = id && id == msg->oldId;
        bool drop = id && !msg->newId && (old || YObjectIsDying(id));
        if (old && msg->newId) {
            ++changes;
            if (msg->newId != msg->oldId) {
                YObjectRef(msg->newId, msg->id);
                entry.arg = reference(msg->newId);
                YObjectUnref(id, msg->id);
            }
        } else if (drop) {
            ++changes;
            YObjectUnref(id, msg->id);
            continue; // the entry is gone
        }
        list->entries[kept++] = entry;
    }
    *emptied = kept == 0 && kept != list->count;
    // The emptied flag is set only when a non-empty list lost every entry, which makes the caller
    // delete the rule.
    list->count = static_cast<uint16_t>(kept);
    list->mask = maskOf(list);
    return changes;
}

int YRuleEventsFinish(PK_ID rule, YRuleEvents* list) {
    bool ok = true;
    for (unsigned k = 0; list && k < list->count; ++k) {
        YValue& arg = list->entries[k].arg;
        // Only placeholder arguments left by loading are resolved here; other arguments are left
        // as they are.
        if (arg.type != DT_pending && arg.type != DT_deferred) continue;
        PK_ID found = 0;
        if (arg.type == DT_pending) {
            found = YPendingResolve(rule, arg.v.u, 0, 0);
            YPendingDrop(rule, arg.v.u);
        } else {
            found = YDeferredRefs.resolve(YIdModuleObject(rule), arg.v.p);
            YDeferredRefs.release(arg.v.p);
        }
        // A pending reference takes the found object's datatype, a deferred one DT_instance. An
        // unresolved one becomes void and makes the result 0, but the loop goes on. Each
        // placeholder is dropped in every case.
        arg = found ? YValueId(found, arg.type == DT_pending ? YObjectDatatype(found)
                                                             : PK_Type{DT_instance})
                    : YValue{};
        if (found)
            YObjectRef(found, rule);
        else
            ok = false;
    }
    if (list) list->mask = maskOf(list);
    return ok ? 1 : 0;
}

void YRuleEventsRebase(YRuleEvents* list, PK_ID bits) {
    for (unsigned k = 0; list && k < list->count; ++k) {
        YValue& arg = list->entries[k].arg;
        // Object references and attribute arguments that carry module bits get the new module bits
        // and keep their object part. Identifiers without module bits are left alone.
        bool user = arg.type == DT_attribute && YIdModuleBits(arg.v.u);
        if ((isObject(arg) || user) && YIdModuleBits(arg.v.id))
            arg.v.id = YIdModuleBits(bits) | YIdObject(arg.v.id);
    }
}

void YRuleEventsRebind(YMessage* msg) {
    YRuleEvents* list = YRuleOf(msg->object)->rule.events;
    // The identifier's address is passed so the link code can replace it in the entry.
    for (unsigned k = 0; list && k < list->count; ++k)
        if (isObject(list->entries[k].arg) && list->entries[k].arg.v.id)
            YLinkRebind(&list->entries[k].arg.v.id, msg->id, msg);
}

void YRuleEventsMarkImports(const YRuleEvents* list) {
    // Each nonzero object argument is marked as an import, so the objects the list names are
    // recorded with the rule.
    for (unsigned k = 0; list && k < list->count; ++k)
        if (isObject(list->entries[k].arg) && list->entries[k].arg.v.id)
            YLinkMarkImport(list->entries[k].arg.v.id);
}
