// The internal queries of `plain`, which treat the popup menu as the object's one extra
// child, and its acceptfunc: a menu child becomes the popup menu, every other child goes on
// to `operable`.
#include "file/error.h"
#include "object/core/inherit.h"
#include "object/core/root.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/plain.h"

namespace {
constexpr const char* kModule = "object/plain";

YPlainPart* plainqueryPart(void* object) {
    return &static_cast<YPlainRecord*>(object)->plain;
}

intptr_t plainqueryPassOn(void* object, PK_Attribute query, intptr_t arg) {
    return YPlainClassRec.parent->queryfunc(object, query, arg);
}

// The popup menu when it is a live object, else 0.
PK_ID menuOf(void* object) {
    PK_ID menu = plainqueryPart(object)->popupMenu;
    return menu && YObjectIsLive(menu) ? menu : 0;
}

bool plainqueryHierChild(PK_ID menu) {
    return YInheritFlags(menu) & YIF_HIERCHILD;
}

// The caller's one-entry vector takes the menu: its count (0 or 1).
intptr_t menuVec(void* object, intptr_t arg) {
    auto* vec = reinterpret_cast<YIdVector*>(arg);
    Y_ASSERT(vec && vec->data && vec->capacity >= 1, kModule);
    PK_ID menu = plainqueryPart(object)->popupMenu;
    vec->data[0] = menu;
    vec->count = menu ? 1 : 0;
    return vec->count;
}

intptr_t plainqueryChildIndex(void* object, intptr_t arg) {
    auto* place = reinterpret_cast<YChildPlace*>(arg);
    PK_ID menu = menuOf(object);
    if (menu && place && place->child == menu) {
        YIdVector one{&menu, 1, 1};
        YLabelCount count = YLabelCountFor(menu);
        YLabelCountList(&one, &count);
        if (count.position) return count.position;
    }
    return plainqueryPassOn(object, YA_ChildIndex, arg);
}

intptr_t plainqueryChildObjIdx(void* object, intptr_t arg) {
    auto* place = reinterpret_cast<YChildPlace*>(arg);
    PK_ID menu = menuOf(object);
    if (menu && place && place->child == menu) {
        place->attribute = YA_menu;
        return 1;
    }
    return plainqueryPassOn(object, YA_ChildObjIdx, arg);
}

// The menu's own label: neither taken from a model nor that of a hierarchical child.
PK_ID plainqueryOwnLabel(PK_ID menu) {
    if (YInheritFlags(menu) & (YIF_LABELMODEL | YIF_HIERCHILD)) return 0;
    return static_cast<PK_ID>(YObjectQuery(menu, YA_label, 0));
}

bool childLabel(PK_ID menu, PK_Attribute query, intptr_t arg) {
    PK_ID label = menu ? plainqueryOwnLabel(menu) : 0;
    if (!label) return true;
    if (query == YA_GetChildLabels)
        return YChildLabelAdd(reinterpret_cast<YChildLabelList*>(arg), label, YCL_CHILD) != 0;
    return !YChildLabelHas(reinterpret_cast<const YChildLabelList*>(arg), label);
}
} // namespace

intptr_t YPlainQuery(void* object, PK_Attribute query, intptr_t arg) {
    PK_ID menu = menuOf(object);
    switch (query) {
    case YA_validationrule: return plainqueryPart(object)->validationRule;
    case YA_MenuVec: return menuVec(object, arg);
    case YA_NamedChild: {
        auto* search = reinterpret_cast<YChildSearch*>(arg);
        if (menu && search && !(search->flags & YCS_DONE)) YThingMatchLabel(menu, search);
        break;
    }
    case YA_ChildIndex: return plainqueryChildIndex(object, arg);
    case YA_ChildObjIdx: return plainqueryChildObjIdx(object, arg);
    case YA_HasRealChildren:
        if (menu && !plainqueryHierChild(menu)) return 1;
        break;
    case YA_SortModels:
    case YA_ChangeScope: {
        intptr_t answer = plainqueryPassOn(object, query, arg);
        if (menu) YObjectQuery(menu, query, arg);
        return answer;
    }
    case YA_HierChild:
        if (menu && plainqueryHierChild(menu) &&
            static_cast<PK_ID>(YObjectQuery(menu, YA_model, 0)) == static_cast<PK_ID>(arg))
            return menu;
        break;
    case YA_HasExportChild:
        if (menu && YIdModuleBits(menu) == YIdModuleBits(YHeader(object)->id) &&
            YObjectQuery(menu, YA_export, 0))
            return 1;
        break;
    case YA_GetChildLabels:
    case YA_CheckChildLabels:
        if (!childLabel(menu, query, arg)) return 0;
        break;
    case YA_RemoveInherited:
        if (menu && plainqueryHierChild(menu)) YObjectDelete(menu, 0, 1, 0, 1);
        break;
    default: break;
    }
    return plainqueryPassOn(object, query, arg);
}

// A menu attaches as the popup menu when none is attached; position -1 lets the attached one
// go. Both tell the window system about `.menu`.
int YPlainAccept(void* object, PK_ID child, int* position, intptr_t arg) {
    const YClassRecord* cls = YObjectClassRaw(child);
    if (!cls || !(cls->flags & YCF_MENU))
        return YPlainClassRec.parent->acceptfunc(object, child, position, arg);
    YPlainPart* p = plainqueryPart(object);
    PK_ID self = YHeader(object)->id;
    if (*position == YPOS_REMOVE) {
        Y_ASSERT(p->popupMenu == child, kModule);
        p->popupMenu = 0;
        YObjectUnref(child, self);
    } else {
        if (p->popupMenu) return Y_RAISE(YE_OnlyOneMenu, 0);
        YObjectRef(child, self);
        p->popupMenu = child;
    }
    YWsiQueueUpdate(object, YA_menu, 0, 0);
    *position = 1;
    return 1;
}
