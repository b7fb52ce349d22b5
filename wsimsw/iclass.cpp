// Win32 class slots: the portable ones, then the native handlers and filters.
#include <iterator>

#include "object/class.h"
#include "wsi/icolor.h"
#include "wsi/icursor.h"
#include "wsi/ieditfield.h"
#include "wsi/ifont.h"
#include "wsi/inative.h"
#include "wsi/iobject.h"
#include "wsi/iplain.h"
#include "wsi/wsi.h"
#include "wsimsw/iaggreg.h"
#include "wsimsw/ibutton.h"
#include "wsimsw/ifinder.h"
#include "wsimsw/imenu.h"
#include "wsimsw/inodebox.h"
#include "wsimsw/istatic.h"
#include "wsimsw/istatusbar.h"
#include "wsimsw/iwindow.h"

namespace {
// Each row gives a class record with its native handler, message filter and value inquiry; a null
// is a slot this row supplies no function for. Edit text shares the editable filter but has its
// own inquiry.
const YiClassSlots kNative[] = {
    {&YObjectClassRec, nullptr, YiObjectFilter, nullptr},
    {&YPlainClassRec, nullptr, YiPlainFilter, nullptr},
    {&YAggregClassRec, nullptr, YiAggregFilter, nullptr},
    {&YFontClassRec, YiFontHandler, nullptr, YiFontInqval},
    {&YColorClassRec, YiColorHandler, nullptr, YiColorInqval},
    {&YCursorClassRec, YiCursorHandler, nullptr, YiCursorInqval},
    {&YGroupboxClassRec, YiGroupboxHandler, YiGroupboxFilter, YiGroupboxInqval},
    {&YWindowClassRec, YiWindowHandler, YiWindowFilter, YiWindowInqval},
    {&YStatictextClassRec, YiStatictextHandler, nullptr, YiStatictextInqval},
    {&YRectangleClassRec, YiRectangleHandler, YiRectangleFilter, YiRectangleInqval},
    {&YStatusbarClassRec, YiStatusbarHandler, nullptr, YiStatusbarInqval},
    {&YMenuboxClassRec, YiMenuboxHandler, nullptr, YiMenuboxInqval},
    {&YMenuitemClassRec, YiMenuitemHandler, nullptr, YiMenuitemInqval},
    {&YMenusepClassRec, YiMenusepHandler, nullptr, nullptr},
    {&YEditableClassRec, nullptr, YiEditableFilter, nullptr},
    {&YEdittextClassRec, nullptr, YiEditableFilter, YiEdittextNativeInqval},
};
} // namespace

// The portable slots go in first and the native table after them; the button and list classes
// receive their slots last, from their own modules.
void YiClassSlotsApply() {
    YiClassSlotsPortable();
    // std::size gives the row count, here 16.
    YiClassSlotsPut(kNative, static_cast<unsigned>(std::size(kNative)));
    YiButtonClassSlots();
    YiListClassSlots();
}
