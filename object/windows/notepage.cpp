// The class `notepage`: its tab's title, text, type and picture through the kit's table, the
// title that takes a tile as the tab's picture, the shown state kept exclusive among the
// pages of a notebook (notepageact.cpp), and the position attributes of `plain` refused: the
// notebook places its pages.
#include <iterator>

#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/dispatch.h"
#include "object/core/pending.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/operable.h"
#include "object/visual/partkit.h"
#include "object/visual/plain.h"
#include "object/windows/notebook.h"
#include "wsi/iwindata.h"

// No text, title or picture, a major tab: every value following the model.
const YNotepagePart YNotepageDefaults = {
    .flags = YNP_INHERITED,
    .text = 0,
    .title = 0,
    .tabtype = YEN_tab_major,
    .picture = 0,
};

namespace {
constexpr const YKitPart& kNotepagePart = YNotepageKit;

// The attributes as the control services' attribute access sees them.
constexpr YTypedAttr kNotepageAttrs[] = {
    {YA_title, DT_text, YTA_ACCESS},
    {YA_text, DT_text, YTA_ACCESS},
    {YA_tabtype, DT_enum, YTA_ACCESS},
    {YA_picture, DT_tile, YTA_ACCESS},
};
constexpr const char* kModule = kNotepagePart.module;
constexpr const YKitRow& kTitleRow = YNotepageRows[1];
constexpr const YKitRow& kPictureRow = YNotepageRows[3];
static_assert(kTitleRow.attribute == YA_title && kPictureRow.attribute == YA_picture);

YNotepagePart* notepagePart(void* object) {
    return YNotepagePartOf(object);
}
uint32_t& notepageOperableFlags(void* object) {
    return static_cast<YOperableRecord*>(object)->operable.flags;
}

int notepagePassOn(YMessage* msg) {
    return YNotepageClassRec.parent->classfunc(msg);
}

// --- the refused position attributes ----------------------------------------------------------

// `plain`'s position attributes; `.sizeraster` only for setvoid and get.
bool isPosition(PK_Attribute attr, int number) {
    switch (attr) {
    case YA_xleft:
    case YA_xright:
    case YA_xauto:
    case YA_ytop:
    case YA_ybottom:
    case YA_yauto:
    case YA_posraster: return true;
    case YA_sizeraster: return number != YM_SETVAL;
    default: return false;
    }
}

int refusePosition(YMessage* msg) {
    const char* verb = msg->number == YM_SETVAL    ? "setval"
                       : msg->number == YM_SETVOID ? "setvoid"
                                                   : "getval";
    YReport('W', "%s: $T has no attribute $lA", verb, msg->object, msg->attribute);
    return Y_RAISE(YE_UnkAttr, 0);
}

// --- the shown state --------------------------------------------------------------------------

bool notepageIsActive(void* page) {
    return notepageOperableFlags(page) & YOP_ACTIVE_VALUE;
}

int notepageSetActive(YMessage* msg) {
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    if (msg->value.type != DT_boolean) return Y_RAISE(YE_TypeClash, 0);
    notepageOperableFlags(msg->object) &= ~uint32_t{YOP_ACTIVE};
    const bool value = msg->value.v.i != 0;
    if (value == notepageIsActive(msg->object)) {
        msg->value.flags &= ~YV_CHANGED;
        return 1;
    }
    msg->value.flags |= YV_CHANGED;
    YNotepageSetActive(msg->object, value, false);
    return 1;
}

// The shown state of the model, or of the class defaults (not shown).
bool modelActive(const YMessage* msg) {
    return msg->modelObject && notepageIsActive(msg->modelObject);
}

int notepageResetActive(YMessage* msg) {
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    uint32_t& flags = notepageOperableFlags(msg->object);
    if (flags & YOP_ACTIVE) return 1;
    flags |= YOP_ACTIVE;
    const bool value = modelActive(msg);
    if (value == notepageIsActive(msg->object)) return 1;
    msg->value.flags |= YV_CHANGED;
    YNotepageSetActive(msg->object, value, false);
    return 1;
}

// --- the title --------------------------------------------------------------------------------

// A tile given as the title becomes the tab's picture (announced as a change of `.picture`);
// the title, when there is one, is then removed by storing no text.
int titleAsPicture(YMessage* msg) {
    if (!YAssignAny(YKitSlot(kNotepagePart, kPictureRow, msg->object), &msg->value, msg->id,
                    DT_tile, 0))
        return 0;
    notepagePart(msg->object)->flags &= ~uint32_t{YNP_PICTURE};
    const bool update = !(msg->mode & YMODE_NOUPDATE);
    YObjectNotifyChange(msg->object, YA_picture, nullptr, nullptr,
                        update ? YNOTIFY_UPDATE | YNOTIFY_EVENT : YNOTIFY_EVENT);
    if (!notepagePart(msg->object)->title) return 1;
    msg->value = YValueId(0, DT_text);
    return YKitSet(kNotepagePart, msg);
}

// A name still to be resolved is resolved under the page first; a tile is the picture, any
// other value the title.
int setTitle(YMessage* msg) {
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    if (msg->value.type == DT_pending) {
        const auto handle = msg->value.v.u;
        const PK_ID found = YPendingResolve(msg->id, handle, 0, 0);
        YPendingDrop(msg->id, handle);
        if (!found) return Y_RAISE(YE_RefEvalError, 0);
        msg->value = YValueId(found, YObjectDatatype(found));
    }
    if (msg->value.type == DT_tile) return titleAsPicture(msg);
    return YKitSet(kNotepagePart, msg);
}

// --- the attributes ---------------------------------------------------------------------------

// Set, setvoid and get of the page's own attributes; -1 for others.
int notepageAttribute(YMessage* msg) {
    if (isPosition(msg->attribute, msg->number)) return refusePosition(msg);
    if (msg->attribute == YA_active) {
        if (msg->number == YM_SETVAL) return notepageSetActive(msg);
        if (msg->number == YM_SETVOID) return notepageResetActive(msg);
        return -1; // `operable` answers the get
    }
    if (msg->attribute == YA_title && msg->number == YM_SETVAL) return setTitle(msg);
    switch (msg->number) {
    case YM_SETVAL: return YKitSet(kNotepagePart, msg);
    case YM_SETVOID: return YKitSetVoid(kNotepagePart, msg);
    default: break;
    }
    const int done = YKitGet(kNotepagePart, msg);
    const bool ownType = msg->attribute == YA_title || msg->attribute == YA_picture;
    if (done == 1 && ownType && msg->value.v.id) msg->value.type = YObjectDatatype(msg->value.v.id);
    return done;
}

// Inherited values follow the model; an inherited shown state takes the model's.
void notepagePropagate(YMessage* msg) {
    if (msg->state <= 1) return;
    YKitPropagate(kNotepagePart, msg);
    if (notepageOperableFlags(msg->object) & YOP_ACTIVE)
        YNotepageSetActive(msg->object, modelActive(msg), false);
}

// The page fills its notebook's display area: the position `plain` holds for it is zeroed
// and the position raster cleared.
int notepageStart(YMessage* msg) {
    YPlainPart& p = static_cast<YPlainRecord*>(msg->object)->plain;
    p.xleft = p.xright = p.ytop = p.ybottom = 0;
    p.xauto = p.yauto = 0;
    p.flags &= ~uint32_t{YPL_POSRASTER_VALUE};
    return notepagePassOn(msg);
}
} // namespace

int YNotepageAssignTitle(PK_ID* slot, const YValue* value, PK_ID owner) {
    return YAssignAny(slot, value, owner, DT_text, 0);
}
int YNotepageAssignPicture(PK_ID* slot, const YValue* value, PK_ID owner) {
    return YAssignAny(slot, value, owner, DT_tile, 0);
}

// The page is the `.notepage` of what it holds and the `.activeobject` of its notebook
// while it is shown.
intptr_t YNotepageQuery(void* object, PK_Attribute query, intptr_t arg) {
    switch (query) {
    case YA_activeobject: return notepageIsActive(object);
    case YA_notepage: return YHeader(object)->id;
    default: return YNotepageClassRec.parent->queryfunc(object, query, arg);
    }
}

bool YNotepageIsActive(void* page) {
    return notepageIsActive(page);
}

int YNotepageClassFunc(YMessage* msg) {
    switch (msg->number) {
    case YM_DESTROY:
    case YM_RELEASEDATA: notepagePassOn(msg); return 0;
    case YM_START: return notepageStart(msg);
    default:
        return YKitClassFunc(kNotepagePart, notepagePassOn, msg,
                             {notepageAttribute, notepagePropagate});
    }
}

bool YNotepageImageSound(const void* record) {
    const YNotepagePart& p = static_cast<const YNotepageRecord*>(record)->notepage;
    return !(p.flags & ~uint32_t{YNP_INHERITED}) &&
           (p.tabtype == YEN_tab_major || p.tabtype == YEN_tab_minor);
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YNotepageClassRec = {
    .parent = &YGroupboxClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YNotepageRecord),
    .wsiSize = sizeof(YiNotepageData),
    .code = YCode('N', 'P'),
    .name = "notepage",
    .keyword = "NOTEPAGE",
    .eventMask = YEB_ACTIVATE | YEB_DEACTIVATE,
    .attrs = kNotepageAttrs,
    .attrCount = std::size(kNotepageAttrs),
    .flags = YCF_OPERABLE | YCF_NOTEPAGE,
    .fields = YNotepageFields.data(),
    .fieldCount = YNotepageFields.size(),
    .classfunc = YNotepageClassFunc,
    .queryfunc = YNotepageQuery,
    .parentfunc = YNotepageParent,
    .classdefaults = &YNotepageDefaults,
};
