// The format state of an editable: the requests through which a field with an input format
// hands its text, limit, selection, typing, cursor keys and focus changes to the format, and
// takes the selection back from what the format left. The window-system half calls these
// while the user types; the class calls them when rules set the values.
#include <algorithm>

#include "file/error.h"
#include "object/controls/editable.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/resources/format.h"
#include "object/resources/formkind.h"

namespace {
constexpr const char* kModule = "object/editabl";

YEditablePart* editfmtPart(void* object) {
    return &static_cast<YEditableRecord*>(object)->editable;
}

PK_ID editfmtIdOf(void* object) {
    return YHeader(object)->id;
}

// One request to the format: the record carries the field as its caller; the display record
// goes along only while the control shows the display text.
int request(void* object, PK_FmtRequest& r) {
    // Callers make sure the block exists first, through ready() or the checks in YEditableFmtInit
    // and YEditableFmtShow. The state is passed by address so that the create request can fill it,
    // and the content block receives the text, selection and maximum the format leaves.
    YEditableFmtBlock* b = YEditableFmtBlockOf(object);
    r.caller = editfmtIdOf(object);
    PK_FmtDisplay* display = (editfmtPart(object)->flags & YED_DISPLAY) ? &b->display : nullptr;
    return YFormatRequest(&r, editfmtPart(object)->format, &b->content, &b->state, display);
}

// For the requests that carry nothing but their code: making the state, building the display, and
// focus in or out.
int editfmtSimple(void* object, uint8_t code) {
    PK_FmtRequest r{};
    r.code = code;
    return request(object, r);
}

int sendLimit(void* object) {
    PK_FmtRequest r{};
    r.code = PKFMT_SetMaximum;
    r.u.maximum.chars = static_cast<int16_t>(editfmtPart(object)->maxchars);
    return request(object, r);
}

int sendContent(void* object) {
    PK_FmtRequest r{};
    r.code = PKFMT_SetContent;
    r.u.text.text = editfmtPart(object)->content;
    return request(object, r);
}

// The cursor (endsel) goes first and the anchor (startsel) second. This matches takeSel, which
// reads the anchor back into startsel and the cursor into endsel.
int sendSel(void* object) {
    PK_FmtRequest r{};
    r.code = PKFMT_SetSelection;
    r.u.positions.first = static_cast<int16_t>(editfmtPart(object)->endsel);
    r.u.positions.second = static_cast<int16_t>(editfmtPart(object)->startsel);
    return request(object, r);
}

// The selection as the format left it.
void takeSel(void* object) {
    const YEditableFmtBlock* b = YEditableFmtBlockOf(object);
    editfmtPart(object)->startsel = b->content.anchor;
    editfmtPart(object)->endsel = b->content.cursor;
}

// The state, made first when there is none; false when there is still none.
bool ready(void* object) {
    // A field without a window-system block gives false at once. The state is only made when there
    // is none yet.
    const YEditableFmtBlock* b = YEditableFmtBlockOf(object);
    if (!b) return false;
    if (!b->state) YEditableFmtInit(object);
    return b->state != nullptr;
}

// Display mode off: the display text freed.
void displayOff(void* object) {
    // The flag is cleared first, so later requests no longer pass the display record.
    editfmtPart(object)->flags &= ~uint32_t{YED_DISPLAY};
    YFormatDisplayFree(&YEditableFmtBlockOf(object)->display);
}
} // namespace

// Must be called only while there is no state. It does nothing unless a format is set and the
// dialog runs.
int YEditableFmtInit(void* object) {
    YEditableFmtBlock* b = YEditableFmtBlockOf(object);
    if (!b) return 0;
    Y_ASSERT(!b->state, kModule);
    YEditablePart* p = editfmtPart(object);
    if (!(p->flags & YED_FORMATTED)) return 0;
    editfmtSimple(object, PKFMT_CreateState);
    if (!b->state) {
        const PK_ID id = editfmtIdOf(object);
        // The warning is left out when the field's module object answers the YA_Editable query
        // with nonzero.
        if (!YObjectQuery(YIdModuleObject(id), YA_Editable, 0))
            YReport('W', "cannot initialize $I for $I", p->format, id);
        // Clearing YED_FORMATTED makes every later ready() fail at once instead of retrying the
        // create request each time.
        p->flags &= ~uint32_t{YED_FORMATTED};
        if (p->flags & YED_DISPLAY) displayOff(object);
        return 0;
    }
    // The limit goes first, then the content, then the selection that applies to it. If any
    // request fails, the state stays and the selection is not taken back.
    if (!sendLimit(object) || !sendContent(object) || !sendSel(object)) return 0;
    takeSel(object);
    return 1;
}

// The display is freed unless it is kept, even for a field without a format. The format ended is
// the one passed in, not p->format.
void YEditableFmtRelease(void* object, PK_ID format, bool keepDisplay) {
    YEditableFmtBlock* b = YEditableFmtBlockOf(object);
    if (!b) return;
    if (!keepDisplay) displayOff(object);
    YEditablePart* p = editfmtPart(object);
    if (!(p->flags & YED_FORMATTED)) return;
    YFormatEnd(format, editfmtIdOf(object), &b->content, &b->state);
    p->flags &= ~uint32_t{YED_FORMATTED};
}

const char* YEditableFmtDisplay(void* object) {
    if (!ready(object)) return nullptr;
    const char* text = YEditableFmtBlockOf(object)->content.text;
    // An empty string means there is a state without text; null means there is no state.
    return text ? text : "";
}

int YEditableFmtMaxChars(void* object) {
    if (!ready(object)) return 0;
    const YEditableFmtBlock* b = YEditableFmtBlockOf(object);
    if (!(editfmtPart(object)->flags & YED_DISPLAY)) return b->content.maxChars;
    // In display mode the display's capacity counts the end zero. For example, a capacity of 21
    // gives 20 and a capacity of 0 gives 0.
    return b->display.capacity ? b->display.capacity - 1 : 0;
}

int YEditableFmtSetContent(void* object) {
    // The selection is sent again after the content, because the new text may not hold the old
    // positions.
    if (!ready(object) || !sendContent(object) || !sendSel(object)) return 0;
    takeSel(object);
    return 1;
}

int YEditableFmtSetLimit(void* object) {
    if (!ready(object) || !sendLimit(object)) return 0;
    takeSel(object);
    return 1;
}

int YEditableFmtSetSel(void* object) {
    if (!ready(object) || !sendSel(object)) return 0;
    takeSel(object);
    return 1;
}

int YEditableFmtShow(void* object, int mode) {
    YEditableFmtBlock* b = YEditableFmtBlockOf(object);
    if (!b) return 0;
    YEditablePart* p = editfmtPart(object);
    // Only bit 0 of mode turns display on. Only mode 0 frees the display record. Any other even
    // mode clears the flag and still goes on to make the state or build the display.
    p->flags = (mode & 1) ? p->flags | YED_DISPLAY : p->flags & ~uint32_t{YED_DISPLAY};
    if (mode == 0) {
        YFormatDisplayFree(&b->display);
        return 1;
    }
    // Without a state, making it also sends limit, content and selection, and those carry the
    // display record while the flag is set.
    if (!b->state) return YEditableFmtInit(object);
    return editfmtSimple(object, PKFMT_BuildDisplay);
}

// The typed text and both positions go to the format as they are. The stored selection is not
// taken back here.
int YEditableFmtInsert(void* object, const char* text, int length, int a, int b) {
    if (!ready(object)) return 0;
    PK_FmtRequest r{};
    r.code = PKFMT_Modify;
    r.u.modify.text = text;
    r.u.modify.length = static_cast<int16_t>(length);
    r.u.modify.first = static_cast<int16_t>(a);
    r.u.modify.second = static_cast<int16_t>(b);
    return request(object, r);
}

// secondStep goes into the `refuse` slot, mode into `moveCursor` and collapse into `moveAnchor`.
// The selection is not taken back here.
int YEditableFmtKey(void* object, int step, int secondStep, uint32_t mode, uint32_t collapse) {
    if (!ready(object)) return 0;
    PK_FmtRequest r{};
    r.code = PKFMT_CursorKey;
    r.u.key.refuse = static_cast<int16_t>(secondStep);
    r.u.key.step = static_cast<int16_t>(step);
    r.u.key.moveCursor = mode;
    r.u.key.moveAnchor = collapse;
    return request(object, r);
}

int YEditableFmtSelect(void* object, int a, int b) {
    if (!ready(object)) return 0;
    PK_FmtRequest r{};
    r.code = PKFMT_Select;
    r.u.positions.first = static_cast<int16_t>(a);
    r.u.positions.second = static_cast<int16_t>(b);
    // The positions are read back from the request record, as the format may have moved them. They
    // are stored in order even when the request failed, so the direction is lost. For example, 7
    // and 3 give startsel 3 and endsel 7.
    const int result = request(object, r);
    const auto first = static_cast<uint16_t>(r.u.positions.first);
    const auto second = static_cast<uint16_t>(r.u.positions.second);
    editfmtPart(object)->startsel = std::min(first, second);
    editfmtPart(object)->endsel = std::max(first, second);
    return result;
}

int YEditableFmtFocus(void* object, bool gained) {
    if (!ready(object)) return 0;
    return editfmtSimple(object, gained ? PKFMT_FocusIn : PKFMT_FocusOut);
}
