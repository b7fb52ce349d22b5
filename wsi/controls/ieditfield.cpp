// The window-system half of edit fields (see wsi/controls/ieditfield.h).
#include "wsi/controls/ieditfield.h"

#include <algorithm>
#include <string>

#include "file/alloc.h"
#include "object/controls/editable.h"
#include "object/core/class.h"
#include "object/core/evservices.h"
#include "object/core/thing.h"
#include "object/core/wsiupd.h"
#include "wsi/controls/ieditable.h"
#include "wsi/controls/iedittext.h"
#include "wsi/core/ientries.h"
#include "wsi/core/iinit.h"
#include "wsi/core/ikeys.h"
#include "wsi/core/inative.h"
#include "wsi/core/iqueue.h"
#include "wsi/core/ireplay.h"
#include "wsi/items/itbledit.h"
#include "wsi/iwindata.h"
#include "wsi/visual/iobject.h"
#include "wsi/visual/iplain.h"

namespace {
// The field that has the keyboard focus at engine level, the copy of its content taken then,
// whether it is being left with Return, and whether the engine is writing a control's text.
struct Fields {
    // The id of the field that became owner in YiEditableEnter; 0 while no field owns the focus.
    PK_ID owner = 0;
    // Taken at enter and retaken when the program rewrites the owner's text. At leave it is
    // compared with the content to decide `modified`.
    YiFocusCopy copy;
    // Set by the Return key or by a replayed focus record. Every leave reads it and then clears
    // it.
    bool leftWithEnter = false;
    // True only while ieditfieldShow is writing to the control.
    bool settextGuard = false;
};
// One record for the whole module, so at most one field is owner at a time.
Fields ieditfieldFields;

PK_ID ieditfieldIdOf(void* object) {
    return YHeader(object)->id;
}
YEditablePart* ieditfieldPart(void* object) {
    return &static_cast<YEditableRecord*>(object)->editable;
}
YiEditableData* ieditfieldDataOf(void* object) {
    // The window data is read as the editable data, whose wsiFlags hold ENTERED, CHANGED and
    // ENGINEFILLS.
    return reinterpret_cast<YiEditableData*>(YiWindowDataOf(object));
}
uintptr_t ieditfieldWindowOf(void* object) {
    const YiWindowData* data = YiWindowDataOf(object);
    // 0 when the object has no window data, and then no control is written or read.
    return data ? data->window : 0;
}
// A pop-up text's field is the edit part of its combo box.
const YiEditOps& ieditfieldOps(void* object) {
    return YiEditControl(YClassDerives(YHeader(object)->cls, &YPoptextClassRec));
}

bool ieditfieldFormatted(void* object) {
    return ieditfieldPart(object)->flags & YED_FORMATTED;
}
bool ieditfieldEditable(void* object) {
    return ieditfieldPart(object)->flags & YED_EDITABLE_VALUE;
}
bool multiline(void* object) {
    return ieditfieldPart(object)->flags & YED_MULTILINE_VALUE;
}
bool ieditfieldOwner(void* object) {
    // The nonzero check keeps an object with id 0 from counting as owner while no owner is set.
    return ieditfieldFields.owner && ieditfieldFields.owner == ieditfieldIdOf(object);
}

// Stored selections are 16-bit. The two reserved values read back as -2 and -1, and any other
// value is used as it is.
int ieditfieldReadSel(uint16_t stored) {
    if (stored == YED_SEL_MINUS2) return -2;
    if (stored == YED_SEL_MINUS1) return -1;
    return stored;
}

// The format's display follows the Insert key's mode.
void syncOverwrite(void* object) {
    YEditableFmtBlock* b = YEditableFmtBlockOf(object);
    if (!b) return;
    // Insert mode clears the overwrite flag, and any other mode sets it, so the display always
    // follows the current key mode.
    if (YiAccelInsertMode())
        b->display.flags &= ~uint32_t{PKFMT_Overwrite};
    else
        b->display.flags |= PKFMT_Overwrite;
}

// A formatted field's display, built when it is not there yet; null when the format has none.
const PK_FmtDisplay* displayOf(void* object) {
    YEditableFmtBlock* b = YEditableFmtBlockOf(object);
    if (!b || !ieditfieldFormatted(object)) return nullptr;
    // The display is built when the DISPLAY flag is off or it has no text yet. A failed build
    // gives null, and the field then shows as a plain one.
    if (!(ieditfieldPart(object)->flags & YED_DISPLAY) || !b->display.text) {
        if (!YEditableFmtShow(object, 1)) return nullptr;
    }
    return b->display.text ? &b->display : nullptr;
}

YiFieldView viewOf(void* object) {
    const YEditablePart* p = ieditfieldPart(object);
    // Starts from the plain values. A formatted field with a display then takes the display text,
    // cursor, anchor, overwrite mode and the format's maximum length instead.
    YiFieldView v{p->content,
                  ieditfieldReadSel(p->startsel),
                  ieditfieldReadSel(p->endsel),
                  p->maxchars,
                  nullptr,
                  0,
                  0,
                  false};
    if (const PK_FmtDisplay* d = displayOf(object)) {
        v.display = d->text;
        v.displayCursor = d->cursor;
        v.displayAnchor = d->anchor;
        v.overwrite = d->flags & PKFMT_Overwrite;
        v.maxChars = YEditableFmtMaxChars(object);
    }
    return v;
}

// The field's text as the engine holds it: the format's content text, or `.content`.
const char* contentOf(void* object) {
    // A formatted field prefers the format's text and falls back to `.content` when that gives
    // null.
    if (ieditfieldFormatted(object))
        if (const char* text = YEditableFmtDisplay(object)) return text;
    return ieditfieldPart(object)->content;
}

// Writes what `bits` name to the control.
void ieditfieldShow(void* object, uint32_t bits) {
    const uintptr_t window = ieditfieldWindowOf(object);
    if (!window) return;
    // The owner's focus copy is retaken only when RENEWCOPY comes with a limit, format or content
    // bit. It is taken before the write, so the later comparison starts from the content the
    // program just set.
    if ((bits & YI_SHOW_RENEWCOPY) && (bits & 0x7) && ieditfieldOwner(object))
        ieditfieldFields.copy = YiFocusCopyOf(contentOf(object));
    // The guard brackets only the write. YiEditableShow's answer is not used, so a failed
    // conversion leaves the control as it was.
    ieditfieldFields.settextGuard = true;
    YiEditableShow(ieditfieldOps(object), window, viewOf(object), bits, true);
    ieditfieldFields.settextGuard = false;
}

void ieditfieldRefresh(void* object) {
    ieditfieldShow(object, YI_SHOW_CONTENT | YI_SHOW_STARTSEL | YI_SHOW_ENDSEL);
}

// A plain field's text and selection read back from its control into the engine.
bool readBack(void* object) {
    const uintptr_t window = ieditfieldWindowOf(object);
    // Formatted fields are never read back: their text lives in the format's display.
    if (!window || ieditfieldFormatted(object)) return false;
    std::string text;
    int start = 0, end = 0;
    if (!YiEditableReadBack(ieditfieldOps(object), window, &text, &start, &end)) return false;
    YEditablePart* p = ieditfieldPart(object);
    // The content is replaced only when it is null or differs. If the copy cannot be allocated,
    // the old content and selection both stay.
    if (!p->content || text != p->content) {
        char* copy = YMemStrdup(text.c_str());
        if (!copy) return false;
        YMemFree(p->content);
        p->content = copy;
    }
    // Positions are clamped into 0..0xFFFD before they are narrowed to 16 bits.
    p->startsel = static_cast<uint16_t>(std::clamp(start, 0, 0xFFFD));
    p->endsel = static_cast<uint16_t>(std::clamp(end, 0, 0xFFFD));
    return true;
}

// --- the format behind the keys ---------------------------------------------------------

// The display's selection now.
struct Sel {
    // Copied from the format's display; all zero when the field has no display.
    int anchor = 0, cursor = 0, length = 0;
    int first() const { return std::min(anchor, cursor); }
    int second() const { return std::max(anchor, cursor); }
};
Sel ieditfieldSelOf(void* object) {
    Sel s;
    if (const PK_FmtDisplay* d = displayOf(object)) s = {d->anchor, d->cursor, d->length};
    return s;
}

// Beeps and answers false, so callers can write `step || ieditfieldRefused()`.
bool ieditfieldRefused() {
    YiPlainRefuse();
    return false;
}

// Replaces the display range [first, second) by typed or pasted text.
bool ieditfieldModify(void* object, std::string_view text, int first, int second) {
    // An insertion the format refuses beeps and answers false.
    return YEditableFmtInsert(object, text.data(), static_cast<int>(text.size()), first, second) ||
           ieditfieldRefused();
}

// Each refusal beeps; the answer is whether the display changed (and is to be shown).
// The selection deleted (WM_CLEAR): refused without a selection or for a field that cannot
// be edited.
bool formatClear(void* object) {
    const Sel s = ieditfieldSelOf(object);
    if (!ieditfieldEditable(object) || s.anchor == s.cursor) return ieditfieldRefused();
    return ieditfieldModify(object, {}, s.first(), s.second());
}

// Backspace or Delete: the selection, else the character before or after the caret.
bool formatDelete(void* object, YiEditAction action) {
    const Sel s = ieditfieldSelOf(object);
    // With a selection, Backspace and Delete act as a clear of that selection.
    if (s.anchor != s.cursor) return formatClear(object);
    if (!ieditfieldEditable(object)) return ieditfieldRefused();
    // Example: Backspace at caret 0 gives an empty range, which beeps without a change.
    const YiEditRange r = YiEditDeleteRange(action, s.cursor, s.length);
    if (r.first < 0) return ieditfieldRefused();
    return ieditfieldModify(object, {}, r.first, r.second);
}

// Typed characters (a line break, a paste) over the selection.
bool formatType(void* object, std::string_view text) {
    if (!ieditfieldEditable(object)) return ieditfieldRefused();
    const Sel s = ieditfieldSelOf(object);
    return ieditfieldModify(object, text, s.first(), s.second());
}

// Escape: the selection collapses to its end.
bool formatEscape(void* object) {
    const Sel s = ieditfieldSelOf(object);
    return YEditableFmtSelect(object, s.cursor, s.cursor);
}

// A caret key after the control moved its caret from `oldCaret` to `newCaret`: the selection
// collapses first unless Shift extends it.
bool formatMove(void* object, uint8_t key, int oldCaret, int newCaret, bool extend) {
    if (!extend) {
        const Sel s = ieditfieldSelOf(object);
        // The selection collapses to its cursor first; if the format refuses that, it beeps and
        // the move is not made.
        if (s.anchor != s.cursor && !YEditableFmtSelect(object, s.cursor, s.cursor))
            return ieditfieldRefused();
    }
    // The step comes from YiEditMoveStep, so Left and Right always move at least one display
    // position.
    return YEditableFmtKey(object, YiEditMoveStep(key, oldCaret, newCaret), 0, 1, extend ? 0 : 1) ||
           ieditfieldRefused();
}

// --- clipboard --------------------------------------------------------------------------

bool ieditfieldCut(void* object) {
    const PK_FmtDisplay* d = displayOf(object);
    // Cutting needs a display with a selection; otherwise it beeps. The clipboard answer is not
    // checked, and charinput and the refresh follow only when the clear succeeded.
    if (!d || d->anchor == d->cursor) {
        YiPlainRefuse();
        return false;
    }
    YiClipboardPutText(ieditfieldWindowOf(object), d->text, d->anchor, d->cursor);
    if (!formatClear(object)) return false;
    YiQueueEvent(YEB_CHARINPUT, object);
    ieditfieldRefresh(object);
    return true;
}

bool ieditfieldCopy(void* object) {
    const PK_FmtDisplay* d = displayOf(object);
    // Copy always answers true, even when nothing was selected or copied.
    if (d && d->anchor != d->cursor)
        YiClipboardPutText(ieditfieldWindowOf(object), d->text, d->anchor, d->cursor);
    return true;
}

bool ieditfieldPaste(void* object) {
    const auto text = YiEditablePasteText(ieditfieldWindowOf(object));
    // An empty clipboard answers true without a change. The event and the refresh follow only when
    // the format took the text.
    if (!text) return true;
    if (formatType(object, *text)) {
        YiQueueEvent(YEB_CHARINPUT, object);
        ieditfieldRefresh(object);
    }
    return true;
}

// --- steps ------------------------------------------------------------------------------

int ieditfieldCreate(YiTask* task) {
    void* object = task->object;
    YiEditableData* data = ieditfieldDataOf(object);
    // A create block that already has a title is filled by the plain handler, and ENGINEFILLS is
    // cleared. Otherwise the engine supplies the text as the title.
    if (task->create.block.title) {
        data->wsiFlags &= ~uint32_t{YIED_ENGINEFILLS};
        return YiPlainHandler(task);
    }
    data->wsiFlags |= YIED_ENGINEFILLS;
    std::string title;
    if (ieditfieldFormatted(object)) {
        syncOverwrite(object);
        if (const PK_FmtDisplay* d = displayOf(object)) title = d->text;
    } else {
        YEditablePart* p = ieditfieldPart(object);
        YiControlText control;
        if (YiEditableToControl(p->content, ieditfieldReadSel(p->startsel),
                                ieditfieldReadSel(p->endsel), p->maxchars, &control))
            title = std::move(control.text);
    }
    // The title points at the local string only during the plain handler's call and is nulled
    // after it, so the block never keeps a pointer to the freed string.
    task->create.block.title = title.c_str();
    const int result = YiPlainHandler(task);
    task->create.block.title = nullptr;
    return result;
}

int ieditfieldAttach(YiTask* task) {
    void* object = task->object;
    const uintptr_t window = ieditfieldWindowOf(object);
    // Read-only mode, the limit and the selection are written only when the engine fills the
    // control. The content bit is left out because the create title already carried the text.
    // Margins are set for any peer.
    if (window && (ieditfieldDataOf(object)->wsiFlags & YIED_ENGINEFILLS)) {
        ieditfieldOps(object).readOnly(window, !ieditfieldEditable(object));
        ieditfieldShow(object, YI_SHOW_MAXCHARS | YI_SHOW_STARTSEL | YI_SHOW_ENDSEL);
    }
    if (window)
        YiEditableSetMargins(ieditfieldOps(object), window, ieditfieldPart(object)->xmargin, false);
    return YiPlainHandler(task);
}

// A field destroyed with the focus is read back and queues nothing when its control loses
// the focus on the way out.
int ieditfieldDestroy(YiTask* task) {
    void* object = task->object;
    // ENTERED is cleared first, so a leave that comes while the control loses the focus on the way
    // out returns at once and queues nothing.
    if (YiEditableData* data = ieditfieldDataOf(object)) data->wsiFlags &= ~uint32_t{YIED_ENTERED};
    if (ieditfieldOwner(object)) {
        readBack(object);
        ieditfieldFields.owner = 0;
        ieditfieldFields.copy = {};
        if (multiline(object)) YiAccelRegisterReturn(object, 0);
    }
    const int result = YiPlainHandler(task);
    // Called with 0 once the peer is gone, after the plain handler has run.
    if (ieditfieldFormatted(object)) YEditableFmtShow(object, 0);
    return result;
}

// The change bit of one of the field's own attributes, 0 for others.
uint32_t showBit(uint32_t attribute) {
    switch (attribute) {
    case YA_maxchars: return YI_SHOW_MAXCHARS;
    case YA_format:
    case YA_formatfunc: return YI_SHOW_FORMAT;
    case YA_content: return YI_SHOW_CONTENT;
    case YA_startsel: return YI_SHOW_STARTSEL;
    case YA_endsel: return YI_SHOW_ENDSEL;
    default: return 0;
    }
}

int ieditfieldSetval(YiTask* task) {
    void* object = task->object;
    int done = 0;
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        // Open multiline and xmargin updates force recreation and are counted as done here. When
        // recreation is requested, the field writes nothing else and the rest of the batch waits.
        if (u.status || (u.attribute != YA_multiline && u.attribute != YA_xmargin)) continue;
        task->flags |= YISF_RECREATE;
        u.status = YUPD_DONE;
        ++done;
    }
    done += YiPlainHandler(task);
    if (task->flags & YISF_RECREATE) return done;
    uint32_t bits = 0;
    const uintptr_t window = ieditfieldWindowOf(object);
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.status) continue;
        // `.editable` switches the control's read-only mode directly. The field's own attributes
        // only collect change bits, and unrelated attributes stay open and are not counted.
        if (u.attribute == YA_editable) {
            if (window) ieditfieldOps(object).readOnly(window, !ieditfieldEditable(object));
        } else if (const uint32_t bit = showBit(u.attribute)) {
            bits |= bit;
        } else {
            continue;
        }
        u.status = YUPD_DONE;
        ++done;
    }
    YiEditableData* data = ieditfieldDataOf(object);
    // Nothing is written when no bit was collected, or when the plain handler fills the control.
    if (!bits || !(data->wsiFlags & YIED_ENGINEFILLS)) return done;
    // A new limit or format asks for a new size.
    if (bits & (YI_SHOW_MAXCHARS | YI_SHOW_FORMAT)) task->flags |= YISF_SIZE;
    // A format change rewrites everything. Example: bits 0x2 become 0x1F.
    if (bits & YI_SHOW_FORMAT) bits |= 0x1F;
    // CHANGED marks a program change, so the next leave reports `modified` even when the text
    // matches the copy.
    if (bits & (YI_SHOW_CONTENT | YI_SHOW_FORMAT)) data->wsiFlags |= YIED_CHANGED;
    if (ieditfieldFormatted(object)) syncOverwrite(object);
    ieditfieldShow(object, bits | YI_SHOW_RENEWCOPY);
    return done;
}

int ieditfieldGetval(YiTask* task) {
    switch (task->attribute) {
    case YA_content:
    case YA_startsel:
    case YA_endsel:
        // Only the owner is read back, because other plain fields were read back when they were
        // left.
        if (ieditfieldOwner(task->object)) readBack(task->object);
        break;
    default: break;
    }
    return YiPlainHandler(task);
}

// The OLE clipboard of a field with a `.source` (cut, copy) or `.target` (paste) is the
// plain handler's.
bool oleClipboard(void* object, uint32_t message) {
    const YPlainPart& plain = static_cast<YEditableRecord*>(object)->plain.plain;
    // Paste depends on `.target`; cut, copy and clear depend on `.source`.
    return message == YI_WM_PASTE ? plain.target != 0 : plain.source != 0;
}

int ieditfieldNotify(YiTask* task) {
    void* object = task->object;
    if (task->message >= YI_WM_CUT && task->message <= YI_WM_PASTE &&
        oleClipboard(object, task->message))
        return YiPlainHandler(task);
    switch (task->message) {
    case YI_WM_CUT:
    case YI_WM_PASTE:
    case YI_WM_CLEAR:
        // The message counts as handled either way. The result is 1 only when the formatted path
        // took it; for plain fields the result is 0.
        if (YiEditableClipboard(object, task->message)) {
            task->result = 1;
            return 1;
        }
        task->result = 0;
        return 1;
    case YI_WM_COPY: task->result = 0; return 1; // the control copies
    default: return YiPlainHandler(task);
    }
}
// A replayed typing sets the recorded content. A replayed activate, select or deselect only
// sets whether the field is left with Enter from the record: the events themselves come again
// from the focus changes replayed around them. A lone select or dbselect on a peer in edit
// mode, and the rest of the replay, are the plain handler's.
int ieditfieldReplay(YiTask* task) {
    constexpr uint32_t kFocusBits = YEB_ACTIVATE | YEB_SELECT | YEB_DESELECT;
    constexpr uint32_t kSelects = YEB_SELECT | YEB_DBSELECT;
    YParseEventRecord* record = task->record;
    if (record && (record->events & YEB_CHARINPUT)) {
        YiReplayApply(task->object, record);
        return 1;
    }
    if (record && (record->events & kFocusBits)) {
        // Only select or dbselect is present. Example: SELECT alone on a peer in edit mode goes to
        // the plain handler, while ACTIVATE|SELECT sets leftWithEnter from the record and answers
        // 1.
        const bool selectAlone = !(record->events & ~kSelects);
        if (!(selectAlone && YiEditedPeer(task->object))) {
            ieditfieldFields.leftWithEnter = record->events & YEB_DESELECT_ENTER;
            return 1;
        }
    }
    return YiPlainHandler(task);
}
} // namespace

int YiEditableHandler(YiTask* task) {
    switch (task->code) {
    case YIT_CREATE: return ieditfieldCreate(task);
    case YIT_ATTACH: return ieditfieldAttach(task);
    case YIT_DESTROY: return ieditfieldDestroy(task);
    case YIT_SETVAL: return ieditfieldSetval(task);
    case YIT_GETVAL: return ieditfieldGetval(task);
    case YIT_NOTIFY: return ieditfieldNotify(task);
    case YIT_REPLAY: return ieditfieldReplay(task);
    default: return YiPlainHandler(task);
    }
}

intptr_t YiEditableInqval(void* object, uint32_t attribute, intptr_t arg) {
    switch (attribute) {
    case YA_content:
    case YA_contentstore: {
        // A formatted field only syncs its overwrite mode. A plain field is read back when it is
        // the owner, or always for `.contentstore`.
        if (ieditfieldFormatted(object))
            syncOverwrite(object);
        else if (ieditfieldOwner(object) || attribute == YA_contentstore)
            readBack(object);
        const char* text = contentOf(object);
        const YiEditableData* data = ieditfieldDataOf(object);
        // A nonzero arg points at event bits. MODIFIED is added only for an entered field.
        if (arg && data && (data->wsiFlags & YIED_ENTERED) &&
            YiEditableModified(text, ieditfieldFields.copy, ieditfieldOwner(object),
                               data->wsiFlags & YIED_CHANGED))
            *reinterpret_cast<uint32_t*>(arg) |= YEB_MODIFIED;
        return reinterpret_cast<intptr_t>(text);
    }
    case YA_index: {
        auto* out = reinterpret_cast<int32_t*>(arg);
        const uintptr_t window = ieditfieldWindowOf(object);
        // Without a window both positions are -1 and the answer is 0. The control's own positions
        // are reported, without the line-end shift.
        int start = -1, end = -1;
        if (window) ieditfieldOps(object).selection(window, &start, &end);
        if (out) {
            out[0] = start;
            out[1] = end;
        }
        return window ? 1 : 0;
    }
    default: return YiPlainInqval(object, attribute, arg);
    }
}

void YiEditableEnter(void* object, bool fromOther) {
    YiEditableData* data = ieditfieldDataOf(object);
    if (!data) return;
    // CHANGED is cleared at enter, so program changes count only from this moment.
    data->wsiFlags |= YIED_ENTERED;
    data->wsiFlags &= ~uint32_t{YIED_CHANGED};
    if (multiline(object)) YiAccelRegisterReturn(object, 1);
    if (ieditfieldFormatted(object)) {
        syncOverwrite(object);
        // Only a focus coming from another object queues activate and select. The re-enter after
        // Return passes false and queues none.
        if (fromOther) {
            YiQueueEvent(YEB_ACTIVATE | YEB_SELECT, object);
            YEditableFmtFocus(object, true);
        }
        ieditfieldShow(object,
                       YI_SHOW_MAXCHARS | YI_SHOW_CONTENT | YI_SHOW_STARTSEL | YI_SHOW_ENDSEL);
    } else if (fromOther) {
        YiQueueEvent(YEB_ACTIVATE | YEB_SELECT, object);
    }
    // Owner and copy are set last, after the formatted display is shown, so the copy holds the
    // content as entered.
    ieditfieldFields.owner = ieditfieldIdOf(object);
    ieditfieldFields.copy = YiFocusCopyOf(contentOf(object));
}

void YiEditableLeave(void* object) {
    YiEditableData* data = ieditfieldDataOf(object);
    // Only entered fields are left, so a second leave does nothing.
    if (!data || !(data->wsiFlags & YIED_ENTERED)) return;
    uint32_t bits = YEB_DESELECT;
    if (ieditfieldFields.leftWithEnter) bits |= YEB_DESELECT_ENTER;
    // For `.contentstore` a plain field is always read back, and MODIFIED may be added to bits
    // here.
    YiEditableInqval(object, YA_contentstore, reinterpret_cast<intptr_t>(&bits));
    if (ieditfieldOwner(object)) ieditfieldFields.copy = {};
    // A modification is kept in CHANGED until the next enter clears it.
    if (bits & YEB_MODIFIED) data->wsiFlags |= YIED_CHANGED;
    if (ieditfieldFormatted(object)) {
        syncOverwrite(object);
        YEditableFmtFocus(object, false);
        ieditfieldRefresh(object);
    }
    // The deselect events are queued after a formatted field's display is refreshed.
    YiQueueEvent(bits, object);
    if (ieditfieldOwner(object)) {
        ieditfieldFields.owner = 0;
        if (multiline(object)) YiAccelRegisterReturn(object, 0);
    }
    ieditfieldFields.leftWithEnter = false;
    data->wsiFlags &= ~uint32_t{YIED_ENTERED};
}

bool YiEditableOwnsFocus(void* object) {
    return ieditfieldOwner(object);
}

YiKeyOutcome YiEditableKeyDown(void* object, uint8_t key, uint8_t modifiers, int repeat) {
    const bool fmt = ieditfieldFormatted(object);
    const YiEditAction action = YiEditKeyAction(key, modifiers, fmt);
    // A repeat count below 1 is treated as one press.
    repeat = std::max(repeat, 1);
    using A = YiEditAction;
    switch (action) {
    case A::Default: return YiKeyOutcome::Control;
    case A::CharinputDefault: YiQueueEvent(YEB_CHARINPUT, object); return YiKeyOutcome::Control;
    case A::Refresh:
        syncOverwrite(object);
        ieditfieldRefresh(object);
        return YiKeyOutcome::Used;
    case A::Paste:
        for (int k = 0; k < repeat; ++k) ieditfieldPaste(object);
        return YiKeyOutcome::Used;
    case A::Cut:
        for (int k = 0; k < repeat; ++k) {
            const PK_FmtDisplay* d = displayOf(object);
            // Repeating stops once no selection is left to cut.
            if (!d || d->anchor == d->cursor) break;
            ieditfieldCut(object);
        }
        return YiKeyOutcome::Used;
    case A::Copy: ieditfieldCopy(object); return YiKeyOutcome::Used;
    case A::DeleteBack:
    case A::DeleteForward: {
        bool changed = false;
        // formatDelete runs first on each repeat so `||` never skips it. The event and the refresh
        // come once for the whole batch.
        for (int k = 0; k < repeat; ++k) changed = formatDelete(object, action) || changed;
        if (changed) {
            YiQueueEvent(YEB_CHARINPUT, object);
            ieditfieldRefresh(object);
        }
        return YiKeyOutcome::Used;
    }
    case A::Return:
        if (multiline(object)) {
            // A plain multi-line field lets the control insert the line break itself.
            if (!fmt) return YiKeyOutcome::Control;
            if (!ieditfieldEditable(object)) return YiKeyOutcome::Used;
            bool changed = false;
            for (int k = 0; k < repeat; ++k) changed = formatType(object, "\n") || changed;
            if (changed) {
                YiQueueEvent(YEB_CHARINPUT, object);
                ieditfieldRefresh(object);
            }
            return YiKeyOutcome::Used;
        }
        // A plain single-line field that cannot be edited passes Return to the control.
        if (!fmt && !ieditfieldEditable(object)) return YiKeyOutcome::Control;
        // Left with Enter: the change goes to the rules now and the field keeps the focus.
        ieditfieldFields.leftWithEnter = true;
        // The leave queues deselect with the Enter bit and reads the field back. The enter then
        // takes a new copy without queuing activate or select.
        YiEditableLeave(object);
        YiEditableEnter(object, false);
        return YiKeyOutcome::Used;
    case A::Escape:
        if (formatEscape(object)) ieditfieldRefresh(object);
        return YiKeyOutcome::Used;
    case A::Move:
        // Page up and Page down in a single-line field go to the control. Every other caret key is
        // answered MoveCaret.
        if (!multiline(object) && (key == 0x21 || key == 0x22)) return YiKeyOutcome::Control;
        return YiKeyOutcome::MoveCaret;
    }
    return YiKeyOutcome::Control;
}

int YiEditableCaretFrom(void* object) {
    // The selection is written to the control before the anchor is returned; 0 when there is no
    // display.
    ieditfieldShow(object, YI_SHOW_STARTSEL | YI_SHOW_ENDSEL);
    const PK_FmtDisplay* d = displayOf(object);
    return d ? d->anchor : 0;
}

int YiEditableCaretOf(void* object) {
    const PK_FmtDisplay* d = displayOf(object);
    return d ? d->cursor : 0;
}

void YiEditableCaretMoved(void* object, uint8_t key, int oldCaret, int newCaret, bool extend) {
    formatMove(object, key, oldCaret, newCaret, extend);
    ieditfieldRefresh(object);
}

bool YiEditableChar(void* object, char ch, int repeat) {
    // A plain field queues charinput only when editable, and answers false so the control handles
    // the character.
    if (!ieditfieldFormatted(object)) {
        if (ieditfieldEditable(object)) YiQueueEvent(YEB_CHARINPUT, object);
        return false;
    }
    // Characters below 0x20 are taken without a change in formatted fields.
    if (static_cast<unsigned char>(ch) < 0x20) return true;
    bool changed = false;
    const char text[2] = {ch, 0};
    // Each repeat is inserted separately, and the event and the refresh come once.
    for (int k = 0; k < std::max(repeat, 1); ++k) changed = formatType(object, text) || changed;
    if (changed) {
        YiQueueEvent(YEB_CHARINPUT, object);
        ieditfieldRefresh(object);
    }
    return true;
}

bool YiEditableClipboard(void* object, uint32_t message) {
    if (!ieditfieldFormatted(object)) return false;
    // A formatted field that cannot be edited takes only a clear, with a beep; other messages
    // answer false.
    if (!ieditfieldEditable(object)) {
        if (message == YI_WM_CLEAR) YiPlainRefuse();
        return message == YI_WM_CLEAR;
    }
    switch (message) {
    // Cut answers true whether or not anything was cut.
    case YI_WM_CUT: ieditfieldCut(object); return true;
    case YI_WM_COPY: return ieditfieldCopy(object);
    case YI_WM_PASTE: return ieditfieldPaste(object);
    case YI_WM_CLEAR:
        if (formatClear(object)) {
            YiQueueEvent(YEB_CHARINPUT, object);
            ieditfieldRefresh(object);
        }
        return true;
    default: return false;
    }
}

void YiEditableMouseSelected(void* object) {
    const uintptr_t window = ieditfieldWindowOf(object);
    // The control's selection is passed to the format unshifted, since a formatted field's display
    // is shown unconverted.
    if (!window || !ieditfieldFormatted(object)) return;
    int start = 0, end = 0;
    ieditfieldOps(object).selection(window, &start, &end);
    YEditableFmtSelect(object, start, end);
    ieditfieldRefresh(object);
}

void YiEditableFontChanged(void* object) {
    if (const uintptr_t window = ieditfieldWindowOf(object))
        YiEditableSetMargins(ieditfieldOps(object), window, ieditfieldPart(object)->xmargin, false);
}

// --- edit texts -------------------------------------------------------------------------

namespace {
YEdittextPart* ieditfieldTextPart(void* object) {
    return &static_cast<YEdittextRecord*>(object)->edittext;
}

YiEdittextLook lookOf(void* object) {
    const YEdittextPart* t = ieditfieldTextPart(object);
    return {t->borderwidth, multiline(object), (t->flags & YEX_HSB_VALUE) != 0,
            (t->flags & YEX_VSB_VALUE) != 0, t->alignment};
}

int textSetval(YiTask* task) {
    void* object = task->object;
    const bool lines = multiline(object);
    int done = 0;
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.status) continue;
        // Alignment and horizontal scroll bar changes recreate a multi-line field. A single-line
        // field marks them failed. A border width change always recreates.
        if (u.attribute == YA_alignment || u.attribute == YA_hsb_visible) {
            if (lines) task->flags |= YISF_RECREATE;
            u.status = lines ? YUPD_DONE : YUPD_FAILED;
        } else if (u.attribute == YA_borderwidth) {
            task->flags |= YISF_RECREATE;
            u.status = YUPD_DONE;
        } else {
            continue;
        }
        ++done;
    }
    // The editable handler follows, for `.multiline`, `.xmargin` and the field's own attributes.
    done += YiEditableHandler(task);
    if (task->flags & YISF_RECREATE) return done;
    const uintptr_t window = ieditfieldWindowOf(object);
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.status) continue;
        if (u.attribute == YA_bordercolor) {
            u.status = YUPD_FAILED;
        } else if (u.attribute == YA_vsb_visible) {
            // The vertical scroll bar is switched in place for a multi-line field with a peer, and
            // the frame is redrawn. A multi-line field without a peer is still marked done. A
            // single-line field marks it failed.
            if (lines && window) {
                YiNative().style(window, YI_WS_VSCROLL,
                                 ieditfieldTextPart(object)->flags & YEX_VSB_VALUE);
                task->flags |= YISF_FRAME;
            }
            u.status = lines ? YUPD_DONE : YUPD_FAILED;
        } else {
            continue;
        }
        ++done;
    }
    return done;
}

// Whether the peer sits a pixel inside the object's rectangle.
bool ieditfieldInset(void* object) {
    const YiWindowData* data = YiWindowDataOf(object);
    // Depends on the window's 3D look and on the platform's new-shell flag.
    return YiEdittextInsets(data && data->look3d, YiPlatformFlags() & YI_NEWSHELL, false);
}

int textCreate(YiTask* task) {
    void* object = task->object;
    const YiEditStyle s = YiEdittextStyle(lookOf(object));
    task->create.block.className = "edit";
    task->create.block.style |= s.style;
    task->create.exStyle |= s.exStyle;
    if (ieditfieldInset(object)) YiEdittextInset(task->create.geometry);
    // The peer is created without the disabled style. It is disabled afterwards only when it is
    // not the edited peer and the object is not really sensitive.
    task->create.removeStyle |= YI_WS_DISABLED;
    const int result = YiEditableHandler(task);
    const uintptr_t window = ieditfieldWindowOf(object);
    if (result && window && !YiEditedPeer(object) &&
        !(YiObjectPart(object)->flags & YOB_REAL_SENSITIVE))
        YiNative().enable(window, false);
    return result;
}

// The control's own notifications: focus is the filter's, the rest is swallowed.
int textNotify(YiTask* task) {
    constexpr uint32_t kCommand = 0x111;
    if (task->message != kCommand) return YiEditableHandler(task);
    // The high word of wParam is the notification code. Each listed code is answered 0 and counted
    // as handled.
    switch ((task->wParam >> 16) & 0xFFFF) {
    case 0:
    case 0x100: // EN_SETFOCUS
    case 0x200: // EN_KILLFOCUS
    case 0x300: // EN_CHANGE
    case 0x400: // EN_UPDATE
    case 0x500: // EN_ERRSPACE
    case 0x501: // EN_MAXTEXT
    case 0x601: // EN_HSCROLL
    case 0x602: // EN_VSCROLL
        task->result = 0;
        return 1;
    default: return YiEditableHandler(task);
    }
}
} // namespace

int YiEdittextHandler(YiTask* task) {
    // Fields that belong to a cell go through the cell edit request, with the peer handler as the
    // step it calls.
    if (ieditfieldPart(task->object)->cellOwner)
        return YiCellEditRequest(task, YiEdittextPeerHandler);
    return YiEdittextPeerHandler(task);
}

int YiEdittextPeerHandler(YiTask* task) {
    switch (task->code) {
    case YIT_CREATE: return textCreate(task);
    case YIT_SETVAL: return textSetval(task);
    case YIT_GEOMETRY:
        // Every geometry change redraws the frame. The inset applied here is undone by the outset
        // on YIT_MOVED.
        task->geometry.swpFlags |= YI_SWP_FRAMECHANGED;
        if (ieditfieldInset(task->object)) YiEdittextInset(task->geometry);
        return YiEditableHandler(task);
    case YIT_MOVED:
        if (ieditfieldInset(task->object)) YiEdittextOutset(task->geometry);
        return YiEditableHandler(task);
    case YIT_NOTIFY: return textNotify(task);
    default: return YiEditableHandler(task);
    }
}

intptr_t YiEdittextInqval(void* object, uint32_t attribute, intptr_t arg) {
    // A multi-line field and a single-line field give different fixed answers; every other
    // attribute goes to the editable inquiry.
    if (attribute == YA_borderwidth) return multiline(object) ? 1 : 0x10000;
    return YiEditableInqval(object, attribute, arg);
}
