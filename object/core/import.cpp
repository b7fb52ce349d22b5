// The `import` class: creation of an import under its module, where it finds the definition
// it shares with the imports of the same name in enclosing modules (or makes its own), its
// identity, its list of links, its label and its class record.
#include "object/core/import.h"

#include <iterator>

#include "file/error.h"
#include "file/ffao.h"
#include "object/core/import_int.h"
#include "object/core/label.h"
#include "object/core/types.h"

using namespace yimport;

namespace {
// Appends an import to its definition's list of imports. The list holds plain IDs: an import
// takes itself out of it when it goes.
bool joinDefinition(PK_ID def, PK_ID import) {
    YObjectLockGuard held(def);
    return YIdVecInsert(&YDefmodPartOf(held.object())->imports, nullptr, import, YPOS_APPEND) != 0;
}

// The definition of the import of the same name in an enclosing module: the parent's
// parent is asked for it. 0 when there is none.
PK_ID sharedDefinition(PK_ID id, PK_ID parent, const char* name) {
    if (!name || !*name) return 0;
    auto outer = static_cast<PK_ID>(YObjectQuery(parent, YA_parent, 0));
    if (!outer || !YObjectIsLive(outer)) return 0;
    auto found =
        static_cast<PK_ID>(YObjectQuery(outer, YA_NamedImport, reinterpret_cast<intptr_t>(name)));
    if (found == id || !isImport(found)) return 0;
    auto def = static_cast<PK_ID>(YObjectQuery(found, YA_Definition, 0));
    bool usable = def && YObjectIsLive(def) && YObjectClassRaw(def) == &YDefmoduleClassRec;
    return usable && joinDefinition(def, id) ? def : 0;
}

// A definition of its own for a new import: it hangs under the import's parent and names the
// import as its master.
PK_ID ownDefinition(PK_ID id, const YCreateArgs* args) {
    YCreateArgs made;
    made.cls = &YDefmoduleClassRec;
    made.module = YIdModuleObject(id);
    made.parent = args->parent;
    made.scope = 3;
    made.line = args->line;
    PK_ID def = YObjectCreate(&made);
    if (!def) return 0;
    {
        YObjectLockGuard held(def);
        YDefmodPartOf(held.object())->masterImport = id;
    }
    if (joinDefinition(def, id)) return def;
    YObjectDelete(def, 0, 1, 0, 1);
    return 0;
}

// Undoes a creation that failed half-way: the import dies with its creation lock.
void* importAbandon(void* object, unsigned error = 0) {
    PK_ID id = ownId(object);
    YImportPart* p = part(object);
    YObjectLeaveParent(id, &p->parent);
    if (p->label) YLabelUnbind(p->label, id);
    p->label = 0;
    if (error) YErrorRaiseIndex(static_cast<YErrorIndex>(error), kModule, __LINE__, 0);
    YObjectUnlock(id, object);
    return nullptr;
}
} // namespace

void* YImportCreate(YCreateArgs* args) {
    void* object = parentClass()->createfunc(args);
    if (!object) return nullptr;
    PK_ID id = ownId(object);
    YImportPart* p = part(object);
    if (args->name && *args->name) {
        p->label = YLabelDefine(YIdModuleObject(id), args->name, id, 0);
        if (!p->label) return importAbandon(object, YE_XLabelCreateFailed);
    }
    if (args->parent) {
        int position = YPOS_APPEND;
        if (!YObjectAcceptChild(args->parent, id, &position, 0)) return importAbandon(object);
        p->parent = args->parent;
        p->definition = sharedDefinition(id, p->parent, args->name);
    }
    if (!p->definition) {
        p->definition = ownDefinition(id, args);
        if (!p->definition) return importAbandon(object);
        p->flags |= YIPF_OWNDEF;
    }
    return object;
}

// --- identity, children, label --------------------------------------------------------------

int YImportPrintId(void* object, unsigned flags, YStream* s, PK_ID) {
    if (flags & 0x4) YStreamPrintf(s, "%s ", YHeader(object)->cls->name);
    YStreamPuts(s, YLabelName(part(object)->label));
    return 1;
}

// A link joins the links at the given position (or leaves them with -1); anything else goes
// to the parent class.
int YImportAccept(void* object, PK_ID child, int* position, intptr_t arg) {
    YClassRecord* cls = YObjectIsLive(child) ? YObjectClassRaw(child) : nullptr;
    if (cls && YClassDerives(cls, &YLinkClassRec)) {
        PK_ID owner = ownId(object);
        int at = *position;
        if (YIdVecUpdate(&part(object)->links, &owner, child, &at, nullptr)) {
            *position = at;
            return 1;
        }
    }
    return parentClass()->acceptfunc(object, child, position, arg);
}

int YImportSetLabel(PK_ID import, const char* name, YMessage* msg) {
    if (!isImport(import)) return Y_RAISE(YE_NotClassImport, 0);
    YObjectLockGuard held(import);
    YImportPart* p = part(held.object());
    PK_ID module = YIdModuleObject(import);
    if (p->label && YLabelLookup(module, name) == p->label) return 1;
    PK_ID label = YLabelDefine(module, name, import, 1);
    if (!label) return Y_RAISE(YE_XLabelCreateFailed, 0);
    if (label == p->label) return 1;
    if (p->label) YLabelUnbind(p->label, import);
    p->label = label;
    if (msg) msg->value.flags |= YV_CHANGED;
    return 1;
}

namespace {
// The vector attribute under which an import keeps its children.
constexpr uint32_t kImportChildren[] = {YA_link};
constexpr YTypedAttr kImportAttrs[] = {
    {YA_InterfaceName, DT_string, 0},    {YA_ImplementationName, DT_string, 0},
    {YA_static, DT_boolean, 0},          {YA_load, DT_boolean, 0},
    {YA_count, DT_integer, 0},           {YA_importedmodule, DT_object, 0},
    {YA_application, DT_application, 0},
};
} // namespace

// The class record; the format side puts its read, write and print slots at start.
YClassRecord YImportClassRec = {
    .parent = &YUserdataClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YImportObject),
    .wsiSize = sizeof(Wsi),
    .code = YCode('I', 'P'),
    .name = "import",
    .keyword = "IMPORT",
    .childAttrCount = YChildAttrCount(kImportChildren),
    .childAttrs = kImportChildren,
    .attrs = kImportAttrs,
    .attrCount = static_cast<uint16_t>(std::size(kImportAttrs)),
    .datatype = DT_import,
    .flags = YCF_STARTSTOP,
    .fields = YImportFields,
    .fieldCount = YIMPORT_FIELDS,
    .createfunc = YImportCreate,
    .classfunc = YImportClassFunc,
    .printidfunc = YImportPrintId,
    .queryfunc = YImportQuery,
    .acceptfunc = YImportAccept,
    .classdefaults = &kClassDefaults,
};
