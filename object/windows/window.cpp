// The messages of `window`: its frame attributes, size limits, title, colours and icon
// through the kit's table; the window options (with and without an option index); the menu
// bar and the status bar as the window's further children; and the walks of the object store
// over its references, its menus and its status bar.
#include "object/windows/window.h"

#include <iterator>
#include <utility>
#include <vector>

#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/core/import.h"
#include "object/core/listget.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/partkit.h"

// Every value follows the model; closeable, movable, sizeable, iconifyable, with a title bar
// and closing by itself.
const YWindowPart YWindowDefaults = {
    .flags = 0x07FFFFFF,
    .style = YWS_AUTO_CLOSE | YWS_CLOSEABLE | YWS_MOVEABLE | YWS_SIZEABLE | YWS_ICONIFYABLE |
             YWS_TITLEBAR,
    .minheight = 0,
    .minwidth = 0,
    .maxheight = 0,
    .maxwidth = 0,
    .title = 0,
    .titlefgc = 0,
    .titlebgc = 0,
    .menufgc = 0,
    .menubgc = 0,
    .icon = 0,
    .statusbar = 0,
    .menus = {},
};

namespace {
constexpr const char* kModule = "object/window";
constexpr const YKitPart& kWindowPart = YWindowKit;

using Option = YWindowOption;
constexpr const Option (&kOptions)[std::size(YWindowOptions)] = YWindowOptions;
// `.options` without index: bit 0 opt_keep_window, bit 1 opt_preload.
constexpr const Option& kKeepWindow = kOptions[0];
constexpr const Option& kPreload = kOptions[1];

YWindowPart* windowPart(void* object) {
    return &static_cast<YWindowRecord*>(object)->window;
}

int windowPassOn(YMessage* msg) {
    return YWindowClassRec.parent->classfunc(msg);
}

const Option* windowOptionOf(const YValue& index) {
    if (index.type != DT_enum) return nullptr;
    for (const Option& o : kOptions)
        if (o.option == index.v.u) return &o;
    return nullptr;
}

bool optionValue(const YWindowPart& p, const Option& o) {
    return YWindowOptionValue(p, o);
}

// Stores an option's value; a change sets the changed bit and, when asked, queues the option.
void windowStoreOption(YMessage* msg, const Option& o, bool value, bool queue) {
    YWindowPart* p = windowPart(msg->object);
    if (optionValue(*p, o) == value) return;
    uint32_t& word = o.inStyle ? p->style : p->flags;
    word = value ? word | o.value : word & ~o.value;
    msg->value.flags |= YV_CHANGED;
    if (queue) YWsiQueueUpdate(msg->object, YA_options, static_cast<int>(o.option), 0);
}

void windowSetOption(YMessage* msg, const Option& o, bool value) {
    windowPart(msg->object)->flags &= ~o.inherit;
    windowStoreOption(msg, o, value, !(msg->mode & YMODE_NOUPDATE));
}

// An option named by its index takes the lowest bit of a boolean or an integer.
int setOptions(YMessage* msg) {
    const YValue& v = msg->value;
    if (msg->index.type == DT_void) {
        if (v.type != DT_integer) return Y_RAISE(YE_TypeClash, 0);
        windowSetOption(msg, kKeepWindow, v.v.i & 1);
        windowSetOption(msg, kPreload, v.v.i & 2);
        return 1;
    }
    if (msg->index.type != DT_enum) return Y_RAISE(YE_IndexType, 0);
    const Option* o = windowOptionOf(msg->index);
    if (!o) return windowPassOn(msg);
    if (v.type != DT_boolean && v.type != DT_integer) return Y_RAISE(YE_TypeClash, 0);
    windowSetOption(msg, *o, v.v.i & 1);
    return 1;
}

// An option follows the model (or the defaults) again; a change is always shown.
void windowResetOption(YMessage* msg, const Option& o) {
    YWindowPart* p = windowPart(msg->object);
    if (p->flags & o.inherit) return;
    p->flags |= o.inherit;
    const auto* from = static_cast<const YWindowPart*>(YKitSource(kWindowPart, msg));
    windowStoreOption(msg, o, optionValue(*from, o), true);
}

int resetOptions(YMessage* msg) {
    if (msg->index.type == DT_void) {
        windowResetOption(msg, kKeepWindow);
        windowResetOption(msg, kPreload);
        return 1;
    }
    if (msg->index.type != DT_enum) return Y_RAISE(YE_IndexType, 0);
    const Option* o = windowOptionOf(msg->index);
    if (!o) return windowPassOn(msg);
    windowResetOption(msg, *o);
    return 1;
}

int getOptions(YMessage* msg) {
    const YWindowPart* p = windowPart(msg->object);
    if (msg->index.type == DT_void) {
        int32_t bits = (optionValue(*p, kKeepWindow) ? 1 : 0) | (optionValue(*p, kPreload) ? 2 : 0);
        msg->value = YValueInt(bits);
        if (p->flags & (kKeepWindow.inherit | kPreload.inherit)) msg->value.flags |= YV_INHERITED;
        return 1;
    }
    if (msg->index.type != DT_enum) return Y_RAISE(YE_IndexType, 0);
    const Option* o = windowOptionOf(msg->index);
    if (!o) return windowPassOn(msg);
    msg->value = YValueInt(optionValue(*p, *o), DT_boolean);
    if (p->flags & o->inherit) msg->value.flags |= YV_INHERITED;
    return 1;
}

void propagateOptions(YMessage* msg) {
    if (msg->state <= 1) return;
    const auto* from = static_cast<const YWindowPart*>(YKitSource(kWindowPart, msg));
    for (const Option& o : kOptions)
        if (windowPart(msg->object)->flags & o.inherit)
            windowStoreOption(msg, o, optionValue(*from, o), true);
}

// A window already shown by the window system is only shown again, or activated for `.active`
// (the update's first index is the wanted state: the object keeps no value); otherwise
// `.visible` is the parent's and `.active` means nothing for a window.
int setShown(YMessage* msg) {
    void* object = msg->object;
    const uint32_t state =
        static_cast<YWindowRecord*>(object)->groupbox.aggreg.plain.operable.object.base.flags;
    const bool again = msg->index.type == DT_void && msg->value.type == DT_boolean &&
                       msg->value.v.i && !(msg->mode & YMODE_NOUPDATE) &&
                       (YWsiFlags(object) & YWSI_REALIZED) && (state & YOB_SHOWN);
    if (again) {
        if (msg->attribute == YA_active)
            YWsiQueueUpdate(object, YA_active, 1, 0);
        else
            YWsiQueueUpdate(object, YA_visible, 0, 0);
        return 1;
    }
    return msg->attribute == YA_visible ? windowPassOn(msg) : 1;
}

// The menus and the status bar of a window's model, at the start of a walk.
std::vector<PK_ID> windowHeldOf(const YWindowPart& p) {
    std::vector<PK_ID> held(p.menus.data, p.menus.data + p.menus.count);
    if (p.statusbar) held.push_back(p.statusbar);
    return held;
}

// The new model's menus and status bar are built in the instance after the parent classes
// took the model over; the result is the last creation's.
int windowSetHierModel(YMessage* msg) {
    const PK_ID model = msg->value.v.id;
    int result = windowPassOn(msg);
    if (!result || !model || !YObjectIsLive(model) ||
        !YClassDerives(YObjectClassRaw(model), &YWindowClassRec))
        return result;
    std::vector<PK_ID> held;
    if (YObjectLockGuard g = YObjectLockGuard::ifLive(model))
        held = windowHeldOf(*windowPart(g.object()));
    for (PK_ID child : held) {
        YCreateArgs args;
        args.model = child;
        args.module = YIdModuleObject(msg->id);
        args.parent = msg->id;
        args.scope = static_cast<YObjectRecord*>(msg->object)->inherit.scope;
        args.flags = YCREATE_REPLICA;
        result = YObjectCreate(&args) != 0;
    }
    return result;
}

int windowSet(YMessage* msg) {
    switch (msg->attribute) {
    case YA_visible:
    case YA_active: return setShown(msg);
    case YA_options: return setOptions(msg);
    case YA_HierModel: return windowSetHierModel(msg);
    default: break;
    }
    if (int done = YKitSet(kWindowPart, msg); done >= 0) return done;
    return windowPassOn(msg);
}

int windowSetVoid(YMessage* msg) {
    if (msg->attribute == YA_options) return resetOptions(msg);
    if (int done = YKitSetVoid(kWindowPart, msg); done >= 0) return done;
    return windowPassOn(msg);
}

// --- the menus and the status bar -----------------------------------------------------------

// 1 answered, 0 failed, -1 not an attribute of the window's children.
int getHeld(YMessage* msg) {
    const YWindowPart* p = windowPart(msg->object);
    const YIdVector& menus = p->menus;
    const YValue& index = msg->index;
    switch (msg->attribute) {
    case YA_menu: return YObjectListGet(msg, menus, YListPick::Index, DT_object, kModule);
    case YA_firstmenu: return YObjectListGet(msg, menus, YListPick::First, DT_object, kModule);
    case YA_lastmenu: return YObjectListGet(msg, menus, YListPick::Last, DT_object, kModule);
    case YA_menucount: return YObjectListGet(msg, menus, YListPick::Count, DT_object, kModule);
    case YA_statusbar: {
        const bool first = index.type == DT_integer && index.v.i == 1 && p->statusbar;
        if (index.type != DT_void && !first) return Y_RAISE(YE_IndexType, 0);
        msg->value = YValueId(p->statusbar, DT_object);
        if (p->flags & YWN_STATUSBAR) msg->value.flags |= YV_INHERITED;
        return 1;
    }
    case YA_count:
        if (index.type != DT_attribute) return -1;
        if (index.v.u == YA_menu)
            msg->value = YValueInt(menus.count);
        else if (index.v.u == YA_statusbar)
            msg->value = YValueInt(p->statusbar ? 1 : 0);
        else
            return -1;
        return 1;
    default: return -1;
    }
}

int windowGet(YMessage* msg) {
    if (msg->attribute == YA_options) return getOptions(msg);
    if (int done = getHeld(msg); done >= 0) return done;
    if (int done = YKitGet(kWindowPart, msg); done >= 0) return done;
    return windowPassOn(msg);
}

// --- the walks ------------------------------------------------------------------------------

void windowPropagate(YMessage* msg) {
    YKitPropagate(kWindowPart, msg);
    propagateOptions(msg);
    if (msg->state != 3 && msg->state != 4) return;
    for (PK_ID child : windowHeldOf(*windowPart(msg->object)))
        if (YObjectIsLive(child) && (YObjectClassRaw(child)->flags & YCF_INSTANCES))
            YObjectPropagate(child, msg->state);
}

int windowRemap(YMessage* msg) {
    YKitRemap(kWindowPart, msg);
    int result = windowPassOn(msg);
    auto remaining = msg->remaining - static_cast<int32_t>(msg->resultWord);
    for (PK_ID child : windowHeldOf(*windowPart(msg->object)))
        if (YObjectIsLive(child))
            msg->resultWord += static_cast<uint32_t>(YObjectReplaceRef(
                child, msg->oldId, msg->newId, &remaining, msg->arg1, static_cast<int>(msg->mode)));
    return result;
}

int windowReleaseData(YMessage* msg) {
    YWindowPart* p = windowPart(msg->object);
    if (PK_ID bar = p->statusbar) msg->resultWord += YObjectReleaseData(bar);
    Y_ASSERT(!p->statusbar, kModule);
    msg->resultWord += static_cast<uint32_t>(YObjectReleaseDataList(&p->menus, msg->id));
    return windowPassOn(msg);
}

int windowReleaseRefs(YMessage* msg) {
    int result = windowPassOn(msg);
    YWindowPart* p = windowPart(msg->object);
    YObjectReleaseRefsList(&p->menus);
    YKitReleaseRefs(kWindowPart, msg);
    if (PK_ID bar = p->statusbar) YObjectReleaseRefs(bar, 0);
    return result;
}

// Each held identifier of this module moved to the module the message names.
void rebaseHeld(PK_ID& child, PK_ID moduleBits) {
    if (!YIdModuleBits(child)) return;
    child = YIdModuleBits(moduleBits) | YIdObject(child);
    YObjectRebase(child);
}

void windowRebase(YMessage* msg) {
    YWindowPart* p = windowPart(msg->object);
    YKitRebase(kWindowPart, msg);
    for (uint16_t k = 0; k < p->menus.count; ++k) rebaseHeld(p->menus.data[k], msg->moduleBits);
    rebaseHeld(p->statusbar, msg->moduleBits);
}

void windowRebind(YMessage* msg) {
    YWindowPart* p = windowPart(msg->object);
    YKitRebind(kWindowPart, msg);
    auto each = [&](PK_ID* slot) {
        if (YLinkRebind(slot, msg->id, msg) && *slot)
            YObjectRebindLinks(*slot, msg->arg1, msg->arg2, msg->arg3);
    };
    for (uint16_t k = 0; k < p->menus.count; ++k) each(&p->menus.data[k]);
    if (p->statusbar) each(&p->statusbar);
}

int windowCheckPartners(YMessage* msg) {
    if (!windowPassOn(msg)) return 0;
    for (PK_ID child : windowHeldOf(*windowPart(msg->object))) {
        if (YIdModuleBits(child) != YIdModuleBits(msg->id)) continue;
        if (!YExportMatch(child, msg) || !YObjectCheckPartner(child)) return 0;
    }
    return 1;
}

void windowMarkImports(YMessage* msg) {
    YKitMarkImports(kWindowPart, msg);
    for (PK_ID child : windowHeldOf(*windowPart(msg->object))) {
        YLinkMarkImport(child);
        YObjectMarkImports(child);
    }
}

void windowResourceChanged(YMessage* msg) {
    YKitResource(kWindowPart, msg);
    for (PK_ID child : windowHeldOf(*windowPart(msg->object)))
        if (YObjectIsLive(child)) YObjectResourceNotify(child, msg->attribute);
}
} // namespace

YIdVector* YWindowMenus(void* object) {
    return &windowPart(object)->menus;
}

int YWindowClassFunc(YMessage* msg) {
    YWindowPart* p = windowPart(msg->object);
    switch (msg->number) {
    case YM_CREATE: YKitCreate(kWindowPart, msg); break;
    case YM_DESTROY: // the menus and the status bar left in the release; what is left is let go
        YIdVecClear(&p->menus, &msg->id);
        if (PK_ID bar = std::exchange(p->statusbar, 0)) YObjectUnref(bar, msg->id);
        windowPassOn(msg);
        return 0;
    case YM_SETVAL: return windowSet(msg);
    case YM_SETVOID: return windowSetVoid(msg);
    case YM_GETVAL: return windowGet(msg);
    case YM_COPY: {
        int result = windowPassOn(msg);
        YKitCopy(kWindowPart, msg);
        return result;
    }
    case YM_PROPAGATE: windowPropagate(msg); break;
    case YM_REMAP: return windowRemap(msg);
    case YM_RELEASEDATA: return windowReleaseData(msg);
    case YM_RELEASEREFS: return windowReleaseRefs(msg);
    case YM_REBASE: windowRebase(msg); break;
    case YM_REBIND: windowRebind(msg); break;
    case YM_CHECKPARTNER: return windowCheckPartners(msg);
    case YM_MARKIMPORTS: windowMarkImports(msg); break;
    case YM_DROPFOREIGN: YKitDropForeign(kWindowPart, msg); break;
    case YM_RESOURCE: windowResourceChanged(msg); break;
    default: break;
    }
    return windowPassOn(msg);
}

namespace {
// The vector attributes under which its objects keep their children.
constexpr uint32_t kWindowChildren[] = {YA_menu, YA_statusbar};
} // namespace

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YWindowClassRec = {
    .parent = &YGroupboxClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YWindowRecord),
    .wsiSize = sizeof(YiFrameWindowData),
    .code = YCode('W', 'N'),
    .name = "window",
    .keyword = "WINDOW",
    .childAttrCount = YChildAttrCount(kWindowChildren),
    .childAttrs = kWindowChildren,
    .eventMask = YEB_ACTIVATE | YEB_DEACTIVATE | YEB_MOVE | YEB_RESIZE | YEB_CLOSE | YEB_ICONIFY |
                 YEB_DEICONIFY,
    .flags = YCF_OPERABLE | YCF_TOPLEVEL | YCF_TEXTRES1,
    .fields = YWindowFields.data(),
    .fieldCount = YWindowFields.size(),
    .classfunc = YWindowClassFunc,
    .queryfunc = YWindowQuery,
    .acceptfunc = YWindowAccept,
    .classdefaults = &YWindowDefaults,
};
