// Rebinding stored IDs between links and the objects behind them (YM_REBIND), the marking
// of the imports that links need (YM_MARKIMPORTS), connecting a link's import on demand and
// naming a link.
#include <cstring>
#include <utility>

#include "file/error.h"
#include "object/core/defmod.h"
#include "object/core/import.h"
#include "object/core/inherit.h"
#include "object/core/label.h"
#include "object/core/link_int.h"
#include "object/core/resrc.h"
#include "object/core/types.h"

using namespace ylink;

namespace {
// The `.link` answer of an object: a link's partner, a paired object's link.
PK_ID pairedWith(PK_ID id) {
    return static_cast<PK_ID>(YObjectQuery(id, YA_link, 0));
}

bool linkrebindDerives(PK_ID id, const YClassRecord* base) {
    return YClassDerives(YObjectClassRaw(id), base);
}

// The word that holds the parent of a visible object or a record, found by its name in the
// field table of the class that owns the part; null for other objects.
PK_ID* parentWord(void* object) {
    YClassRecord* cls = YHeader(object)->cls;
    for (const YClassRecord* owner : {&YObjectClassRec, &YRecordClassRec}) {
        if (!YClassDerives(cls, owner)) continue;
        for (uint16_t k = 0; k < owner->fieldCount; ++k) {
            const YFieldDesc& f = owner->fields[k];
            if (f.kind == YFieldKind::Id && std::strcmp(f.name, "parent") == 0)
                return reinterpret_cast<PK_ID*>(static_cast<char*>(object) + f.memOffset);
        }
    }
    return nullptr;
}

// A link used under a parent of its own puts that parent into the real object while the
// import is connected (and the real object's own parent into the link).
void exchangeParent(PK_ID link, PK_ID real, int connect) {
    YObjectLockGuard held(link);
    YLinkPart* p = part(held.object());
    if (!p->useParent || p->swapped == static_cast<uint32_t>(connect != 0)) return;
    YObjectLockGuard other(real);
    PK_ID* word = parentWord(other.object());
    if (!word) return;
    std::swap(*word, p->useParent);
    p->swapped ^= 1;
}

void linkrebindMoveRef(PK_ID from, PK_ID to, PK_ID owner) {
    YObjectRef(to, owner);
    YObjectUnref(from, owner);
}

// The owner no longer uses the real object: it leaves a model's list of instances.
void removeUser(PK_ID real, PK_ID owner) {
    if (!linkrebindDerives(real, &YInheritClassRec)) return;
    YObjectLockGuard held(real);
    YIdVecRemoveLast(&static_cast<YInheritObject*>(held.object())->inherit.instances, nullptr,
                     owner);
}

PK_ID importOf(PK_ID link) {
    return static_cast<PK_ID>(YObjectQuery(link, YA_Interface, 0));
}

PK_ID definitionOf(PK_ID id) {
    return static_cast<PK_ID>(YObjectQuery(id, YA_Definition, 0));
}

// Step 2: the import's own implementation module keeps its place.
bool isImplementation(PK_ID s, PK_ID import) {
    if (!import || !linkrebindDerives(s, &YModuleClassRec)) return false;
    PK_ID definition = definitionOf(s);
    if (!definition || YObjectClassRaw(definition) != &YDefmoduleClassRec) return false;
    YObjectLockGuard held(definition);
    const YIdVector& imports = YDefmodPartOf(held.object())->imports;
    for (uint16_t k = 0; k < imports.count; ++k)
        if (imports.data[k] == import) return true;
    return false;
}

// Step 3, connecting: a link of the import becomes the object behind it.
bool toReal(PK_ID* slot, PK_ID owner, PK_ID import, int moveRefs) {
    PK_ID s = *slot, e = pairedWith(s);
    if (!isLink(s) || !e || importOf(s) != import) return false;
    if (pairedWith(e) != s) YInternalError(kModule, __LINE__, "partner does not name the link");
    exchangeParent(s, e, 1);
    if (moveRefs) linkrebindMoveRef(s, e, owner);
    *slot = e;
    return true;
}

// Step 3, disconnecting: an object behind a link of the import becomes the link again.
bool toLink(PK_ID* slot, PK_ID owner, PK_ID import, int moveRefs, int removeUse) {
    PK_ID s = *slot;
    if (isLink(s)) return false;
    PK_ID e = pairedWith(s);
    if (!isLink(e) || importOf(e) != import) return false;
    PK_ID definition = definitionOf(s);
    if (!definition || definition != definitionOf(import)) return false;
    PK_ID back = pairedWith(e);
    if (back && back != s) YInternalError(kModule, __LINE__, "partner does not name the link");
    exchangeParent(e, s, 0);
    if (removeUse) removeUser(s, owner);
    {
        YObjectLockGuard held(e);
        YHeader(held.object())->partner = 0;
    }
    if (moveRefs) linkrebindMoveRef(s, e, owner);
    *slot = e;
    return true;
}

void setRuleParent(PK_ID rule, PK_ID parent) {
    YObjectLockGuard held(rule);
    static_cast<YResrcObject*>(held.object())->resrc.parent = parent;
}

// Step 4: a rule written under a link runs under the real object while it is connected.
void moveRule(PK_ID rule, int connect) {
    auto p = static_cast<PK_ID>(YObjectQuery(rule, YA_parent, 0));
    if (!p || !YObjectIsLive(p)) return;
    if (connect) {
        PK_ID g = isLink(p) ? pairedWith(p) : 0;
        if (!g) return;
        if (pairedWith(g) != p) YInternalError(kModule, __LINE__, "partner does not name the link");
        int position = YPOS_APPEND;
        if (YObjectAcceptChild(g, rule, &position, 0)) setRuleParent(rule, g);
        return;
    }
    PK_ID g = isLink(p) ? 0 : pairedWith(p);
    if (!isLink(g)) return;
    int position = YPOS_REMOVE;
    YObjectAcceptChild(p, rule, &position, 0);
    setRuleParent(rule, g);
}
} // namespace

int YLinkRebind(PK_ID* slot, PK_ID owner, PK_ID msgObject, PK_ID import, int connect, int moveRefs,
                int removeUse) {
    PK_ID s = *slot;
    if (!YIdModuleBits(s)) return 1;
    if (!YObjectIsLive(s)) return 0; // nothing to pass the message to
    if (isImplementation(s, import)) return 0;
    bool fromImport =
        msgObject && YObjectIsLive(msgObject) && linkrebindDerives(msgObject, &YImportClassRec);
    if (!fromImport) {
        bool moved = connect ? toReal(slot, owner, import, moveRefs)
                             : toLink(slot, owner, import, moveRefs, removeUse);
        return moved ? 0 : 1;
    }
    if (YObjectClassRaw(s) == &YRuleClassRec) moveRule(s, connect);
    return 1;
}

int YLinkRebind(PK_ID* slot, PK_ID owner, const YMessage* msg, int moveRefs, int removeUse) {
    return YLinkRebind(slot, owner, static_cast<PK_ID>(msg->arg1), static_cast<PK_ID>(msg->arg2),
                       static_cast<int>(msg->arg3), moveRefs, removeUse);
}

int YLinkRebind(PK_ID* slot, PK_ID owner, const YMessage* msg) {
    return YLinkRebind(slot, owner, msg, 1, 0);
}

int YLinkMarkImport(PK_ID id) {
    if (!isLink(id)) return 0;
    PK_ID import = importOf(id);
    if (import && YObjectIsLive(import) && linkrebindDerives(import, &YImportClassRec)) {
        YObjectLockGuard held(import);
        YImportPartOf(held.object())->flags |= YIPF_LOADATSTART;
    }
    return 1;
}

int YLinkConnect(PK_ID link) {
    if (!isLink(link)) return 0;
    if (pairedWith(link)) return 1;
    PK_ID import = importOf(link);
    if (import && YObjectIsLive(import)) YImportConnect(import);
    return pairedWith(link) != 0;
}

PK_ID YLinkTarget(PK_ID id) {
    if (!isLink(id)) return id;
    YLinkConnect(id);
    return pairedWith(id);
}

int YLinkSetLabel(PK_ID link, const char* name, YMessage* msg) {
    YObjectLockGuard held(link);
    YLinkPart* p = part(held.object());
    PK_ID module = YIdModuleObject(link);
    if (p->label && YLabelLookup(module, name) == p->label) return 1;
    PK_ID label = YLabelDefine(module, name, link, 1);
    if (!label) return Y_RAISE(YE_XLabelCreateFailed, 0);
    if (label == p->label) return 1;
    if (p->label) YLabelUnbind(p->label, link);
    p->label = label;
    if (msg) msg->value.flags |= YV_CHANGED;
    return 1;
}
