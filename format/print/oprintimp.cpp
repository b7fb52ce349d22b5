// Printing imports, links and definitions. An import prints as its declaration with the
// interface file it reads, then a block with its settings; its links print only what hangs
// under them, and a link used under a parent of its own prints there as
// "use child Import.Name;". A definition prints nothing.
#include "file/ffao.h"
#include "file/stream.h"
#include "format/print/oprint.h"
#include "object/core/defmod.h"
#include "object/core/import.h"
#include "object/core/link.h"
#include "object/core/slot.h"
#include "object/core/types.h"

namespace {

// The interface file the import reads: its definition's, or its own before it is bound.
const char* interfaceName(const YImportPart* p) {
    void* definition =
        p->definition && YObjectIsLive(p->definition) ? YObjectPeek(p->definition) : nullptr;
    if (definition && YHeader(definition)->cls == &YDefmoduleClassRec)
        return YDefmodPartOf(definition)->interfaceName;
    return p->interfaceName;
}

void printImportAttrs(void* object, YStream* s, PK_ID context, unsigned flags) {
    const YImportPart* p = YImportPartOf(object);
    const PK_ID id = YHeader(object)->id;
    const YPrintLines l{s, context, id, flags};
    if (l.When(p->flags & YIPF_LOAD))
        YStreamPrintf(s, "$A $B;\n", YA_load, (p->flags & YIPF_LOAD) != 0);
    if (l.When(p->flags & YIPF_STATIC))
        YStreamPrintf(s, "$A $B;\n", YA_static, (p->flags & YIPF_STATIC) != 0);
    if (l.When(p->application)) YStreamPrintf(s, "$A $#402I;\n", YA_application, p->application);
}

} // namespace

int YPrintImport(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    const YImportPart* p = YImportPartOf(object);
    if (p->noPrint) return 1;
    const PK_ID id = YHeader(object)->id;
    const bool interface = flags & YPF_INTERFACE;
    bool block = false;
    if (flags & YPF_HEADER) {
        if (!(flags & YPF_NOTYPE)) {
            YPrintComment(s, id, flags);
            YPrintExport(s, object, flags);
            YStreamPrintf(s, "$#204T %S", object, interfaceName(p));
            const char* repos = YHeader(object)->reposId;
            if (repos && *repos && !(flags & YPF_NOREPOSID))
                YStreamPrintf(s, " reposid(%S)", repos);
        }
        if (interface) {
            YStreamPuts(s, ";\n");
        } else {
            YStreamPrintf(s, "\n{$2>\n");
            block = true;
            YHeader(object)->cls->printfunc(object, s, id, YPF_ATTRS, module);
        }
    }
    YPrintUserdata(object, s, context, flags, module);
    if (flags & YPF_ATTRS) printImportAttrs(object, s, context, flags);
    if ((flags & YPF_CHILDREN) && !interface) YPrintChildList(p->links, s, module, flags);
    if (block) YStreamPrintf(s, "$2<}\n");
    return 1;
}

int YPrintLink(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (flags & YPF_INTERFACE) return 1;
    YLinkClassRec.parent->printfunc(object, s, context, flags, module);
    const YLinkPart* p = YLinkPartOf(object);
    const PK_ID id = YHeader(object)->id;
    if ((flags & YPF_HEADER) && !(flags & YPF_NOTYPE)) {
        YPrintComment(s, id, flags);
        YStreamPrintf(s, "use child $#402I.$#402T;\n", p->import, object);
    }
    if (flags & YPF_CHILDREN) {
        YPrintList(p->rules, s, context, flags & ~static_cast<unsigned>(YPF_RULELIST), module);
        YPrintChildList(p->links, s, module, flags);
    }
    return 1;
}

// A definition prints what its parent class prints: nothing.
int YPrintDefmod(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    return YDefmoduleClassRec.parent->printfunc(object, s, context, flags, module);
}
