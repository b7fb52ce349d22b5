// `YUserExpandAttr`: one attribute of an object as access records for the attribute access
// of the control services: an indexed member gives one record (no index below
// two elements, else integer indexes over the elements), a keyed member one record with its
// key datatype and number of keys, a shadow member of object kind the records of the
// attribute it shadows on the object it really shadows (fixed when the shadow carries an
// index of its own), and a predefined attribute one record from the declarations of the
// object's classes.
//
// The declaration flags give bits 0-3 of the record; the index kind of a declaration is
// taken from its flag bits 4-5 (1 integer, 2 index, else none): the declarations carry no
// other place for it.
#include "file/error.h"
#include "object/core/link.h"
#include "object/core/types.h"
#include "object/core/userdata_int.h"
#include "object/core/userdef.h"

using namespace yuser;

namespace {
const YTypedAttr* userexpandDeclaration(const YClassRecord* cls, PK_Attribute attr) {
    for (; cls; cls = cls->parent)
        for (uint16_t k = 0; cls->attrs && k < cls->attrCount; ++k)
            if (cls->attrs[k].attribute == attr) return &cls->attrs[k];
    return nullptr;
}

YUserAccess predefined(PK_ID id, void* object, PK_Attribute attr) {
    YUserAccess r{id, attr, DT_void, 0, 0};
    if (const YTypedAttr* decl = userexpandDeclaration(YHeader(object)->cls, attr)) {
        r.flags = decl->flags & YTA_ACCESS_BITS;
        const uint32_t kind = decl->flags & YTA_INDEX_BITS;
        r.indexType = kind == YTA_INDEX_INTEGER ? PK_Type{DT_integer}
                      : kind == YTA_INDEX_PAIR  ? PK_Type{DT_index}
                                                : PK_Type{DT_void};
    }
    return r;
}
} // namespace

int YUserExpandAttr(PK_ID id, PK_Attribute attr, YUserAccess* records, int room) {
    if (room < 1 || !records) return Y_RAISE(YE_XXXX, 0);
    YObjectLockGuard held = YObjectLockGuard::tryLock(id);
    void* object = held.object();
    if (!object) return Y_RAISE(YE_InvObjID, 0);
    bool userdata = YClassDerives(YHeader(object)->cls, &YUserdataClassRec);
    if (!YAttrIsUser(attr) || !userdata) {
        records[0] = predefined(id, object, attr);
        return 1;
    }
    YUserAttrSearch search;
    YUserAttrEntry* e = YUserAttrFind(object, attr, &search, 0);
    if (!e) return Y_RAISE(YE_ValueUnavail, 0);
    switch (shapeOf(e)) {
    case YUA_INDEXED:
        records[0] = YUserAccess{id, attr, e->count < 2 ? PK_Type{DT_void} : PK_Type{DT_integer},
                                 e->count, 0};
        return 1;
    case YUA_KEYED: records[0] = YUserAccess{id, attr, keyed(e)->keyType, e->count, 0}; return 1;
    default: break;
    }
    YShadowDesc* d = shadow(e);
    if (!YTypeIsObject(d->objectType) || !d->object.id) { // a pending shadow: the member
        records[0] = YUserAccess{id, attr, DT_void, 1, 0};
        return 1;
    }
    if (d->flags & YSH_BUSY) return Y_RAISE(YE_XXXX, 0); // a shadow of itself
    bool fixed = d->indexType != DT_void;
    PK_Attribute shadowed = d->attribute;
    PK_ID target = YLinkTarget(YUserShadowResolve(object, e));
    if (!target) return Y_RAISE(YE_XXXX, 0);
    d->flags |= YSH_BUSY;
    int n = YUserExpandAttr(target, shadowed, records, room);
    e = YUserAttrFind(object, attr, &search, 0); // the array may have moved
    if (e && shapeOf(e) == YUA_SHADOW) shadow(e)->flags &= ~uint32_t{YSH_BUSY};
    for (int k = 0; fixed && k < n; ++k) records[k].flags |= YXA_FIXED;
    return n;
}
