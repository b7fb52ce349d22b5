// The messages of `poptext`: the scalar attributes through the kit's table, `.style` checked
// for the three looks, `.content` kept in step with the active item while the dialog runs;
// the item list through the shared module with the pop-up text's differences; everything
// else is `editable`'s.
#include "object/controls/poptext.h"

#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/partkit.h"

// A drop-down without items, the first item active, left-aligned, mnemonics shown; all
// inherited.
const YPoptextPart YPoptextDefaults = {
    .flags = YPT_FLAGS,
    .active = 1,
    .alignment = 0,
    .style = YPT_STYLE_PT,
    .showitem = 0,
    .count = 0,
    .capacity = 0,
    .items = nullptr,
};

const YTypedAttr YPoptextAttrs[YPOPTEXT_ATTRS] = {
    {YA_activeitem, DT_integer, YTA_ACCESS},
    {YA_itemcount, DT_integer, YTA_ACCESS},
    {YA_alignment, DT_integer, 0},
    {YA_text, DT_text, YTA_ACCESS | YTA_INDEX_INTEGER},
    {YA_userdata, DT_anyvalue, YTA_ACCESS | YTA_INDEX_INTEGER},
    {YA_style, DT_class, YTA_ACCESS},
    {YA_showitem, DT_integer, YTA_ACCESS},
    {YA_options, DT_integer, 0},
};

namespace {
constexpr const YKitPart& kPoptextPart = YPoptextKit;
constexpr const char* kModule = "object/poptext";

YPoptextPart* poptextPart(void* object) {
    return &static_cast<YPoptextRecord*>(object)->poptext;
}
YEditablePart* editPart(void* object) {
    return &static_cast<YPoptextRecord*>(object)->editable.editable;
}

int poptextPassOn(YMessage* msg) {
    return YPoptextClassRec.parent->classfunc(msg);
}

YPoptextList poptextListOf(void* object) {
    return YPoptextListOf(poptextPart(object));
}
YPoptextList poptextModelOf(const YMessage* msg) {
    auto* from = static_cast<const YPoptextPart*>(YKitSource(kPoptextPart, msg));
    return YPoptextListOf(const_cast<YPoptextPart*>(from));
}

// Whether the dialog the object lives in (its module's object 1) is started.
bool poptextDialogStarted(PK_ID id) {
    void* module = YObjectPeek(YIdModuleObject(id));
    return module && (YWsiFlags(module) & YWSI_STARTED);
}

// The content string becomes a copy of the active item's text in the current language.
// False when there is no active item or no memory for the copy (the content stays).
bool contentFromActive(void* object) {
    const YPoptextPart* p = poptextPart(object);
    if (p->active < 1 || p->active > p->count) return false;
    char* copy = YMemStrdup(YPoptextItemString(YPoptextListOf(poptextPart(object)), p->active));
    if (!copy) return false;
    YEditablePart* e = editPart(object);
    YMemFree(e->content);
    e->content = copy;
    e->flags &= ~YED_CONTENT;
    return true;
}

// A new active item, or a new text of the active item, while the dialog runs: the content
// string shows it; a new text is queued as `.content` where the field shows the content.
void poptextActiveShown(YMessage* msg) {
    if (!poptextDialogStarted(msg->id) || !contentFromActive(msg->object)) return;
    const bool quiet = msg->mode & YMODE_NOUPDATE;
    if (msg->attribute == YA_text && !quiet && poptextPart(msg->object)->style != YPT_STYLE_PT)
        YWsiQueueUpdate(msg->object, YA_content, 0, 0);
}

// A model without an active item gives the first in style 'PT', whose text is always an
// item's.
unsigned inheritedActive(void* object, unsigned a) {
    return a == 0 && poptextPart(object)->style == YPT_STYLE_PT ? 1 : a;
}

const char* contentString(void* object) {
    const char* s = editPart(object)->content;
    return s ? s : "";
}

// `.style`: a class value, one of the three looks.
int poptextSetStyle(YMessage* msg) {
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    if (msg->value.type != DT_class) return Y_RAISE(YE_TypeClash, 0);
    const uint32_t style = msg->value.v.u;
    if (style != YPT_STYLE_PT && style != YPT_STYLE_ET && style != YPT_STYLE_LB)
        return Y_RAISE(YE_RangeErr, 0);
    return YKitStore(kPoptextPart, *YKitFind(kPoptextPart, YA_style), msg);
}

// `.content`: only while the dialog runs; the item whose text equals it becomes active (0
// none), then `editable` stores it.
int poptextSetContent(YMessage* msg) {
    if (!poptextDialogStarted(msg->id)) return Y_RAISE(YE_PopContent, 0);
    if (!(msg->mode & YMODE_NOUPDATE) && msg->index.type == DT_void &&
        msg->value.type == DT_string) {
        YPoptextPart* p = poptextPart(msg->object);
        const char* text = msg->value.v.s ? msg->value.v.s : "";
        const int found = YPoptextFind(YPoptextListOf(p), text, YEN_match_exact, true);
        p->active = static_cast<uint16_t>(found > 0 ? found : 0);
        p->flags &= ~YPT_ACTIVEITEM;
    }
    return poptextPassOn(msg);
}

// `.content` read: in style 'PT' the active item's text, else `editable`'s content.
int poptextGetContent(YMessage* msg) {
    const YPoptextPart* p = poptextPart(msg->object);
    if (p->style != YPT_STYLE_PT) return poptextPassOn(msg);
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    if (p->count == 0 || p->active < 1 || p->active > p->count) return Y_RAISE(YE_AttrGetProhib, 0);
    const YPoptextItem& item = p->items[p->active - 1];
    msg->value = YValueId(item.text, DT_text);
    if (item.flags & YPI_TEXT) msg->value.flags |= YV_INHERITED;
    return 1;
}

int poptextAttribute(YMessage* msg) {
    if (const int own = YPoptextAttribute(msg, YPoptextItemOps); own >= 0) return own;
    switch (msg->attribute) {
    case YA_userdata: return -1; // no integer index: the parent's
    case YA_content:
        if (msg->number == YM_SETVAL) return poptextSetContent(msg);
        if (msg->number == YM_GETVAL) return poptextGetContent(msg);
        return -1;
    case YA_options: return YKitOptions(kPoptextPart, YPoptextOptions, msg);
    case YA_style:
        if (msg->number == YM_SETVAL) return poptextSetStyle(msg);
        break;
    default: break;
    }
    if (msg->number == YM_SETVAL) return YKitSet(kPoptextPart, msg);
    if (msg->number == YM_SETVOID) return YKitSetVoid(kPoptextPart, msg);
    return YKitGet(kPoptextPart, msg);
}

// The option, the scalars and the item list from the model; then `editable`'s (the kit
// sends it on).
void poptextPropagate(YMessage* msg) {
    if (msg->state <= 1) return;
    YKitPropagateOptions(kPoptextPart, YPoptextOptions, msg);
    YKitPropagate(kPoptextPart, msg);
    YPoptextPropagate(msg, YPoptextItemOps);
    msg->value.flags &= ~YV_CHANGED;
}

// The start of the dialog: the content shows the active item's text.
int poptextStart(YMessage* msg) {
    contentFromActive(msg->object);
    poptextPassOn(msg);
    return 1;
}

int poptextReleaseRefs(YMessage* msg) {
    const int result = poptextPassOn(msg);
    YPoptextReleaseRefs(msg, YPoptextItemOps);
    return result;
}

// A copy takes the source's scalars and copies of its items, never its storage.
int poptextCopy(YMessage* msg) {
    const int result = poptextPassOn(msg);
    YPoptextPart* p = poptextPart(msg->object);
    YPoptextDestroy(msg, YPoptextItemOps);
    YKitCopy(kPoptextPart, msg);
    p->count = p->capacity = 0;
    p->items = nullptr;
    void* source = YObjectLock(msg->source);
    if (!source) return result;
    const bool ok = YPoptextCopyItems(msg, YPoptextItemOps, YPoptextListOf(poptextPart(source)));
    YObjectUnlock(msg->source, source);
    return ok ? result : 0;
}

int ranges(YMessage* msg) {
    switch (msg->number) {
    case YM_SETVECTOR: return YPoptextSetVector(msg, YPoptextItemOps);
    case YM_GETVECTOR: return YPoptextGetVector(msg, YPoptextItemOps);
    case YM_SETCONTENT: return YPoptextSetContent(msg, YPoptextItemOps);
    default: return YPoptextGetContent(msg, YPoptextItemOps);
    }
}
} // namespace

YPoptextList YPoptextListOf(YPoptextPart* p) {
    return {&p->flags, &p->count, &p->active, &p->capacity, &p->items};
}

YPoptextPart* YPoptextPartOf(void* object) {
    return poptextPart(object);
}

const YPoptextOps YPoptextItemOps = {
    .module = kModule,
    .followBit = YPT_ITEMS,
    .activeBit = YPT_ACTIVEITEM,
    .listOf = poptextListOf,
    .modelOf = poptextModelOf,
    .activeShown = poptextActiveShown,
    .spin = false,
    .noActiveText = contentString,
    .inheritedActive = inheritedActive,
};

bool YPoptextImageSound(const void* record) {
    const YPoptextPart& p = static_cast<const YPoptextRecord*>(record)->poptext;
    const bool style =
        p.style == YPT_STYLE_PT || p.style == YPT_STYLE_ET || p.style == YPT_STYLE_LB;
    return style && !(p.flags & ~uint32_t{YPT_FLAGS}) && p.count <= YPOPTEXT_MAXCOUNT &&
           p.active <= (p.count ? p.count : 1) && p.alignment != INT16_MIN;
}

int YPoptextClassFunc(YMessage* msg) {
    switch (msg->number) {
    case YM_DESTROY: YPoptextDestroy(msg, YPoptextItemOps); return poptextPassOn(msg);
    case YM_COPY: return poptextCopy(msg);
    case YM_RELEASEREFS: return poptextReleaseRefs(msg);
    case YM_START: return poptextStart(msg);
    case YM_FINISH: {
        const bool ok = YPoptextFinish(msg, YPoptextItemOps);
        return poptextPassOn(msg) && ok;
    }
    case YM_REMAP: YPoptextRemap(msg, YPoptextItemOps); break;
    case YM_REBASE: YPoptextRebase(msg, YPoptextItemOps); break;
    case YM_DROPFOREIGN: YPoptextDropForeign(msg, YPoptextItemOps); break;
    case YM_REBIND: YPoptextRebind(msg, YPoptextItemOps); break;
    case YM_MARKIMPORTS: YPoptextMarkImports(msg, YPoptextItemOps); break;
    case YM_RESOURCE: YPoptextResource(msg, YPoptextItemOps); break;
    case YM_SETVECTOR:
    case YM_GETVECTOR:
        if (msg->attribute != YA_text && msg->attribute != YA_contentvec &&
            msg->attribute != YA_userdata)
            break;
        return ranges(msg);
    case YM_SETCONTENT:
    case YM_GETCONTENT: return ranges(msg);
    case YM_CALLMETHOD:
        if (const int done = YPoptextMethod(msg, YPoptextItemOps); done >= 0) return done;
        return poptextPassOn(msg);
    default: break;
    }
    return YKitClassFunc(kPoptextPart, poptextPassOn, msg, {poptextAttribute, poptextPropagate});
}

intptr_t YPoptextQuery(void* object, PK_Attribute query, intptr_t arg) {
    switch (query) {
    case YA_VectorLen: {
        const int n =
            YPoptextVectorLen(object, YPoptextItemOps, reinterpret_cast<YVectorLenArgs*>(arg));
        if (n >= 0) return n;
        break;
    }
    case YA_Memory:
        if (arg)
            *reinterpret_cast<YMemoryCounter*>(arg) +=
                static_cast<YMemoryCounter>(YPoptextMemory(poptextListOf(object)));
        break;
    default: break;
    }
    return YPoptextClassRec.parent->queryfunc(object, query, arg);
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YPoptextClassRec = {
    .parent = &YEditableClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YPoptextRecord),
    .wsiSize = YPOPTEXT_WSI_SIZE,
    .code = YCode('P', 'T'),
    .name = "poptext",
    .keyword = "POPTEXT",
    .eventMask = YEB_SELECT | YEB_KEY,
    .attrs = YPoptextAttrs,
    .attrCount = YPOPTEXT_ATTRS,
    .flags = YCF_OPERABLE | YCF_TEXTRES1 | YCF_STARTSTOP,
    .fields = YPoptextFields.data(),
    .fieldCount = YPoptextFields.size(),
    .classfunc = YPoptextClassFunc,
    .queryfunc = YPoptextQuery,
    .classdefaults = &YPoptextDefaults,
};
