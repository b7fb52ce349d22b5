// Storage of user-defined attributes: growing the member array, making and releasing the
// storage of each form, the item order string, and what a member's datatype accepts.
#include <algorithm>
#include <bit>
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/import.h"
#include "object/core/label.h"
#include "object/core/link.h"
#include "object/core/text.h"
#include "object/core/types.h"
#include "object/core/userdata_int.h"

namespace yuser {

PK_ID modelOf(void* object) {
    if (!hasModels(object)) return 0;
    return static_cast<PK_ID>(YHeader(object)->cls->queryfunc(object, YA_model, 0));
}

namespace {
// Where the item order lives in a member block of `room` entries.
char* userstoreOrderAt(void* block, uint16_t room) {
    return static_cast<char*>(block) + size_t{room} * sizeof(YUserAttrEntry);
}

// The room of an item order block (1 << shift bytes) that holds `bytes`.
unsigned userstoreOrderShift(size_t bytes) {
    return std::max(kFirstOrderRoom, static_cast<unsigned>(std::bit_width(bytes - 1)));
}

// Resizes the member block to `room` entries followed by 1 << shift bytes of item order (none
// for shift 0, while the order is not in the block); an order of its own moves in. False
// after AllocFail (nothing changed).
bool userstoreResize(YUserdataPart* ud, uint16_t room, unsigned shift) {
    const bool inside = ud->orderInMembers;
    char* const text = ud->itemOrder;
    const size_t length = text ? std::strlen(text) + 1 : 0;
    char* const oldAt = inside ? text : nullptr;
    void* block = ud->members;
    // An order that moves to the front does so before the block shrinks, and back if the
    // block cannot be had.
    char* const frontAt = oldAt ? userstoreOrderAt(block, room) : nullptr;
    const bool toFront = oldAt && frontAt < oldAt;
    if (toFront) std::memmove(frontAt, oldAt, length);
    const size_t orderBytes = shift ? size_t{1} << shift : 0;
    void* grown = YMemRealloc(block, size_t{room} * sizeof(YUserAttrEntry) + orderBytes);
    if (!grown) {
        if (toFront) std::memmove(oldAt, frontAt, length);
        return false;
    }
    ud->members = static_cast<YUserAttrEntry*>(grown);
    relocate(ud->members, ud->memberCount);
    char* at = userstoreOrderAt(grown, room);
    if (inside && text && !toFront) {
        std::memmove(at, userstoreOrderAt(grown, memberRoom(ud)), length);
    } else if (!inside && text && shift) {
        std::memcpy(at, text, length);
        YMemFree(text);
    }
    ud->memberRoom = room;
    if (shift) {
        if (text) ud->itemOrder = at;
        ud->orderRoom = static_cast<uint8_t>(shift);
        ud->orderInMembers = 1;
    }
    return true;
}
} // namespace

bool resizeMembers(YUserdataPart* ud, uint16_t room) {
    return userstoreResize(ud, room, ud->orderInMembers ? ud->orderRoom : 0);
}

void freeMembers(YUserdataPart* ud) {
    if (ud->orderInMembers && ud->itemOrder) {
        // The block keeps the order at its front (no smaller block is asked for).
        std::memmove(ud->members, ud->itemOrder, std::strlen(ud->itemOrder) + 1);
        ud->itemOrder = reinterpret_cast<char*>(ud->members);
        ud->orderRoom = 0;
    } else {
        YMemFree(ud->members);
    }
    ud->members = nullptr;
    ud->orderInMembers = 0;
    ud->memberCount = ud->memberCapacity = ud->memberRoom = 0;
}

void relocate(YUserAttrEntry* entries, int n) {
    for (int k = 0; k < n; ++k)
        if (entries[k].inlined) entries[k].storage = &entries[k].single;
}

bool resizeSlots(YUserAttrEntry* e, uint16_t count) {
    auto* held = static_cast<YTypedSlot*>(e->storage);
    if (count == 0) {
        freeSlots(e);
    } else if (count == 1) {
        if (held && !e->inlined) {
            e->single = held[0];
            YMemFree(held);
        }
        e->storage = &e->single;
        e->inlined = 1;
    } else if (e->inlined) {
        auto* block = static_cast<YTypedSlot*>(YMemAlloc(count * sizeof(YTypedSlot)));
        if (!block) return false;
        block[0] = e->single;
        e->storage = block;
        e->inlined = 0;
    } else {
        void* grown = YMemRealloc(held, count * sizeof(YTypedSlot));
        if (!grown) return false;
        e->storage = grown;
    }
    return true;
}

void freeSlots(YUserAttrEntry* e) {
    if (!e->inlined) YMemFree(e->storage);
    e->storage = nullptr;
    e->inlined = 0;
}

int reserveMember(YUserdataPart* ud, bool letter) {
    bool full = ud->memberCount >= ud->memberCapacity;
    if (full && ud->memberCapacity > UINT16_MAX - kGrowth) return Y_RAISE(YE_IndexRange, 0);
    uint16_t room = memberRoom(ud);
    bool more = ud->memberCount >= room;
    if (more) {
        unsigned grown = room ? room + std::max<unsigned>(kMinStep, room / 2u) : kFirstRoom;
        room = static_cast<uint16_t>(std::min<unsigned>(grown, UINT16_MAX));
    }
    // The order moves into the block when it has a letter to take, or as the block is
    // resized anyway.
    unsigned shift = ud->orderInMembers ? ud->orderRoom : 0;
    size_t bytes = (ud->itemOrder ? std::strlen(ud->itemOrder) + 1 : 1) + (letter ? 1 : 0);
    bool text = ud->itemOrder || letter;
    if (text && (more || letter) && bytes > (shift ? size_t{1} << shift : 0)) {
        shift = userstoreOrderShift(bytes);
        more = true;
    }
    if (more && !userstoreResize(ud, room, shift)) return 0;
    if (full) ud->memberCapacity = static_cast<uint16_t>(ud->memberCapacity + kGrowth);
    return 1;
}

void* newShadow() {
    auto* desc = static_cast<YShadowDesc*>(YMemCalloc(sizeof(YShadowDesc)));
    if (!desc) return nullptr;
    desc->objectType = DT_instance;
    desc->indexType = DT_void;
    return desc;
}

YKeyedHeader* newKeyed(PK_Type keyType) {
    auto* header = static_cast<YKeyedHeader*>(YMemCalloc(sizeof(YKeyedHeader)));
    if (!header) return nullptr;
    header->keyType = keyType;
    header->defaultType = DT_void;
    return header;
}

namespace {
void releaseShadow(PK_ID owner, YShadowDesc* desc) {
    YValueRelease(owner, &desc->objectType, &desc->object);
    YValueRelease(owner, &desc->indexType, &desc->index);
    if (PK_ID resolved = desc->resolved) {
        desc->resolved = 0;
        YObjectUnref(resolved, owner);
    }
    YMemFree(desc);
}

void releaseKeyed(PK_ID owner, YKeyedHeader* header, uint16_t count) {
    for (uint16_t k = 0; k < count; ++k) {
        YKeyEntry& key = header->keys[k];
        YValueRelease(owner, &key.keyType, &key.key);
        YValueRelease(owner, &key.valueType, &key.value);
    }
    YValueRelease(owner, &header->defaultType, &header->defaultValue);
    YMemFree(header->keys);
    YMemFree(header);
}
} // namespace

void releaseEntry(PK_ID owner, YUserAttrEntry* e) {
    void* storage = e->storage;
    uint16_t count = e->count;
    uint32_t shape = shapeOf(e);
    bool inlined = e->inlined;
    // The entry is empty before any reference goes: a dying object may look at it.
    e->storage = nullptr;
    e->inlined = 0;
    e->count = 0;
    e->shape = YUA_INDEXED;
    if (storage && shape == YUA_INDEXED) {
        auto* elements = static_cast<YTypedSlot*>(storage);
        for (uint16_t k = 0; k < count; ++k) YValueRelease(owner, &elements[k]);
        if (!inlined) YMemFree(elements);
    } else if (storage && shape == YUA_SHADOW) {
        releaseShadow(owner, static_cast<YShadowDesc*>(storage));
    } else if (storage && shape == YUA_KEYED) {
        releaseKeyed(owner, static_cast<YKeyedHeader*>(storage), count);
    }
    if (YUserAttrExtras* extras = e->extras) {
        e->extras = nullptr;
        YMemFree(extras->reposId);
        YMemFree(extras->convFormat);
        YMemFree(extras);
    }
}

void dropLabel(PK_Attribute attr) {
    if (attr && YObjectIsLive(YIdModuleObject(attr))) YLabelUnbind(attr, 0);
}

int orderAppend(YUserdataPart* ud, char letter) {
    size_t length = ud->itemOrder ? std::strlen(ud->itemOrder) : 0;
    if (ud->members) { // the order lives in the member block
        bool roomy = ud->orderInMembers && length + 2 <= size_t{1} << ud->orderRoom;
        if (!roomy && !userstoreResize(ud, memberRoom(ud), userstoreOrderShift(length + 2)))
            return 0;
        if (!ud->itemOrder) ud->itemOrder = userstoreOrderAt(ud->members, memberRoom(ud));
    } else {
        size_t room = !ud->itemOrder ? 0 : ud->orderRoom ? size_t{1} << ud->orderRoom : length + 1;
        if (length + 2 > room) {
            unsigned shift = userstoreOrderShift(length + 2);
            auto* grown = static_cast<char*>(YMemRealloc(ud->itemOrder, size_t{1} << shift));
            if (!grown) return 0;
            ud->itemOrder = grown;
            ud->orderRoom = static_cast<uint8_t>(shift);
        }
    }
    ud->itemOrder[length] = letter;
    ud->itemOrder[length + 1] = '\0';
    return 1;
}

void orderRemove(YUserdataPart* ud, char letter, int n) {
    for (char* p = ud->itemOrder; p && *p; ++p) {
        if (*p != letter || n-- > 0) continue;
        std::memmove(p, p + 1, std::strlen(p + 1) + 1);
        if (!*ud->itemOrder) setOrder(ud, nullptr);
        return;
    }
}

void setOrder(YUserdataPart* ud, char* order) {
    // An order in the member block leaves its bytes there until the block is next resized.
    if (!ud->orderInMembers) YMemFree(ud->itemOrder);
    ud->itemOrder = order;
    ud->orderRoom = 0;
    ud->orderInMembers = 0;
}

bool acceptValue(YValue* value, PK_Type declared) {
    PK_Type type = value->type;
    if (type == declared || declared == DT_anyvalue) return true;
    bool nullObject = type == DT_instance && value->v.id == 0;
    switch (declared) {
    case DT_string:
        if (type == DT_pending) return true;
        if (YTypeIsObject(type) && value->v.id && YObjectClassRaw(value->v.id) == &YTextClassRec) {
            value->type = DT_string;
            value->v.s = const_cast<char*>(YTextGetString(value->v.id));
            return true;
        }
        return false;
    case DT_pointer:
    case DT_attribute:
    case DT_method:
        if (!nullObject) return false;
        value->type = declared;
        value->v = YPayload{};
        return true;
    default:
        return YTypeIsObject(declared) &&
               (YTypeIsObject(type) || type == DT_pending || type == DT_deferred);
    }
}

} // namespace yuser
