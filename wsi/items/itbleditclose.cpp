// The end of a cell edit: what becomes of the typed text by the table's `.edittype` (online
// tables stored it as it was typed, offline ones store it now, locking ones only when told
// to), the change reported with the cell, the focus handed back to the table and the editor
// emptied.
#include "object/core/types.h"
#include "object/items/tablecell.h"
#include "wsi/core/ientries.h"
#include "wsi/core/iqueue.h"
#include "wsi/items/itbledit_int.h"

namespace {
// The editor's text and whether it changed since the editor took the focus.
const char* itbleditcloseText(void* editor, bool* changed) {
    uint32_t bits = 0;
    const auto* text = reinterpret_cast<const char*>(
        YiInqvalOf(editor, YA_content, reinterpret_cast<intptr_t>(&bits)));
    *changed = (bits & YEB_MODIFIED) != 0;
    return text ? text : "";
}

// Whether the text goes into the cell.
bool itbleditcloseStores(uint16_t edittype, int how) {
    if (how == YI_CEX_CANCEL || edittype == YEN_edit_online) return false;
    return how == YI_CEX_FORCE || edittype != YEN_edit_locking;
}
} // namespace

void YiCellEditClose(void* table, void* editor, int how) {
    YiTableState* state = YiTableStateOf(table);
    if (!state || !editor) return YiTableAssert(yitbledit::kSource, __LINE__);
    const YiTableMark cell = state->edited;
    const uint16_t edittype = yitbledit::partOf(table).edittype;
    bool changed = false;
    const char* text = itbleditcloseText(editor, &changed);
    bool report = changed && edittype == YEN_edit_online;
    if (itbleditcloseStores(edittype, how) && yitbledit::validCell(table, cell)) {
        YTableSetCellText(table, cell.row, cell.col, text);
        report = changed;
        if (!yitbledit::shownOver(table)) yitbledit::invalidateCell(table, state, cell);
    }
    if (report && !yitbledit::noCell(cell))
        YiQueueEventCell(YEB_MODIFIED, table, cell.row, cell.col);

    const PK_ID editorId = yitbledit::idOf(editor);
    if (YiInqval(editorId, YA_HasChildFocus, static_cast<intptr_t>(editorId)))
        YiInqval(YiObjectPart(table)->parent, YA_focus,
                 static_cast<intptr_t>(yitbledit::idOf(table)));
    for (const PK_Attribute a : {YA_content, YA_endsel, YA_startsel, YA_sensitive})
        YiCellEditQueueAttr(table, a, 0, 0);
    state->edited = {};
    if (yitbledit::shownOver(table)) yitbledit::showEditor(yitbledit::windowOf(editor), false);
}
