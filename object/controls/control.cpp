// The `control` class: its life (defaults, copies, the model's values passed on, the release
// stages, the peer made at once in a realized dialog), the messages it repeats for its child
// and its class record. Attributes: controlattr.cpp; queries and the child:
// controlquery.cpp; the client-mode hand-through: controlcall.cpp.
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "object/controls/control_int.h"
#include "object/core/assign.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/partkit.h"
#include "wsi/iwindata.h"
#include "wsi/wsi.h"

using namespace ycontrol;

// No mode, no identifiers, no picture, no child; everything follows the model.
const YControlPart ycontrol::kDefaults = {
    .flags = YCTL_DEFAULT_FLAGS,
    .mode = YCTL_MODE_NONE,
    .uuid = nullptr,
    .interfaceid = nullptr,
    .name = nullptr,
    .picture = 0,
    .child = 0,
    .parent = 0,
    .container = 0,
};

namespace {
// The scalar attributes the kit keeps: `.mode`, `.connect` and `.picture`.
#define YCT_AT(f) static_cast<uint16_t>(offsetof(YControlPart, f))
constexpr YKitRow kControlRows[] = {
    YKitEnum(YA_mode, YKitKind::Int32, YCT_AT(mode), YCTL_MODE_INH, YCTL_MODE_NONE,
             YCTL_MODE_CLIENT),
    YKitBool(YA_connect, YCTL_CONNECT_INH, YCTL_CONNECT),
    YKitRef(YA_picture, YCT_AT(picture), YCTL_PICTURE_INH, DT_tile, YAssignTile, 0),
};
#undef YCT_AT

// The three strings with their inherited bits, in the order a propagation takes them.
struct ControlControlString {
    char* YControlPart::*slot;
    uint32_t inherit;
    PK_Attribute attribute;
};
constexpr ControlControlString kControlStrings[] = {
    {&YControlPart::uuid, YCTL_UUID_INH, YA_uuid},
    {&YControlPart::interfaceid, YCTL_INTERFACEID_INH, YA_interfaceid},
    {&YControlPart::name, YCTL_NAME_INH, YA_name},
};

bool controlSameText(const char* a, const char* b) {
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

// Replaces a string slot by a copy of `text`; false (and the slot as it was) when the copy
// fails.
bool controlCopyText(char** slot, const char* text) {
    if (*slot == text) return true;
    char* copied = nullptr;
    if (text && !(copied = YMemStrdup(text))) return false;
    YMemFree(*slot);
    *slot = copied;
    return true;
}

void controlFreeTexts(YControlPart* p) {
    for (const ControlControlString& s : kControlStrings)
        p->*s.slot = static_cast<char*>(YMemFree(p->*s.slot));
}

bool controlModuleRealized(PK_ID id) {
    YObjectLockGuard module = YObjectLockGuard::ifLive(YIdModuleObject(id));
    return module && (YWsiFlags(module.object()) & YWSI_REALIZED);
}

// The defaults unless the object is a copy; the peer at once in a realized dialog, except for
// a published control and for defaults and models.
int controlCreate(YMessage* msg) {
    const bool realized = controlModuleRealized(msg->id);
    if (!msg->source) *part(msg->object) = kDefaults;
    const int result = passOn(msg);
    const YControlPart* p = part(msg->object);
    if (realized && p->mode != YCTL_MODE_SERVER &&
        inheritOf(msg->object)->scope == YSCOPE_INSTANCE && YHeader(msg->object)->wsi &&
        !(YWsiFlags(msg->object) & YWSI_REALIZED))
        YiCreate(msg->object, 0);
    return result;
}

// The values of the source: flags, mode, strings and picture; the copy keeps its own parent,
// child and container.
int controlCopy(YMessage* msg) {
    const int result = passOn(msg);
    YObjectLockGuard source = YObjectLockGuard::ifLive(msg->source);
    if (!source) return result;
    const YControlPart& from = *part(source.object());
    YControlPart* to = part(msg->object);
    bool ok = true;
    for (const ControlControlString& s : kControlStrings)
        ok = controlCopyText(&(to->*s.slot), from.*s.slot) && ok;
    if (!ok) return Y_RAISE(YE_CantCopyData, 0);
    to->flags = from.flags;
    to->mode = from.mode;
    if (from.picture) YObjectRef(from.picture, msg->id);
    if (to->picture) YObjectUnref(to->picture, msg->id);
    to->picture = from.picture;
    return result;
}

// Every value that follows the model takes the model's (the class defaults without one); a
// structural change goes on to the child.
int controlPropagate(YMessage* msg) {
    if (msg->state > 1) {
        YControlPart* p = part(msg->object);
        const auto* from = static_cast<const YControlPart*>(YKitSource(YControlKit, msg));
        for (const ControlControlString& s : kControlStrings) {
            if (!(p->flags & s.inherit) || controlSameText(p->*s.slot, from->*s.slot)) continue;
            if (controlCopyText(&(p->*s.slot), from->*s.slot))
                YWsiQueueUpdate(msg->object, s.attribute, 0, 0);
        }
        YKitPropagate(YControlKit, msg);
    }
    const PK_ID child = part(msg->object)->child;
    if ((msg->state == 3 || msg->state == 4) && child && YObjectIsLive(child))
        YObjectPropagate(child, msg->state);
    return passOn(msg);
}

// The second stage of a delete: the child goes with the control, which leaves its parent.
int controlReleaseData(YMessage* msg) {
    YControlPart* p = part(msg->object);
    if (PK_ID child = p->child) msg->resultWord += YObjectReleaseData(child);
    YObjectLeaveParent(msg->id, &p->parent);
    return passOn(msg);
}

// The first stage: the peer goes, the picture is let go, the child drops its references.
int controlReleaseRefs(YMessage* msg) {
    if (YWsiFlags(msg->object) & YWSI_REALIZED) YiDestroy(msg->object);
    const int result = passOn(msg);
    YKitReleaseRefs(YControlKit, msg);
    if (PK_ID child = part(msg->object)->child) YObjectReleaseRefs(child, 0);
    return result;
}

PK_ID controlRebased(PK_ID id, PK_ID moduleBits) {
    return YIdModuleBits(id) ? YIdRebased(id, moduleBits) : id;
}

void controlRebase(YMessage* msg) {
    YControlPart* p = part(msg->object);
    p->parent = controlRebased(p->parent, msg->moduleBits);
    p->child = controlRebased(p->child, msg->moduleBits);
    YKitRebase(YControlKit, msg);
}

// The messages that the parent class answers for the object itself and the control repeats
// for its child.
void controlForChild(YMessage* msg) {
    const PK_ID child = part(msg->object)->child;
    if (!child || !YObjectIsLive(child)) return;
    switch (msg->number) {
    case YM_REBIND: YObjectRebindLinks(child, msg->arg1, msg->arg2, msg->arg3); break;
    case YM_CHECKPARTNER: YObjectCheckPartner(child); break;
    case YM_MARKIMPORTS: YObjectMarkImports(child); break;
    case YM_ACTIVATE: YObjectActivate(child, msg->arg1, msg->arg2); break;
    case YM_RESOURCE: YObjectResourceNotify(child, msg->attribute); break;
    default: break;
    }
}
} // namespace

const YKitPart YControlKit = {kModule,
                              offsetof(YControlObject, control),
                              sizeof(YControlPart),
                              &kDefaults,
                              kControlRows,
                              YCount(kControlRows)};

int YControlClassFunc(YMessage* msg) {
    YControlPart* p = part(msg->object);
    switch (msg->number) {
    case YM_CREATE: return controlCreate(msg);
    case YM_DESTROY: controlFreeTexts(p); break;
    case YM_SETVAL:
    case YM_SETVOID:
    case YM_GETVAL:
        if (int done = handThrough(msg); done >= 0) return done;
        if (int done = attributes(msg); done >= 0) return done;
        break;
    case YM_COPY: return controlCopy(msg);
    case YM_PROPAGATE: return controlPropagate(msg);
    case YM_REMAP: YKitRemap(YControlKit, msg); break;
    case YM_RELEASEDATA: return controlReleaseData(msg);
    case YM_RELEASEREFS: return controlReleaseRefs(msg);
    case YM_STOP:
        if (p->child && YObjectIsLive(p->child)) YObjectStop(p->child);
        break;
    case YM_REBASE: controlRebase(msg); break;
    case YM_CALLMETHOD:
        if (int done = handThrough(msg); done >= 0) return done;
        break;
    case YM_REBIND:
    case YM_CHECKPARTNER:
    case YM_MARKIMPORTS:
    case YM_ACTIVATE:
    case YM_RESOURCE: controlForChild(msg); break;
    default: break;
    }
    return passOn(msg);
}

namespace {
// The vector attributes under which its objects keep their children.
constexpr uint32_t kControlChildren[] = {YA_child};
} // namespace

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp), the window-system side its own.
YClassRecord YControlClassRec = {
    .parent = &YInheritClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YControlObject),
    .wsiSize = sizeof(YiControlData),
    .code = YCode('C', 'T'),
    .name = "control",
    .keyword = "CONTROL",
    .childAttrCount = YChildAttrCount(kControlChildren),
    .childAttrs = kControlChildren,
    .attrs = YControlAttrs,
    .attrCount = YCount(YControlAttrs),
    .datatype = DT_object,
    .flags = YCF_TOPLEVEL,
    .fields = YControlFields,
    .fieldCount = YCount(YControlFields),
    .classfunc = YControlClassFunc,
    .queryfunc = YControlQuery,
    .acceptfunc = YControlAccept,
    .parentfunc = YControlSetParent,
    .classdefaults = &kDefaults,
    .wsiFilter = YiNoFilter,
};
