// The `module` class: creation of a module object (object 1 of a new module), the lists in
// which it keeps its top-level objects by kind, its identity, its own label, and the image
// of its part in binary dialog files.
#include "object/core/module.h"

#include <algorithm>
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "file/ffao.h"
#include "object/core/import.h"
#include "object/core/module_int.h"
#include "object/core/root.h"
#include "object/core/slot.h"

using namespace ymodule;

const YModulePart YModuleClassDefaults = {
    .flags = YMF_VISIBLE | YMF_SENSITIVE,
};
YModuleEditSwitches YModuleEditing = {false, false};

// --- the 32-bit image -----------------------------------------------------------------------

// Offsets in the record, and the image of a list: a pointer, a u16 capacity and a u16 count,
// 8 bytes for list k from byte 32 on.
#define YMO_OFF(f) static_cast<uint16_t>(offsetof(YModuleObject, module.f))
// clang-format off
#define YMO_LIST(k, name)                                                                          \
    {name, YMO_OFF(lists[k].data), 32 + 8 * k, 4, YFieldKind::Pointer},                            \
    {name ".cap", YMO_OFF(lists[k].capacity), 36 + 8 * k, 2, YFieldKind::Int},                     \
    {name ".count", YMO_OFF(lists[k].count), 38 + 8 * k, 2, YFieldKind::Int}
// clang-format on
constexpr YFieldDesc YModuleFields[YMODULE_FIELDS] = {
    {"flags", YMO_OFF(flags), 0, 4, YFieldKind::Int},
    {"parent", YMO_OFF(parent), 4, 4, YFieldKind::Id},
    {"xraster", YMO_OFF(xraster), 8, 1, YFieldKind::Int},
    {"yraster", YMO_OFF(yraster), 9, 1, YFieldKind::Int},
    {"reffont", YMO_OFF(reffont), 10, 4, YFieldKind::Id},
    {"help", YMO_OFF(help), 14, 4, YFieldKind::Id},
    {"options", YMO_OFF(options), 18, 2, YFieldKind::Int},
    {"defaults", YMO_OFF(defaults), 20, 4, YFieldKind::Pointer},
    {"labeltable", YMO_OFF(labels), 24, 4, YFieldKind::Pointer},
    {"label", YMO_OFF(label), 28, 4, YFieldKind::Id},
    YMO_LIST(0, "defmod"),
    YMO_LIST(1, "import"),
    YMO_LIST(2, "child"),
    YMO_LIST(3, "default"),
    YMO_LIST(4, "model"),
    YMO_LIST(5, "color"),
    YMO_LIST(6, "cursor"),
    YMO_LIST(7, "source"),
    YMO_LIST(8, "target"),
    YMO_LIST(9, "tile"),
    YMO_LIST(10, "font"),
    YMO_LIST(11, "text"),
    YMO_LIST(12, "variable"),
    YMO_LIST(13, "accelerator"),
    YMO_LIST(14, "timer"),
    YMO_LIST(15, "application"),
    YMO_LIST(16, "database"),
    YMO_LIST(17, "form"),
    YMO_LIST(18, "format"),
    YMO_LIST(19, "message"),
    {"strings", YMO_OFF(strings.data), 192, 4, YFieldKind::Pointer},
    {"strings.cap", YMO_OFF(strings.capacity), 196, 2, YFieldKind::Int},
    {"strings.count", YMO_OFF(strings.count), 198, 2, YFieldKind::Int},
    {"spare", YMO_OFF(spare), 200, 4, YFieldKind::Int},
};
#undef YMO_LIST
#undef YMO_OFF
static_assert(YFieldImageSize(YModuleFields, YMODULE_FIELDS) == YMODULE_IMAGE_SIZE);
static_assert(24 + 53 + YMODULE_IMAGE_SIZE == 281, "the module's image is 281 bytes");

// --- helpers --------------------------------------------------------------------------------

const ListInfo* ymodule::listOfAttribute(PK_Attribute attribute) {
    for (const ListInfo& info : kLists)
        if (info.attribute == attribute) return &info;
    return nullptr;
}

YIdVector* YModuleListOf(void* object, YModuleList which) {
    return list(object, which);
}

// --- creation -------------------------------------------------------------------------------

namespace {
bool moduleIsDialog(const YClassRecord* cls) {
    return YClassDerives(cls, &YDialogClassRec);
}

// Hangs a new module under its parent or lists it in the root object.
bool moduleAttach(void* object, const YCreateArgs* args) {
    PK_ID id = ownId(object);
    int position = YPOS_APPEND;
    if (args->parent && !moduleIsDialog(YHeader(object)->cls)) {
        if (!YObjectAcceptChild(args->parent, id, &position, 0)) return false;
        part(object)->parent = args->parent;
        return true;
    }
    return YRootListModule(&YRoot, id, position) != 0;
}

// Frees what a failed creation made: the object dies with its creation lock.
void* moduleAbandon(void* object, unsigned error, unsigned line) {
    PK_ID id = ownId(object);
    YModulePart* p = part(object);
    if (p->label) YLabelUnbind(p->label, id);
    p->label = 0;
    YObjectUnlock(id, object);
    if (error) YErrorRaiseIndex(static_cast<YErrorIndex>(error), kModule, line, 0);
    return nullptr;
}
} // namespace

void* YModuleCreate(YCreateArgs* args) {
    // The defaults array comes first: nothing is to be given back when it fails.
    auto* defaults = static_cast<PK_ID*>(YMemCalloc(sizeof(PK_ID) * YCLASS_OBJECTS));
    if (!defaults) return nullptr;
    YCreateArgs own = *args;
    bool newModule = YIdModule(own.module) == 0;
    if (newModule && !(own.module = YModuleAlloc(0))) {
        YMemFree(defaults);
        return nullptr;
    }
    own.module = YIdModuleBits(own.module);
    const unsigned modules = YModuleCount();
    void* object = YModuleClassRec.parent->createfunc(&own);
    if (!object) {
        // An object that was made and died again took its empty module with it; a module
        // in which no object was made is still to be given back.
        if (newModule && YModuleCount() == modules) YModuleGiveBack(own.module);
        YMemFree(defaults);
        return nullptr;
    }
    YModulePart* p = part(object);
    p->defaults = defaults;
    PK_ID id = ownId(object);
    if (YIdObject(id) != 1) return moduleAbandon(object, YE_InvObjID, __LINE__);
    if (args->name && *args->name) {
        PK_ID label = YLabelDefine(id, args->name, id, 1);
        if (!label) return moduleAbandon(object, YE_XLabelCreateFailed, __LINE__);
        p->label = label;
    }
    if (!moduleAttach(object, args)) return moduleAbandon(object, 0, 0);
    if (!p->parent && YModuleEditing.editor && YModuleEditing.editing) p->flags |= YMF_EDITABLE;
    return object;
}

// --- children -------------------------------------------------------------------------------

namespace {
// The list that takes a child of a class (seen through links) and scope; null for none.
YIdVector* moduleListFor(void* object, PK_ID child) {
    YClassRecord* cls = YObjectClass(child);
    if (!cls) return nullptr;
    auto scope = YObjectQuery(child, YA_scope, 0);
    auto byScope = [&](L instances, bool hasInstances) -> YIdVector* {
        if (scope == 1) return list(object, L::Default);
        if (scope == 2) return list(object, L::Model);
        if (scope == 3 && hasInstances) return list(object, instances);
        return nullptr;
    };
    switch (cls->datatype) {
    case 33: return byScope(L::Child, true);
    case 43: return byScope(L::Timer, true);
    case 47: return byScope(L::Child, false);
    case 59: return byScope(L::Form, true);
    default: break;
    }
    for (const ListInfo& info : kLists)
        if (info.type == cls->datatype && info.type != 33) return list(object, info.which);
    return nullptr;
}

// Moves an entry that the list holds already: 1 moved, 0 refused (IndexRange), -1 when the
// list does not hold the child.
int moduleMoveWithin(YIdVector* vec, PK_ID child, int* position) {
    int moved = YIdVecMove(vec, child, position);
    return moved == 0 ? Y_RAISE(YE_IndexRange, 0) : moved;
}

// A default object that leaves the module is no longer its class's default.
void forgetDefault(YModulePart* p, PK_ID child) {
    for (unsigned k = 0; p->defaults && k < YCLASS_OBJECTS; ++k)
        if (p->defaults[k] == child) p->defaults[k] = 0;
}
} // namespace

int YModuleAccept(void* object, PK_ID child, int* position, intptr_t arg) {
    if (YIdVector* vec = moduleListFor(object, child)) {
        PK_ID owner = ownId(object);
        int at = *position;
        // A child placed again moves: a list holds an object once.
        if (int moved = at == YPOS_REMOVE ? -1 : moduleMoveWithin(vec, child, &at); moved >= 0) {
            if (moved) *position = at;
            return moved;
        }
        if (YIdVecUpdate(vec, &owner, child, &at, nullptr)) {
            if (*position == YPOS_REMOVE) forgetDefault(part(object), child);
            *position = at;
            return 1;
        }
    }
    return parentClass()->acceptfunc(object, child, position, arg);
}

// --- identity and label ---------------------------------------------------------------------

int YModulePrintId(void* object, unsigned flags, YStream* s, PK_ID) {
    YClassRecord* cls = YHeader(object)->cls;
    if (flags & 0x4) {
        bool asModule = cls != &YModuleClassRec && cls->queryfunc(object, YA_ModuleBehaviour, 0);
        YStreamPrintf(s, "%s ", asModule ? YModuleClassRec.name : cls->name);
    }
    if (auto master = static_cast<PK_ID>(cls->queryfunc(object, YA_MasterImport, 0)))
        YStreamPrintf(s, "(%s)", YLabelName(static_cast<PK_ID>(YObjectQuery(master, YA_label, 0))));
    YStreamPuts(s, YLabelName(part(object)->label));
    return 1;
}

int YModuleSetLabel(void* object, const char* name, YMessage* msg) {
    PK_ID id = ownId(object);
    YModulePart* p = part(object);
    if (p->label && YLabelLookup(id, name) == p->label) return 1;
    PK_ID label = YLabelDefine(id, name, id, 1);
    if (!label) return Y_RAISE(YE_XLabelCreateFailed, 0);
    if (label == p->label) return 1;
    if (p->label) YLabelUnbind(p->label, id);
    p->label = label;
    if (msg) msg->value.flags |= YV_CHANGED;
    return 1;
}

void YModuleShowAll(PK_ID module) {
    YValue on = YValueInt(1, DT_boolean);
    YObjectSetValue(module, YA_visible, nullptr, nullptr, &on, 0, 0, 0);
    void* object = YObjectLock(module);
    std::vector<PK_ID> children = snapshot(list(object, L::Child));
    std::vector<PK_ID> imports = snapshot(list(object, L::Import));
    YObjectUnlock(module, object);
    for (PK_ID child : children) {
        if (!YObjectIsLive(child) || YObjectClass(child) == &YMessageboxClassRec) continue;
        YValue visible = on;
        YObjectSetValue(child, YA_visible, nullptr, nullptr, &visible, 0, 0, 0);
    }
    for (auto k = imports.size(); k-- > 0;)
        if (YObjectIsLive(imports[k])) YImportUnload(imports[k], 0);
}

namespace {
// The vector attributes under which its objects keep their children.
constexpr uint32_t kModuleChildren[] = {
    YA_default, YA_model,       YA_child,    YA_rule,    YA_import,   YA_color,
    YA_cursor,  YA_tile,        YA_font,     YA_text,    YA_variable, YA_accelerator,
    YA_timer,   YA_application, YA_database, YA_record,  YA_form,     YA_format,
    YA_defmod,  YA_source,      YA_target,   YA_message,
};
} // namespace

// The class records; the format side puts the read, write and print slots of `module` at
// start (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YModuleClassRec = {
    .parent = &YUserdataClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YModuleObject),
    .wsiSize = sizeof(YModuleWsi),
    .code = YCode('M', 'O'),
    .name = "module",
    .keyword = "MODULE",
    .childAttrCount = YChildAttrCount(kModuleChildren),
    .childAttrs = kModuleChildren,
    .eventMask = YEB_START | YEB_FINISH,
    .attrs = YModuleAttrs,
    .attrCount = YMODULE_ATTRS,
    .datatype = DT_object,
    .flags = YCF_LABELS | YCF_STARTSTOP,
    .fields = YModuleFields,
    .fieldCount = YMODULE_FIELDS,
    .createfunc = YModuleCreate,
    .classfunc = YModuleClassFunc,
    .printidfunc = YModulePrintId,
    .queryfunc = YModuleQuery,
    .acceptfunc = YModuleAccept,
    .classdefaults = &YModuleClassDefaults,
};
