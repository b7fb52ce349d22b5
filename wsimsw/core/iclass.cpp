// Win32 class slots: the portable ones, then the native handlers and filters.
#include <iterator>

#include "object/core/class.h"
#include "wsi/controls/ieditfield.h"
#include "wsi/core/inative.h"
#include "wsi/items/itable.h"
#include "wsi/resources/icolor.h"
#include "wsi/resources/icursor.h"
#include "wsi/resources/ifont.h"
#include "wsi/visual/iobject.h"
#include "wsi/visual/iplain.h"
#include "wsi/wsi.h"
#include "wsimsw/controls/ibutton.h"
#include "wsimsw/controls/iimage.h"
#include "wsimsw/controls/imenu.h"
#include "wsimsw/controls/ipoptext.h"
#include "wsimsw/controls/iscroll.h"
#include "wsimsw/controls/ispinbox.h"
#include "wsimsw/items/ifinder.h"
#include "wsimsw/items/itreeview.h"
#include "wsimsw/visual/iaggreg.h"
#include "wsimsw/windows/inodebox.h"
#include "wsimsw/windows/inotebook.h"
#include "wsimsw/windows/istatic.h"
#include "wsimsw/windows/istatusbar.h"
#include "wsimsw/windows/iwindow.h"

namespace {
// Each row gives one class record its native functions in the order handler, filter, inquiry. A
// row may leave any of them nullptr: the object, plain and aggregate rows fill only the filter,
// and the font, colour and cursor rows fill only the handler and inquiry.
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
    {&YScrollbarClassRec, YiScrollbarHandler, YiScrollbarFilter, YiScrollbarInqval},
    {&YImageClassRec, YiImageNativeHandler, nullptr, YiImageNativeInqval},
    {&YStatusbarClassRec, YiStatusbarHandler, nullptr, YiStatusbarInqval},
    {&YMenuboxClassRec, YiMenuboxHandler, nullptr, YiMenuboxInqval},
    {&YMenuitemClassRec, YiMenuitemHandler, nullptr, YiMenuitemInqval},
    {&YMenusepClassRec, YiMenusepHandler, nullptr, nullptr},
    {&YEditableClassRec, nullptr, YiEditableFilter, nullptr},
    {&YEdittextClassRec, nullptr, YiEditableFilter, YiEdittextNativeInqval},
    {&YTablefieldClassRec, nullptr, YiTablefieldFilter, nullptr},
};
} // namespace

// The portable slots are put first and the native table after them. Where both give a slot to the
// same class, the native call is the later one applied.
void YiClassSlotsApply() {
    YiClassSlotsPortable();
    // std::size counts the table's rows at compile time (19 here), so adding a row needs no change
    // on this line. The cast matches the unsigned count parameter.
    YiClassSlotsPut(kNative, static_cast<unsigned>(std::size(kNative)));
    // These controls put their own slots through functions of their own modules; the spinbox's,
    // for one, is declared in ispinbox.h.
    YiButtonClassSlots();
    YiListClassSlots();
    YiSpinboxClassSlots();
    YiClassSlotsPoptext();
    YiNotebookClassSlots();
    YiTreeviewClassSlots();
}
