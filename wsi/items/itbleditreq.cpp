// The requests of an edit text that is a table's cell editor. Its control is the table's to
// make and destroy: the dialog's own requests for it are refused unless the table is applying
// its editor attributes. Its notifications tell the table that the focus left or the text
// changed.
#include "object/controls/editable.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/celleditor.h"
#include "object/visual/objbase.h"
#include "wsi/controls/ieditable.h"
#include "wsi/controls/ieditfield.h"
#include "wsi/core/ientries.h"
#include "wsi/core/inative.h"
#include "wsi/items/itbledit_int.h"

namespace {
enum : uint32_t {
    kItbleditreqCommand = 0x111,
    kItbleditreqKillFocus = 0x200, // EN_KILLFOCUS
    kItbleditreqChange = 0x300,    // EN_CHANGE
};

void itbleditreqMark(void* editor, bool on) {
    auto* data = reinterpret_cast<YiEditableData*>(YiWindowDataOf(editor));
    if (!data) return;
    data->wsiFlags = on ? data->wsiFlags | YIED_CELLEDITOR : data->wsiFlags & ~YIED_CELLEDITOR;
}

// Made only by the table; a refused one counts as not shown, so that the dialog does not ask
// again.
int itbleditreqCreate(YiTask* task, int (*handler)(YiTask*), void* table, bool applying) {
    const YiTableState* state = YiTableStateOf(table);
    if (!applying || !state || !state->window) {
        YiObjectPart(task->object)->flags &= ~uint32_t{YOB_SHOWN};
        return 0;
    }
    itbleditreqMark(task->object, true);
    const bool over = yitbledit::shownOver(table);
    if (over) task->create.removeStyle |= YI_WS_VISIBLE;
    const int result = handler(task);
    if (result && over && task->create.window)
        YiNative().place(task->create.window, 0, 0, 0, 0, 0,
                         YI_SWP_NOMOVE | YI_SWP_NOSIZE | YI_SWP_NOACTIVATE);
    return result;
}

int itbleditreqNotify(YiTask* task, int (*handler)(YiTask*), void* table) {
    const int result = handler(task);
    if (task->message != kItbleditreqCommand) return result;
    const auto code = static_cast<uint32_t>((task->wParam >> 16) & 0xFFFF);
    if (code == kItbleditreqKillFocus) {
        YiCellEditMessage(table, YI_CE_CLOSE, YI_CEC_FOCUSLOST, 0);
    } else if (code == kItbleditreqChange && yitbledit::partOf(table).edittype == YEN_edit_online) {
        YiCellEditMessage(table, YI_CE_STORE, 0, 0);
    }
    return result;
}
} // namespace

int YiCellEditRequest(YiTask* task, int (*handler)(YiTask* task)) {
    void* editor = task->object;
    const PK_ID* owner = YEdittextCellOwner(editor);
    if (!owner || !*owner) return handler(task);
    YObjectLockGuard table = YObjectLockGuard::ifLive(yitbledit::tableOf(editor));
    if (!table) {
        YiTableAssert(yitbledit::kSource, __LINE__);
        return handler(task);
    }
    const YiTableState* state = YiTableStateOf(table.object());
    const bool applying = state && (state->flags & YITS_APPLYING);
    switch (task->code) {
    case YIT_CREATE: return itbleditreqCreate(task, handler, table.object(), applying);
    case YIT_ATTACH: {
        if (!applying) return 0;
        const int result = handler(task);
        if (result && yitbledit::windowOf(editor))
            YiCellEditSide().subclass(yitbledit::windowOf(editor));
        return result;
    }
    case YIT_UNMAP:
    case YIT_DESTROY:
        if (state && state->window && !applying) return 0;
        if (task->code == YIT_DESTROY) itbleditreqMark(editor, false);
        return handler(task);
    case YIT_SETVAL: return YiCellEditSetval(task) + handler(task);
    case YIT_NOTIFY: return itbleditreqNotify(task, handler, table.object());
    default: return handler(task);
    }
}
