// The variants of the `format` class: each entry holds the format procedure (a counted
// reference, a pending label path or void) and the format string. The entries own their
// references, which move with copies, remaps and releases.
#include <cstddef>
#include <cstring>

#include "file/alloc.h"
#include "object/core/assign.h"
#include "object/core/dispatch.h"
#include "object/core/pending.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/resources/varesrc_int.h"

using namespace yvaresrc;

namespace {
constexpr const char* kModule = "object/varesrc";
constexpr unsigned kStringOffset = offsetof(YFormatEntry, format);
static_assert(offsetof(YFormatEntry, procedure) % alignof(YTypedSlot) == 0);
static_assert(alignof(YFormatEntry) <= 8);

YFormatEntry* varesrcfmtFormatEntry(YVaresrcEntry* e) {
    return reinterpret_cast<YFormatEntry*>(e);
}

// Entries are whole multiples of 8 bytes so that the next one stays aligned.
size_t entrySize(size_t length) {
    return (kStringOffset + length + 1 + 7) / 8 * 8;
}

void varesrcfmtRelease(PK_ID owner, YVaresrcEntry* e) {
    YValueRelease(owner, &varesrcfmtFormatEntry(e)->procedure);
}

void dropRefs(PK_ID owner, YVaresrcEntry* e) {
    YTypedSlot& slot = varesrcfmtFormatEntry(e)->procedure;
    YValueDropRef(owner, &slot.type, &slot.v);
}

// After a byte copy the copy holds its own reference (or its own copy of a string).
int varesrcfmtAdopt(PK_ID owner, YVaresrcEntry* e) {
    YTypedSlot& slot = varesrcfmtFormatEntry(e)->procedure;
    YValue value;
    value.type = slot.type;
    value.v = slot.v;
    slot = YTypedSlot{};
    return YValueAssign(owner, &slot, &value, 0);
}

unsigned varesrcfmtRemap(PK_ID owner, YVaresrcEntry* e, const YMessage* msg) {
    YTypedSlot& slot = varesrcfmtFormatEntry(e)->procedure;
    return static_cast<unsigned>(
        YValueRemapRef(owner, &slot.type, &slot.v, 0, msg->oldId, msg->newId, msg->mode != 0));
}

// The new entry, built aside: the string may point into the entry it replaces.
YVaresrcEntry* varesrcfmtBuild(const char* string) {
    size_t length = string ? std::strlen(string) : 0;
    size_t size = entrySize(length);
    if (size > 0xFFFF) {
        Y_RAISE(YE_RangeErr, 0);
        return nullptr;
    }
    auto* e = static_cast<YVaresrcEntry*>(YMemCalloc(size));
    if (!e) return nullptr;
    YEntryPut16(e, 0, static_cast<unsigned>(size));
    if (length) std::memcpy(YEntryData(e) + kStringOffset, string, length);
    return e;
}

} // namespace

int YFormatStoreVariant(PK_ID id, void* object, unsigned variant, const char* string,
                        const YValue* procedure) {
    YVaresrcEntry* e = varesrcfmtBuild(string);
    if (!e) return 0;
    YTypedSlot proc;
    YValue value = procedure ? *procedure : YValue{};
    if (!YValueAssign(id, &proc, &value, 0)) {
        YMemFree(e);
        return 0;
    }
    varesrcfmtFormatEntry(e)->procedure = proc;
    const YVaresrcEntry* old = YVaresrcFindEntryIn(object, variant, YVARIANT_NONE);
    YTypedSlot oldProc = old ? reinterpret_cast<const YFormatEntry*>(old)->procedure : YTypedSlot{};
    int ok = YVaresrcSetEntry(object, variant, e, nullptr);
    YValueRelease(id, ok ? &oldProc : &proc); // the replaced reference, or the new one
    YMemFree(e);
    return ok;
}

const YVaresrcEntryOps YFormatEntryOps = {varesrcfmtRelease, varesrcfmtAdopt, dropRefs,
                                          varesrcfmtRemap};

// After loading, a format procedure named before its definition becomes its reference.
int YFormatFinishEntries(YMessage* msg) {
    int ok = 1;
    for (YVaresrcEntry* e = YVaresrcFirstEntry(msg->object); e;
         e = YVaresrcNextEntry(msg->object, e)) {
        YTypedSlot& slot = varesrcfmtFormatEntry(e)->procedure;
        if (slot.type != DT_pending) continue;
        uint32_t handle = slot.v.u;
        slot = YTypedSlot{};
        PK_ID found = YPendingResolve(msg->id, handle, 0, 0);
        YPendingDrop(msg->id, handle);
        if (!found) { // the resolver has reported the name
            ok = 0;
            continue;
        }
        YValue value = YValueId(found, YObjectDatatype(found));
        if (!YValueAssign(msg->id, &slot, &value, 0)) ok = 0;
    }
    return ok;
}
