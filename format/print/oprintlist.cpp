// What every printer shares: the list printers, the path prefix of attribute lines printed
// inside another object's block, comment lines, the export keyword, and the test for objects
// that came in with a model of another module (they print nothing).
#include "file/ffao.h"
#include "file/stream.h"
#include "format/print/oprint.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/inherit.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"

// Prints each id in list order through YObjectPrintScript, with the caller's context and flags
// unchanged.
void YPrintList(const YIdVector& list, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    for (unsigned k = 0; k < list.count; ++k)
        YObjectPrintScript(list.data[k], s, context, flags, module);
}

// Each child is locked, printed by its own class with its own id as context and YPF_CHILDREN
// added, then unlocked; ids that fail to lock are skipped.
void YPrintChildList(const YIdVector& list, YStream* s, PK_ID module, unsigned flags) {
    for (unsigned k = 0; k < list.count; ++k) {
        PK_ID id = list.data[k];
        void* object = YObjectLock(id);
        if (!object) continue;
        YHeader(object)->cls->printfunc(object, s, id, flags | YPF_CHILDREN, module);
        YObjectUnlock(id, object);
    }
}

namespace {
PK_ID oprintlistParentOf(PK_ID id) {
    return static_cast<PK_ID>(YObjectQuery(id, YA_parent, 0));
}

// Zero when the object cannot be locked or its class lacks YCF_INSTANCES.
PK_ID oprintlistModelOf(PK_ID id) {
    void* object = YObjectLock(id);
    if (!object) return 0;
    PK_ID model = 0;
    if (YHeader(object)->cls->flags & YCF_INSTANCES)
        model = static_cast<YInheritObject*>(object)->inherit.model;
    YObjectUnlock(id, object);
    return model;
}

// Outside interface mode: the parent's steps up to the print context, then this one.
void printSteps(YStream* s, PK_ID context, PK_ID id) {
    if (id == context || !id) return;
    PK_ID parent = oprintlistParentOf(id);
    // Climbs while the parent is set, is not the context, lies in the same module and its object
    // part is not 1; with X under P and P under context C, the output is ".P.X".
    if (parent && parent != context && YIdModule(parent) == YIdModule(id) && YIdObject(parent) != 1)
        printSteps(s, context, parent);
    YStreamPrintf(s, ".$#40I", id);
}
} // namespace

void YPrintPath(YStream* s, PK_ID context, PK_ID object, unsigned flags) {
    if (object == context) return;
    if (!(flags & YPF_INTERFACE)) {
        printSteps(s, context, object);
        return;
    }
    // In interface mode an object whose model is in its own module and has an exported model
    // prints a single step; any other prints as "child", its class name and its id.
    PK_ID model = oprintlistModelOf(object);
    if (model && YIdModule(model) == YIdModule(object) &&
        YObjectQuery(model, YA_HasExportModel, 0)) {
        YStreamPrintf(s, ".$#40I", object);
        return;
    }
    void* held = YObjectLock(object);
    if (!held) return;
    YStreamPrintf(s, "child %s $#40I", YHeader(held)->cls->name, object);
    YObjectUnlock(object, held);
}

void YPrintAttrStart(YStream* s, PK_ID context, PK_ID object, unsigned flags) {
    // No prefix when there is no context or the line belongs to the context object itself.
    if (context && context != object) YPrintPath(s, context, object, flags);
}

bool YPrintForeign(void* object) {
    if (!(YHeader(object)->cls->flags & YCF_INSTANCES)) return false;
    PK_ID label = static_cast<YInheritObject*>(object)->inherit.label;
    // Only instance classes can be foreign: a label from another module marks them.
    return label && YIdModule(label) != YIdModule(YHeader(object)->id);
}

void YPrintComment(YStream* s, PK_ID id, unsigned flags) {
    if (!(flags & YPF_NOCOMMENT)) YObjectPrintComment(id, s);
}

void YPrintExport(YStream* s, void* object, unsigned flags) {
    if ((YHeader(object)->flags & YOH_EXPORTED) && !(flags & (YPF_NOEXPORT | YPF_INTERFACE)))
        YStreamPuts(s, "export ");
}
