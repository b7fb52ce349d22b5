// The attributes of an application: its parent, label and flags, and the passed attributes,
// which a running dialog's active application keeps as they are.
#include "file/error.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/text.h"
#include "object/core/types.h"
#include "object/decl/appl_int.h"
#include "object/decl/passattr.h"

using namespace yappl;

bool yappl::running(void* object) {
    // A module that is not live reads as not running; otherwise the YWSI_RUNNING bit of its
    // window-system flags decides.
    YObjectLockGuard module = YObjectLockGuard::ifLive(YIdModuleObject(ownId(object)));
    return module && (YWsiFlags(module.object()) & YWSI_RUNNING);
}

bool yappl::editable(void* object) {
    // A module that is not live is never editable; otherwise its YA_Editable query decides.
    PK_ID module = YIdModuleObject(ownId(object));
    return YObjectIsLive(module) && YObjectQuery(module, YA_Editable, 0);
}

namespace {
bool activeAndRunning(void* object) {
    return (part(object)->flags & YAPF_ACTIVE) && running(object);
}

// A boolean value, else TypeClash.
bool applattrBoolean(YMessage* msg, bool* on) {
    // Any nonzero integer reads as true. On another type, *on is left as it was, and the answer is
    // whether Y_RAISE returned nonzero.
    if (msg->value.type != DT_boolean) return Y_RAISE(YE_TypeClash, 0) != 0;
    *on = msg->value.v.i != 0;
    return true;
}

void applattrSetFlag(YMessage* msg, uint32_t bit, bool on) {
    YApplPart* p = part(msg->object);
    // YV_CHANGED is set only when the bit really flips; for example, setting YAPF_LOCAL again on
    // an application that already has it reports no change.
    if (((p->flags & bit) != 0) != on) msg->value.flags |= YV_CHANGED;
    p->flags = on ? p->flags | bit : p->flags & ~bit;
}

// `.parent`: the application moves to the end of the new parent's children.
int applattrSetParent(YMessage* msg) {
    const YValue& v = msg->value;
    // A null id is BadValue. The move goes through the class record's parentfunc, and YV_CHANGED
    // is set whenever that succeeds, even if the parent stays the same.
    if (!YTypeIsObject(v.type)) return Y_RAISE(YE_TypeClash, 0);
    if (!v.v.id) return Y_RAISE(YE_BadValue, 0);
    int position = YPOS_APPEND;
    if (!YHeader(msg->object)->cls->parentfunc(msg->object, v.v.id, &position, 0)) return 0;
    msg->value.flags |= YV_CHANGED;
    return 1;
}

// `.active`: in a running dialog the application is switched at once.
int applattrSetActive(YMessage* msg) {
    bool on = false;
    if (!applattrBoolean(msg, &on)) return 0;
    const bool was = part(msg->object)->flags & YAPF_ACTIVE;
    // In a running module YApplActivate decides; outside one, only the flag is stored. YV_CHANGED
    // then follows the flag's before and after, so switching on a remote application with no
    // binding installed reports no change.
    if (running(msg->object))
        YApplActivate(msg->id, on);
    else
        applattrSetFlag(msg, YAPF_ACTIVE, on);
    if (was != ((part(msg->object)->flags & YAPF_ACTIVE) != 0)) msg->value.flags |= YV_CHANGED;
    return 1;
}

int applattrSetLabel(YMessage* msg) {
    const char* name = YLabelValueText(msg, true, kModule);
    if (!name) return 0;
    YApplPart* p = part(msg->object);
    PK_ID module = YIdModuleObject(msg->id);
    // Setting the name the application already has answers 1 without YV_CHANGED. The new label is
    // defined before the old one is unbound, so a failed define keeps the old label.
    if (p->label && YLabelLookup(module, name) == p->label) return 1;
    PK_ID label = YLabelDefine(module, name, msg->id, 0);
    if (!label) return Y_RAISE(YE_XLabelCreateFailed, 0);
    if (p->label) YLabelUnbind(p->label, msg->id);
    p->label = label;
    msg->value.flags |= YV_CHANGED;
    return 1;
}

// `.extevent`: a connected application tells its network binding.
int setExtEvent(YMessage* msg) {
    bool on = false;
    if (!applattrBoolean(msg, &on)) return 0;
    applattrSetFlag(msg, YAPF_EXTEVENT, on);
    const YApplWsi* w = wsiOf(msg->object);
    // The flag is always stored; the binding hears of it only when a connection exists and the
    // hook is installed.
    if (w && w->connection && YApplHook.extEvent) YApplHook.extEvent(msg->id, on);
    return 1;
}

int setPassed(YMessage* msg, const YPassattrEntry* e, int bit) {
    // While the application is active in a running dialog, the passed attributes cannot be set
    // (SetNotAllowed).
    if (activeAndRunning(msg->object)) return Y_RAISE(YE_SetNotAllowed, 0);
    return YPassattrSet(e, msg->object, part(msg->object), msg, bit);
}
} // namespace

int yappl::setAttribute(YMessage* msg) {
    const PK_Attribute a = msg->attribute;
    // User attributes go straight to the parent class. The passed-attribute table is searched
    // before the own attributes, so a passed attribute never reaches the switch below.
    if (YAttrIsUser(a)) return parentClass()->classfunc(msg);
    int bit = 0;
    const YPassattrEntry* e = YPassattrFind(&YApplicationClassRec, a, &bit);
    if (e) return setPassed(msg, e, bit);
    switch (a) {
    case YA_parent:
    case YA_active:
    case YA_label:
    case YA_local:
    case YA_extevent: break;
    default: return parentClass()->classfunc(msg);
    }
    // None of the five own attributes takes an index.
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    switch (a) {
    case YA_parent: return applattrSetParent(msg);
    case YA_active: return applattrSetActive(msg);
    case YA_label: return applattrSetLabel(msg);
    case YA_local: {
        bool on = false;
        if (!applattrBoolean(msg, &on)) return 0;
        // .local follows the same rule as the passed attributes: it cannot be set while active in
        // a running dialog.
        if (activeAndRunning(msg->object)) return Y_RAISE(YE_SetNotAllowed, 0);
        applattrSetFlag(msg, YAPF_LOCAL, on);
        return 1;
    }
    // Only YA_extevent reaches here.
    default: return setExtEvent(msg);
    }
}

int yappl::getAttribute(YMessage* msg) {
    const PK_Attribute a = msg->attribute;
    if (YAttrIsUser(a)) return parentClass()->classfunc(msg);
    const YApplPart* p = part(msg->object);
    int bit = 0;
    const YPassattrEntry* e = YPassattrFind(&YApplicationClassRec, a, &bit);
    // YA_parentattr can be read here, but setAttribute hands it to the parent class.
    switch (a) {
    case YA_parent:
    case YA_active:
    case YA_label:
    case YA_local:
    case YA_extevent:
    case YA_parentattr: break;
    default:
        if (!e) return parentClass()->classfunc(msg);
    }
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    if (e) return YPassattrGet(e, msg->object, part(msg->object), msg, bit);
    auto flag = [&](uint32_t f) {
        return YAnswer(msg, YValueInt((p->flags & f) != 0, DT_boolean));
    };
    switch (a) {
    case YA_parent:
        return YAnswer(
            msg, YValueId(p->parent, p->parent ? YObjectDatatype(p->parent) : PK_Type{DT_object}));
    case YA_active: return flag(YAPF_ACTIVE);
    case YA_local: return flag(YAPF_LOCAL);
    case YA_extevent: return flag(YAPF_EXTEVENT);
    case YA_label:
        // An application without a label answers AttrNotSet, not an empty name.
        if (!p->label) return Y_RAISE(YE_AttrNotSet, 0);
        return YAnswer(msg, YValueStr(YLabelName(p->label)));
    default: return YAnswer(msg, YValueInt(YA_application, DT_attribute)); // .parentattr
    }
}
