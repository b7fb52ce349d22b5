// The table-driven attribute rules of class parts (see partkit.h).
#include "object/visual/partkit.h"

#include <cstring>

#include "file/error.h"
#include "object/core/import.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"

namespace {

// The part starts part.offset bytes into the object record; the const overload serves readers such
// as sourcePart and YKitGet, which only look at the object.
uint8_t* partkitPartOf(const YKitPart& part, void* object) {
    return static_cast<uint8_t*>(object) + part.offset;
}
const uint8_t* partkitPartOf(const YKitPart& part, const void* object) {
    return static_cast<const uint8_t*>(object) + part.offset;
}
// Read through memcpy, so the word can sit at any alignment in any part image: the object's own, a
// model's or the class defaults.
uint32_t flagsAt(const uint8_t* p) {
    uint32_t flags;
    std::memcpy(&flags, p, sizeof flags);
    return flags;
}

// Loads a field of width T at any alignment and widens it to int32, so an Int8 byte 0xFF reads as
// -1 and a UInt16 of 65535 reads as 65535.
template <typename T>
int32_t partkitLoad(const uint8_t* at) {
    T v;
    std::memcpy(&v, at, sizeof v);
    return static_cast<int32_t>(v);
}
template <typename T>
void partkitStore(uint8_t* at, int32_t value) {
    T v = static_cast<T>(value);
    std::memcpy(at, &v, sizeof v);
}

// The value of a row in a part image (the object's, the model's or the defaults).
int32_t partkitValueOf(const YKitRow& row, const uint8_t* p) {
    // Bool tests the value bit in the word at row.offset, which is 0 for the flags word itself:
    // flags 0xA with value bit 0x8 answer 1. Ref answers the identifier cast to int32, so
    // references compare like integers. Field rows have no value and answer 0.
    switch (row.kind) {
    case YKitKind::Bool: return (flagsAt(p + row.offset) & row.value) ? 1 : 0;
    case YKitKind::Int8: return partkitLoad<int8_t>(p + row.offset);
    case YKitKind::UInt8: return partkitLoad<uint8_t>(p + row.offset);
    case YKitKind::Int16: return partkitLoad<int16_t>(p + row.offset);
    case YKitKind::UInt16: return partkitLoad<uint16_t>(p + row.offset);
    case YKitKind::Int32: return partkitLoad<int32_t>(p + row.offset);
    case YKitKind::Ref: return static_cast<int32_t>(partkitLoad<PK_ID>(p + row.offset));
    case YKitKind::Field: break;
    }
    return 0;
}

// Sets or clears all of `bits` at once. A row whose inherit is 0 rewrites the word unchanged.
void setFlagBits(uint8_t* p, uint32_t bits, bool on) {
    uint32_t flags = flagsAt(p);
    flags = on ? flags | bits : flags & ~bits;
    std::memcpy(p, &flags, sizeof flags);
}

// Stores a plain value (not a reference).
void partkitStoreValue(const YKitRow& row, uint8_t* p, int32_t value) {
    // Ref and Field rows are skipped here: references are stored only through row.assign or
    // partkitMoveRef, which keep the reference counts.
    switch (row.kind) {
    case YKitKind::Bool: setFlagBits(p + row.offset, row.value, value != 0); break;
    case YKitKind::Int8: partkitStore<int8_t>(p + row.offset, value); break;
    case YKitKind::UInt8: partkitStore<uint8_t>(p + row.offset, value); break;
    case YKitKind::Int16: partkitStore<int16_t>(p + row.offset, value); break;
    case YKitKind::UInt16: partkitStore<uint16_t>(p + row.offset, value); break;
    case YKitKind::Int32: partkitStore<int32_t>(p + row.offset, value); break;
    case YKitKind::Ref:
    case YKitKind::Field: break;
    }
}

// A reference slot takes another object: the new one referenced, the old one let go.
void partkitMoveRef(PK_ID* slot, PK_ID now, PK_ID owner) {
    // An unchanged slot returns early, so it is neither referenced again nor let go. Otherwise the
    // slot already holds `now` before the old object is unreferenced.
    PK_ID old = *slot;
    if (old == now) return;
    if (now) YObjectRef(now, owner);
    *slot = now;
    if (old) YObjectUnref(old, owner);
}

// With update 0 the row's own attribute is queued; any other value except YKIT_NOUPDATE queues
// that attribute in its place.
void partkitQueue(const YKitRow& row, YMessage* msg) {
    if (row.update == YKIT_NOUPDATE) return;
    YWsiQueueUpdate(msg->object, row.update ? row.update : row.attribute, 0, 0);
}
// YMODE_NOUPDATE silences only sets. Resets and propagation call partkitQueue directly.
void queueUnlessLoading(const YKitRow& row, YMessage* msg) {
    if (!(msg->mode & YMODE_NOUPDATE)) partkitQueue(row, msg);
}

// Returns 0 so that a rule can `return raise(...)` as the message's result after a failed check.
int raise(const YKitPart& part, YErrorIndex error) {
    YErrorRaiseIndex(error, part.module, __LINE__, 0);
    return 0;
}

// The part the inherited values come from: the model's when the message carries one.
const uint8_t* sourcePart(const YKitPart& part, const YMessage* msg) {
    return msg->modelObject ? partkitPartOf(part, static_cast<const void*>(msg->modelObject))
                            : static_cast<const uint8_t*>(part.defaults);
}

// Stores an option's value; a change sets the changed bit and, when asked, is queued.
void partkitStoreOption(const YKitPart& part, const YKitOption& o, YMessage* msg, bool value,
                        bool show) {
    // Returns before touching anything when the value bit already equals `value`: no changed bit,
    // no update. The caller sets or clears the inherited bit beforehand.
    uint8_t* p = partkitPartOf(part, msg->object);
    if (((flagsAt(p) & o.value) != 0) == value) return;
    setFlagBits(p, o.value, value);
    msg->value.flags |= YV_CHANGED;
    if (show) YWsiQueueUpdate(msg->object, YA_options, static_cast<int>(o.option), 0);
}

// A linear search in which the first matching entry wins. Null means the enumeration value belongs
// to no option of this table.
const YKitOption* partkitOptionOf(std::span<const YKitOption> options, uint32_t option) {
    for (const YKitOption& o : options)
        if (o.option == option) return &o;
    return nullptr;
}

// Visits only Ref rows, in table order, handing each one its slot inside `object`.
template <typename F>
void partkitEachRef(const YKitPart& part, void* object, F f) {
    for (uint16_t k = 0; k < part.count; ++k)
        if (part.rows[k].kind == YKitKind::Ref)
            f(part.rows[k], YKitSlot(part, part.rows[k], object));
}

} // namespace

// The flags word is the first four bytes of the part, so its address is the part's own address.
uint32_t* YKitFlags(const YKitPart& part, void* object) {
    return reinterpret_cast<uint32_t*>(partkitPartOf(part, object));
}

PK_ID* YKitSlot(const YKitPart& part, const YKitRow& row, void* object) {
    return reinterpret_cast<PK_ID*>(partkitPartOf(part, object) + row.offset);
}

// Field rows never match, so an image-only field (attribute 0) cannot answer a lookup. The first
// row with the attribute wins.
const YKitRow* YKitFind(const YKitPart& part, PK_Attribute attribute) {
    for (uint16_t k = 0; k < part.count; ++k)
        if (part.rows[k].attribute == attribute && part.rows[k].kind != YKitKind::Field)
            return &part.rows[k];
    return nullptr;
}

int32_t YKitValue(const YKitPart& part, const YKitRow& row, const void* object) {
    return partkitValueOf(row, partkitPartOf(part, object));
}

bool YKitInherited(const YKitPart& part, const YKitRow& row, const void* object) {
    return (flagsAt(partkitPartOf(part, object)) & row.inherit) != 0;
}

int YKitStore(const YKitPart& part, const YKitRow& row, YMessage* msg) {
    uint8_t* p = partkitPartOf(part, msg->object);
    // row.assign checks and stores the value itself and raises its own error on failure. The
    // result 0 is then passed on unchanged.
    if (row.kind == YKitKind::Ref) {
        // References are stored, counted and queued without an equality test.
        if (!row.assign(YKitSlot(part, row, msg->object), &msg->value, msg->id)) return 0;
        setFlagBits(p, row.inherit, false);
        msg->value.flags |= YV_CHANGED;
        queueUnlessLoading(row, msg);
        return 1;
    }
    // Booleans are folded to 0 or 1 before the range test: a set of 5 is stored as 1 and passes
    // the range [0, 1].
    int32_t value = row.kind == YKitKind::Bool ? (msg->value.v.i != 0) : msg->value.v.i;
    if (value < row.min || value > row.max) return raise(part, YE_RangeErr);
    // The inherited bit is cleared before the equality test. A set to the value already inherited
    // still makes that value the object's own, but it sets no changed bit and queues nothing.
    setFlagBits(p, row.inherit, false);
    if (partkitValueOf(row, p) == value) return 1;
    partkitStoreValue(row, p, value);
    msg->value.flags |= YV_CHANGED;
    queueUnlessLoading(row, msg);
    return 1;
}

// Checks run in this order: row lookup (-1 lets the parent class answer), void index, exact
// datatype for non-references (an integer sent to a boolean row is a type clash), then store. For
// references the datatype check is left to row.assign.
int YKitSet(const YKitPart& part, YMessage* msg) {
    const YKitRow* row = YKitFind(part, msg->attribute);
    if (!row) return -1;
    if (msg->index.type != DT_void) return raise(part, YE_IndexType);
    if (row->kind != YKitKind::Ref && msg->value.type != row->datatype)
        return raise(part, YE_TypeClash);
    return YKitStore(part, *row, msg);
}

// The value comes from the model when the message carries one, else from the class defaults.
int YKitSetVoid(const YKitPart& part, YMessage* msg) {
    const YKitRow* row = YKitFind(part, msg->attribute);
    if (!row) return -1;
    if (msg->index.type != DT_void) return raise(part, YE_IndexType);
    return YKitReset(part, *row, msg, sourcePart(part, msg));
}

// An attribute that is already inherited is left as it is. Otherwise it is marked inherited and
// takes the source's value, with references moved and counted for msg->id.
int YKitReset(const YKitPart& part, const YKitRow& row, YMessage* msg, const void* source) {
    uint8_t* p = partkitPartOf(part, msg->object);
    if (flagsAt(p) & row.inherit) return 1;
    setFlagBits(p, row.inherit, true);
    int32_t from = partkitValueOf(row, static_cast<const uint8_t*>(source));
    // An equal value leaves only the inherited bit set: no changed bit and no update.
    if (from == partkitValueOf(row, p)) return 1;
    if (row.kind == YKitKind::Ref)
        partkitMoveRef(YKitSlot(part, row, msg->object), static_cast<PK_ID>(from), msg->id);
    else
        partkitStoreValue(row, p, from);
    msg->value.flags |= YV_CHANGED;
    partkitQueue(row, msg); // a setvoid is shown even while loading
    return 1;
}

// msg->value is replaced whole, so any flags it carried are lost. A Ref answers its identifier in
// the row's datatype, and YV_INHERITED reports the row's inherited bit.
int YKitGet(const YKitPart& part, YMessage* msg) {
    const YKitRow* row = YKitFind(part, msg->attribute);
    if (!row) return -1;
    if (msg->index.type != DT_void) return raise(part, YE_IndexType);
    const uint8_t* p = partkitPartOf(part, static_cast<const void*>(msg->object));
    int32_t value = partkitValueOf(*row, p);
    if (row->kind == YKitKind::Ref)
        msg->value = YValueId(static_cast<PK_ID>(value), static_cast<PK_Type>(row->datatype));
    else
        msg->value = YValueInt(value, static_cast<PK_Type>(row->datatype));
    if (flagsAt(p) & row->inherit) msg->value.flags |= YV_INHERITED;
    return 1;
}

// Each case that leaves `done` at -1 also passes the message to the parent, as does every
// attribute of no row.
int YKitClassFunc(const YKitPart& part, int (*parentFunc)(YMessage*), YMessage* msg,
                  const YKitOwn& own) {
    int done = -1;
    switch (msg->number) {
    case YM_CREATE: YKitCreate(part, msg); break;
    case YM_SETVAL: done = own.attribute ? own.attribute(msg) : YKitSet(part, msg); break;
    case YM_SETVOID: done = own.attribute ? own.attribute(msg) : YKitSetVoid(part, msg); break;
    case YM_GETVAL: done = own.attribute ? own.attribute(msg) : YKitGet(part, msg); break;
    // The parent class copies its part first. The parent's result is returned after this part is
    // copied.
    case YM_COPY: {
        const int result = parentFunc(msg);
        YKitCopy(part, msg);
        return result;
    }
    case YM_PROPAGATE:
        if (own.propagate)
            own.propagate(msg);
        else
            YKitPropagate(part, msg);
        break;
    case YM_REMAP: YKitRemap(part, msg); break;
    case YM_RELEASEREFS: {
        const int result = parentFunc(msg);
        YKitReleaseRefs(part, msg);
        return result;
    }
    case YM_REBASE: YKitRebase(part, msg); break;
    case YM_REBIND: YKitRebind(part, msg); break;
    case YM_MARKIMPORTS: YKitMarkImports(part, msg); break;
    case YM_DROPFOREIGN: YKitDropForeign(part, msg); break;
    case YM_RESOURCE: YKitResource(part, msg); break;
    default: break;
    }
    return done >= 0 ? done : parentFunc(msg);
}

// A copy (msg->source set) is left to YKitCopy and does not get the defaults.
void YKitCreate(const YKitPart& part, YMessage* msg) {
    if (!msg->source) std::memcpy(partkitPartOf(part, msg->object), part.defaults, part.size);
}

void YKitCopy(const YKitPart& part, YMessage* msg) {
    void* source = YObjectLock(msg->source);
    if (!source) return;
    uint8_t* to = partkitPartOf(part, msg->object);
    // Before the memcpy overwrites the slots, each of the source's references is counted for the
    // new owner and each of the old ones let go. Afterwards every slot holds the source's
    // identifier, referenced once by msg->id. If the lock fails, the part stays untouched.
    partkitEachRef(part, source, [&](const YKitRow& row, PK_ID* from) {
        if (*from) YObjectRef(*from, msg->id);
        if (PK_ID old = *YKitSlot(part, row, msg->object)) YObjectUnref(old, msg->id);
    });
    std::memcpy(to, partkitPartOf(part, source), part.size);
    YObjectUnlock(msg->source, source);
}

const void* YKitSource(const YKitPart& part, const YMessage* msg) {
    return sourcePart(part, msg);
}

void YKitPropagate(const YKitPart& part, YMessage* msg) {
    YKitPropagateFrom(part, msg, sourcePart(part, msg));
}

void YKitPropagateFrom(const YKitPart& part, YMessage* msg, const void* source) {
    // At level 0 or 1 nothing is taken over.
    if (msg->state <= 1) return;
    // A part that is byte for byte its source has every row's value already: the case of
    // most objects, made from the class defaults and given no value of their own.
    if (std::memcmp(partkitPartOf(part, msg->object), source, part.size) == 0) return;
    YKitPropagateRows(part, msg, source);
}

void YKitPropagateRows(const YKitPart& part, YMessage* msg, const void* source) {
    if (msg->state <= 1) return;
    uint8_t* p = partkitPartOf(part, msg->object);
    const auto* from = static_cast<const uint8_t*>(source);
    for (uint16_t k = 0; k < part.count; ++k) {
        const YKitRow& row = part.rows[k];
        // Rows whose inherited bit is clear keep their own values. For example, a model whose
        // active is 0 makes an inheriting object's active bit clear and queues YA_active.
        if (!(flagsAt(p) & row.inherit)) continue;
        int32_t value = partkitValueOf(row, from);
        if (value == partkitValueOf(row, p)) continue;
        if (row.kind == YKitKind::Ref)
            partkitMoveRef(YKitSlot(part, row, msg->object), static_cast<PK_ID>(value), msg->id);
        else
            partkitStoreValue(row, p, value);
        partkitQueue(row, msg);
    }
}

void YKitRemap(const YKitPart& part, YMessage* msg) {
    if (msg->oldId == msg->newId) return;
    partkitEachRef(part, msg->object, [&](const YKitRow& row, PK_ID* slot) {
        PK_ID old = *slot;
        if (!old) return;
        // A slot holding oldId gets newId. With a nonzero mode, a slot that refers to a dying
        // object is cleared. Each changed slot adds one to resultWord.
        PK_ID now = old == msg->oldId ? msg->newId : (msg->mode && YObjectIsDying(old)) ? 0 : old;
        if (now == old) return;
        partkitMoveRef(slot, now, msg->id);
        ++msg->resultWord;
        partkitQueue(row, msg);
    });
}

void YKitReleaseRefs(const YKitPart& part, YMessage* msg) {
    // Every reference of the part is let go and every slot left 0.
    partkitEachRef(part, msg->object,
                   [&](const YKitRow&, PK_ID* slot) { partkitMoveRef(slot, 0, msg->id); });
}

void YKitRebase(const YKitPart& part, YMessage* msg) {
    partkitEachRef(part, msg->object, [&](const YKitRow&, PK_ID* slot) {
        // Only slots with nonzero module bits are rebased, so an empty slot stays 0. The object
        // bits are kept and the module bits are taken from msg->moduleBits.
        if (YIdModuleBits(*slot)) *slot = YIdModuleBits(msg->moduleBits) | YIdObject(*slot);
    });
}

void YKitRebind(const YKitPart& part, YMessage* msg) {
    partkitEachRef(part, msg->object,
                   [&](const YKitRow&, PK_ID* slot) { YLinkRebind(slot, msg->id, msg); });
}

void YKitMarkImports(const YKitPart& part, YMessage* msg) {
    // Empty slots are passed to YLinkMarkImport as well.
    partkitEachRef(part, msg->object, [](const YKitRow&, PK_ID* slot) { YLinkMarkImport(*slot); });
}

void YKitDropForeign(const YKitPart& part, YMessage* msg) {
    partkitEachRef(part, msg->object, [&](const YKitRow&, PK_ID* slot) {
        // A reference into another module than the owner's is let go and its slot set to 0.
        if (*slot && YIdModuleBits(*slot) != YIdModuleBits(msg->id))
            partkitMoveRef(slot, 0, msg->id);
    });
}

void YKitResource(const YKitPart& part, YMessage* msg) {
    partkitEachRef(part, msg->object, [&](const YKitRow& row, PK_ID* slot) {
        // Only the update is queued; the slot is not changed.
        if (*slot && row.resource == msg->attribute) partkitQueue(row, msg);
    });
}

int YKitOptions(const YKitPart& part, std::span<const YKitOption> options, YMessage* msg,
                bool integers) {
    // A wrong index type raises an error and returns 0; it is not passed on. Only an unknown
    // option returns -1.
    if (msg->index.type != DT_enum) return raise(part, YE_IndexType);
    const YKitOption* o = partkitOptionOf(options, msg->index.v.u);
    if (!o) return -1;
    uint8_t* p = partkitPartOf(part, msg->object);
    switch (msg->number) {
    case YM_SETVAL: {
        const YValue& v = msg->value;
        // With `integers`, only the lowest bit counts: 2 stores 0 and 3 stores 1.
        if (v.type != DT_boolean && !(integers && v.type == DT_integer))
            return raise(part, YE_TypeClash);
        setFlagBits(p, o->inherit, false);
        partkitStoreOption(part, *o, msg, integers ? (v.v.i & 1) : v.v.i != 0,
                           !(msg->mode & YMODE_NOUPDATE));
        return 1;
    }
    case YM_SETVOID:
        // A setvoid queues its change even while loading, as YKitReset does.
        if (flagsAt(p) & o->inherit) return 1;
        setFlagBits(p, o->inherit, true);
        partkitStoreOption(part, *o, msg, flagsAt(sourcePart(part, msg)) & o->value, true);
        return 1;
    // Every message other than a set or a setvoid is answered as a get.
    default: // YM_GETVAL
        msg->value = YValueInt((flagsAt(p) & o->value) != 0, DT_boolean);
        if (flagsAt(p) & o->inherit) msg->value.flags |= YV_INHERITED;
        return 1;
    }
}

void YKitPropagateOptions(const YKitPart& part, std::span<const YKitOption> options,
                          YMessage* msg) {
    if (msg->state <= 1) return;
    const uint8_t* from = sourcePart(part, msg);
    // Unlike YKitPropagateRows, a changed option also sets YV_CHANGED on msg->value, because
    // partkitStoreOption sets it. Equal values are skipped inside partkitStoreOption.
    for (const YKitOption& o : options)
        if (flagsAt(partkitPartOf(part, msg->object)) & o.inherit)
            partkitStoreOption(part, o, msg, flagsAt(from) & o.value, true);
}
