// The event list of a rule in binary dialog files: the ',g' block (value 1) and, for each
// string argument, a forced ',e' string record after it, in entry order.
//
// Block, little-endian: u32 flags, u16 count, u16 capacity, u32 event mask, then capacity
// entries of 10 bytes (a list of capacity 0 still has room for one): the event number and
// the argument as values are written in files, u32 flags (0), datatype byte, u32 payload.
// An object argument's payload is its identifier, a string's is 0 (its text follows in its
// ',e' record); unused entries are zeros.
//
// The reader takes a list only when the block's length is the one its capacity gives, the
// count fits the capacity, every event is 1..28 with an argument a file can carry, no entry
// repeats an earlier one (as adding it would have refused it) and the mask is the events'.
#include "file/alloc.h"
#include "format/bile/bile.h"
#include "format/bile/bileobj.h"
#include "format/bile/bilerule_int.h"
#include "object/core/slot.h"
#include "object/decl/rule.h"

namespace {

constexpr uint16_t kBileruleevEvents = YTag(',', 'g');
constexpr uint16_t kBileruleevString = YTag(',', 'e');
constexpr unsigned kHead = 12;
constexpr unsigned kBileruleevEntry = 10;

uint32_t bileruleevBitOf(unsigned event) {
    return 1u << (event - 1);
}

// The datatypes of arguments a file carries: none that holds a pointer or a reference still
// to be resolved.
bool carriedType(unsigned type) {
    return type == DT_void || type == DT_scope || type == DT_boolean || type == DT_string ||
           type == DT_integer || (type >= DT_class && type <= DT_method) || YTypeIsObject(type);
}

uint32_t payloadOf(const YValue& v) {
    return v.type == DT_string ? 0 : v.v.u;
}

// Equal arguments as the list compares them when an event is added.
bool bileruleevSame(const YValue& a, const YValue& b) {
    const bool objects = YTypeIsObject(a.type) || YTypeIsObject(b.type);
    if (objects) return YTypeIsObject(a.type) && YTypeIsObject(b.type) && a.v.id == b.v.id;
    return a.type == b.type && YPayloadEqual(a.type, a.v, b.v);
}

// Whether entry k repeats one before it: an event without argument that the list has, or the
// same event with an equal argument.
bool repeated(const YRuleEvents* list, unsigned k, uint32_t mask) {
    const YRuleEventEntry& e = list->entries[k];
    if (e.arg.type == DT_void) return mask & bileruleevBitOf(e.event);
    for (unsigned j = 0; j < k; ++j)
        if (list->entries[j].event == e.event && bileruleevSame(list->entries[j].arg, e.arg))
            return true;
    return false;
}

// One entry's argument from its bytes: an object moved to the module being read and noted,
// a user attribute's or method's label moved and noted, a string from its record.
int readArgument(const uint8_t* at, PK_ID rule, YRuleEventEntry* e) {
    const unsigned type = at[5];
    if (YLoad32(at + 1) != 0 || !carriedType(type)) return YBileCorrupt(__LINE__);
    const uint32_t word = YLoad32(at + 6);
    e->arg.type = static_cast<PK_Type>(type);
    if (type == DT_string) {
        e->arg.type = DT_void;
        char* text = nullptr;
        if (!YBileReadString(kBileruleevString, &text)) return 0;
        if (!text) return YBileCorrupt(__LINE__);
        e->arg.type = DT_string;
        e->arg.v.s = text;
        return 1;
    }
    e->arg.v.u = word;
    if (YTypeIsObject(type)) YBileNoteValue(&e->arg.type, &e->arg.v);
    if ((type == DT_attribute || type == DT_method) && YIdModuleBits(word)) {
        e->arg.v.u = YBileRebase(word);
        if (!yrbile::inModuleOf(rule, e->arg.v.u)) return YBileCorrupt(__LINE__);
        YBileNoteLabel(e->arg.v.u, false);
    }
    return 1;
}

// The entries into the list, which the rule already holds: the count grows with each entry
// read, so that a failure leaves only whole entries to free.
int readEntries(const uint8_t* block, uint16_t count, PK_ID rule, YRuleEvents* list) {
    uint32_t mask = 0;
    for (unsigned k = 0; k < count; ++k) {
        const uint8_t* at = block + kHead + kBileruleevEntry * k;
        YRuleEventEntry* e = &list->entries[k];
        e->event = at[0];
        if (e->event < 1 || e->event > YREV_EVENT_MAX) return YBileCorrupt(__LINE__);
        if (!readArgument(at, rule, e)) return 0;
        ++list->count;
        if (repeated(list, k, mask)) return YBileCorrupt(__LINE__);
        mask |= bileruleevBitOf(e->event);
    }
    return mask == list->mask ? 1 : YBileCorrupt(__LINE__);
}

} // namespace

bool yrbile::eventsCarried(const YRuleEvents* list) {
    for (unsigned k = 0; list && k < list->count; ++k)
        if (!carriedType(list->entries[k].arg.type)) return false;
    return true;
}

int yrbile::writeEvents(const YRuleEvents* list) {
    if (!list) return 1;
    const auto size = static_cast<uint32_t>(YRuleEventsSize(list));
    auto* block = static_cast<uint8_t*>(YMemCalloc(size));
    if (!block) return 0;
    YStore32(block, list->flags);
    YStore16(block + 4, list->count);
    YStore16(block + 6, list->capacity);
    YStore32(block + 8, list->mask);
    for (unsigned k = 0; k < list->count; ++k) {
        uint8_t* at = block + kHead + kBileruleevEntry * k;
        at[0] = list->entries[k].event;
        at[5] = list->entries[k].arg.type;
        YStore32(at + 6, payloadOf(list->entries[k].arg));
    }
    int ok = YBileWriteRecord(kBileruleevEvents, 1, block, size, 1);
    YMemFree(block);
    for (unsigned k = 0; ok && k < list->count; ++k) {
        const YValue& arg = list->entries[k].arg;
        if (arg.type == DT_string)
            ok = YBileWriteString(kBileruleevString, arg.v.s ? arg.v.s : "", 1);
    }
    return ok;
}

int yrbile::readEvents(PK_ID rule, YRulePart* part) {
    uint32_t value = 0, length = 0;
    auto* block = static_cast<uint8_t*>(YBileReadBlock(kBileruleevEvents, &value, &length));
    if (!block) return 0;
    const uint16_t count = length >= kHead ? YLoad16(block + 4) : 0;
    const uint16_t capacity = length >= kHead ? YLoad16(block + 6) : 0;
    const uint32_t flags = length >= kHead ? YLoad32(block) : 0;
    const uint32_t size = kHead + kBileruleevEntry * (capacity ? capacity : 1u);
    if (value != 1 || length != size || count > capacity || (flags & ~(YREV_BEFORE | YREV_AFTER))) {
        YMemFree(block);
        return YBileCorrupt(__LINE__);
    }
    auto* list = static_cast<YRuleEvents*>(YMemCalloc(sizeof(YRuleEvents)));
    auto* entries =
        capacity ? static_cast<YRuleEventEntry*>(YMemCalloc(sizeof(YRuleEventEntry) * capacity))
                 : nullptr;
    if (!list || (capacity && !entries)) {
        YMemFree(list);
        YMemFree(entries);
        YMemFree(block);
        return 0;
    }
    *list = YRuleEvents{flags, 0, capacity, YLoad32(block + 8), entries};
    part->events = list;
    const int ok = readEntries(block, count, rule, list);
    YMemFree(block);
    return ok;
}
