// What the parts of the cell editor share: the table's fields they read, the editor bound to
// a table, the cell being edited and the applying flag held for a run.
#pragma once

#include <cstdint>

#include "object/core/slot.h"
#include "object/items/tablefield.h"
#include "wsi/items/itable.h"
#include "wsi/items/itbledit.h"

namespace yitbledit {
// The diagnostics' source name.
inline constexpr const char* kSource = "itbledit";

inline YTablefieldPart& partOf(void* table) {
    return *YTablefieldPartOf(table);
}
inline PK_ID idOf(void* object) {
    return YHeader(object)->id;
}
// Whether an object is a table field.
bool isTable(void* object);
// The table's editor: a live edit text bound to it, else 0.
PK_ID editorOf(void* table);
// The table bound to an editor that names it and is named by it, else 0.
PK_ID tableOf(void* editor);
// The editor is shown over the focus cell while editing (and hidden otherwise).
inline bool shownOver(void* table) {
    return (partOf(table).flags & YTF_EDITPOS_VALUE) != 0;
}
uintptr_t windowOf(void* object);

inline YiTableMark focusCell(void* table) {
    const YTableAxis* a = partOf(table).store.axis;
    return {a[YTA_ROWS].focus, a[YTA_COLS].focus};
}
inline bool sameCell(YiTableMark a, YiTableMark b) {
    return a.row == b.row && a.col == b.col;
}
inline bool noCell(YiTableMark c) {
    return !c.row && !c.col;
}
// Within the counts.
bool validCell(void* table, YiTableMark cell);
// Valid, and the focus may stand on it in a table that takes input: what may be edited.
bool editableCell(void* table, YiTableMark cell);
// The cell's rectangle inset by 2, repainted with its background.
void invalidateCell(void* table, YiTableState* state, YiTableMark cell);
// Shows or hides the editor's control as a change the engine makes itself.
void showEditor(uintptr_t window, bool on);

// The applying flag of a table raised for a scope, and put back as it was.
class Applying {
  public:
    explicit Applying(YiTableState* state)
        : state_(state), was_(state && (state->flags & YITS_APPLYING)) {
        if (state_) state_->flags |= YITS_APPLYING;
    }
    ~Applying() {
        if (state_ && !was_) state_->flags &= ~uint16_t{YITS_APPLYING};
    }
    Applying(const Applying&) = delete;
    Applying& operator=(const Applying&) = delete;

  private:
    YiTableState* state_;
    bool was_;
};
} // namespace yitbledit
