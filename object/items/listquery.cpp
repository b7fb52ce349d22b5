// What lists answer besides messages: the length of an item range (`.VectorLen`), the memory
// the items take (`.Memory`), and the selected texts as clipboard or drag-and-drop data.
#include <cstring>
#include <string>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/clipboard.h"
#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/core/text.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/userdata.h"
#include "object/items/list_int.h"

using namespace ylist;

namespace {

// The datatype of a range's elements; void for an attribute that has none here.
PK_Type listqueryElementType(PK_Attribute attribute) {
    switch (attribute) {
    case YA_sensitive:
    case YA_active: return DT_boolean;
    case YA_contentvec:
    case YA_userdata: return DT_anyvalue;
    case YA_content: return DT_string;
    default: return DT_void;
    }
}

// A void bound becomes its stand-in (stored back); false after IndexType.
bool listqueryBound(YValue* v, int32_t standIn) {
    if (v->type == DT_void) *v = YValueInt(standIn);
    return v->type == DT_integer ? true : Y_RAISE(YE_IndexType, 0);
}

intptr_t listqueryVectorLen(const YListPart& p, YVectorLenArgs* args) {
    if (!listqueryBound(&args->first, 1) || !listqueryBound(&args->last, p.count)) return 0;
    const int32_t first = args->first.v.i, last = args->last.v.i;
    if (first < 1 || first > last || last > p.count) return Y_RAISE(YE_IndexRange, 0);
    args->itemType = listqueryElementType(args->attribute);
    return last - first + 1;
}

long listqueryMemory(const YListPart& p) {
    long total = 13L * p.count;
    for (unsigned k = 0; k < p.count; ++k) {
        const YListItem& item = p.items[k];
        if (item.string) total += static_cast<long>(std::strlen(item.string));
        const YTypedSlot value = YListValue(item);
        if (value.type == DT_string && value.v.s)
            total += static_cast<long>(std::strlen(value.v.s));
    }
    return total;
}

// The exchange flags of a request: bit (t - 300) for each data type t it asks for.
constexpr uint32_t kListqueryText = 1u << (YVL_TEXT - YVL_TEXT);
constexpr uint32_t kListqueryFiles = 1u << (YVL_FILES - YVL_TEXT);

// The exported text of the list for a data type: the active item's text in style single
// (false when there is none), else the selected texts, each but the last followed by the
// separator of the type.
bool exportText(const YListPart& p, int32_t type, std::string* text) {
    if (p.selstyle == YEN_single) {
        if (!p.active) return false;
        const char* s = p.items[p.active - 1].string;
        *text = s ? s : "";
        return true;
    }
    bool first = true;
    for (unsigned i = 1; i <= p.count; ++i) {
        if (!YListSelected(p, i)) continue;
        if (!first) *text += type == YVL_TEXT ? '\n' : ';';
        first = false;
        if (p.items[i - 1].string) *text += p.items[i - 1].string;
    }
    return true;
}

// Appends the exported text as an entry of the type, converted into the code page the
// request names (`a`, 0: the internal one): the entry's size counts what the conversion
// adds, the line feeds inside the items' texts among it. 0 when there is nothing to export or
// memory runs out.
int addText(YExchange* ex, int32_t type) {
    std::string text;
    if (!exportText(*part(ex->object), type, &text)) return 0;
    const int page = static_cast<int>(ex->a);
    char* data = page ? YTextConvert(text.c_str(), nullptr, 0, 0, page) : YMemStrdup(text.c_str());
    if (!data) return 0;
    return YValueListAppend(&ex->list, static_cast<int32_t>(std::strlen(data) + 1), type, data);
}
} // namespace

intptr_t YListQuery(void* object, PK_Attribute query, intptr_t arg) {
    const YListPart& p = *part(object);
    if (query == YA_VectorLen) {
        auto* args = reinterpret_cast<YVectorLenArgs*>(arg);
        if (listqueryElementType(args->attribute) != DT_void) return listqueryVectorLen(p, args);
    } else if (query == YA_Memory && arg) {
        *reinterpret_cast<YMemoryCounter*>(arg) += listqueryMemory(p);
    }
    return YListClassRec.parent->queryfunc(object, query, arg);
}

int YListExchange(YExchange* ex) {
    const int agreed = YListClassRec.parent->exchangefunc(ex);
    if (ex->action != 1 || !agreed) return agreed;
    int result = agreed;
    if (ex->flags & kListqueryText) result = addText(ex, YVL_TEXT);
    if (ex->flags & kListqueryFiles) result = addText(ex, YVL_FILES) ? result : 0;
    return result;
}
