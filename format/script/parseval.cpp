// Parser actions of values: the typed value records of simple values, index pairs, kind
// keywords, attribute references and the paths that stand for objects.
#include <iterator>

#include "file/error.h"
#include "format/script/parseact_int.h"
#include "object/core/class.h"
#include "object/core/pending.h"
#include "object/core/slot.h"

namespace {
// The class of each kind keyword. ORDER: the keywords of kind_keyword.
struct KindClass {
    int keyword;
    YClassRecord* cls;
};
// Each keyword appears once, so a lookup finds at most one class.
const KindClass kParsevalKinds[] = {
    {YTOK_ACCELERATOR, &YAcceleratorClassRec},
    {YTOK_COLOR, &YColorClassRec},
    {YTOK_CURSOR, &YCursorClassRec},
    {YTOK_FONT, &YFontClassRec},
    {YTOK_FORMAT, &YFormatClassRec},
    {YTOK_FUNCTION, &YFunctionClassRec},
    {YTOK_SOURCE, &YSourceClassRec},
    {YTOK_TARGET, &YTargetClassRec},
    {YTOK_TILE, &YTileClassRec},
    {YTOK_TEXT, &YTextClassRec},
    {YTOK_MESSAGE, &YMessageClassRec},
    {YTOK_VARIABLE, &YVariableClassRec},
    {YTOK_APPLICATION, &YApplicationClassRec},
    {YTOK_RULE, &YRuleClassRec},
    {YTOK_DIALOG, &YDialogClassRec},
    {YTOK_MODULE, &YModuleClassRec},
    {YTOK_IMPORT, &YImportClassRec},
};
// Adding or removing a table entry without updating this count stops compilation.
static_assert(std::size(kParsevalKinds) == 17);
} // namespace

void YParseValueOf(YParseContext*, YParseVal* out, PK_Type type, const YParseVal* token) {
    YPayload v{};
    // A null token leaves a zero payload under the given type.
    if (token) {
        switch (type) {
        // The string payload points at the token's text and is not copied. A class token without a
        // record gets code 0.
        case DT_string: v.s = const_cast<char*>(token->tok.text); break;
        case DT_class: v.u = token->tok.classRec ? token->tok.classRec->code : 0; break;
        default: v.i = token->tok.number; break;
        }
    }
    out->type = type;
    out->v = v;
    // A fresh value holds no pending path.
    out->holder = 0;
}

void YParseValueVoid(YParseVal* out) {
    out->type = DT_void;
    out->v = YPayload{};
    out->holder = 0;
}

void YParseKindValue(YParseVal* out, int keyword) {
    YParseValueVoid(out);
    // The whole table is scanned. A keyword with no entry leaves the value void.
    for (const KindClass& k : kParsevalKinds)
        if (k.keyword == keyword) {
            out->type = DT_class;
            out->v.u = k.cls->code;
        }
}

void YParseIndexPair(YParseVal* out, int32_t first, int32_t second) {
    YParseValueVoid(out);
    out->type = DT_index;
    // The two numbers are narrowed into the 16-bit halves of a DT_index payload.
    out->v.idx = YIndex{static_cast<int16_t>(first), static_cast<int16_t>(second)};
}

int YParsePathValue(YParseContext*, YParseVal* out, YParseVal* path) {
    *out = *path;
    return 1;
}

int YParseLabelRef(YParseContext* ctx, YParseVal* out, PK_Type type, const char* name) {
    YParseValueVoid(out);
    PK_ID label = YParseLabel(ctx, name);
    // An unknown label returns 0 and leaves out void.
    if (!label) return 0;
    out->type = type;
    out->v.u = label;
    return 1;
}

void YParseValueDone(YParseContext* ctx, YParseVal* value, int stored) {
    // A stored pending value is made void so that the drop below does not release the path its
    // holder now keeps. Unstored pending values are released.
    if (stored && value->type == DT_pending) value->type = DT_void; // the holder keeps it
    YParseDropValue(ctx, value);
}

void YParseDropValue(YParseContext* ctx, YParseVal* value) {
    // Null is accepted, and the value is void afterwards, so dropping a value twice does nothing
    // more.
    if (!value) return;
    if (value->type == DT_pending) YParseDropPath(ctx, value);
    value->type = DT_void;
}

// Repository references need the external repository, which this system does not have.
int YParseReposRef(YParseContext* ctx, YParseVal* out) {
    // Setting out to void first lets callers drop it as usual.
    YParseValueVoid(out);
    YScanReport(ctx->scanner, 0, "cannot create repos-ref");
    return 0;
}
