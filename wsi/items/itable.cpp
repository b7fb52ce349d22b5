// Table windows: the state one table keeps while its window exists, the diagnostic of
// inconsistent internal calls, and the requests and inquiries of class `tablefield`.
#include "wsi/items/itable.h"

#include <new>

#include "file/error.h"
#include "object/core/class.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/items/tablefield.h"
#include "wsi/core/ientries.h"
#include "wsi/core/iqueue.h"
#include "wsi/core/ireplay.h"
#include "wsi/items/itbledit.h"
#include "wsi/visual/iplain.h"

// Null for a null object or a non-table. A table without window data, or between free and the next
// make, also answers null.
YiTableState* YiTableStateOf(void* table) {
    if (!table || !YClassDerives(YHeader(table)->cls, &YTablefieldClassRec)) return nullptr;
    const YiTablefieldData* data = YTableMarksOf(table);
    return data ? data->state : nullptr;
}

void YiTableAssert(const char* source, int line) {
    YiAssertReport(source, line);
}

// Any earlier state is freed first, so a repeated create does not keep two states. The new state
// is stored only after its zone vectors reserved room, so a failure leaves the table with no state
// at all.
bool YiTableStateMake(void* table) {
    YiTablefieldData* data = table && YClassDerives(YHeader(table)->cls, &YTablefieldClassRec)
                                 ? YTableMarksOf(table)
                                 : nullptr;
    if (!data) return false;
    YiTableStateFree(table);
    auto* state = new (std::nothrow) YiTableState{};
    if (!state) return false;
    try {
        for (auto& zones : state->zones) zones.reserve(2);
    } catch (const std::bad_alloc&) {
        delete state;
        return false;
    }
    data->state = state;
    return true;
}

// A no-op for non-tables and tables without state. The pointer is cleared so a second free and
// YiTableStateOf see none.
void YiTableStateFree(void* table) {
    if (!YiTableStateOf(table)) return;
    YiTablefieldData* data = YTableMarksOf(table);
    delete data->state;
    data->state = nullptr;
}

// --- the class's requests ----------------------------------------------------------------------

namespace {
// Added to the create style so that painting the table does not draw over its child windows.
constexpr uint32_t kItableClipChildren = 0x02000000; // WS_CLIPCHILDREN

// Reached only through YiTableEditor's reference, so an assignment there changes what every
// request below calls.
YiTableEditorCalls itableEditorCalls = {YiCellEditMessage, YiCellEditQueueAttr};

int itableCreate(YiTask* task) {
    // Without state no window is made: the create answers 0 before the plain handler runs.
    if (!YiTableStateMake(task->object)) return 0;
    task->create.block.className = YI_TABLE_CLASS;
    task->create.block.style |= kItableClipChildren;
    const int result = YiPlainHandler(task);
    YiTableState* state = YiTableStateOf(task->object);
    // A failed create takes its state away again. The window handle is stored only when the window
    // data exists.
    if (!result) {
        YiTableStateFree(task->object);
    } else if (const YiWindowData* data = YiWindowDataOf(task->object); state && data) {
        state->window = data->window;
    }
    return result;
}

int itableAttach(YiTask* task) {
    const int result = YiPlainHandler(task);
    // The editor is reset only when the plain attach succeeded.
    if (result) YiTableEditor().message(task->object, YI_CE_RESET, 0, 0);
    return result;
}

int itableDestroy(YiTask* task) {
    // The editor is destroyed before the window, and the state is freed after the plain handler
    // whatever its result.
    YiTableEditor().message(task->object, YI_CE_DESTROY, 0, 0);
    const int result = YiPlainHandler(task);
    YiTableStateFree(task->object);
    return result;
}

// `.focus`: the focus cell while the table has the keyboard focus, true without one, else
// false.
int itableGetval(YiTask* task) {
    if (task->attribute != YA_focus) return YiPlainHandler(task);
    const YiTableState* state = YiTableStateOf(task->object);
    const YTableStore& store = YTablefieldPartOf(task->object)->store;
    const uint16_t row = store.axis[YI_TROWS].focus, col = store.axis[YI_TCOLS].focus;
    // Without state or keyboard focus the answer is false, even when a focus cell is stored.
    if (!state || !(state->flags & YITS_FOCUS)) {
        task->value = YValueInt(0, DT_boolean);
    } else if (row && col) {
        task->value = YValue{};
        task->value.type = DT_index;
        task->value.v.idx = {static_cast<int16_t>(row), static_cast<int16_t>(col)};
    } else {
        task->value = YValueInt(1, DT_boolean);
    }
    return 1;
}

// `.index`: the cell of a screen point, or the focus cell for -1,-1, in the pair; the answer
// whether it is drawn selected. None, or a cell that takes no focus: -1,-1 and 0.
intptr_t itableIndex(void* table, intptr_t arg) {
    // `arg` carries a pointer to two int32 values, which are read as the question and overwritten
    // with the answer. A null pointer answers 0.
    auto* pair = reinterpret_cast<int32_t*>(arg);
    if (!pair) return 0;
    YiTableState* state = YiTableStateOf(table);
    YiTableMark cell{};
    // Without state, or on a table that does not take input, the cell stays empty and -1,-1 is
    // answered.
    if (state && YiTableReallySensitive(table)) {
        if (pair[0] == -1 && pair[1] == -1) {
            const YTableStore& store = YTablefieldPartOf(table)->store;
            cell = {store.axis[YI_TROWS].focus, store.axis[YI_TCOLS].focus};
        } else if (int32_t point[2] = {pair[0], pair[1]};
                   YiTableSide().toClient(state->window, point)) {
            YiTableRect rect{};
            if (!YiTablePointToCell(table, state, point[0], point[1], &cell, &rect)) cell = {};
        }
    }
    if (!cell.row || !cell.col || !YiTableFocusable(table, cell.row, cell.col)) {
        pair[0] = pair[1] = -1;
        return 0;
    }
    pair[0] = cell.row;
    pair[1] = cell.col;
    return YiTableShownSelected(table, cell.row, cell.col) ? 1 : 0;
}
} // namespace

YiTableEditorCalls& YiTableEditor() {
    return itableEditorCalls;
}

namespace {
// A replayed select sets the recorded state and is queued again with its cell.
int itableReplay(YiTask* task) {
    // Unlike the list box replay, anything this replay does not take goes to the plain handler,
    // not back with 0.
    YParseEventRecord* event = task->record;
    if (!event || !(event->events & YEB_SELECT) || YiReplayEditedClick(task->object, event))
        return YiPlainHandler(task);
    YiReplayApply(task->object, event);
    // Without a recorded pair the event is queued without a cell.
    if (event->flags & YPEV_PAIR)
        YiQueueEventCell(event->events, task->object,
                         static_cast<uint16_t>(event->index.v.idx.first),
                         static_cast<uint16_t>(event->index.v.idx.second));
    else
        YiQueueEvent(event->events, task->object);
    return 1;
}
} // namespace

int YiTablefieldHandler(YiTask* task) {
    switch (task->code) {
    case YIT_REPLAY: return itableReplay(task);
    case YIT_CREATE: return itableCreate(task);
    case YIT_ATTACH: return itableAttach(task);
    case YIT_DESTROY: return itableDestroy(task);
    case YIT_GETVAL: return itableGetval(task);
    // Setting an attribute goes to YiTableSetval.
    case YIT_SETVAL: return YiTableSetval(task);
    default: return YiPlainHandler(task);
    }
}

intptr_t YiTablefieldInqval(void* object, uint32_t attribute, intptr_t arg) {
    switch (attribute) {
    // The border width is answered as 1 whatever `.borderwidth` holds.
    case YA_borderwidth: return 1;
    case YA_index: return itableIndex(object, arg);
    case YA_Raster: return YiTableRaster(object);
    case YA_PrefSize: return YiTablePrefSize(object);
    // Moves to the stored focus cell when both its row and column are set, and answers 1 in either
    // case.
    case YA_ObjAtCoor: {
        const YTableStore& store = YTablefieldPartOf(object)->store;
        const uint16_t row = store.axis[YI_TROWS].focus, col = store.axis[YI_TCOLS].focus;
        if (row && col) YiTableGotoCell(object, row, col);
        return 1;
    }
    default: return YiPlainInqval(object, attribute, arg);
    }
}
