// The queries `object` answers: its visibility and sensitivity bits, its parent and stored
// resources, whether it is realized and can take the focus, and the enclosing objects,
// which its parent knows.
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/visual/objbase_int.h"

using namespace yobject;

intptr_t YObjectBaseQuery(void* object, PK_Attribute query, intptr_t arg) {
    const YObjectPart* p = part(object);
    uint32_t flags = p->flags;
    switch (query) {
    case YA_visible: return (flags & YOB_VISIBLE_VALUE) != 0;
    case YA_real_visible: return (flags & YOB_REAL_VISIBLE) && realized(object);
    case YA_parent: return p->parent;
    case YA_sensitive: return (flags & YOB_SENSITIVE_VALUE) != 0;
    case YA_real_sensitive: return (flags & YOB_REAL_SENSITIVE) != 0;
    case YA_bgc: return p->bgc;
    case YA_fgc: return p->fgc;
    case YA_font: return p->font;
    case YA_cursor: return p->cursor;
    case YA_window:
    case YA_groupbox:
    case YA_aggreg:
    case YA_notepage:
    case YA_control: return YObjectIsLive(p->parent) ? YObjectQuery(p->parent, query, arg) : 0;
    case YA_focusable: {
        constexpr uint32_t both = YOB_REAL_SENSITIVE | YOB_NAVIGABLE_VALUE;
        return (flags & both) == both;
    }
    case YA_Realized: return realized(object);
    default: return YObjectClassRec.parent->queryfunc(object, query, arg);
    }
}
