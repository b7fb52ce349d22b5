// The portable window-system logic of the button classes: the styles of their native
// controls, the check mark an object's state shows, the user's click on a check box or a
// radio button turned into new states and events, and the default push button of a window
// following the focus. The native side (wsimsw/controls/ibutton.cpp) sends the messages.
#pragma once

#include <cstdint>

#include "pk.h"
#include "wsi/itask.h"

// Button styles of the system's button control.
enum : uint32_t {
    YI_BS_PUSHBUTTON = 0x0,
    YI_BS_DEFPUSHBUTTON = 0x1,
    YI_BS_CHECKBOX = 0x2,
    YI_BS_RADIOBUTTON = 0x4,
    YI_BS_3STATE = 0x5,
    YI_BS_TYPEMASK = 0xF,
    YI_BS_PUSHLIKE = 0x1000,
    YI_BS_MULTILINE = 0x2000,
};

// The style of a button object's control: its kind (a check box by its `.style`), always
// several lines, push-like when its option says so. The default mark is the handler's.
uint32_t YiButtonStyle(void* object);
// The check mark a check box or radio button shows: 0 none, 1 checked, 2 indeterminate.
int YiButtonMark(void* object);

// The user clicked a check box: its state goes on (unchecked, checked, then indeterminate
// for a three-state box, unchecked again) and no longer follows the model; select is queued
// with activate or deactivate (three states: select alone). The new check mark.
int YiCheckboxToggle(void* object);
// The user clicked a radio button: an unchecked one unchecks each checked radio button of
// its parent (`uncheck` is told of each, after its deactivate event) and is checked with
// select and activate; a checked one queues select only. True when the button was checked
// now.
bool YiRadioClick(void* object, void (*uncheck)(void* sibling));

// The push-button slots of a window: the one that holds the focus and the default one.
struct YiButtonSlots {
    PK_ID* focused;
    PK_ID* defaulted;
};
// What the focus does to the default frame: the button that loses it (0: none) and the
// one that gains it.
struct YiDefaultMove {
    PK_ID from, to;
};
// A push button takes the focus: it is drawn as the default from now on.
YiDefaultMove YiPushbuttonFocus(YiButtonSlots slots, PK_ID button);
// A push button loses the focus: the default button gets the frame back.
YiDefaultMove YiPushbuttonBlur(YiButtonSlots slots, PK_ID button);
// Whether a push button with `.defbutton` is drawn as the default when made or set.
bool YiPushbuttonShowsDefault(YiButtonSlots slots, PK_ID button, bool defbutton);

// --- preferred sizes -------------------------------------------------------------------------

// What a button's text measures in its font (the system font without one of its own).
struct YiButtonMeasure {
    int textWidth; // the width half of the font's `.TextWidth` answer
    int height;    // the font's height and descent
    int descent;
    bool flat; // neither the three-dimensional look nor the new shell
};
struct YiButtonSize {
    int width, height;
    int baseline; // what the control gives its vertical offset
};
// The size of the text alone: one pixel wider than it, height and descent high.
YiButtonSize YiButtonSizeOf(const YiButtonMeasure& m);
// A push button's: the font's border (`.borderwidth` answer: width low, height high) around
// the text and 2 pixels more across; flat controls sit a pixel lower.
YiButtonSize YiPushbuttonSizeOf(YiButtonSize text, uint32_t border, bool flat);
// A check box's or radio button's: the check mark beside the text, a gap between. The gap is
// half the font's border width less one, or a quarter of the system font's border width
// (rounded up) without a font of its own.
YiButtonSize YiMarkSizeOf(YiButtonSize text, uint32_t border, bool ownFont, bool flat,
                          int markWidth, int markHeight);

// The replay of a button's recorded event; 0 for an event the plain handler takes.
int YiButtonReplay(YiTask* task);
