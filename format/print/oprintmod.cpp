// Printing a module or a dialog: the module header and block with its attributes, user
// attributes and unnamed rules, then every definition at top level in a fixed order of
// kinds (models sorted so that each follows the models it derives from), then what hangs
// under the definitions and the module's rules on the clipboard.
#include <cstring>

#include "file/alloc.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "format/print/oprint.h"
#include "object/core/clipboard.h"
#include "object/core/dispatch.h"
#include "object/core/inherit.h"
#include "object/core/module.h"
#include "object/core/slot.h"
#include "object/core/types.h"

namespace {
using L = YModuleList;

YModulePart* oprintmodPart(void* object) {
    return &static_cast<YModuleObject*>(object)->module;
}
// The module keeps one id list per YModuleList kind, indexed by the enum's value.
const YIdVector& oprintmodList(void* object, L which) {
    return oprintmodPart(object)->lists[static_cast<unsigned>(which)];
}

// The models in an order where each follows the models it derives from; a copy.
void printModels(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    const YIdVector& models = oprintmodList(object, L::Model);
    if (!models.count) return;
    // Sorting works on a copy so the module's own model list keeps its order; if allocation fails,
    // no models print.
    auto* copy = static_cast<PK_ID*>(YMemAlloc(models.count * sizeof(PK_ID)));
    if (!copy) return;
    std::memcpy(copy, models.data, models.count * sizeof(PK_ID));
    // The sort receives the address of the buffer pointer, so the buffer wrapped and freed below
    // is whatever copy holds after it.
    YInheritSortList(&copy, models.count, models.count);
    YIdVector sorted{copy, models.count, models.count};
    YPrintList(sorted, s, context, flags, module);
    YMemFree(copy);
}

void printDefinitions(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    auto& ud = static_cast<YModuleObject*>(object)->userdata;
    auto each = [&](std::initializer_list<L> kinds) {
        for (L kind : kinds) YPrintList(oprintmodList(object, kind), s, context, flags, module);
    };
    // The order of kinds is the order of the printed file: applications, databases and imports,
    // then functions, resources and variables, sorted models, records, and timers, forms and
    // children last.
    each({L::Application, L::Database, L::Import});
    YPrintList(ud.functions, s, context, flags, module);
    each({L::Color, L::Cursor, L::Tile, L::Font, L::Accelerator, L::Format, L::Message, L::Text,
          L::Source, L::Target, L::Variable, L::Default});
    printModels(object, s, context, flags, module);
    YPrintList(ud.records, s, context, flags, module);
    each({L::Timer, L::Form, L::Child});
}

// The event rules the module hangs under the engine's clipboard, which no list of the
// module holds.
void printClipboardRules(void* object, YStream* s, unsigned flags, PK_ID module) {
    // The returned vector's buffer belongs to the caller and is freed once printed; context 0
    // gives these rules no path prefix.
    YIdVector rules = YClipboardModuleRules(YHeader(object)->id);
    YPrintList(rules, s, 0, flags, module);
    YMemFree(rules.data);
}

void printChildren(void* object, YStream* s, unsigned flags, PK_ID module) {
    printClipboardRules(object, s, flags, module);
    // Only these seven kinds have what hangs under them printed; the clipboard rules come before
    // them.
    for (L kind :
         {L::Import, L::Application, L::Timer, L::Variable, L::Default, L::Model, L::Child})
        YPrintChildList(oprintmodList(object, kind), s, module, flags);
}

void oprintmodPrintAttrs(void* object, YStream* s, PK_ID context, unsigned flags) {
    YModulePart* p = oprintmodPart(object);
    PK_ID id = YHeader(object)->id;
    const YPrintLines l{s, context, id, flags};
    // A raster line is asked for only when the value differs from 1.
    if (l.When(p->xraster != 1)) YStreamPrintf(s, "$A %u;\n", YA_xraster, unsigned{p->xraster});
    if (l.When(p->yraster != 1)) YStreamPrintf(s, "$A %u;\n", YA_yraster, unsigned{p->yraster});
    // The reference font is asked for only when set and no longer pending.
    if (l.When(p->reffont && !p->reffontPending))
        YStreamPrintf(s, "$A $#402I;\n", YA_reffont, p->reffontPending ? 0 : p->reffont);
    // Visible and sensitive are asked for when cleared, ignorecursor when set; each line writes
    // the flag's actual state.
    if (l.When(!(p->flags & YMF_VISIBLE)))
        YStreamPrintf(s, "$A $B;\n", YA_visible, (p->flags & YMF_VISIBLE) != 0);
    if (l.When(!(p->flags & YMF_SENSITIVE)))
        YStreamPrintf(s, "$A $B;\n", YA_sensitive, (p->flags & YMF_SENSITIVE) != 0);
    if (l.When(p->flags & YMF_IGNORECURSOR))
        YStreamPrintf(s, "$A $B;\n", YA_ignorecursor, (p->flags & YMF_IGNORECURSOR) != 0);
    if (l.When(p->help)) YStreamPrintf(s, "$A $#402I;\n", YA_help, p->help);
}
} // namespace

int YPrintModule(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    PK_ID id = YHeader(object)->id;
    // header is combined with one pass bit for each recursive call below.
    unsigned header = YPrintPass(flags, 0);
    bool interface = flags & YPF_INTERFACE, block = false;
    // Definitions from a YPF_DEFS pass print before any module header.
    if (flags & YPF_DEFS) printDefinitions(object, s, context, flags, module);
    if ((flags & YPF_HEADER) && !interface) {
        YPrintComment(s, id, flags);
        if (!(flags & YPF_NOTYPE)) {
            YStreamPrintf(s, "$#0204T", object);
            const char* repos = YHeader(object)->reposId;
            if (repos && *repos && !(flags & YPF_NOREPOSID))
                YStreamPrintf(s, " reposid(%S)", repos);
        }
        YStreamPrintf(s, "\n{$2>\n");
        block = true;
        // Inside the block the class print function is called again with the module's own id as
        // context for the attribute pass, then user attributes follow and the brace closes.
        YHeader(object)->cls->printfunc(object, s, id, header | YPF_ATTRS, module);
    }
    YPrintUserdata(object, s, context, flags, module);
    if (block) YStreamPrintf(s, "$2<}\n");
    // After the block, unless YPF_NOTYPE, two more passes with the original context print the
    // definitions and then what hangs under them.
    if ((flags & YPF_HEADER) && !(flags & YPF_NOTYPE)) {
        YHeader(object)->cls->printfunc(object, s, context, header | YPF_DEFS, module);
        YHeader(object)->cls->printfunc(object, s, context, header | YPF_CHILDREN, module);
    }
    if (flags & YPF_ATTRS) oprintmodPrintAttrs(object, s, context, flags);
    if ((flags & YPF_CHILDREN) && !interface) printChildren(object, s, flags, module);
    return 1;
}
