// The class `menubox`: a menu with a title and an ordered list of entries (menu items,
// separators and further menu boxes as cascades). The entry list is a child list as an
// aggregate keeps one: its attributes, queries and walks are those of object/visual/aggreg.h.
#include "file/error.h"
#include "object/controls/menu.h"
#include "object/core/enums.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/aggreg.h"

// No title, not the help menu, no tear-off, all following the model.
const YMenuboxPart YMenuboxDefaults = {YMB_TITLE | YMB_HELPMENU | YMB_TEAROFF, 0, {}};

namespace {
constexpr const char* kModule = "object/menubox";

constexpr const YKitPart& kMenuboxPart = YMenuboxKit;

YMenuboxPart* menuboxPart(void* object) {
    return &static_cast<YMenuboxRecord*>(object)->menu;
}

int menuboxPassOn(YMessage* msg) {
    return YMenuboxClassRec.parent->classfunc(msg);
}

// Stores the tear-off value; a change sets the changed bit and, when asked, is queued.
void storeTearoff(YMessage* msg, bool value, bool queue) {
    uint32_t& flags = menuboxPart(msg->object)->flags;
    if (((flags & YMB_TEAROFF_VALUE) != 0) == value) return;
    flags = value ? flags | YMB_TEAROFF_VALUE : flags & ~uint32_t{YMB_TEAROFF_VALUE};
    msg->value.flags |= YV_CHANGED;
    if (queue) YWsiQueueUpdate(msg->object, YA_options, YEN_opt_enable_tearoff, 0);
}

// `.options` takes an enumeration index (any other is a type clash); only the tear-off option
// is a menu box's. Another option's set or setvoid goes to `object` (-1); its get is false.
int menuboxOptions(YMessage* msg) {
    if (msg->index.type != DT_enum) return Y_RAISE(YE_TypeClash, 0);
    const bool tearoff = msg->index.v.u == YEN_opt_enable_tearoff;
    YMenuboxPart* p = menuboxPart(msg->object);
    switch (msg->number) {
    case YM_SETVAL:
        if (!tearoff) return -1;
        if (msg->value.type != DT_boolean) return Y_RAISE(YE_TypeClash, 0);
        p->flags &= ~uint32_t{YMB_TEAROFF};
        storeTearoff(msg, msg->value.v.i != 0, !(msg->mode & YMODE_NOUPDATE));
        return 1;
    case YM_SETVOID: {
        if (!tearoff) return -1;
        if (p->flags & YMB_TEAROFF) return 1;
        p->flags |= YMB_TEAROFF;
        const auto* from = static_cast<const YMenuboxPart*>(YKitSource(kMenuboxPart, msg));
        storeTearoff(msg, from->flags & YMB_TEAROFF_VALUE, true);
        return 1;
    }
    default: // YM_GETVAL
        msg->value = YValueInt(tearoff && (p->flags & YMB_TEAROFF_VALUE), DT_boolean);
        if (tearoff && (p->flags & YMB_TEAROFF)) msg->value.flags |= YV_INHERITED;
        return 1;
    }
}

void propagateTearoff(YMessage* msg) {
    if (msg->state <= 1 || !(menuboxPart(msg->object)->flags & YMB_TEAROFF)) return;
    const auto* from = static_cast<const YMenuboxPart*>(YKitSource(kMenuboxPart, msg));
    storeTearoff(msg, from->flags & YMB_TEAROFF_VALUE, true);
}

// Set, setvoid and get of the part's attributes and the entries; -1 for none of them.
int menuboxAttribute(YMessage* msg) {
    if (msg->attribute == YA_options) return menuboxOptions(msg);
    switch (msg->number) {
    case YM_SETVAL: return YKitSet(kMenuboxPart, msg);
    case YM_SETVOID: return YKitSetVoid(kMenuboxPart, msg);
    default:
        if (int done = YChildListGet(msg, menuboxPart(msg->object)->entries, true, kModule);
            done >= 0)
            return done;
        return YKitGet(kMenuboxPart, msg);
    }
}

// An entry is an object of a class that menus take, or a link to one.
bool takesEntry(void*, const YClassRecord* cls) {
    return (cls->flags & YCF_MENUENTRY) != 0;
}
} // namespace

int YMenuboxClassFunc(YMessage* msg) {
    switch (msg->number) {
    case YM_CREATE: YKitCreate(kMenuboxPart, msg); break;
    case YM_SETVAL:
    case YM_SETVOID:
    case YM_GETVAL:
        if (int done = menuboxAttribute(msg); done >= 0) return done;
        break;
    case YM_PROPAGATE:
        propagateTearoff(msg);
        return YChildListWalk(kMenuboxPart, menuboxPart(msg->object)->entries, menuboxPassOn, msg);
    default:
        if (int done =
                YChildListWalk(kMenuboxPart, menuboxPart(msg->object)->entries, menuboxPassOn, msg);
            done >= 0)
            return done;
        break;
    }
    return menuboxPassOn(msg);
}

// `.MenuVec` and `.ChildVec` both answer the entry list; a child's place is a `.menu`.
intptr_t YMenuboxQuery(void* object, PK_Attribute query, intptr_t arg) {
    YIdVector& entries = menuboxPart(object)->entries;
    if (query == YA_MenuVec) return reinterpret_cast<intptr_t>(&entries);
    return YChildListQuery(object, entries, YA_menu, YMenuboxClassRec.parent->queryfunc, query,
                           arg);
}

// Any other child goes to `object`, which refuses it.
int YMenuboxAccept(void* object, PK_ID child, int* position, intptr_t arg) {
    return YChildListAccept(object, menuboxPart(object)->entries, child, position, arg, takesEntry,
                            YMenuboxClassRec.parent->acceptfunc);
}

namespace {
// The vector attributes under which its objects keep their children.
constexpr uint32_t kMenuboxControlChildren[] = {YA_child};
} // namespace

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YMenuboxClassRec = {
    .parent = &YObjectClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YMenuboxRecord),
    .code = YCode('M', 'B'),
    .name = "menubox",
    .keyword = "MENUBOX",
    .childAttrCount = YChildAttrCount(kMenuboxControlChildren),
    .childAttrs = kMenuboxControlChildren,
    .eventMask = YEB_KEY | YEB_HELP | YEB_FOCUS,
    .flags = YCF_OPERABLE | YCF_MENU | YCF_MENUENTRY,
    .fields = YMenuboxFields.data(),
    .fieldCount = YMenuboxFields.size(),
    .classfunc = YMenuboxClassFunc,
    .queryfunc = YMenuboxQuery,
    .acceptfunc = YMenuboxAccept,
    .classdefaults = &YMenuboxDefaults,
};
