// Table fields: the selection as exported text. Style `single` gives the selected cell's
// text; the other styles need the selected cells to fill a rectangle, written row by row
// with tabs and line feeds (`type_text`) or with ';' after every cell (`type_file`).
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/clipboard.h"
#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/core/text.h"
#include "object/items/tablemeth_int.h"

using namespace ytable;

namespace {

std::string cellText(YTableStore* t, unsigned row, unsigned col) {
    YTableCursor c{};
    YTableLookupCell(t, static_cast<uint16_t>(row), static_cast<uint16_t>(col), &c);
    return c.cell->content ? c.cell->content : "";
}

bool selectionText(YTablefieldPart* p, int32_t type, std::string* text) {
    YTableStore* t = &p->store;
    if (p->selstyle == YEN_single) {
        const unsigned r = t->axis[YTA_ROWS].single, c = t->axis[YTA_COLS].single;
        if (!r || !c || r > t->axis[YTA_ROWS].count || c > t->axis[YTA_COLS].count) return false;
        *text = cellText(t, r, c);
        return true;
    }
    const SelBox b = selectedBox(t);
    if (b.empty()) return false;
    for (unsigned r = b.r0; r <= b.r1; ++r)
        for (unsigned c = b.c0; c <= b.c1; ++c)
            if (!cellActive(t, r, c)) return false;
    for (unsigned r = b.r0; r <= b.r1; ++r) {
        for (unsigned c = b.c0; c <= b.c1; ++c) {
            *text += cellText(t, r, c);
            if (type == YVL_FILES)
                *text += ';';
            else
                *text += c == b.c1 ? '\n' : '\t';
        }
    }
    return true;
}

// The exchange flags of a request: bit (t - 300) for each data type t it asks for.
constexpr uint32_t kText = 1u << (YVL_TEXT - YVL_TEXT);
constexpr uint32_t kFiles = 1u << (YVL_FILES - YVL_TEXT);

int addRecord(YExchange* ex, int32_t type) {
    int32_t size = 0;
    char* data = YTableSelectionText(ex->object, type, static_cast<int>(ex->a), &size);
    return data ? YValueListAppend(&ex->list, size, type, data) : 0;
}

} // namespace

char* YTableSelectionText(void* table, int32_t type, int page, int32_t* size) {
    std::string text;
    try {
        if (!selectionText(YTablefieldPartOf(table), type, &text)) return nullptr;
    } catch (const std::bad_alloc&) { // a selection too large for memory fails the request
        Y_RAISE(YE_AllocFail, 0);
        return nullptr;
    } catch (const std::length_error&) {
        Y_RAISE(YE_AllocFail, 0);
        return nullptr;
    }
    char* data = page ? YTextConvert(text.c_str(), nullptr, 0, 0, page) : YMemStrdup(text.c_str());
    if (data) *size = static_cast<int32_t>(std::strlen(data) + 1);
    return data;
}

int YTableExport(YExchange* ex, int agreed) {
    if (ex->action == 2) return agreed != 0;
    if (ex->action != 1 || !agreed) return agreed;
    int result = agreed;
    if ((ex->flags & kText) && !addRecord(ex, YVL_TEXT)) result = 0;
    if ((ex->flags & kFiles) && !addRecord(ex, YVL_FILES)) result = 0;
    return result;
}
