// Declarations of resources with variant values: comment lines, "export", the class name and
// label, the repository id, then the values. One value of variant 0 stands on the header
// line; otherwise the variants follow in braces, one line each. A resource without values is
// written as an empty brace pair, the form every resource declaration reads back (only a
// format also takes a bare ";"). A message declares its parameter list instead of values.
#include "format/print/resprint.h"

#include "file/error.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "format/print/oprint.h"
#include "object/core/class.h"
#include "object/core/label.h"
#include "object/resources/dataexch.h"
#include "object/resources/message.h"
#include "object/resources/varesrc.h"

namespace {
constexpr const char* kModule = "object/oprint";

// Comment lines, "export", and unless YPF_NOTYPE the class name, label and repository id.
void resprintPrintHeader(void* object, YStream* s, unsigned flags) {
    YObjectHeader* h = YHeader(object);
    YPrintComment(s, h->id, flags);
    YPrintExport(s, object, flags);
    if (flags & YPF_NOTYPE) return;
    YStreamPrintf(s, "$#204T", object);
    if (h->reposId && *h->reposId && !(flags & YPF_NOREPOSID))
        YStreamPrintf(s, " reposid(%S)", h->reposId);
}

// Whether the class's declaration reads a bare ";" as "no values".
bool emptyBySemicolon(const YClassRecord* cls) {
    return YClassDerives(cls, &YFormatClassRec);
}

void printValues(void* object, YStream* s, unsigned flags) {
    YClassRecord* cls = YHeader(object)->cls;
    const YVaresrcEntry* first = YVaresrcFirstEntry(object);
    if (!first) {
        YStreamPuts(s, emptyBySemicolon(cls) ? ";\n" : "\n{\n}\n");
        return;
    }
    bool alone = !YVaresrcNextEntry(object, first) && YEntryKey(first) == 0;
    if (alone && !YClassDerives(cls, &YDataexchClassRec)) {
        YStreamPutc(s, ' ');
        cls->varprintfunc(object, first, s, flags);
        YStreamPuts(s, ";\n");
        return;
    }
    YStreamPuts(s, "\n{\n");
    for (const YVaresrcEntry* e = first; e; e = YVaresrcNextEntry(object, e)) {
        YStreamPrintf(s, "%5u: ", YEntryKey(e));
        cls->varprintfunc(object, e, s, flags);
        YStreamPuts(s, ";\n");
    }
    YStreamPuts(s, "}\n");
}
} // namespace

int YPrintVaresrc(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    YVaresrcClassRec.parent->printfunc(object, s, context, flags, module);
    if (flags & YPF_HEADER) {
        resprintPrintHeader(object, s, flags);
        if (flags & YPF_INTERFACE) {
            YStreamPuts(s, ";\n");
            return 1;
        }
        return YHeader(object)->cls->printfunc(object, s, context, YPrintPass(flags, YPF_ATTRS),
                                               module);
    }
    if (flags & YPF_ATTRS) printValues(object, s, flags);
    return 1;
}

int YPrintMessage(void* object, YStream* s, PK_ID, unsigned flags, PK_ID) {
    if (!(flags & YPF_HEADER)) return 1;
    resprintPrintHeader(object, s, flags);
    const YMessagePart& part = static_cast<YMessageObject*>(object)->message;
    if (part.count && !part.params) YInternalError(kModule, __LINE__, "message parameters missing");
    // An interface file declares the name alone.
    const unsigned count = flags & YPF_INTERFACE ? 0 : part.count;
    for (unsigned k = 0; k < count; ++k) {
        const YMessageParam& param = part.params[k];
        YStreamPrintf(s, "%s$D", k ? ", " : "(", static_cast<int>(param.datatype));
        if (param.label) YStreamPrintf(s, " %s", YLabelName(param.label));
    }
    YStreamPuts(s, count ? ");\n" : ";\n");
    return 1;
}
