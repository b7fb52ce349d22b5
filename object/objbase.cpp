// The class `object`: its part's defaults, the parent an object hangs under (left when the
// object is released), and the `.parent` attribute.
#include "object/objbase.h"

#include "file/error.h"
#include "object/dispatch.h"
#include "object/slot.h"
#include "object/types.h"

const YObjectPart YObjectDefaults = {YOBJ_DEFAULT_FLAGS, 0, 0, 0, 0, 0, 0, 0};

namespace {
YObjectPart* part(void* object) {
    return &static_cast<YObjectRecord*>(object)->base;
}
} // namespace

int YObjectBaseClassFunc(YMessage* msg) {
    YObjectPart* p = part(msg->object);
    switch (msg->number) {
    case YM_CREATE:
        if (!msg->source) *p = YObjectDefaults;
        break;
    case YM_GETVAL:
        if (msg->attribute == YA_parent && msg->index.type == DT_void) {
            if (!p->parent) {
                YErrorRaiseIndex(YE_AttrNotSet, "object/object", __LINE__, 0);
                return 0;
            }
            msg->value = YValueId(p->parent, 33);
            return 1;
        }
        break;
    case YM_RELEASEDATA: // the object leaves its parent (a parent that is gone has let it go)
        if (p->parent && YObjectIsLive(p->parent)) {
            int position = YPOS_REMOVE;
            YObjectAcceptChild(p->parent, msg->id, &position, 0);
            p->parent = 0;
        }
        break;
    case YM_REBASE:
        if (YIdModuleBits(p->parent))
            p->parent = YIdModuleBits(msg->moduleBits) | YIdObject(p->parent);
        break;
    default: break;
    }
    return YInheritClassFunc(msg);
}

intptr_t YObjectBaseQuery(void* object, PK_Attribute query, intptr_t arg) {
    if (query == YA_parent) return part(object)->parent;
    return YInheritQuery(object, query, arg);
}

int YObjectParent(void* object, PK_ID parent, int* position, intptr_t mode) {
    return YInheritSetParentSlot(object, &part(object)->parent, parent, position, mode);
}
