// The messages of `statictext`: alignment, depth and the counted text through the kit's
// table, the option `opt_use_widget`, the repository mark of the text, a spin box parent
// that reads its value from the text again.
#include "object/windows/statictext.h"

#include "file/error.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "object/core/assign.h"
#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/core/inherit_int.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/partkit.h"
#include "object/visual/spinchild.h"

// Left aligned, no depth, no text, every value following the model.
const YStatictextPart YStatictextDefaults = {
    .flags = YST_ALIGNMENT | YST_TEXT | YST_USE_WIDGET | YST_DEPTH,
    .alignment = 1,
    .depth = 0,
    .text = 0,
};

namespace {
constexpr const YKitPart& kStatictextPart = YStatictextKit;
constexpr const char* kModule = kStatictextPart.module;

YStatictextPart* statictextPart(void* object) {
    return &static_cast<YStatictextRecord*>(object)->statictext;
}

int statictextPassOn(YMessage* msg) {
    return YStatictextClassRec.parent->classfunc(msg);
}

// A spin box parent takes its value from the text again after the text changed.
void textChanged(YMessage* msg) {
    statictextPart(msg->object)->flags &= ~uint32_t{YST_FROM_REPOS};
    if (!(msg->value.flags & YV_CHANGED)) return;
    const PK_ID parent = yinherit::parentOf(msg->object);
    if (parent && YObjectIsLive(parent) &&
        YClassDerives(YObjectClassRaw(parent), &YSpinboxClassRec))
        YSpinboxReadChild(parent, msg->id, msg->mode & YMODE_NOUPDATE);
}

bool isUseWidget(const YValue& index) {
    return index.type == DT_enum && index.v.u == YEN_opt_use_widget;
}

// Stores the option; a change sets the changed bit and, when asked, queues the option.
void statictextStoreOption(YMessage* msg, bool value, bool queue) {
    YStatictextPart* p = statictextPart(msg->object);
    if (((p->flags & YST_USE_WIDGET_VALUE) != 0) == value) return;
    p->flags ^= YST_USE_WIDGET_VALUE;
    msg->value.flags |= YV_CHANGED;
    if (queue) YWsiQueueUpdate(msg->object, YA_options, YEN_opt_use_widget, 0);
}

// `.options` needs an enumeration index; only `opt_use_widget` is this class's.
int optionIndex(YMessage* msg) {
    if (msg->index.type != DT_enum) return Y_RAISE(YE_IndexType, 0);
    return isUseWidget(msg->index) ? 1 : -1;
}

int statictextSetOption(YMessage* msg) {
    if (int own = optionIndex(msg); own <= 0) return own < 0 ? statictextPassOn(msg) : 0;
    const YValue& v = msg->value;
    if (v.type != DT_boolean && v.type != DT_integer) return Y_RAISE(YE_TypeClash, 0);
    statictextPart(msg->object)->flags &= ~uint32_t{YST_USE_WIDGET};
    statictextStoreOption(msg, v.v.i & 1, !(msg->mode & YMODE_NOUPDATE));
    return 1;
}

int statictextResetOption(YMessage* msg) {
    if (int own = optionIndex(msg); own <= 0) return own < 0 ? statictextPassOn(msg) : 0;
    YStatictextPart* p = statictextPart(msg->object);
    if (p->flags & YST_USE_WIDGET) return 1;
    p->flags |= YST_USE_WIDGET;
    const auto* from = static_cast<const YStatictextPart*>(YKitSource(kStatictextPart, msg));
    statictextStoreOption(msg, from->flags & YST_USE_WIDGET_VALUE, true);
    return 1;
}

int getOption(YMessage* msg) {
    if (int own = optionIndex(msg); own <= 0) return own < 0 ? statictextPassOn(msg) : 0;
    const YStatictextPart* p = statictextPart(msg->object);
    msg->value = YValueInt((p->flags & YST_USE_WIDGET_VALUE) != 0, DT_boolean);
    if (p->flags & YST_USE_WIDGET) msg->value.flags |= YV_INHERITED;
    return 1;
}

int statictextSet(YMessage* msg) {
    if (msg->attribute == YA_options) return statictextSetOption(msg);
    int done = YKitSet(kStatictextPart, msg);
    if (done < 0) return statictextPassOn(msg);
    if (done && msg->attribute == YA_text) textChanged(msg);
    return done;
}

int statictextSetVoid(YMessage* msg) {
    if (msg->attribute == YA_options) return statictextResetOption(msg);
    int done = YKitSetVoid(kStatictextPart, msg);
    if (done < 0) return statictextPassOn(msg);
    if (done && msg->attribute == YA_text) textChanged(msg);
    return done;
}

int statictextGet(YMessage* msg) {
    if (msg->attribute == YA_options) return getOption(msg);
    if (int done = YKitGet(kStatictextPart, msg); done >= 0) return done;
    return statictextPassOn(msg);
}

// A propagation that changed the text tells a spin box parent too.
void statictextPropagate(YMessage* msg) {
    const PK_ID before = statictextPart(msg->object)->text;
    YKitPropagate(kStatictextPart, msg);
    if (msg->state > 1 && (statictextPart(msg->object)->flags & YST_USE_WIDGET)) {
        const auto* from = static_cast<const YStatictextPart*>(YKitSource(kStatictextPart, msg));
        statictextStoreOption(msg, from->flags & YST_USE_WIDGET_VALUE, true);
    }
    if (statictextPart(msg->object)->text != before) {
        YMessage changed = *msg;
        changed.value.flags |= YV_CHANGED;
        changed.mode |= YMODE_NOUPDATE;
        textChanged(&changed);
    }
}

// Set, setvoid and get by the class's own rules.
int statictextAttribute(YMessage* msg) {
    switch (msg->number) {
    case YM_SETVAL: return statictextSet(msg);
    case YM_SETVOID: return statictextSetVoid(msg);
    default: return statictextGet(msg);
    }
}
} // namespace

intptr_t YStatictextQuery(void* object, PK_Attribute query, intptr_t arg) {
    YStatictextPart* p = statictextPart(object);
    switch (query) {
    case YA_FromRepos: return arg == YA_text && (p->flags & YST_FROM_REPOS);
    case YA_SetFromRepos:
        if (arg != YA_text) return 0;
        p->flags |= YST_FROM_REPOS;
        return 1;
    default: return YStatictextClassRec.parent->queryfunc(object, query, arg);
    }
}

int YStatictextClassFunc(YMessage* msg) {
    return YKitClassFunc(kStatictextPart, statictextPassOn, msg,
                         {statictextAttribute, statictextPropagate});
}

bool YStatictextImageSound(const void* record) {
    const YStatictextPart& p = static_cast<const YStatictextRecord*>(record)->statictext;
    constexpr uint32_t known = YST_ALIGNMENT | YST_TEXT | YST_USE_WIDGET | YST_DEPTH |
                               YST_USE_WIDGET_VALUE | YST_FROM_REPOS;
    return !(p.flags & ~known) && p.alignment != INT16_MIN && p.depth != INT16_MIN;
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YStatictextClassRec = {
    .parent = &YPlainClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YStatictextRecord),
    .code = YCode('S', 'T'),
    .name = "statictext",
    .keyword = "STATICTEXT",
    .eventMask = YEB_SELECT, // a click
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
    .fields = YStatictextFields.data(),
    .fieldCount = YStatictextFields.size(),
    .classfunc = YStatictextClassFunc,
    .queryfunc = YStatictextQuery,
    .classdefaults = &YStatictextDefaults,
};
