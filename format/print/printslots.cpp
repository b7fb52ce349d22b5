// The printer's slots of the classes: each class prints its objects back as script text
// through its record's print slot, and the resources with variants print each variant's value
// through the variant slot; YClassInit has them put here.
#include <iterator>

#include "format/print/oprint.h"
#include "format/print/recordprint.h"
#include "format/print/resprint.h"
#include "format/print/tableprint.h"
#include "format/print/timerprint.h"
#include "object/controls/canvas.h"
#include "object/controls/control.h"
#include "object/controls/editable.h"
#include "object/controls/image.h"
#include "object/controls/menu.h"
#include "object/controls/poptext.h"
#include "object/controls/scrollbar.h"
#include "object/controls/softkeys.h"
#include "object/controls/spinbox.h"
#include "object/core/class.h"
#include "object/core/rulecode.h"
#include "object/core/text.h"
#include "object/items/tree.h"
#include "object/windows/messagebox.h"
#include "object/windows/notebook.h"
#include "object/windows/statictext.h"
#include "object/windows/statusbar.h"
#include "object/windows/window.h"

namespace {
// One row per class: its class record, two slots left nullptr here, the printfunc that writes the
// object's script text, and the varprintfunc that writes one variant value. The colour, cursor,
// tile, font, accelerator, format and dataexch rows fill only the last slot. printValues in
// resprint.cpp calls that slot once per variant. A lone variant 0 is written as " value;", and
// other cases as "%5u: value;" lines in braces. Dataexch classes always get braces, and their
// printer opens each value on a new line. Most printfuncs shown call their parent class's
// printfunc first, so one object's lines run down its class chain.
const YClassFormatSlots kPrintslotsSlots[] = {
    {&YThingClassRec, nullptr, nullptr, YPrintThing, YPrintThingVar},
    {&YUserdataClassRec, nullptr, nullptr, YPrintUserdata, nullptr},
    {&YInheritClassRec, nullptr, nullptr, YPrintInherit, nullptr},
    {&YObjectClassRec, nullptr, nullptr, YPrintObject, nullptr},
    {&YOperableClassRec, nullptr, nullptr, YPrintOperable, nullptr},
    {&YPlainClassRec, nullptr, nullptr, YPrintPlain, nullptr},
    {&YButtonClassRec, nullptr, nullptr, YPrintButton, nullptr},
    {&YEditableClassRec, nullptr, nullptr, YPrintEditable, nullptr},
    {&YListClassRec, nullptr, nullptr, YPrintItemList, nullptr},
    {&YAggregClassRec, nullptr, nullptr, YPrintAggreg, nullptr},
    {&YVaresrcClassRec, nullptr, nullptr, YPrintVaresrc, nullptr},
    {&YDataexchClassRec, nullptr, nullptr, nullptr, YPrintDataexchValue},
    {&YCheckboxClassRec, nullptr, nullptr, YPrintCheckbox, nullptr},
    {&YEdittextClassRec, nullptr, nullptr, YPrintEdittext, nullptr},
    {&YMenuboxClassRec, nullptr, nullptr, YPrintMenubox, nullptr},
    {&YMenuitemClassRec, nullptr, nullptr, YPrintMenuitem, nullptr},
    {&YMenusepClassRec, nullptr, nullptr, YPrintMenusep, nullptr},
    {&YSoftkeysClassRec, nullptr, nullptr, YPrintSoftkeys, nullptr},
    {&YMessageboxClassRec, nullptr, nullptr, YPrintMessagebox, nullptr},
    {&YGroupboxClassRec, nullptr, nullptr, YPrintGroupbox, nullptr},
    {&YPushbuttonClassRec, nullptr, nullptr, YPrintPushbutton, nullptr},
    {&YRectangleClassRec, nullptr, nullptr, YPrintRectangle, nullptr},
    {&YScrollbarClassRec, nullptr, nullptr, YPrintScrollbar, nullptr},
    {&YImageClassRec, nullptr, nullptr, YPrintImage, nullptr},
    {&YCanvasClassRec, nullptr, nullptr, YPrintCanvas, nullptr},
    {&YStatictextClassRec, nullptr, nullptr, YPrintStatictext, nullptr},
    {&YStatusbarClassRec, nullptr, nullptr, YPrintStatusbar, nullptr},
    {&YNotebookClassRec, nullptr, nullptr, YPrintNotebook, nullptr},
    {&YNotepageClassRec, nullptr, nullptr, YPrintNotepage, nullptr},
    {&YSpinboxClassRec, nullptr, nullptr, YPrintSpinbox, nullptr},
    {&YPoptextClassRec, nullptr, nullptr, YPrintPoptext, nullptr},
    {&YTreeviewClassRec, nullptr, nullptr, YPrintTreeview, nullptr},
    {&YTablefieldClassRec, nullptr, nullptr, YPrintTablefield, nullptr},
    {&YWindowClassRec, nullptr, nullptr, YPrintWindow, nullptr},
    {&YColorClassRec, nullptr, nullptr, nullptr, YPrintColorValue},
    {&YCursorClassRec, nullptr, nullptr, nullptr, YPrintPicture},
    {&YTextClassRec, nullptr, nullptr, YTextPrint, nullptr},
    {&YFunctionClassRec, nullptr, nullptr, YPrintFunction, nullptr},
    {&YFormatClassRec, nullptr, nullptr, nullptr, YPrintFormatValue},
    {&YVariableClassRec, nullptr, nullptr, YPrintVariable, nullptr},
    {&YFontClassRec, nullptr, nullptr, nullptr, YPrintFontValue},
    {&YTileClassRec, nullptr, nullptr, nullptr, YPrintTileValue},
    {&YRuleClassRec, nullptr, nullptr, YRulePrintScript, nullptr},
    {&YAcceleratorClassRec, nullptr, nullptr, nullptr, YPrintAccelValue},
    {&YDialogClassRec, nullptr, nullptr, YPrintDialog, nullptr},
    {&YImportClassRec, nullptr, nullptr, YPrintImport, nullptr},
    {&YApplicationClassRec, nullptr, nullptr, YPrintApplication, nullptr},
    {&YLinkClassRec, nullptr, nullptr, YPrintLink, nullptr},
    {&YDefmoduleClassRec, nullptr, nullptr, YPrintDefmod, nullptr},
    {&YDbcursorClassRec, nullptr, nullptr, YPrintDbcursor, nullptr},
    {&YDatabaseClassRec, nullptr, nullptr, YPrintDatabase, nullptr},
    {&YMessageClassRec, nullptr, nullptr, YPrintMessage, nullptr},
    {&YModuleClassRec, nullptr, nullptr, YPrintModule, nullptr},
    {&YRecordClassRec, nullptr, nullptr, YPrintRecord, nullptr},
    {&YTimerClassRec, nullptr, nullptr, YPrintTimer, nullptr},
    {&YControlClassRec, nullptr, nullptr, YPrintControl, nullptr},
};
} // namespace

void YPrintClassSlots() {
    // std::size counts the rows at compile time (56 here), so adding a row needs no other change;
    // the cast narrows the size_t count to the unsigned parameter.
    YClassFormatSlotsPut(kPrintslotsSlots, static_cast<unsigned>(std::size(kPrintslotsSlots)));
}
