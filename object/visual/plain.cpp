// The class `plain`, base of every visible class: its part's attribute rows, the rules that
// no row covers (`.x`/`.y`, `.focus`, pending rule names, `.toolhelp` in edit mode, the
// popup menu of a hierarchical instance) and the messages over the popup menu.
#include "object/visual/plain.h"

#include <vector>

#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/import.h"
#include "object/core/pending.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/activate.h"
#include "object/visual/partkit.h"

// Defaults for an object with no model: the flags set every per-attribute default bit from
// YPL_XLEFT through YPL_TARGET, leave YPL_PENDINGRULE clear, and anchor both axes on the near
// edge, so `.x` and `.y` read 0.
const YPlainPart YPlainDefaults = {
    .flags = 0x7FFF, // every default bit, both raster flags false
    .xleft = 0,
    .xright = 0,
    .ytop = 0,
    .ybottom = 0,
    .width = 0,
    .height = 0,
    .xauto = 1,
    .yauto = 1,
    .popupMenu = 0,
    .validationRule = 0,
    .toolhelp = 0,
    .source = 0,
    .target = 0,
    .pendingRule = nullptr,
};

namespace {
// `kModule` tags this part's assertions, and `kPlainCoord` (32767) bounds `.x`/`.y` so that
// negating either end still fits the int16 edge fields.
constexpr const YKitPart& kPlainPart = YPlainKit;
constexpr const char* kModule = kPlainPart.module;
constexpr int32_t kPlainCoord = YPLAIN_COORD;

// The object must be a record of `plain` or a derived class, because the part is found at its
// fixed place after `operable`'s record.
YPlainPart* plainPart(void* object) {
    return &static_cast<YPlainRecord*>(object)->plain;
}
// With no model object the class defaults answer, so a rule reset on an object without a model
// ends with `validationRule` 0.
const YPlainPart* modelPart(const YMessage* msg) {
    return msg->modelObject ? plainPart(msg->modelObject) : &YPlainDefaults;
}

// Forwards to the parent class record's `classfunc`; every handler here ends in it so that the
// parent parts see each message too.
int plainPassOn(YMessage* msg) {
    return YPlainClassRec.parent->classfunc(msg);
}

// A message with YMODE_NOUPDATE changes the part but queues nothing for the window system.
bool queues(const YMessage* msg) {
    return !(msg->mode & YMODE_NOUPDATE);
}

// The slot moves from one referenced ID to another: the new ID is referenced before the slot is
// written and the old one released after, and an unchanged slot does nothing.
void plainMoveRef(PK_ID* slot, PK_ID now, PK_ID owner) {
    PK_ID old = *slot;
    if (old == now) return;
    if (now) YObjectRef(now, owner);
    *slot = now;
    if (old) YObjectUnref(old, owner);
}

// --- the pending rule name -------------------------------------------------------------------

uint32_t pendingOf(const YPlainPart* p) {
    // The handle sits in the pointer field and counts only while YPL_PENDINGRULE is set; without
    // the flag whatever the field holds reads as no pending name.
    return (p->flags & YPL_PENDINGRULE)
               ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p->pendingRule))
               : 0;
}

// A handle of 0 clears both the field and the flag; any other handle sets the flag.
void keepPending(YPlainPart* p, uint32_t handle) {
    p->pendingRule = reinterpret_cast<void*>(static_cast<uintptr_t>(handle));
    p->flags = handle ? p->flags | YPL_PENDINGRULE : p->flags & ~uint32_t{YPL_PENDINGRULE};
}

// The handle is given back to the pending store before the part forgets it.
void dropPending(YPlainPart* p, PK_ID owner) {
    if (uint32_t handle = pendingOf(p)) YPendingDrop(owner, handle);
    keepPending(p, 0);
}

// The rule of the model (or the defaults) taken over: its pending name copied when it has
// one, else its rule referenced. True when anything changed.
bool takeModelRule(YMessage* msg) {
    YPlainPart* p = plainPart(msg->object);
    const YPlainPart* from = modelPart(msg);
    // Only a real model supplies a pending name, since the defaults never carry one.
    uint32_t theirs = msg->modelObject ? pendingOf(from) : 0;
    // Worked out before anything is dropped: for example, own rule R, model rule R and no pending
    // name on either side gives false.
    bool changed = pendingOf(p) != 0 || theirs != 0 || p->validationRule != from->validationRule;
    dropPending(p, msg->id);
    // While the model's rule is still a name, this object holds no rule reference; the copied name
    // resolves at finish.
    plainMoveRef(&p->validationRule, theirs ? 0 : from->validationRule, msg->id);
    // The copy is a handle owned by this object, so that dropping it later leaves the model's own
    // handle alone.
    if (theirs) keepPending(p, YPendingCopy(msg->id, msg->modelId, theirs));
    return changed;
}

int setRule(YMessage* msg) {
    YPlainPart* p = plainPart(msg->object);
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    if (msg->value.type == DT_pending) { // a name used before its rule: resolved at finish
        dropPending(p, msg->id);
        plainMoveRef(&p->validationRule, 0, msg->id);
        // The pending handle arrives in the value's unsigned word and from here on belongs to this
        // object.
        keepPending(p, msg->value.v.u);
        // The rule is now set here and no longer follows the model.
        p->flags &= ~uint32_t{YPL_VALIDATIONRULE};
        msg->value.flags |= YV_CHANGED;
        return 1;
    }
    // An ordinary rule value goes through the kit row, with YAssignRule and no window update; a
    // failure leaves any earlier pending name in place.
    if (!YKitStore(kPlainPart, *YKitFind(kPlainPart, YA_validationrule), msg)) return 0;
    // The name is dropped only after the store succeeded, since the store has just replaced it.
    dropPending(p, msg->id);
    return 1;
}

int resetRule(YMessage* msg) {
    YPlainPart* p = plainPart(msg->object);
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    // A rule that already follows the model is left as it is and no change is reported.
    if (p->flags & YPL_VALIDATIONRULE) return 1;
    // The default bit is set before the model's rule is taken, which marks the rule as inherited
    // from here on.
    p->flags |= YPL_VALIDATIONRULE;
    if (takeModelRule(msg)) msg->value.flags |= YV_CHANGED;
    return 1;
}

// A pending rule name resolved after loading: 1 when there was none or it names a rule.
// A name of another object is reported where it was written (by the model for a name that
// an instance took over).
int finishRule(YMessage* msg) {
    YPlainPart* p = plainPart(msg->object);
    uint32_t handle = pendingOf(p);
    if (!handle) return 1;
    // The flag and field are cleared before resolving, so the part never keeps a handle that is
    // about to be dropped.
    keepPending(p, 0);
    PK_ID found = YPendingResolve(msg->id, handle, 0, 0);
    // Only a live object whose class is exactly the rule class counts; a derived class is not
    // accepted.
    bool rule = found && YObjectIsLive(found) && YObjectClassRaw(found) == &YRuleClassRec;
    // An error is raised only when this object set the name itself (default bit clear); a name
    // that was taken over is left for the model to report.
    if (found && !rule && !(p->flags & YPL_VALIDATIONRULE)) {
        int32_t line = 0, fileLine = 0;
        const char* file = nullptr;
        YPendingPosition(msg->id, handle, &line, &fileLine, &file);
        YParseError(msg->id, line, fileLine, file, "cannot set $I: $I is not a rule", msg->id,
                    found);
    }
    YPendingDrop(msg->id, handle);
    // A name that resolves to nothing, or to something other than a rule, leaves `validationRule`
    // 0, and the 0 returned makes `plainFinish` fail.
    plainMoveRef(&p->validationRule, rule ? found : 0, msg->id);
    return rule;
}

// --- the derived and special attributes --------------------------------------------------------

// `.x` (`.y`): a coordinate from the left (top) edge, or from the right (bottom) one when
// negative. It always queues and never reports a change.
int setPosition(YMessage* msg, bool x) {
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    if (msg->value.type != DT_integer) return Y_RAISE(YE_TypeClash, 0);
    int32_t v = msg->value.v.i;
    // For example, `.x := -20` passes this check, stores `xright` = 20 and `xauto` = -1, and
    // leaves `xleft` untouched.
    if (v < -kPlainCoord || v > kPlainCoord) return Y_RAISE(YE_RangeErr, 0);
    YPlainPart* p = plainPart(msg->object);
    int16_t& near = x ? p->xleft : p->ytop;
    int16_t& far = x ? p->xright : p->ybottom;
    int8_t& anchor = x ? p->xauto : p->yauto;
    bool fromNear = v >= 0;
    (fromNear ? near : far) = static_cast<int16_t>(fromNear ? v : -v);
    anchor = fromNear ? 1 : -1;
    uint32_t coord = x ? (fromNear ? YPL_XLEFT : YPL_XRIGHT) : (fromNear ? YPL_YTOP : YPL_YBOTTOM);
    // Only the edge that was written and the anchor stop following the model; the other edge keeps
    // its default bit.
    p->flags &= ~(coord | (x ? YPL_XAUTO : YPL_YAUTO));
    // Both the edge and the anchor are queued, because the window system needs the new anchoring
    // as well as the coordinate.
    if (queues(msg)) {
        PK_Attribute coordAttr =
            x ? (fromNear ? YA_xleft : YA_xright) : (fromNear ? YA_ytop : YA_ybottom);
        YWsiQueueUpdate(msg->object, coordAttr, 0, 0);
        YWsiQueueUpdate(msg->object, x ? YA_xauto : YA_yauto, 0, 0);
    }
    return 1;
}

int plainGetPosition(YMessage* msg, bool x) {
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    const YPlainPart* p = plainPart(msg->object);
    int anchor = x ? p->xauto : p->yauto;
    // An object anchored on both edges (0) has no single coordinate to report.
    if (anchor == 0) return Y_RAISE(YE_ValueUnavail, 0);
    // This is the reverse of `setPosition`: `xauto` -1 with `xright` 20 reads back as -20.
    int32_t v = anchor > 0 ? (x ? p->xleft : p->ytop) : -(x ? p->xright : p->ybottom);
    msg->value = YValueInt(v);
    return 1;
}

// `.focus` := true asks the window system for the input focus; it is granted only to a
// realized, really visible object whose class can take the focus. A refusal raises nothing.
int setFocus(YMessage* msg) {
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    if (msg->value.type != DT_boolean) return Y_RAISE(YE_TypeClash, 0);
    // Focus can only be asked for, so assigning false is refused.
    if (!msg->value.v.i) return Y_RAISE(YE_BadValue, 0);
    // Pending updates are flushed first, so the realized and visibility tests see the current
    // state.
    YWsiFlushUpdates();
    void* object = msg->object;
    bool shown =
        (YWsiFlags(object) & YWSI_REALIZED) &&
        (static_cast<YPlainRecord*>(object)->operable.object.base.flags & YOB_REAL_VISIBLE) &&
        YHeader(object)->cls->queryfunc(object, YA_focusable, 0);
    // A refusal returns 0 without raising an error.
    if (!shown) return 0;
    if (queues(msg)) YWsiQueueUpdate(object, YA_focus, 0, 0);
    // The second flush makes the window system act on the focus request at once.
    YWsiFlushUpdates();
    msg->value.flags |= YV_CHANGED;
    return 1;
}

bool plainEditing(void* object) {
    // The dialog comes from the class's query slot; the object counts as edited when that dialog
    // answers `Editable`.
    auto dialog = static_cast<PK_ID>(YHeader(object)->cls->queryfunc(object, YA_dialog, 0));
    return dialog && YObjectQuery(dialog, YA_Editable, 0);
}

// The tool help is not shown while its dialog is being edited.
int setToolhelp(YMessage* msg) {
    const YKitRow& row = *YKitFind(kPlainPart, YA_toolhelp);
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    // The row's assign function stores into the part's slot and takes the reference; a failure
    // leaves the flags untouched.
    if (!row.assign(YKitSlot(kPlainPart, row, msg->object), &msg->value, msg->id)) return 0;
    plainPart(msg->object)->flags &= ~uint32_t{YPL_TOOLHELP};
    msg->value.flags |= YV_CHANGED;
    // While editing, the value is still stored and reported as changed, and only the window update
    // is held back.
    if (queues(msg) && !plainEditing(msg->object)) YWsiQueueUpdate(msg->object, YA_toolhelp, 0, 0);
    return 1;
}

// The popup menu of the new model is built in the instance, after the parent classes took
// the model over.
int plainSetHierModel(YMessage* msg) {
    YPlainPart* p = plainPart(msg->object);
    // An object that already has a popup menu refuses a new hierarchical model.
    if (p->popupMenu) return 0;
    PK_ID model = msg->value.v.id;
    // The parent classes take the model over first; if they fail, no menu is built.
    if (!plainPassOn(msg)) return 0;
    // A model that is missing, dead, a link, or not derived from `plain` is accepted without a
    // menu.
    if (!model || !YObjectIsLive(model) || YObjectClassRaw(model) == &YLinkClassRec) return 1;
    if (!YClassDerives(YObjectClassRaw(model), &YPlainClassRec)) return 1;
    PK_ID menu = 0;
    // The model's menu is read only under the lock, and only when the model is live.
    if (YObjectLockGuard held = YObjectLockGuard::ifLive(model))
        menu = plainPart(held.object())->popupMenu;
    if (!menu) return 1;
    YCreateArgs args;
    args.model = menu;
    args.module = YIdModuleObject(msg->id);
    args.parent = msg->id;
    args.scope = static_cast<YObjectRecord*>(msg->object)->inherit.scope;
    // The replica is created with this object as its parent, in this object's module, with its
    // inherited scope; success depends on the creation returning a nonzero ID.
    args.flags = YCREATE_REPLICA;
    return YObjectCreate(&args) != 0;
}

int plainSet(YMessage* msg) {
    switch (msg->attribute) {
    case YA_x: return setPosition(msg, true);
    case YA_y: return setPosition(msg, false);
    case YA_focus: return setFocus(msg);
    case YA_validationrule: return setRule(msg);
    case YA_toolhelp: return setToolhelp(msg);
    case YA_HierModel: return plainSetHierModel(msg);
    default: break;
    }
    // A negative result means the attribute has no row in this part, so the message goes on to the
    // parent.
    if (int done = YKitSet(kPlainPart, msg); done >= 0) return done;
    return plainPassOn(msg);
}

int plainSetVoid(YMessage* msg) {
    // A void assignment to the rule makes it follow the model again; other rows are reset by the
    // kit.
    if (msg->attribute == YA_validationrule) return resetRule(msg);
    if (int done = YKitSetVoid(kPlainPart, msg); done >= 0) return done;
    return plainPassOn(msg);
}

int answerMenu(YMessage* msg) {
    const YPlainPart* p = plainPart(msg->object);
    // Index 1 is allowed only when a menu exists: `.menu[1]` with no menu raises an index error,
    // while `.menu` returns object 0.
    bool first = msg->index.type == DT_integer && msg->index.v.i == 1 && p->popupMenu;
    if (msg->index.type != DT_void && !first) return Y_RAISE(YE_IndexType, 0);
    msg->value = YValueId(p->popupMenu, DT_object);
    // The inherited flag mirrors YPL_MENU, which the defaults set.
    if (p->flags & YPL_MENU) msg->value.flags |= YV_INHERITED;
    return 1;
}

int plainGet(YMessage* msg) {
    const YPlainPart* p = plainPart(msg->object);
    switch (msg->attribute) {
    case YA_x: return plainGetPosition(msg, true);
    case YA_y: return plainGetPosition(msg, false);
    // `.focus` always reads false; it can be asked for but not queried.
    case YA_focus: msg->value = YValueInt(0, DT_boolean); return 1;
    case YA_menu: return answerMenu(msg);
    case YA_count:
        // Only `.count[.menu]` is answered here, as 0 or 1; any other count index goes on to the
        // parent.
        if (msg->index.type != DT_attribute || msg->index.v.u != YA_menu) break;
        msg->value = YValueInt(p->popupMenu ? 1 : 0);
        return 1;
    case YA_real_width:
    // The real size is refused at this level and never reaches the parent.
    case YA_real_height: return Y_RAISE(YE_AttrGetProhib, 0);
    default:
        if (int done = YKitGet(kPlainPart, msg); done >= 0) return done;
        break;
    }
    return plainPassOn(msg);
}

// --- the messages ----------------------------------------------------------------------------

// The part of the source (held by the dispatcher) copied; this object keeps its own popup
// menu, and a pending name of the source is copied as a path of its own.
int plainCopy(YMessage* msg) {
    if (!plainPassOn(msg)) return 0;
    YPlainPart* p = plainPart(msg->object);
    // The own menu is kept aside, because the kit copy overwrites the whole part, popup menu
    // included.
    PK_ID menu = p->popupMenu;
    // The object's own pending name is dropped before the copy overwrites its handle.
    dropPending(p, msg->id);
    YKitCopy(kPlainPart, msg);
    p->popupMenu = menu;
    // After the copy, the field holds the source's handle; it is cleared and then copied, so that
    // no two objects share one handle.
    uint32_t theirs = pendingOf(p);
    keepPending(p, 0);
    if (theirs) keepPending(p, YPendingCopy(msg->id, msg->source, theirs));
    return 1;
}

int plainPropagate(YMessage* msg) {
    YPlainPart* p = plainPart(msg->object);
    // A rule that follows the model is taken over again for states above 1.
    if (msg->state > 1 && (p->flags & YPL_VALIDATIONRULE)) takeModelRule(msg);
    YKitPropagate(kPlainPart, msg);
    PK_ID menu = p->popupMenu;
    // The menu is propagated only in states 3 and 4, and only when it is live and its class has
    // instances.
    if ((msg->state == 3 || msg->state == 4) && menu && YObjectIsLive(menu) &&
        (YObjectClassRaw(menu)->flags & YCF_INSTANCES))
        YObjectPropagate(menu, msg->state);
    return plainPassOn(msg);
}

int plainRemap(YMessage* msg) {
    if (PK_ID menu = plainPart(msg->object)->popupMenu; menu && YObjectIsLive(menu)) {
        // The budget still left is the caller's remainder minus the replacements already counted
        // in `resultWord`.
        auto remaining = msg->remaining - static_cast<int32_t>(msg->resultWord);
        msg->resultWord += static_cast<uint32_t>(YObjectReplaceRef(
            menu, msg->oldId, msg->newId, &remaining, msg->arg1, static_cast<int>(msg->mode)));
    }
    YKitRemap(kPlainPart, msg);
    return plainPassOn(msg);
}

int plainReleaseData(YMessage* msg) {
    // The menu's released data is added to the total; the assertion then checks that releasing the
    // menu emptied the slot.
    if (PK_ID menu = plainPart(msg->object)->popupMenu) msg->resultWord += YObjectReleaseData(menu);
    Y_ASSERT(!plainPart(msg->object)->popupMenu, kModule);
    return plainPassOn(msg);
}

int plainReleaseRefs(YMessage* msg) {
    // The parent runs first, then this part's references, then the menu's; the parent's result is
    // returned.
    int result = plainPassOn(msg);
    YKitReleaseRefs(kPlainPart, msg);
    if (PK_ID menu = plainPart(msg->object)->popupMenu) YObjectReleaseRefs(menu, 0);
    return result;
}

int plainFinish(YMessage* msg) {
    // The rule is resolved first; a failure here still lets the parents finish, and the result is
    // the AND of both.
    int resolved = finishRule(msg);
    return plainPassOn(msg) && resolved;
}

int plainRebase(YMessage* msg) {
    YPlainPart* p = plainPart(msg->object);
    // Only a menu ID that carries module bits is rebased: the object part is kept and the
    // message's module bits are put in.
    if (YIdModuleBits(p->popupMenu)) {
        p->popupMenu = YIdModuleBits(msg->moduleBits) | YIdObject(p->popupMenu);
        YObjectRebase(p->popupMenu);
    }
    YKitRebase(kPlainPart, msg);
    return plainPassOn(msg);
}

int plainRebind(YMessage* msg) {
    YPlainPart* p = plainPart(msg->object);
    // The menu's links are rebound only when the popup link was rebound and a menu is still
    // present afterwards.
    if (YLinkRebind(&p->popupMenu, msg->id, msg) && p->popupMenu)
        YObjectRebindLinks(p->popupMenu, msg->arg1, msg->arg2, msg->arg3);
    YKitRebind(kPlainPart, msg);
    return plainPassOn(msg);
}

int checkPartner(YMessage* msg) {
    if (!plainPassOn(msg)) return 0;
    PK_ID menu = plainPart(msg->object)->popupMenu;
    // A missing menu, or one from another module, passes the check without being examined.
    if (!menu || YIdModuleBits(menu) != YIdModuleBits(msg->id)) return 1;
    return YExportMatch(menu, msg) && YObjectCheckPartner(menu);
}

int plainMarkImports(YMessage* msg) {
    if (PK_ID menu = plainPart(msg->object)->popupMenu) {
        // The menu is marked as an import, then its own imports are marked.
        YLinkMarkImport(menu);
        YObjectMarkImports(menu);
    }
    YKitMarkImports(kPlainPart, msg);
    return plainPassOn(msg);
}

// YM_ACTIVATE: the popup menu goes with its own model or with the partner's popup menu.
int plainActivate(YMessage* msg) {
    const PK_ID menu = plainPart(msg->object)->popupMenu;
    // Only a menu from this object's module is activated.
    if (menu && !YIdOtherModule(menu, msg->id)) {
        std::vector<PK_ID> theirs;
        // The partner's menu is read under its lock; with no partner, or a partner with no menu,
        // the list stays empty.
        if (PK_ID partner = YActivatePartner(msg)) {
            YObjectLockGuard held(partner);
            if (PK_ID other = plainPart(held.object())->popupMenu) theirs.push_back(other);
        }
        YActivateChildren({menu}, theirs, msg);
    }
    return plainPassOn(msg);
}

int plainResourceChanged(YMessage* msg) {
    // Only a live menu is told about the changed resource.
    if (PK_ID menu = plainPart(msg->object)->popupMenu; menu && YObjectIsLive(menu))
        YObjectResourceNotify(menu, msg->attribute);
    YKitResource(kPlainPart, msg);
    return plainPassOn(msg);
}
} // namespace

bool YPlainImageSound(const void* record) {
    const YPlainPart& p = static_cast<const YPlainRecord*>(record)->plain;
    // Only the anchors are checked: an image with `xauto` 2, for example, is rejected.
    auto anchor = [](int8_t v) { return v >= -1 && v <= 1; };
    return anchor(p.xauto) && anchor(p.yauto);
}

void YPlainImageLoaded(void* record) {
    // The image carries no pending name, so whatever the loaded field holds is cleared along with
    // its flag.
    keepPending(plainPart(record), 0);
}

int YPlainClassFunc(YMessage* msg) {
    switch (msg->number) {
    // After the kit sets up the part, creation goes on to the parent.
    case YM_CREATE: YKitCreate(kPlainPart, msg); break;
    case YM_DESTROY:
        // By destruction the menu must already be gone; the parent still runs, and 0 is returned
        // whatever it answers.
        Y_ASSERT(!plainPart(msg->object)->popupMenu, kModule);
        plainPassOn(msg);
        return 0;
    case YM_SETVAL: return plainSet(msg);
    case YM_SETVOID: return plainSetVoid(msg);
    case YM_GETVAL: return plainGet(msg);
    case YM_COPY: return plainCopy(msg);
    case YM_PROPAGATE: return plainPropagate(msg);
    case YM_REMAP: return plainRemap(msg);
    case YM_RELEASEDATA: return plainReleaseData(msg);
    case YM_RELEASEREFS: return plainReleaseRefs(msg);
    case YM_FINISH: return plainFinish(msg);
    case YM_REBASE: return plainRebase(msg);
    case YM_CALLMETHOD:
        // A result of -1 means the method is not cut, copy or paste, so the parent handles it.
        if (int done = YPlainCallMethod(msg); done >= 0) return done;
        break;
    case YM_REBIND: return plainRebind(msg);
    case YM_CHECKPARTNER: return checkPartner(msg);
    case YM_MARKIMPORTS: return plainMarkImports(msg);
    // This part drops its foreign references, then the parent does the same for its own.
    case YM_DROPFOREIGN: YKitDropForeign(kPlainPart, msg); break;
    case YM_ACTIVATE: return plainActivate(msg);
    case YM_RESOURCE: return plainResourceChanged(msg);
    default: break;
    }
    return plainPassOn(msg);
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YPlainClassRec = {
    .parent = &YOperableClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YPlainRecord),
    .wsiSize = sizeof(YiPlainData),
    .code = YCode('p', 'l'),
    .name = "plain",
    .eventMask = YEB_KEY | YEB_HELP | YEB_FOCUS | YEB_CUT | YEB_PASTE,
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
    .fields = YPlainFields.data(),
    .fieldCount = YPlainFields.size(),
    .classfunc = YPlainClassFunc,
    .queryfunc = YPlainQuery,
    .acceptfunc = YPlainAccept,
    .exchangefunc = YPlainExchange,
    .classdefaults = &YPlainDefaults,
};
