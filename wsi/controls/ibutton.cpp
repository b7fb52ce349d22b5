// The portable window-system logic of the button classes (see wsi/controls/ibutton.h).
#include "wsi/controls/ibutton.h"

#include <algorithm>

#include "object/controls/button.h"
#include "object/core/enums.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "wsi/core/iqueue.h"
#include "wsi/core/ireplay.h"

namespace {
const YClassRecord* ibuttonClassOf(void* object) {
    return YHeader(object)->cls;
}

YCheckboxPart& checkOf(void* object) {
    return static_cast<YCheckboxRecord*>(object)->check;
}

uint32_t& ibuttonOperableFlags(void* object) {
    return static_cast<YOperableRecord*>(object)->operable.flags;
}
} // namespace

// Every control gets YI_BS_MULTILINE. A button that is neither a check box nor a radio button
// keeps kind 0 (YI_BS_PUSHBUTTON) because nothing here adds YI_BS_DEFPUSHBUTTON.
uint32_t YiButtonStyle(void* object) {
    const YClassRecord* cls = ibuttonClassOf(object);
    uint32_t style = YI_BS_MULTILINE;
    // Check boxes are tested before radio buttons. A check box whose `.style` is 3 is three-state
    // and gets YI_BS_3STATE; any other style value gets a plain YI_BS_CHECKBOX.
    if (YClassDerives(cls, &YCheckboxClassRec))
        style |= checkOf(object).style == 3 ? YI_BS_3STATE : YI_BS_CHECKBOX;
    else if (YClassDerives(cls, &YRadiobuttonClassRec))
        style |= YI_BS_RADIOBUTTON;
    // The push-like option comes from the button part's flags, so it applies to any button kind.
    if (static_cast<YButtonRecord*>(object)->button.flags & YBT_PUSH_LIKE_VALUE)
        style |= YI_BS_PUSHLIKE;
    return style;
}

// A check box maps any state other than checked or indeterminate to 0. Every other object reads
// its operable active value, so it can only answer 0 or 1, never 2.
int YiButtonMark(void* object) {
    if (YClassDerives(ibuttonClassOf(object), &YCheckboxClassRec)) {
        switch (checkOf(object).state) {
        case YEN_state_checked: return 1;
        case YEN_state_indeterminate: return 2;
        default: return 0;
        }
    }
    return (ibuttonOperableFlags(object) & YOP_ACTIVE_VALUE) ? 1 : 0;
}

int YiCheckboxToggle(void* object) {
    YCheckboxPart& p = checkOf(object);
    // YCB_STATE is cleared on every click, whatever the old state was.
    p.flags &= ~YCB_STATE;
    const bool three = p.style == 3;
    // A two-state box goes unchecked, checked, unchecked. A three-state box goes unchecked,
    // checked, indeterminate, unchecked. Any other state goes to unchecked, and so does
    // indeterminate in a two-state box.
    switch (p.state) {
    case YEN_state_unchecked: p.state = YEN_state_checked; break;
    case YEN_state_checked: p.state = three ? YEN_state_indeterminate : YEN_state_unchecked; break;
    default: p.state = YEN_state_unchecked; break;
    }
    uint32_t bits = YEB_SELECT;
    // For example, a two-state box going from checked to unchecked queues YEB_SELECT |
    // YEB_DEACTIVATE. A three-state box queues YEB_SELECT alone, whatever its new state.
    if (!three) bits |= p.state == YEN_state_unchecked ? YEB_DEACTIVATE : YEB_ACTIVATE;
    YiQueueEvent(bits, object);
    // The answer is read back from the new state, so it agrees with YiButtonMark: 0, 1 or 2.
    return YiButtonMark(object);
}

bool YiRadioClick(void* object, void (*uncheck)(void* sibling)) {
    uint32_t& flags = ibuttonOperableFlags(object);
    // A button that is already checked leaves its flags and its siblings untouched.
    if (flags & YOP_ACTIVE_VALUE) {
        YiQueueEvent(YEB_SELECT, object);
        return false;
    }
    // Each checked sibling loses both YOP_ACTIVE and YOP_ACTIVE_VALUE, and its deactivate event is
    // queued before `uncheck`, which may be null. All sibling events come before this button's
    // own.
    YRadioEachSibling(object, [uncheck](void* sibling) {
        uint32_t& other = ibuttonOperableFlags(sibling);
        if (!(other & YOP_ACTIVE_VALUE)) return;
        other &= ~(YOP_ACTIVE | YOP_ACTIVE_VALUE);
        YiQueueEvent(YEB_DEACTIVATE, sibling);
        if (uncheck) uncheck(sibling);
    });
    // YOP_ACTIVE is cleared while YOP_ACTIVE_VALUE is set, so this button ends in the same flag
    // pattern as siblings that were never checked and then checked.
    flags = (flags & ~YOP_ACTIVE) | YOP_ACTIVE_VALUE;
    YiQueueEvent(YEB_SELECT | YEB_ACTIVATE, object);
    return true;
}

YiDefaultMove YiPushbuttonFocus(YiButtonSlots slots, PK_ID button) {
    // The frame is on the focused button, or on the window's default when nothing has focus. For
    // example, with focused 0, defaulted 7 and button 9, the result is {7, 9} and focused becomes
    // 9. With button 7, focused becomes 7 and there is no move.
    const PK_ID current = *slots.focused ? *slots.focused : *slots.defaulted;
    *slots.focused = button;
    if (current == button) return {0, 0};
    return {current, button};
}

YiDefaultMove YiPushbuttonBlur(YiButtonSlots slots, PK_ID button) {
    // A blur for a button that does not hold the focus changes nothing.
    if (*slots.focused != button) return {0, 0};
    *slots.focused = 0;
    // When the default button itself loses the focus it keeps the frame. Otherwise the frame
    // returns to `*slots.defaulted`, which is 0 when the window has no default.
    if (*slots.defaulted == button) return {0, 0};
    return {button, *slots.defaulted};
}

bool YiPushbuttonShowsDefault(YiButtonSlots slots, PK_ID button, bool defbutton) {
    // A default button is drawn as the default only while no button has focus or it has the focus
    // itself.
    return defbutton && (!*slots.focused || *slots.focused == button);
}

YiButtonSize YiButtonSizeOf(const YiButtonMeasure& m) {
    // In the flat look the baseline rises by half the descent, truncated toward zero (descent 5
    // gives -2). Otherwise it drops by the descent's parity (descent 5 gives 1, 4 gives 0).
    const int baseline = m.flat ? -m.descent / 2 : m.descent % 2;
    return {m.textWidth + 1, m.height + m.descent, baseline};
}

YiButtonSize YiPushbuttonSizeOf(YiButtonSize text, uint32_t border, bool flat) {
    // Border 0x00060004 gives 4 across and 6 down, so the button is text width + 6 wide and text
    // height + 6 high.
    const int across = static_cast<int>(border & 0xFFFF), down = static_cast<int>(border >> 16);
    return {text.width + across + 2, text.height + down, text.baseline + (flat ? 1 : 0)};
}

YiButtonSize YiMarkSizeOf(YiButtonSize text, uint32_t border, bool ownFont, bool flat,
                          int markWidth, int markHeight) {
    const int across = static_cast<int>(border & 0xFFFF);
    // With across 8, a font of its own gives a gap of 3 and the system font gives (8 + 3) / 4 = 2.
    // With across 0 and a font of its own, the gap is -1.
    int gap = ownFont ? across / 2 - 1 : (across + 3) / 4;
    int height = text.height;
    // The non-flat look adds 2 to both the gap and the text height before the mark height is
    // compared.
    if (!flat) {
        gap += 2;
        height += 2;
    }
    // The baseline is the text's unchanged; the mark only widens the size and can raise the
    // height.
    return {text.width + gap + markWidth, std::max(height, markHeight), text.baseline};
}

int YiButtonReplay(YiTask* task) {
    YParseEventRecord* event = task->record;
    // Without a recorded event, the plain handler replays it.
    if (!event) return 0;
    void* object = task->object;
    const YClassRecord* cls = ibuttonClassOf(object);
    const bool toggles =
        YClassDerives(cls, &YCheckboxClassRec) || YClassDerives(cls, &YRadiobuttonClassRec);
    // A check or uncheck on its own is left: the recorded select of the clicked button makes
    // the state again (the click queues them together, and then it is that select).
    if (toggles && (event->events & (YEB_ACTIVATE | YEB_DEACTIVATE)) &&
        !(event->events & YEB_SELECT))
        return 1;
    // Events without a select, and clicks that YiReplayEditedClick reports, go to the plain
    // handler.
    if (!(event->events & YEB_SELECT) || YiReplayEditedClick(object, event)) return 0;
    // The recorded state is applied before the same event bits are queued again, so listeners see
    // the replayed state.
    YiReplayApply(object, event);
    YiQueueEvent(event->events, object);
    return 1;
}
