// The internal queries of `window`, which treat its menus and its status bar as further
// children, and its acceptfunc: menu boxes join the menu bar, one status bar attaches, every
// other child goes on to `groupbox`.
#include <vector>

#include "file/error.h"
#include "object/core/inherit.h"
#include "object/core/root.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/windows/window.h"

namespace {
constexpr const char* kModule = "object/window";

// The object must be a YWindowRecord; its window part holds the menu list and the status bar id
// that every query below reads.
YWindowPart* windowqueryPart(void* object) {
    return &static_cast<YWindowRecord*>(object)->window;
}

// Hands the query to the parent class's queryfunc, so every case that does not return early is
// also answered there.
intptr_t windowqueryPassOn(void* object, PK_Attribute query, intptr_t arg) {
    return YWindowClassRec.parent->queryfunc(object, query, arg);
}

// The live menus, then the live status bar.
std::vector<PK_ID> windowqueryHeldOf(void* object) {
    // Builds a fresh list on each call: the menus in their stored order, then the status bar,
    // skipping any that are no longer live and a status bar of 0.
    const YWindowPart* p = windowqueryPart(object);
    std::vector<PK_ID> held;
    for (uint16_t k = 0; k < p->menus.count; ++k)
        if (YObjectIsLive(p->menus.data[k])) held.push_back(p->menus.data[k]);
    if (p->statusbar && YObjectIsLive(p->statusbar)) held.push_back(p->statusbar);
    return held;
}

// A held child counts as hierarchical when its inherit flags carry YIF_HIERCHILD.
bool windowqueryHierChild(PK_ID child) {
    return YInheritFlags(child) & YIF_HIERCHILD;
}

// Wraps the held list in a YIdVector view, with count and capacity both equal to its size, and
// counts the child's label position there. A nonzero position answers the query; otherwise the
// parent class looks.
intptr_t windowqueryChildIndex(void* object, intptr_t arg) {
    auto* place = reinterpret_cast<YChildPlace*>(arg);
    std::vector<PK_ID> held = windowqueryHeldOf(object);
    // A null place, or a window with no live menus or status bar, goes straight to the parent
    // class.
    if (place && !held.empty()) {
        YIdVector list{held.data(), static_cast<uint16_t>(held.size()),
                       static_cast<uint16_t>(held.size())};
        YLabelCount count = YLabelCountFor(place->child);
        YLabelCountList(&list, &count);
        if (count.position) return count.position;
    }
    return windowqueryPassOn(object, YA_ChildIndex, arg);
}

// The status bar is `.statusbar`[1], the k-th menu `.menu`[k].
intptr_t windowqueryChildObjIdx(void* object, intptr_t arg) {
    auto* place = reinterpret_cast<YChildPlace*>(arg);
    const YWindowPart* p = windowqueryPart(object);
    // The nonzero test keeps a zero child from matching an absent status bar, which is also 0.
    if (place && place->child && place->child == p->statusbar) {
        place->attribute = YA_statusbar;
        return 1;
    }
    // Positions count from 1, so the third menu (k = 2) is returned as 3. A null place skips the
    // loop and reaches the parent class.
    for (uint16_t k = 0; place && k < p->menus.count; ++k)
        if (p->menus.data[k] == place->child) {
            place->attribute = YA_menu;
            return k + 1;
        }
    return windowqueryPassOn(object, YA_ChildObjIdx, arg);
}

// Inherited menus go last first, then an inherited status bar.
void windowqueryRemoveInherited(void* object) {
    // Iterates over a copy taken before any deletion. Walking it from the end deletes the status
    // bar first, because it is last in the list, then the menus from last to first.
    std::vector<PK_ID> held = windowqueryHeldOf(object);
    for (auto k = held.size(); k-- > 0;)
        if (YObjectIsLive(held[k]) && windowqueryHierChild(held[k]))
            YObjectDelete(held[k], 0, 1, 0, 1);
}

// On YPOS_REMOVE, detaches the current status bar and drops the window's reference to it.
// Otherwise it attaches the child and takes a reference, refusing a second status bar. Either way
// it reports position 1, matching `.statusbar`[1].
int attachStatusbar(void* object, PK_ID child, int* position) {
    YWindowPart* p = windowqueryPart(object);
    PK_ID self = YHeader(object)->id;
    if (*position == YPOS_REMOVE) {
        Y_ASSERT(p->statusbar == child, kModule);
        p->statusbar = 0;
        YObjectUnref(child, self);
    } else {
        // A refused attach returns before any state changes or update is queued.
        if (p->statusbar) return Y_RAISE(YE_OnlyOneStatusbar, 0);
        YObjectRef(child, self);
        p->statusbar = child;
    }
    // Queues an update only while the window is realized.
    YWsiQueueUpdate(object, YA_statusbar, 0, 0);
    *position = 1;
    return 1;
}
} // namespace

// Cases that break fall through to the parent class, so their answers combine with the inherited
// ones. Cases that return answer alone.
intptr_t YWindowQuery(void* object, PK_Attribute query, intptr_t arg) {
    switch (query) {
    case YA_window: return YHeader(object)->id;
    case YA_MenuVec: return reinterpret_cast<intptr_t>(&windowqueryPart(object)->menus);
    // Each held child is offered the search until YCS_DONE is set; the parent class then searches
    // as well.
    case YA_NamedChild: {
        auto* search = reinterpret_cast<YChildSearch*>(arg);
        for (PK_ID child : windowqueryHeldOf(object))
            if (search && !(search->flags & YCS_DONE)) YThingMatchLabel(child, search);
        break;
    }
    case YA_ChildIndex: return windowqueryChildIndex(object, arg);
    case YA_ChildObjIdx: return windowqueryChildObjIdx(object, arg);
    case YA_HasRealChildren:
        for (PK_ID child : windowqueryHeldOf(object))
            if (!windowqueryHierChild(child)) return 1;
        break;
    // The parent class answers first. Each live held child then gets the same query, and only the
    // parent's answer is returned.
    case YA_SortModels:
    case YA_ChangeScope: {
        intptr_t answer = windowqueryPassOn(object, query, arg);
        for (PK_ID child : windowqueryHeldOf(object))
            if (YObjectIsLive(child)) YObjectQuery(child, query, arg);
        return answer;
    }
    // Returns the hierarchical held child whose model equals arg.
    case YA_HierChild:
        for (PK_ID child : windowqueryHeldOf(object))
            if (windowqueryHierChild(child) &&
                static_cast<PK_ID>(YObjectQuery(child, YA_model, 0)) == static_cast<PK_ID>(arg))
                return child;
        break;
    // Only children whose id carries the window's own module bits are counted.
    case YA_HasExportChild:
        for (PK_ID child : windowqueryHeldOf(object))
            if (YIdModuleBits(child) == YIdModuleBits(YHeader(object)->id) &&
                YObjectQuery(child, YA_export, 0))
                return 1;
        break;
    case YA_GetChildLabels:
    case YA_CheckChildLabels:
        // A failed aggregation returns 0 without consulting the parent class.
        if (!YAggregChildLabels(windowqueryHeldOf(object), query, arg)) return 0;
        break;
    case YA_RemoveInherited: windowqueryRemoveInherited(object); break;
    // Adds the menu list's reserved slots; a capacity of 8 adds 8 * sizeof(PK_ID). The parent
    // class then adds its own share.
    case YA_Memory:
        *reinterpret_cast<YMemoryCounter*>(arg) +=
            static_cast<YMemoryCounter>(windowqueryPart(object)->menus.capacity * sizeof(PK_ID));
        break;
    default: break;
    }
    return windowqueryPassOn(object, query, arg);
}

// A menu box joins the menu bar at the position asked for (or leaves it); a status bar
// attaches when none is attached (or leaves). Both report where the child went.
int YWindowAccept(void* object, PK_ID child, int* position, intptr_t arg) {
    // Status bar classes are checked before menu boxes. A child with no class, or of any other
    // class, goes to the parent acceptfunc.
    const YClassRecord* cls = YObjectClassRaw(child);
    if (cls && YClassDerives(cls, &YStatusbarClassRec))
        return attachStatusbar(object, child, position);
    if (cls && YClassDerives(cls, &YMenuboxClassRec))
        return YChildListUpdate(&windowqueryPart(object)->menus, YHeader(object)->id, child,
                                position);
    return YWindowClassRec.parent->acceptfunc(object, child, position, arg);
}
