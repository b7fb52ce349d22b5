// The numbering of the classes: the dialog-object classes take numbers 0-29 in the order of
// table 1, the resource and engine classes 30-51 in the order of table 2. Each class keeps its
// record in its own file; YClassInit numbers them from these tables.
#include "object/core/class.h"

YClassRecord* const YClassTable1[YCLASS_OBJECTS] = {
    &YCanvasClassRec,      &YCheckboxClassRec,   &YControlClassRec,    &YEdittextClassRec,
    &YListboxClassRec,     &YFormClassRec,       &YImageClassRec,      &YMenuboxClassRec,
    &YMenuitemClassRec,    &YMenusepClassRec,    &YMessageboxClassRec, &YPoptextClassRec,
    &YGroupboxClassRec,    &YNotebookClassRec,   &YNotepageClassRec,   &YPushbuttonClassRec,
    &YRadiobuttonClassRec, &YRecordClassRec,     &YRectangleClassRec,  &YScrollbarClassRec,
    &YSpinboxClassRec,     &YStatictextClassRec, &YStatusbarClassRec,  &YTablefieldClassRec,
    &YTimerClassRec,       &YTreeviewClassRec,   &YWindowClassRec,     &YSoftkeysClassRec,
    &YDbcursorClassRec,    &YDatabaseClassRec,
};
YClassRecord* const YClassTable2[YCLASS_RESOURCES] = {
    &YClipboardClassRec, &YColorClassRec,     &YCursorClassRec,      &YTextClassRec,
    &YFunctionClassRec,  &YFormatClassRec,    &YVariableClassRec,    &YFontClassRec,
    &YTileClassRec,      &YRuleClassRec,      &YAcceleratorClassRec, &YApplicationClassRec,
    &YDialogClassRec,    &YImportClassRec,    &YLinkClassRec,        &YMessageClassRec,
    &YModuleClassRec,    &YDefmoduleClassRec, &YThisevClassRec,      &YSetupClassRec,
    &YSourceClassRec,    &YTargetClassRec,
};
