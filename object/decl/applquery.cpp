// What an application answers and does beyond its attributes: the internal queries, the
// functions it takes as children, its identity in printed text, and switching it on and off.
#include <cstring>

#include "file/error.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "object/core/dispatch.h"
#include "object/core/evservices.h"
#include "object/core/label.h"
#include "object/core/rulecode.h"
#include "object/core/types.h"
#include "object/decl/appl_int.h"
#include "object/decl/func.h"
#include "object/decl/funcbind.h"

using namespace yappl;

namespace {
// Only plain functions, callbacks and content functions serve from an application.
bool servesFrom(PK_ID child) {
    YObjectLockGuard fn = YObjectLockGuard::ifLive(child);
    if (!fn || YHeader(fn.object())->cls != &YFunctionClassRec) return true;
    const uint32_t kind = (fn.as<YFuncObject>()->func.flags & YFF_KIND) >> YFF_KINDSHIFT;
    return kind == 1 || kind == 2 || kind == 5;
}

void addStrings(const YApplPart* p, YMemoryCounter* counter) {
    for (const char* s :
         {p->passed.transport, p->passed.connect, p->passed.exec, p->passed.username,
          p->passed.password, p->passed.transaction, p->passed.abendcode, p->passed.systemname})
        if (s) *counter += static_cast<YMemoryCounter>(std::strlen(s));
}

uintptr_t connectionOf(PK_ID application) {
    YObjectLockGuard held = YObjectLockGuard::ifLive(application);
    const YApplWsi* w = held ? wsiOf(held.object()) : nullptr;
    return w ? w->connection : 0;
}

// A local application takes the new value, a remote one only when switched off; answers
// whether the application is local.
bool setActiveFlag(PK_ID application, bool on) {
    YObjectLockGuard held(application);
    YApplPart* p = part(held.object());
    const bool local = p->flags & YAPF_LOCAL;
    if (local || !on) p->flags = on ? p->flags | YAPF_ACTIVE : p->flags & ~uint32_t{YAPF_ACTIVE};
    return local;
}

bool applqueryIsActive(PK_ID application) {
    YObjectLockGuard held = YObjectLockGuard::ifLive(application);
    return held && (part(held.object())->flags & YAPF_ACTIVE);
}

// A remote application asks the network binding for a connection; without one it stays off.
void connectRemote(PK_ID application) {
    if (!YApplHook.activate) return;
    {
        YObjectLockGuard held(application);
        part(held.object())->flags |= YAPF_ACTIVE;
    }
    if (!connectionOf(application)) YApplHook.activate(application, 1);
    if (!connectionOf(application)) {
        YObjectLockGuard held(application);
        part(held.object())->flags &= ~uint32_t{YAPF_ACTIVE};
    }
}
} // namespace

void YApplActivate(PK_ID application, int on) {
    if (!application || !YObjectIsLive(application)) return;
    if (!on && !applqueryIsActive(application)) return;
    if (setActiveFlag(application, on != 0))
        YEvDeliverNow(application, on);
    else if (on)
        connectRemote(application);
    if (!on) {
        if (connectionOf(application) && YApplHook.activate) YApplHook.activate(application, 0);
        YFuncUnbindAll(application);
        if (connectionOf(application))
            YInternalError(kModule, __LINE__, "connection left after deactivation");
        YObjectLockGuard held(application);
        part(held.object())->flags &= ~uint32_t{YAPF_ACTIVE};
        return;
    }
    if (applqueryIsActive(application)) YFuncCheckMissing(application, 0);
}

intptr_t YApplQuery(void* object, PK_Attribute query, intptr_t arg) {
    YApplPart* p = part(object);
    switch (query) {
    case YA_parent: return p->parent;
    case YA_label:
        if (arg) *reinterpret_cast<intptr_t*>(arg) = 0;
        return p->label;
    case YA_Connection:
        if (!(p->flags & YAPF_ACTIVE)) YApplActivate(ownId(object), 1);
        return static_cast<intptr_t>(wsiOf(object) ? wsiOf(object)->connection : 0);
    case YA_ParentVecAttr: return YA_ApplVec;
    case YA_FuncMap:
        if (arg && !(p->flags & YAPF_ACTIVE)) return 0;
        break;
    case YA_BindLoader:
        if (arg == 1) p->flags |= YAPF_BINDLOADER;
        return (p->flags & YAPF_BINDLOADER) != 0;
    case YA_Memory:
        if (arg) addStrings(p, reinterpret_cast<YMemoryCounter*>(arg));
        break;
    default: break;
    }
    return parentClass()->queryfunc(object, query, arg);
}

int YApplAccept(void* object, PK_ID child, int* position, intptr_t arg) {
    if (*position != YPOS_REMOVE && !servesFrom(child)) return Y_RAISE(YE_CantParent, 0);
    return parentClass()->acceptfunc(object, child, position, arg);
}

// Flag 4: the class name first; flag 1 (or flag 2 when the rule has a variable of the
// application's name): its parent's identity before it.
int YApplPrintId(void* object, unsigned flags, YStream* s, PK_ID rule) {
    const YApplPart* p = part(object);
    if (flags & 0x4) YStreamPrintf(s, "%s ", YApplicationClassRec.name);
    const bool shadowed = (flags & 0x2) && rule && p->label &&
                          YRuleFindVar(rule, YIdModuleObject(ownId(object)), p->label);
    if (((flags & 0x1) || shadowed) && p->parent && YObjectIsLive(p->parent)) {
        YObjectPrintId(p->parent, flags & ~0x4u, s);
        YStreamPutc(s, '.');
    }
    if (p->label) YStreamPuts(s, YLabelName(p->label));
    return 1;
}
