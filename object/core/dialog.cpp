// The messages of `dialog`: its own settings (scope, time-out, overwrite mode, continuation,
// opt_et_margin, the message-box button texts, the identity strings), the hand-over of the
// dialog's `.ignorecursor` from one object to another, the names still to resolve after
// loading, and the walks over its references. Everything else is the module's.
#include "object/core/dialog.h"

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/core/import.h"
#include "object/core/pending.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/timer.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "wsi/iwindata.h"

// A new dialog starts with YDI_ETMARGIN set, so opt_et_margin reads as inherited with the value
// false. Scope and time-out start at 0, and there are no cursor holder, button texts or identity
// strings. YDialogClassFunc copies this into the part at YM_CREATE only when the message has no
// source.
const YDialogPart YDialogDefaults = {
    .flags = YDI_ETMARGIN,
    .scope = 0,
    .ignorecursor = 0,
    .timeout = 0,
    .msgboxtext = {},
    .msgboxpending = {},
    .uuid = nullptr,
    .version = nullptr,
};

namespace {
constexpr const char* kModule = "object/dialog";

YDialogPart* dialogPart(void* object) {
    return &static_cast<YDialogObject*>(object)->dialog;
}

// Hands the message to the parent class record's function. Anything the dialog does not handle
// itself goes there, and most handlers below also finish by passing on after their own work.
int dialogPassOn(YMessage* msg) {
    return YDialogClassRec.parent->classfunc(msg);
}

// Marks the message's value as changed; every setter below calls this only when something was
// actually stored.
void dialogChanged(YMessage* msg) {
    msg->value.flags |= YV_CHANGED;
}

// Queues a window-side update for the attribute and index, unless the message's mode carries
// YMODE_NOUPDATE.
void dialogQueue(YMessage* msg, PK_Attribute attribute, int index = 0) {
    if (!(msg->mode & YMODE_NOUPDATE)) YWsiQueueUpdate(msg->object, attribute, index, 0);
}

// The button a `.msgboxtext` index names: 0..7, -1 with the error raised.
int buttonOf(const YValue& index) {
    // The index must be an enum; a plain integer is refused rather than taken as a button number.
    if (index.type != DT_enum) {
        Y_RAISE(YE_IndexType, 0);
        return -1;
    }
    // The valid range is YDIALOG_FIRSTBUTTON up to, but not including, YDIALOG_FIRSTBUTTON +
    // YDIALOG_BUTTONS. For example, YDIALOG_FIRSTBUTTON + 2 gives button 2.
    if (index.v.u < YDIALOG_FIRSTBUTTON || index.v.u >= YDIALOG_FIRSTBUTTON + YDIALOG_BUTTONS) {
        Y_RAISE(YE_IndexRange, 0);
        return -1;
    }
    return static_cast<int>(index.v.u - YDIALOG_FIRSTBUTTON);
}

// A reference slot takes another object: the new one referenced, the old one let go.
void dialogMoveRef(PK_ID* slot, PK_ID now, PK_ID owner) {
    // Equal ids return at once, so a slot never releases the reference it keeps. The new object is
    // referenced before the old one is let go.
    PK_ID old = *slot;
    if (old == now) return;
    if (now) YObjectRef(now, owner);
    *slot = now;
    if (old) YObjectUnref(old, owner);
}

// --- the message-box texts ------------------------------------------------------------------

// A text that is still a name to resolve is forgotten.
void dropText(YDialogPart* p, int k, PK_ID owner) {
    // A pending slot holds a pending-name handle, not an object id. So it goes back through
    // YPendingDrop instead of being unreferenced.
    if (p->msgboxpending[k]) {
        YPendingDrop(owner, p->msgboxtext[k]);
        p->msgboxpending[k] = 0;
        p->msgboxtext[k] = 0;
    } else {
        dialogMoveRef(&p->msgboxtext[k], 0, owner);
    }
}

// A pending handle is not an object, so it reads as no text (0) until the finish resolves it.
PK_ID dialogTextOf(const YDialogPart* p, int k) {
    return p->msgboxpending[k] ? 0 : p->msgboxtext[k];
}

int dialogSetText(YMessage* msg) {
    const int k = buttonOf(msg->index);
    if (k < 0) return 0;
    YDialogPart* p = dialogPart(msg->object);
    // The pending handle is stored as-is with its flag, and no reference is taken. A text or name
    // already in the slot is dropped first.
    if (msg->value.type == DT_pending) { // a name used before its text: resolved at finish
        dropText(p, k, msg->id);
        p->msgboxtext[k] = msg->value.v.u;
        p->msgboxpending[k] = 1;
    } else if (p->msgboxpending[k]) {
        // Assigning into a temporary first means a failed assignment leaves the old pending name
        // untouched. The name is dropped only once the new text is held.
        PK_ID now = 0; // referenced by the assignment
        if (!YAssignObject(&now, &msg->value, msg->id)) return 0;
        dropText(p, k, msg->id);
        p->msgboxtext[k] = now;
    } else if (!YAssignObject(&p->msgboxtext[k], &msg->value, msg->id)) {
        return 0;
    }
    dialogChanged(msg);
    // The queued index turns the button back into its enum value, the inverse of buttonOf.
    dialogQueue(msg, YA_msgboxtext, static_cast<int>(YDIALOG_FIRSTBUTTON) + k);
    return 1;
}

// --- the dialog's `.ignorecursor` -------------------------------------------------------------

bool pendingCursor(const YDialogPart* p) {
    // While this flag is set, `ignorecursor` holds a pending-name handle rather than a referenced
    // object id.
    return p->flags & YDI_PENDINGCURSOR;
}

// Tells an object whether it ignores the cursor for the dialog; 1 on success.
int tellIgnore(PK_ID object, bool on, uint32_t mode) {
    // The boolean goes through the object's own set path with the caller's mode, so the object
    // itself may refuse (result 0).
    YValue v = YValueInt(on, DT_boolean);
    return YObjectSetValue(object, YA_ignorecursor, nullptr, nullptr, &v, mode, 0, 0);
}

// The holder gives `.ignorecursor` back (set false) and loses the dialog's reference; a
// pending name is forgotten.
void releaseHolder(YMessage* msg) {
    YDialogPart* p = dialogPart(msg->object);
    // A pending name was never an object, so nothing is told. The handle is dropped and the slot
    // emptied.
    if (pendingCursor(p)) {
        YPendingDrop(msg->id, p->ignorecursor);
        p->flags &= ~uint32_t{YDI_PENDINGCURSOR};
        p->ignorecursor = 0;
        return;
    }
    if (!p->ignorecursor) return;
    // Only a live holder is told to give the setting back; a dying one just loses the dialog's
    // reference.
    if (YObjectIsLive(p->ignorecursor)) tellIgnore(p->ignorecursor, false, msg->mode);
    dialogMoveRef(&p->ignorecursor, 0, msg->id);
}

bool dialogIgnores(void* object) {
    // This reads the module part's YMF_IGNORECURSOR flag. While it is set, dialogHandOver refuses
    // any hand-over.
    return static_cast<YDialogObject*>(object)->module.module.flags & YMF_IGNORECURSOR;
}

// An object takes `.ignorecursor` over from the one that held it.
int dialogHandOver(YMessage* msg) {
    YDialogPart* p = dialogPart(msg->object);
    if (dialogIgnores(msg->object)) return Y_RAISE(YE_SetNotAllowed, 0);
    const PK_ID now = msg->value.v.id;
    // The new object is told first; if it refuses, the old holder and the slot stay as they were.
    if (now && !tellIgnore(now, true, msg->mode)) return 0;
    // If the same object already holds it, nothing more is done; it has just been told true again.
    if (now == p->ignorecursor && !pendingCursor(p)) return 1;
    // The old holder is released (told false) before the new one's reference is stored. A value of
    // 0 simply leaves no holder.
    releaseHolder(msg);
    dialogMoveRef(&p->ignorecursor, now, msg->id);
    dialogChanged(msg);
    return 1;
}

// A second name replaces the first; an object that held it gives it back.
int setCursorName(YMessage* msg) {
    YDialogPart* p = dialogPart(msg->object);
    releaseHolder(msg);
    // The handle from the pending value is kept unreferenced; finishCursor resolves it after
    // loading.
    p->ignorecursor = msg->value.v.u;
    p->flags |= YDI_PENDINGCURSOR;
    dialogChanged(msg);
    return 1;
}

int setIgnoreCursor(YMessage* msg) {
    // The attribute takes no index. A boolean is the dialog's own setting, which the module class
    // stores after the current holder gives it up. An object or instance hands the setting over,
    // and a pending value stores a name.
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    switch (msg->value.type) {
    case DT_boolean: releaseHolder(msg); return dialogPassOn(msg);
    case DT_instance:
    case DT_object: return dialogHandOver(msg);
    case DT_pending: return setCursorName(msg);
    default: return Y_RAISE(YE_TypeClash, 0);
    }
}

// --- set, reset, get --------------------------------------------------------------------------

// A flag of the part that is a boolean attribute.
int dialogSetFlag(YMessage* msg, uint32_t bit) {
    // Both the index and the type are checked before anything is read from the part.
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    if (msg->value.type != DT_boolean) return Y_RAISE(YE_TypeClash, 0);
    YDialogPart* p = dialogPart(msg->object);
    const bool on = msg->value.v.i != 0;
    // An unchanged value returns success without marking a change or queueing an update.
    if (((p->flags & bit) != 0) == on) return 1;
    p->flags = on ? p->flags | bit : p->flags & ~bit;
    dialogChanged(msg);
    dialogQueue(msg, msg->attribute);
    return 1;
}

template <typename T>
int dialogSetNumber(YMessage* msg, T* slot, int32_t max) {
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    if (msg->value.type != DT_integer) return Y_RAISE(YE_TypeClash, 0);
    const int32_t v = msg->value.v.i;
    if (v < 0 || v > max) return Y_RAISE(YE_RangeErr, 0);
    if (*slot == static_cast<T>(v)) return 1;
    *slot = static_cast<T>(v);
    dialogChanged(msg);
    dialogQueue(msg, msg->attribute);
    return 1;
}

// The string slot is handed to YAssignString; unlike the other setters, there is no equality
// check, so every successful set counts as a change.
int dialogSetString(YMessage* msg, char** slot) {
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    if (msg->value.type != DT_string) return Y_RAISE(YE_TypeClash, 0);
    if (!YAssignString(slot, &msg->value, msg->id)) return 0;
    dialogChanged(msg);
    dialogQueue(msg, msg->attribute);
    return 1;
}

// True only for the opt_et_margin enum index of `.options`; every other option goes to the module.
bool isMargin(const YValue& index) {
    return index.type == DT_enum && index.v.u == YEN_opt_et_margin;
}

// Stores the option's value; true when it changed.
bool storeMargin(YMessage* msg, bool on) {
    YDialogPart* p = dialogPart(msg->object);
    if (((p->flags & YDI_ETMARGIN_VALUE) != 0) == on) return false;
    p->flags = on ? p->flags | YDI_ETMARGIN_VALUE : p->flags & ~uint32_t{YDI_ETMARGIN_VALUE};
    dialogChanged(msg);
    return true;
}

// The option takes the lowest bit of a boolean or an integer.
int setMargin(YMessage* msg) {
    const YValue& v = msg->value;
    if (v.type != DT_boolean && v.type != DT_integer) return Y_RAISE(YE_TypeClash, 0);
    // An explicit set always clears the inherited mark, even when the value itself stays the same,
    // in which case no update is queued.
    dialogPart(msg->object)->flags &= ~uint32_t{YDI_ETMARGIN};
    // Only bit 0 counts: integer 3 sets the option on, integer 2 sets it off.
    if (storeMargin(msg, v.v.i & 1)) dialogQueue(msg, YA_options, YEN_opt_et_margin);
    return 1;
}

int dialogSet(YMessage* msg) {
    YDialogPart* p = dialogPart(msg->object);
    switch (msg->attribute) {
    // Scope is limited to 0..3 and the time-out to 0..65535.
    case YA_scope: return dialogSetNumber(msg, &p->scope, 3);
    case YA_options: return isMargin(msg->index) ? setMargin(msg) : dialogPassOn(msg);
    case YA_overwritemode: return dialogSetFlag(msg, YDI_OVERWRITEMODE);
    case YA_continued: return dialogSetFlag(msg, YDI_CONTINUED);
    case YA_timeout: return dialogSetNumber(msg, &p->timeout, 65535);
    case YA_msgboxtext: return dialogSetText(msg);
    case YA_uuid: return dialogSetString(msg, &p->uuid);
    case YA_version: return dialogSetString(msg, &p->version);
    case YA_ignorecursor: return setIgnoreCursor(msg);
    default: return dialogPassOn(msg); // `.cursor` is the module's, with its warning
    }
}

// Only a reset of opt_et_margin is handled here. It marks the option inherited and stores false;
// if the option is already inherited, nothing is done.
int dialogSetVoid(YMessage* msg) {
    if (msg->attribute != YA_options || !isMargin(msg->index)) return dialogPassOn(msg);
    YDialogPart* p = dialogPart(msg->object);
    if (p->flags & YDI_ETMARGIN) return 1;
    p->flags |= YDI_ETMARGIN;
    if (storeMargin(msg, false)) YWsiQueueUpdate(msg->object, YA_options, YEN_opt_et_margin, 0);
    return 1;
}

int dialogGet(YMessage* msg) {
    const YDialogPart* p = dialogPart(msg->object);
    const PK_Attribute a = msg->attribute;
    if (a == YA_msgboxtext) {
        const int k = buttonOf(msg->index);
        // A text still pending answers 0, typed DT_text.
        return k < 0 ? 0 : YAnswer(msg, YValueId(dialogTextOf(p, k), DT_text));
    }
    if (a == YA_options) {
        if (!isMargin(msg->index)) return dialogPassOn(msg);
        YAnswer(msg, YValueInt((p->flags & YDI_ETMARGIN_VALUE) != 0, DT_boolean));
        // The answer says whether the value is inherited, which lets a caller tell the reset false
        // from a set false.
        if (p->flags & YDI_ETMARGIN) msg->value.flags |= YV_INHERITED;
        return 1;
    }
    const bool own = a == YA_scope || a == YA_overwritemode || a == YA_continued ||
                     a == YA_timeout || a == YA_uuid || a == YA_version;
    if (!own) return dialogPassOn(msg);
    // The dialog's own scalar attributes take no index.
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    switch (a) {
    case YA_scope: return YAnswer(msg, YValueInt(p->scope));
    case YA_overwritemode:
        return YAnswer(msg, YValueInt((p->flags & YDI_OVERWRITEMODE) != 0, DT_boolean));
    case YA_continued: return YAnswer(msg, YValueInt((p->flags & YDI_CONTINUED) != 0, DT_boolean));
    case YA_timeout: return YAnswer(msg, YValueInt(p->timeout));
    // A string never set (null) answers as an empty string.
    case YA_uuid: return YAnswer(msg, YValueStr(p->uuid ? p->uuid : ""));
    default: return YAnswer(msg, YValueStr(p->version ? p->version : "")); // YA_version
    }
}

// --- the finish and the walks -------------------------------------------------------------------

// The pending `.ignorecursor` name: the object found takes it over; 0 when it does not
// resolve or refuses.
int finishCursor(YMessage* msg) {
    YDialogPart* p = dialogPart(msg->object);
    if (!pendingCursor(p)) return 1;
    const uint32_t handle = p->ignorecursor;
    // The flag and the slot are cleared before resolving, so no pending state survives whatever
    // happens next.
    p->flags &= ~uint32_t{YDI_PENDINGCURSOR};
    p->ignorecursor = 0;
    const PK_ID found = YPendingResolve(msg->id, handle, 0, 0);
    // The handle is dropped whether or not it resolved.
    YPendingDrop(msg->id, handle);
    // Only a name that does not resolve fails (0). An object that is dead or refuses gives 1 and
    // leaves no holder.
    if (!found) return 0;
    if (!YObjectIsLive(found) || !tellIgnore(found, true, msg->mode)) return 1;
    dialogMoveRef(&p->ignorecursor, found, msg->id);
    return 1;
}

bool textOrLink(PK_ID id) {
    // Accepts any class derived from the text class, but only the link class itself, not classes
    // derived from it.
    const YClassRecord* cls = YObjectIsLive(id) ? YObjectClassRaw(id) : nullptr;
    return cls && (YClassDerives(cls, &YTextClassRec) || cls == &YLinkClassRec);
}

// Each pending text name: a text (or a link) found is kept; 0 when one does not resolve.
int finishTexts(YMessage* msg) {
    YDialogPart* p = dialogPart(msg->object);
    int ok = 1;
    // Every pending button is processed even after one fails. An object of another class is left
    // out (slot 0) without making the result 0.
    for (unsigned k = 0; k < YDIALOG_BUTTONS; ++k) {
        if (!p->msgboxpending[k]) continue;
        const uint32_t handle = p->msgboxtext[k];
        p->msgboxpending[k] = 0;
        p->msgboxtext[k] = 0;
        const PK_ID found = YPendingResolve(msg->id, handle, 0, 0);
        YPendingDrop(msg->id, handle);
        if (!found)
            ok = 0;
        else if (textOrLink(found))
            dialogMoveRef(&p->msgboxtext[k], found, msg->id);
    }
    return ok;
}

int dialogFinish(YMessage* msg) {
    // All three steps run before the results are combined, so the module still finishes when a
    // name fails.
    const int cursor = finishCursor(msg);
    const int texts = finishTexts(msg);
    const int module = dialogPassOn(msg);
    return cursor && texts && module;
}

// Calls f(slot, button) for each stored reference (button -1 for the cursor's holder).
template <typename F>
void dialogEachRef(YDialogPart* p, F f) {
    // Pending slots hold handles, not ids, so the walks never see them; only stored object
    // references are visited.
    if (p->ignorecursor && !pendingCursor(p)) f(&p->ignorecursor, -1);
    for (unsigned k = 0; k < YDIALOG_BUTTONS; ++k)
        if (p->msgboxtext[k] && !p->msgboxpending[k]) f(&p->msgboxtext[k], static_cast<int>(k));
}

// A negative button stands for the cursor holder.
void queueRef(YMessage* msg, int button) {
    if (button < 0)
        YWsiQueueUpdate(msg->object, YA_ignorecursor, 0, 0);
    else
        YWsiQueueUpdate(msg->object, YA_msgboxtext, static_cast<int>(YDIALOG_FIRSTBUTTON) + button,
                        0);
}

int dialogRemap(YMessage* msg) {
    YDialogPart* p = dialogPart(msg->object);
    // Equal old and new ids change nothing here.
    if (msg->oldId == msg->newId) return dialogPassOn(msg);
    dialogEachRef(p, [&](PK_ID* slot, int button) {
        const PK_ID old = *slot;
        // When the mode is nonzero, a dying referenced object is also removed, replaced by 0 since
        // it does not match oldId.
        const bool dying = msg->mode && YObjectIsDying(old);
        if (old != msg->oldId && !dying) return;
        const PK_ID now = old == msg->oldId ? msg->newId : 0;
        if (button < 0) {
            // The old holder, if still live, gives the setting back, and the new one is told, both
            // without queued updates. If the new one refuses, the slot is emptied instead.
            if (YObjectIsLive(old)) tellIgnore(old, false, YMODE_NOUPDATE);
            if (now && !tellIgnore(now, true, YMODE_NOUPDATE)) {
                dialogMoveRef(slot, 0, msg->id);
                ++msg->resultWord;
                return;
            }
        } else {
            queueRef(msg, button);
        }
        dialogMoveRef(slot, now, msg->id);
        // resultWord counts each slot changed, including a holder cleared because it refused.
        ++msg->resultWord;
    });
    return dialogPassOn(msg);
}

void dialogReleaseRefs(YMessage* msg) {
    YDialogPart* p = dialogPart(msg->object);
    // Texts go first; then a pending cursor name is dropped. A held cursor is unreferenced without
    // being told, unlike releaseHolder.
    for (unsigned k = 0; k < YDIALOG_BUTTONS; ++k) dropText(p, k, msg->id);
    if (pendingCursor(p)) {
        YPendingDrop(msg->id, p->ignorecursor);
        p->flags &= ~uint32_t{YDI_PENDINGCURSOR};
        p->ignorecursor = 0;
    }
    dialogMoveRef(&p->ignorecursor, 0, msg->id);
}

void dialogRebase(YMessage* msg) {
    dialogEachRef(dialogPart(msg->object), [&](PK_ID* slot, int) {
        // Only ids that carry module bits take the message's module bits; the object part is kept.
        if (YIdModuleBits(*slot)) *slot = YIdModuleBits(msg->moduleBits) | YIdObject(*slot);
    });
}

void dialogDropForeign(YMessage* msg) {
    dialogEachRef(dialogPart(msg->object), [&](PK_ID* slot, int) {
        // Any reference whose module bits differ from the dialog's own id is released.
        if (YIdModuleBits(*slot) != YIdModuleBits(msg->id)) dialogMoveRef(slot, 0, msg->id);
    });
}

void dialogResourceChanged(YMessage* msg) {
    dialogEachRef(dialogPart(msg->object), [&](PK_ID*, int button) {
        // A cursor change refreshes the holder's entry, and a text change refreshes each button
        // that has a text.
        if ((button < 0 && msg->attribute == YA_cursor) ||
            (button >= 0 && msg->attribute == YA_text))
            queueRef(msg, button);
    });
}

void dialogDestroy(YMessage* msg) {
    YDialogPart* p = dialogPart(msg->object);
    dialogReleaseRefs(msg); // what a failed load left is let go
    // Runs after the references are let go; each string slot takes what YMemFree returns.
    p->uuid = static_cast<char*>(YMemFree(p->uuid));
    p->version = static_cast<char*>(YMemFree(p->version));
}
} // namespace

YDialogPart* YDialogPartOf(void* object) {
    return dialogPart(object);
}

intptr_t YDialogQuery(void* object, PK_Attribute query, intptr_t arg) {
    const YDialogPart* p = dialogPart(object);
    switch (query) {
    // This answers with the object's own id.
    case YA_dialog: return YHeader(object)->id;
    case YA_overwritemode: return (p->flags & YDI_OVERWRITEMODE) != 0;
    // Reads YDI_MODULEBEHAVIOUR.
    case YA_ModuleBehaviour: return (p->flags & YDI_MODULEBEHAVIOUR) != 0;
    default: return YDialogClassRec.parent->queryfunc(object, query, arg);
    }
}

int YDialogClassFunc(YMessage* msg) {
    switch (msg->number) {
    case YM_CREATE:
        // With a source, the part is left as the create path set it; the defaults are used only
        // without one.
        if (!msg->source) *dialogPart(msg->object) = YDialogDefaults;
        return dialogPassOn(msg);
    case YM_DESTROY: dialogDestroy(msg); return dialogPassOn(msg);
    case YM_SETVAL: return dialogSet(msg);
    case YM_SETVOID: return dialogSetVoid(msg);
    case YM_GETVAL: return dialogGet(msg);
    case YM_COPY: return 0; // dialogs are not copied
    case YM_REMAP: return dialogRemap(msg);
    case YM_RELEASEREFS: {
        // The module releases its references first, then the dialog's own are let go.
        int result = dialogPassOn(msg);
        dialogReleaseRefs(msg);
        return result;
    }
    case YM_START:
        // YTimeNow is called only while the window side has not yet marked the dialog started.
        if (!(YWsiFlags(msg->object) & YWSI_STARTED)) YTimeNow();
        return dialogPassOn(msg);
    case YM_FINISH: return dialogFinish(msg);
    case YM_REBASE: dialogRebase(msg); return dialogPassOn(msg);
    case YM_REBIND:
        dialogEachRef(dialogPart(msg->object),
                      [&](PK_ID* slot, int) { YLinkRebind(slot, msg->id, msg); });
        return dialogPassOn(msg);
    case YM_MARKIMPORTS:
        dialogEachRef(dialogPart(msg->object), [](PK_ID* slot, int) { YLinkMarkImport(*slot); });
        return dialogPassOn(msg);
    case YM_DROPFOREIGN: dialogDropForeign(msg); return dialogPassOn(msg);
    case YM_RESOURCE: dialogResourceChanged(msg); return dialogPassOn(msg);
    default: return dialogPassOn(msg);
    }
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YDialogClassRec = {
    .parent = &YModuleClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YDialogObject),
    .wsiSize = sizeof(YiDialogData),
    .code = YCode('D', 'I'),
    .name = "dialog",
    .eventMask = YEB_START | YEB_FINISH,
    .datatype = DT_object,
    .flags = YCF_STARTSTOP,
    .fields = YDialogFields,
    .fieldCount = YDIALOG_FIELDS,
    .classfunc = YDialogClassFunc,
    .queryfunc = YDialogQuery,
    .classdefaults = &YDialogDefaults,
};
