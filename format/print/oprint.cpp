// The root class's printers: a class without a printer of its own says so, in the output
// and as a report; as a parent in a chain they write nothing.
#include "format/print/oprint.h"
#include "file/error.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "object/core/class.h"
#include "object/core/thing.h"

int YPrintThing(void* object, YStream* s, PK_ID, unsigned, PK_ID) {
    YClassRecord* cls = YHeader(object)->cls;
    if (cls->printfunc != YPrintThing) return 1;
    YReport('E', "$C has no printfunc", cls);
    YStreamPrintf(s, "/* no printfunc for $T */\n", object);
    return 1;
}

int YPrintThingVar(void* object, const YVaresrcEntry*, YStream* s, unsigned) {
    YReport('E', "$C has no varprintfunc", YHeader(object)->cls);
    YStreamPrintf(s, "/* no varprintfunc for $T */\n", object);
    return 1;
}
