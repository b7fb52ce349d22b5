// The cell editor's attributes: the table of what the editor takes from its table in each
// mode, the queue of attributes waiting for the table's `.Recompute`, and the reset that sets
// the editor whole. One queue serves every table: it is filled and applied within one request.
#include <algorithm>
#include <array>

#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/plain.h"
#include "wsi/core/ientries.h"
#include "wsi/items/itbledit_int.h"

const YiCellEditAttr YiCellEditAttrTable[19] = {
    {YA_multiline, 4},  {YA_format, 1},      {YA_maxchars, 1},    {YA_content, 1},
    {YA_startsel, 1},   {YA_endsel, 1},      {YA_sensitive, 1},   {YA_editable, 1},
    {YA_visible, 1},    {YA_xleft, 2},       {YA_ytop, 2},        {YA_width, 2},
    {YA_height, 2},     {YA_xauto, 2},       {YA_yauto, 2},       {YA_posraster, 2},
    {YA_sizeraster, 2}, {YA_hsb_visible, 4}, {YA_vsb_visible, 4},
};

namespace {
constexpr int kItbleditQueueMax = 20;
std::array<YWsiUpdate, kItbleditQueueMax> itbleditQueue;
int itbleditQueued = 0;

bool itbleditIsQueued(uint16_t attribute) {
    const auto end = itbleditQueue.begin() + itbleditQueued;
    return std::any_of(itbleditQueue.begin(), end,
                       [attribute](const YWsiUpdate& u) { return u.attribute == attribute; });
}

// Appends the rows of `attribute` (every attribute when 0) that the mode takes.
void itbleditAppend(uint16_t attribute, uint8_t mode, PK_ID editor) {
    for (const YiCellEditAttr& row : YiCellEditAttrTable) {
        if ((attribute && row.attribute != attribute) || !(row.mask & mode)) continue;
        if (itbleditIsQueued(row.attribute)) continue;
        if (itbleditQueued == kItbleditQueueMax) {
            YiTableAssert(yitbledit::kSource, __LINE__);
            return;
        }
        itbleditQueue[static_cast<size_t>(itbleditQueued++)] = {row.attribute, 0, 0, YUPD_WAITING,
                                                                editor};
    }
}

// The queue handed over (and emptied): an attribute queued while it is applied waits for the
// next run.
int itbleditTake(std::array<YWsiUpdate, kItbleditQueueMax>* run) {
    const int count = itbleditQueued;
    std::copy_n(itbleditQueue.begin(), count, run->begin());
    itbleditQueued = 0;
    return count;
}
} // namespace

uint8_t YiCellEditMode(void* table) {
    if (!yitbledit::shownOver(table)) return YI_CEM_KEEP;
    const YPlainPart& plain = static_cast<YPlainRecord*>(table)->plain;
    return plain.flags & YPL_SIZERASTER_VALUE ? YI_CEM_RASTER : YI_CEM_OVER;
}

int YiCellEditPending(const YWsiUpdate** entries) {
    if (entries) *entries = itbleditQueue.data();
    return itbleditQueued;
}

void YiCellEditQueueAttr(void* table, uint32_t attribute, uint16_t row, uint16_t col) {
    if (!yitbledit::isTable(table)) return;
    const PK_ID editor = yitbledit::editorOf(table);
    if (attribute == YA_Recompute) {
        std::array<YWsiUpdate, kItbleditQueueMax> run;
        const int count = itbleditTake(&run);
        YObjectLockGuard lock = YObjectLockGuard::ifLive(editor);
        if (!count || !lock || !yitbledit::windowOf(lock.object())) return;
        yitbledit::Applying applying(YiTableStateOf(table));
        YiSetvalDirect(lock.object(), run.data(), count, 0);
        return;
    }
    const YiTableMark focus = yitbledit::focusCell(table);
    if ((row && row != focus.row) || (col && col != focus.col)) return;
    if (attribute && attribute <= 0xFFFF)
        itbleditAppend(static_cast<uint16_t>(attribute), YiCellEditMode(table), editor);
}

void YiCellEditReset(void* table, void* editor, bool full) {
    YiTableState* state = YiTableStateOf(table);
    if (!state || !editor || yitbledit::tableOf(editor) != yitbledit::idOf(table))
        return YiTableAssert(yitbledit::kSource, __LINE__);
    const bool over = yitbledit::shownOver(table);
    itbleditQueued = 0;
    const uint8_t mode = full && over ? YiCellEditMode(table) : uint8_t{YI_CEM_KEEP};
    itbleditAppend(0, mode, yitbledit::idOf(editor));
    std::array<YWsiUpdate, kItbleditQueueMax> run;
    const int count = itbleditTake(&run);
    yitbledit::Applying applying(state);
    if (yitbledit::windowOf(editor)) {
        // The setval may have made the control again.
        YiSetvalDirect(editor, run.data(), count, 0);
        if (over) yitbledit::showEditor(yitbledit::windowOf(editor), false);
        return;
    }
    YiSetvalWith(editor, run.data(), count, YiCellEditSetval, 0);
    YiCreateNative(editor, 0, 0);
}
