// Table fields: single values stored by the vector and content sets (texts, userdata,
// state bits) and line values as the attributes give them.
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/codepage.h"
#include "object/items/tablecell_int.h"
#include "object/items/tablevec_int.h"

namespace ytable::vec {

namespace {

// A plain text into a data cell whose own text is at least as long: copied over the old one,
// as a string keeps its buffer, instead of a new block and the old one freed. Default cells
// are left out: the cells following them share their text until the defaults are applied.
bool overwriteText(YTableCell* cell, const YValue& value) {
    if (value.type != DT_string || !value.v.s || !cell->content || value.v.s == cell->content ||
        YTableFollows(cell->flags, YTC_INH_CONTENT, 3) || YMemIsEmptyBlock(cell->content))
        return false;
    const size_t n = std::strlen(value.v.s);
    if (std::strlen(cell->content) < n) return false;
    std::memmove(cell->content, value.v.s, n + 1);
    cell->flags &= ~(YTC_INH_CONTENT | YTC_FOL_CONTENT);
    return true;
}

} // namespace

bool storeText(const Tab& t, YTableCell* cell, YValue value, const char* form, int row, int col) {
    if (row > 0 && col > 0 && !YCodePageActive() && overwriteText(cell, value)) return true;
    const YRangeEngineText engine(&value);
    char* text = nullptr;
    if (!YAssignString(&text, &value, t.id)) {
        YReport('E', form, &value, row, col);
        return false;
    }
    if (!YTableFollows(cell->flags, YTC_INH_CONTENT, 3)) YMemFree(cell->content);
    cell->content = text;
    cell->flags &= ~(YTC_INH_CONTENT | YTC_FOL_CONTENT);
    return true;
}

bool storeUserdata(const Tab& t, YTableCellEx* cell, YValue value, const char* form, int row,
                   int col) {
    value = YRangeUserdata(value);
    const uint32_t mark = 1u << YTX_USERDATA;
    if (YTableFollows(cell->xflags, mark, 6)) {
        cell->udType = DT_void;
        std::memset(&cell->userdata, 0, sizeof cell->userdata);
    }
    if (!YValueAssign(t.id, &cell->udType, &cell->userdata, &value, 0)) {
        YReport('E', form, &value, row, col);
        return false;
    }
    cell->xflags &= ~(mark | mark << 6);
    return true;
}

void setBit(YTableCell* cell, uint32_t bit, uint32_t inherited, bool on) {
    cell->flags = (cell->flags & ~(bit | inherited | inherited << 3)) | (on ? bit : 0u);
}

int32_t lineValue(const YTableLine& l, int kind) {
    const auto k = static_cast<ytcell::LineKind>(kind);
    const auto v = static_cast<int32_t>(ytcell::lineStored(l, k));
    return k == ytcell::kAlignment ? 1 - v : v;
}

} // namespace ytable::vec
