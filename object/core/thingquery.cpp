// The root class's internal queries and the label visitor of the child search.
#include <cstring>

#include "file/error.h"
#include "object/core/import.h"
#include "object/core/inherit.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"

namespace {
constexpr const char* kModule = "object/thing";

bool thingqueryIsLink(void* object) {
    return YHeader(object)->cls == &YLinkClassRec;
}

// The partner of a link, loading the linked module when there is none yet.
PK_ID linkPartner(void* object) {
    YObjectHeader* h = YHeader(object);
    if (!h->partner) YLinkConnect(h->id);
    if (!h->partner) Y_RAISE(YE_ModNotLoaded, 0);
    return h->partner;
}

// 1 when no child of the object is bound to the label.
intptr_t labelFree(void* object, PK_ID label) {
    if (YChildSearchMissesAll(label)) return 1;
    YChildSearch result;
    PK_ID found = YObjectFindChild(YHeader(object)->id, label, 0, 0, 1, &result, 0, 0);
    return !found && !(result.flags & YCS_DONE);
}
} // namespace

PK_ID YThingDialog(void* object) {
    PK_ID id = YHeader(object)->id;
    PK_ID module = YIdModuleObject(id);
    if (!YObjectIsLive(module)) return 0;
    if (YObjectClassRaw(module) == &YDialogClassRec) return module;
    if (module == id) return 0; // a module object that is no dialog belongs to none
    return static_cast<PK_ID>(YObjectQuery(module, YA_dialog, 0));
}

intptr_t YThingQuery(void* object, PK_Attribute query, intptr_t arg) {
    YObjectHeader* h = YHeader(object);
    switch (query) {
    case YA_dialog: return YThingDialog(object);
    case YA_module: return YIdModuleObject(h->id);
    case YA_export: return h->flags & YOH_EXPORTED;
    case YA_link: return h->partner;
    case YA_scope: return 3;
    case YA_ChildScope: return arg ? arg : 3;
    case YA_CheckChild:
    case YA_CheckAttr: return labelFree(object, static_cast<PK_ID>(arg));
    case YA_Destroyable:
    case YA_GetChildLabels:
    case YA_CheckChildLabels:
    case YA_MemoryUser: return 1;
    case YA_Definition: {
        PK_ID module = YIdModuleObject(h->id);
        return module == h->id ? 0 : YObjectQuery(module, YA_parent, 0);
    }
    case YA_Memory:
        *reinterpret_cast<YMemoryCounter*>(arg) += static_cast<YMemoryCounter>(
            h->cls->instanceSize + h->cls->wsiSize + (h->reposId ? std::strlen(h->reposId) : 0));
        return 1;
    case YA_LabelSearchModels:
        return YLabelLookup(YIdModuleObject(h->id), reinterpret_cast<const char*>(arg));
    case YA_focusable:
    case YA_configurable:
        return thingqueryIsLink(object) && h->partner ? YObjectQuery(h->partner, query, arg) : 0;
    case YA_window:
    case YA_groupbox:
    case YA_aggreg:
    case YA_parameter:
    case YA_notepage:
    case YA_control:
    case YA_Realized:
    case YA_HasRealChildren:
    case YA_InstVec:
    case YA_ParentVecAttr:
    case YA_RemoveInherited:
    case YA_IsHierChild: return 0;
    default:
        if (!thingqueryIsLink(object)) return 0;
        PK_ID partner = linkPartner(object);
        return partner ? YObjectQuery(partner, query, arg) : 0;
    }
}

namespace {
bool thingquerySameText(PK_ID a, PK_ID b) {
    const char* x = YLabelName(a);
    const char* y = YLabelName(b);
    return x && y && std::strcmp(x, y) == 0;
}

bool thingqueryMatches(PK_ID child, void* childObject, PK_ID label, const YChildSearch* search,
                       PK_ID scope) {
    if (label == search->label) return true;
    if (YIdModuleObject(search->module) != YIdModuleObject(scope)) {
        bool exported = YHeader(childObject)->flags & YOH_EXPORTED;
        bool labelHere = YIdModuleBits(label) == YIdModuleBits(search->module);
        if (exported || labelHere ||
            ((YHeader(childObject)->cls->flags & YCF_INSTANCES) &&
             (YInheritFlags(child) & YIF_LABELXMOD)))
            return thingquerySameText(label, search->label);
    }
    return (search->flags & YCS_BYTEXT) && thingquerySameText(label, search->label);
}

// A label that no object carries yet (YCS_NEWLABEL) can only match by the text comparison of
// matches(), which needs a scope of another module or the by-text flag.
bool missesNewLabel(const YChildSearch* search, PK_ID scope) {
    return (search->flags & YCS_NEWLABEL) && !(search->flags & YCS_BYTEXT) &&
           YIdModuleObject(search->module) == YIdModuleObject(scope);
}

void thingqueryCount(PK_ID child, YChildSearch* search, bool fromModel) {
    if (fromModel && search->occurrence > 0) {
        if (++search->matches == search->occurrence) search->found = child;
    } else if (fromModel) {
        if (!search->found) search->found = child;
    } else if (search->occurrence == 0) {
        if (++search->matches == 1) search->found = child;
    }
}
} // namespace

int YThingMatchLabel(PK_ID child, YChildSearch* search) {
    if (search->flags & YCS_DONE) return 0;
    PK_ID scope = search->scope ? search->scope : child;
    // The label query of an object that something holds reads and changes nothing, so it
    // goes without the lock and unlock, which would leave everything as it was. A link is
    // locked: it forwards the query to its partner and may load a module for it.
    void* childObject = YObjectPeek(child);
    bool held =
        childObject && !thingqueryIsLink(childObject) && (scope == child || YObjectPeek(scope));
    if (held && missesNewLabel(search, scope)) return 0;
    YObjectLockGuard childLock, scopeLock; // the scope is given back first
    if (!held) {
        childLock = YObjectLockGuard(child);
        childObject = childLock.object();
        if (scope != child) scopeLock = YObjectLockGuard(scope);
    }
    intptr_t fromModel = 0;
    auto label = static_cast<PK_ID>(
        YHeader(childObject)
            ->cls->queryfunc(childObject, YA_label, reinterpret_cast<intptr_t>(&fromModel)));
    if (label && thingqueryMatches(child, childObject, label, search, scope))
        thingqueryCount(child, search, fromModel);
    return 0;
}
