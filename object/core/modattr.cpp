// The attributes of the module class: its flags, rasters and options, its help text,
// reference font and label, children placed by position, and the entries of its lists.
#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/modsvc.h"
#include "object/core/module_int.h"
#include "object/core/pending.h"
#include "object/core/slot.h"
#include "object/core/wsiupd.h"
#include "wsi/wsi.h"

using namespace ymodule;

namespace {
// The flag attributes: settable ones and the read-only real visibility.
struct FlagAttr {
    // The attribute a flag answers to, its bit in the module's flags, and whether a set message
    // may change it.
    PK_Attribute attribute;
    uint32_t bit;
    bool settable;
};
// `.real_visible` is readable only: `setAttribute` sends a set of it to the parent class, while
// `getAttribute` answers it from the flags.
constexpr FlagAttr kModattrFlags[] = {
    {YA_visible, YMF_VISIBLE, true},           {YA_real_visible, YMF_REALVISIBLE, false},
    {YA_sensitive, YMF_SENSITIVE, true},       {YA_ignorecursor, YMF_IGNORECURSOR, true},
    {YA_EditToolhelp, YMF_EDITTOOLHELP, true},
};

// A linear search; null for any attribute that is not a flag.
const FlagAttr* modattrFlagOf(PK_Attribute attribute) {
    for (const FlagAttr& f : kModattrFlags)
        if (f.attribute == attribute) return &f;
    return nullptr;
}

bool modattrVoidIndex(const YMessage* msg) {
    return msg->index.type == DT_void;
}

void modattrChanged(YMessage* msg) {
    msg->value.flags |= YV_CHANGED;
}

// `.visible` changed outside loading: the native peer follows.
void showOrHide(YMessage* msg, bool visible) {
    // With YMODE_NOUPDATE the flag is still stored but the native peer is left alone. Pending
    // updates are flushed before creating or destroying it, and only a realized peer is destroyed.
    if (msg->mode & YMODE_NOUPDATE) return;
    YWsiFlushUpdates();
    if (visible)
        YiCreate(msg->object, 0);
    else if (YWsiFlags(msg->object) & YWSI_REALIZED)
        YiDestroy(msg->object);
}

int modattrSetFlag(YMessage* msg, const FlagAttr& f) {
    if (msg->value.type != DT_boolean) return Y_RAISE(YE_TypeClash, 0);
    YModulePart* p = part(msg->object);
    // Any nonzero boolean sets the bit. An unchanged result returns at once, with no change mark
    // and no show or hide.
    uint32_t flags = msg->value.v.i ? p->flags | f.bit : p->flags & ~f.bit;
    if (flags == p->flags) return 1;
    p->flags = flags;
    modattrChanged(msg);
    if (f.bit == YMF_VISIBLE) showOrHide(msg, flags & YMF_VISIBLE);
    return 1;
}

// The range 0 to `max` is checked on the 32-bit value before the cast, so 256 for an 8-bit raster
// is refused rather than stored as 0.
template <typename T>
int modattrSetNumber(YMessage* msg, T* slot, int32_t max) {
    if (msg->value.type != DT_integer) return Y_RAISE(YE_TypeClash, 0);
    int32_t v = msg->value.v.i;
    if (v < 0 || v > max) return Y_RAISE(YE_RangeErr, 0);
    if (*slot != static_cast<T>(v)) modattrChanged(msg);
    *slot = static_cast<T>(v);
    return 1;
}

int setHelp(YMessage* msg) {
    YModulePart* p = part(msg->object);
    PK_ID old = p->help;
    // The change is judged by comparing the held IDs before and after the assignment.
    if (!YAssignObject(&p->help, &msg->value, msg->id)) return 0;
    if (p->help != old) modattrChanged(msg);
    return 1;
}

// A pending path waits for the finish; anything else is assigned as a font now.
int setReffont(YMessage* msg) {
    YModulePart* p = part(msg->object);
    const YValue& v = msg->value;
    if (v.type == DT_pending) {
        if (!p->reffontPending && p->reffont) YInternalError(kModule, __LINE__, nullptr);
        if (p->reffontPending) YPendingDrop(msg->id, p->reffont);
        p->reffont = v.v.u;
        p->reffontPending = 1;
        modattrChanged(msg);
        return 1;
    }
    // A pending path is taken out first so the font is assigned from zero. If the assignment
    // fails, the path and its pending state are restored before BadValue. `old` is 0 when a path
    // was pending, so replacing a path always marks the message changed.
    uint32_t path = p->reffontPending ? p->reffont : 0;
    PK_ID old = path ? 0 : p->reffont;
    if (path) p->reffont = 0, p->reffontPending = 0;
    if (!YAssignFont(&p->reffont, &v, msg->id)) {
        if (path) p->reffont = path, p->reffontPending = 1;
        return Y_RAISE(YE_BadValue, 0);
    }
    if (path) YPendingDrop(msg->id, path);
    if (p->reffont != old || path) modattrChanged(msg);
    return 1;
}

// `.child`, `.firstchild`, `.lastchild`: an object is moved under the module.
int modattrPlaceChild(YMessage* msg, int position) {
    // A zero object is refused as TypeClash; the move itself may still fail in `YObjectSetParent`,
    // and then 0 is returned without marking a change.
    if (!YTypeIsObject(msg->value.type) || !msg->value.v.id) return Y_RAISE(YE_TypeClash, 0);
    if (!YObjectSetParent(msg->value.v.id, msg->id, &position, 0)) return 0;
    modattrChanged(msg);
    return 1;
}

// `.cursor` of a module is the setup object's `.overridecursor`.
PK_ID cursorOwner(YMessage* msg) {
    // The warning is repeated on every use. Without a setup object InvObjID is raised and zero
    // returned, so both callers answer 0.
    YReport('W', "please use 'setup.overridecursor' instead of '$#06T.cursor'", msg->object);
    PK_ID setup = YSetupObject();
    if (!setup) Y_RAISE(YE_InvObjID, 0);
    return setup;
}
} // namespace

// User attributes go to the parent class at once. `.child[i]` moves the value under the module at
// position i, which must lie between 1 and YPOS_APPEND, excluding YPOS_APPEND itself; index 2
// passes position 2.
int ymodule::setAttribute(YMessage* msg) {
    PK_Attribute a = msg->attribute;
    YModulePart* p = part(msg->object);
    if (YAttrIsUser(a)) return parentClass()->classfunc(msg);
    if (a == YA_child) {
        if (msg->index.type != DT_integer) return Y_RAISE(YE_IndexType, 0);
        int at = msg->index.v.i;
        if (at < 1 || at >= YPOS_APPEND) return Y_RAISE(YE_IndexRange, 0);
        return modattrPlaceChild(msg, at);
    }
    const FlagAttr* flag = modattrFlagOf(a);
    // Anything outside this set, including `.real_visible`, is the parent class's; the rest must
    // be unindexed.
    bool own = (flag && flag->settable) || a == YA_help || a == YA_options || a == YA_xraster ||
               a == YA_yraster || a == YA_reffont || a == YA_label || a == YA_firstchild ||
               a == YA_lastchild || a == YA_cursor;
    if (!own) return parentClass()->classfunc(msg);
    if (!modattrVoidIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    if (flag) return modattrSetFlag(msg, *flag);
    switch (a) {
    case YA_help: return setHelp(msg);
    case YA_options: return modattrSetNumber(msg, &p->options, 0xFFFF);
    case YA_xraster: return modattrSetNumber(msg, &p->xraster, 0xFF);
    case YA_yraster: return modattrSetNumber(msg, &p->yraster, 0xFF);
    case YA_reffont: return setReffont(msg);
    case YA_label: {
        // A null name fails the set without reaching `YModuleSetLabel`.
        const char* name = YLabelValueText(msg, true, kModule);
        return name && YModuleSetLabel(msg->object, name, msg);
    }
    case YA_firstchild: return modattrPlaceChild(msg, YPOS_FRONT);
    case YA_lastchild: return modattrPlaceChild(msg, YPOS_APPEND);
    default: { // YA_cursor
        // The cursor is set on the setup object with the caller's mode, so the module stores
        // nothing itself.
        PK_ID setup = cursorOwner(msg);
        return setup && YObjectSetValue(setup, YA_overridecursor, nullptr, nullptr, &msg->value,
                                        msg->mode, 0, 0);
    }
    }
}

// --- get --------------------------------------------------------------------------------------

namespace {
// The i-th entry of a list.
int entry(YMessage* msg, const YIdVector* vec, PK_Type type) {
    // The empty check comes before the range check: an empty list reports NoChild even for index
    // 0.
    if (msg->index.type != DT_integer) return Y_RAISE(YE_IndexType, 0);
    if (vec->count == 0) return Y_RAISE(YE_NoChild, 0);
    int i = msg->index.v.i;
    if (i < 1 || i > vec->count) return Y_RAISE(YE_IndexRange, 0);
    return YAnswer(msg, YValueId(vec->data[i - 1], type));
}

// `.default` with a class: the module's default object of that class.
int modattrDefaultOf(YMessage* msg) {
    // The class comes from its code in the index; an unknown class or a module without a default
    // of it raises IndexRange.
    YClassRecord* cls = YClassByCodeLinear(static_cast<uint16_t>(msg->index.v.u));
    PK_ID id = cls ? static_cast<PK_ID>(
                         YModuleQuery(msg->object, YA_Default, reinterpret_cast<intptr_t>(cls)))
                   : 0;
    if (!id) return Y_RAISE(YE_IndexRange, 0);
    return YAnswer(msg, YValueId(id, 33));
}

// The first or last of the module's children; NoChild when it has none.
int ends(YMessage* msg, bool last) {
    const YIdVector* children = list(msg->object, L::Child);
    if (!children->count) return Y_RAISE(YE_NoChild, 0);
    return YAnswer(msg, YValueId(children->data[last ? children->count - 1 : 0], 33));
}
} // namespace

// The order matters: user attributes, counts, an indexed `.label`, `.cursor`, `.default` with a
// class index and list attributes are resolved before the flags and the fixed attributes below, so
// a list attribute takes an integer index while the rest must be unindexed.
int ymodule::getAttribute(YMessage* msg) {
    PK_Attribute a = msg->attribute;
    void* object = msg->object;
    YModulePart* p = part(object);
    if (YAttrIsUser(a)) return parentClass()->classfunc(msg);
    if (a == YA_count) {
        const ListInfo* info =
            msg->index.type == DT_attribute ? listOfAttribute(msg->index.v.u) : nullptr;
        // A `.count` whose index names no module list is left to the parent class.
        if (!info) return parentClass()->classfunc(msg);
        return YAnswer(msg, YValueInt(list(object, info->which)->count));
    }
    if (a == YA_label && !modattrVoidIndex(msg)) return parentClass()->classfunc(msg);
    if (a == YA_cursor && modattrVoidIndex(msg)) {
        PK_ID setup = cursorOwner(msg);
        return setup &&
               YObjectGetValue(setup, YA_overridecursor, nullptr, nullptr, &msg->value, msg->mode);
    }
    if (a == YA_default && msg->index.type == DT_class) return modattrDefaultOf(msg);
    if (const ListInfo* info = listOfAttribute(a))
        return entry(msg, list(object, info->which), info->type);
    const FlagAttr* flag = modattrFlagOf(a);
    bool own = flag || a == YA_help || a == YA_xraster || a == YA_yraster || a == YA_reffont ||
               a == YA_label || a == YA_firstchild || a == YA_lastchild || a == YA_childcount;
    if (!own) return parentClass()->classfunc(msg);
    if (!modattrVoidIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    if (flag) return YAnswer(msg, YValueInt((p->flags & flag->bit) != 0, DT_boolean));
    switch (a) {
    case YA_help: return YAnswer(msg, YValueId(p->help, DT_text));
    case YA_xraster: return YAnswer(msg, YValueInt(p->xraster));
    case YA_yraster: return YAnswer(msg, YValueInt(p->yraster));
    // While a path is pending the module answers no font, not the path.
    case YA_reffont: return YAnswer(msg, YValueId(p->reffontPending ? 0 : p->reffont, 36));
    case YA_label:
        if (!p->label) return Y_RAISE(YE_AttrNotSet, 0);
        return YAnswer(msg, YValueStr(YLabelName(p->label)));
    case YA_firstchild: return ends(msg, false);
    case YA_lastchild: return ends(msg, true);
    // Only `.childcount` can arrive here: the count of the module's children.
    default: return YAnswer(msg, YValueInt(list(object, L::Child)->count)); // YA_childcount
    }
}
