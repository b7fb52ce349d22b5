// The block of an object that can have a model: its header line ("child" form, scope word,
// class or model, label), the braces, the attribute body of its class chain, the user
// attributes and definitions, and the `.model` line. A child built from a hierarchical
// model's child that was not changed in depth has no block of its own: its lines go into
// the enclosing block with a path in front.
#include "file/error.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "format/print/oprint.h"
#include "object/core/dispatch.h"
#include "object/core/inherit.h"
#include "object/core/slot.h"
#include "object/core/types.h"

namespace {
constexpr const char* kModule = "object/oprint";

YInheritPart* oprintobjPart(void* object) {
    return &static_cast<YInheritObject*>(object)->inherit;
}

bool modelScopeIsDefault(PK_ID model) {
    void* held = YObjectLock(model);
    if (!held) return true;
    bool isDefault = oprintobjPart(held)->scope == YSCOPE_DEFAULT;
    YObjectUnlock(model, held);
    return isDefault;
}

bool exportedModelHere(void* object) {
    PK_ID model = oprintobjPart(object)->model, id = YHeader(object)->id;
    return model && YIdModule(model) == YIdModule(id) && YObjectQuery(model, YA_HasExportModel, 0);
}

// A hierarchical child gets its own block when it differs from the model's child in more
// than attribute values.
bool hierChildNeedsBlock(void* object) {
    PK_ID id = YHeader(object)->id;
    return (oprintobjPart(object)->flags & YIF_MODCOMPLEX) ||
           (YHeader(object)->flags & YOH_EXPORTED) || YObjectComment(id) ||
           YObjectQuery(id, YA_HasRealChildren, 0);
}

// The body, user attributes and definitions inside an open block, and the closing brace.
void printBlock(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    YStreamPrintf(s, "{$2>\n");
    if (!(flags & (YPF_NOBODY | YPF_INTERFACE)))
        YHeader(object)->cls->printfunc(object, s, context, YPrintPass(flags, YPF_ATTRS), module);
    YUserdataClassRec.printfunc(object, s, context, flags, module);
    YStreamPrintf(s, "$2<}\n");
}

int printInterfaceHeader(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    PK_ID id = YHeader(object)->id;
    YPrintComment(s, id, flags);
    if (oprintobjPart(object)->flags & YIF_HIERCHILD)
        YPrintPath(s, context, id, flags);
    else if (flags & YPF_CHILD)
        YStreamPrintf(s, exportedModelHere(object) ? "child $#320T" : "child $#360T", object);
    else
        YStreamPrintf(s, "$#330T", object);
    if (!YObjectQuery(id, YA_HasExportChild, 0)) {
        YStreamPuts(s, ";\n");
        return 1;
    }
    YStreamPutc(s, '\n');
    printBlock(object, s, id, flags, module);
    return 1;
}

int oprintobjPrintHeader(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    YInheritPart* p = oprintobjPart(object);
    PK_ID id = YHeader(object)->id;
    if (flags & YPF_INTERFACE) return printInterfaceHeader(object, s, context, flags, module);
    if (YPrintForeign(object)) return 1;
    if (p->scope == YSCOPE_DEFAULT && !(p->flags & YIF_DEFINED) && !(flags & YPF_FORCE)) return 1;
    if (flags & YPF_NOTYPE) {
        YPrintComment(s, id, flags);
        printBlock(object, s, id, flags, module);
        return 1;
    }
    if (!(p->flags & YIF_HIERCHILD)) {
        YPrintComment(s, id, flags);
        YPrintExport(s, object, flags);
        YStreamPrintf(s, flags & YPF_CHILD ? "child $#220T\n" : "$#230T\n", object);
        printBlock(object, s, id, flags, module);
        return 1;
    }
    Y_ASSERT(flags & YPF_CHILD, kModule);
    if (hierChildNeedsBlock(object)) {
        YPrintComment(s, id, flags);
        YPrintExport(s, object, flags);
        YPrintPath(s, context, id, flags);
        YStreamPutc(s, '\n');
        printBlock(object, s, id, flags, module);
        return 1;
    }
    // Inline: the lines go into the enclosing block, each with the child's path.
    if (!(flags & YPF_NOBODY))
        YHeader(object)->cls->printfunc(object, s, context, YPrintPass(flags, YPF_ATTRS), module);
    YUserdataClassRec.printfunc(object, s, context, flags, module);
    return 1;
}
} // namespace

int YPrintInherit(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (flags & YPF_HEADER) return oprintobjPrintHeader(object, s, context, flags, module);
    if (YPrintForeign(object) && !(flags & YPF_INTERFACE)) return 1;
    YUserdataClassRec.printfunc(object, s, context, flags, module);
    YInheritPart* p = oprintobjPart(object);
    if ((flags & YPF_ATTRS) && !(p->flags & YIF_HIERMODEL) && p->model &&
        !modelScopeIsDefault(p->model)) {
        YPrintAttrStart(s, context, YHeader(object)->id, flags);
        YStreamPrintf(s, "$A $#402I;\n", YA_model, p->model);
    }
    return 1;
}
