// The binary file side's slots of the classes: each class whose part a dialog file carries
// reads and writes it through its record's read and write slots, and a class whose objects
// can hold what a failed load must take back has a drop slot; YClassInit has them put here.
#include <iterator>

#include "format/bile/bileclass.h"
#include "format/bile/bileobj.h"
#include "object/controls/control.h"
#include "object/controls/poptext.h"
#include "object/controls/spinbox.h"
#include "object/core/class.h"
#include "object/items/tree.h"

namespace {
// One entry per class, in the order class record, read slot, write slot, two slots left null in
// every entry, and an optional drop slot; an entry with five values gets a null drop slot by
// aggregate initialization. Nine entries (user data, list, spinbox, pop text, text, rule, dialog,
// message and table field) name a drop slot. Some classes name no write slot. The rule entry ties
// in bilerule.cpp: its write hides the compiled code and a clipboard parent around the parent
// class's write, its read checks the whole tree, and its drop frees the tree and string buffers
// after the parent's drop.
const YClassFormatSlots kBileslotsSlots[] = {
    {&YThingClassRec, YBileThingRead, YBileThingWrite, nullptr, nullptr},
    {&YUserdataClassRec, YBileUserdataRead, YBileUserdataWrite, nullptr, nullptr,
     YBileUserdataDrop},
    {&YInheritClassRec, YBileInheritRead, YBileInheritWrite, nullptr, nullptr},
    {&YPlainClassRec, YBilePlainRead, YBilePlainWrite, nullptr, nullptr},
    {&YEditableClassRec, YBileEditableRead, YBileEditableWrite, nullptr, nullptr},
    {&YListClassRec, YBileListRead, YBileListWrite, nullptr, nullptr, YBileListDrop},
    {&YAggregClassRec, YBileAggregRead, YBileAggregWrite, nullptr, nullptr},
    {&YVaresrcClassRec, YBileVaresrcRead, YBileVaresrcWrite, nullptr, nullptr},
    {&YDataexchClassRec, YBileDataexchRead, YBileDataexchWrite, nullptr, nullptr},
    {&YCheckboxClassRec, YBileCheckboxRead, nullptr, nullptr, nullptr},
    {&YEdittextClassRec, YBileEdittextRead, nullptr, nullptr, nullptr},
    {&YMenuboxClassRec, YBileMenuboxRead, YBileMenuboxWrite, nullptr, nullptr},
    {&YMenuitemClassRec, YBileMenuitemRead, nullptr, nullptr, nullptr},
    {&YMenusepClassRec, YBileMenusepRead, nullptr, nullptr, nullptr},
    {&YSoftkeysClassRec, YBileSoftkeysRead, nullptr, nullptr, nullptr},
    {&YMessageboxClassRec, YBileMessageboxRead, nullptr, nullptr, nullptr},
    {&YRectangleClassRec, YBileRectangleRead, nullptr, nullptr, nullptr},
    {&YScrollbarClassRec, YBileScrollbarRead, nullptr, nullptr, nullptr},
    {&YImageClassRec, YBileImageRead, nullptr, nullptr, nullptr},
    {&YCanvasClassRec, YBileCanvasRead, nullptr, nullptr, nullptr},
    {&YStatictextClassRec, YBileStatictextRead, nullptr, nullptr, nullptr},
    {&YStatusbarClassRec, YBileStatusbarRead, nullptr, nullptr, nullptr},
    {&YSpinboxClassRec, YBileSpinboxRead, YBileSpinboxWrite, nullptr, nullptr, YBileSpinboxDrop},
    {&YPoptextClassRec, YBilePoptextRead, YBilePoptextWrite, nullptr, nullptr, YBilePoptextDrop},
    {&YNotebookClassRec, YBileNotebookRead, nullptr, nullptr, nullptr},
    {&YNotepageClassRec, YBileNotepageRead, nullptr, nullptr, nullptr},
    {&YWindowClassRec, YBileWindowRead, YBileWindowWrite, nullptr, nullptr},
    {&YTextClassRec, YBileTextRead, YBileTextWrite, nullptr, nullptr, YBileTextDrop},
    {&YFunctionClassRec, YBileFunctionRead, YBileFunctionWrite, nullptr, nullptr},
    {&YVariableClassRec, YBileVariableRead, YBileVariableWrite, nullptr, nullptr},
    {&YRuleClassRec, YBileRuleRead, YBileRuleWrite, nullptr, nullptr, YBileRuleDrop},
    {&YDialogClassRec, YBileDialogRead, YBileDialogWrite, nullptr, nullptr, YBileDialogDrop},
    {&YMessageClassRec, YBileMessageRead, nullptr, nullptr, nullptr, YBileMessageDrop},
    {&YModuleClassRec, YBileModuleRead, YBileModuleWrite, nullptr, nullptr},
    {&YImportClassRec, YBileImportRead, YBileImportWrite, nullptr, nullptr},
    {&YApplicationClassRec, YBileApplicationRead, YBileApplicationWrite, nullptr, nullptr},
    {&YLinkClassRec, YBileLinkRead, YBileLinkWrite, nullptr, nullptr},
    {&YDefmoduleClassRec, YBileDefmodRead, YBileDefmodWrite, nullptr, nullptr},
    {&YDbcursorClassRec, YBileDbcursorRead, nullptr, nullptr, nullptr},
    {&YDatabaseClassRec, YBileDatabaseRead, YBileDatabaseWrite, nullptr, nullptr},
    {&YRecordClassRec, YBileRecordRead, nullptr, nullptr, nullptr},
    {&YTimerClassRec, YBileTimerRead, YBileTimerWrite, nullptr, nullptr},
    {&YControlClassRec, YBileControlRead, YBileControlWrite, nullptr, nullptr},
    {&YTreeviewClassRec, YBileTreeviewRead, YBileTreeviewWrite, nullptr, nullptr},
    {&YTablefieldClassRec, YTableBinRead, YBileTablefieldWrite, nullptr, nullptr,
     YBileTablefieldDrop},
};
} // namespace

// Hands the whole table over in one call, so a class's file slots are set only by an entry here.
void YBileClassSlots() {
    // std::size takes the count from the array itself at compile time (45 entries as it stands),
    // so adding or removing an entry needs no count to be kept in step; the cast narrows that
    // size_t count to the unsigned the call takes.
    YClassFormatSlotsPut(kBileslotsSlots, static_cast<unsigned>(std::size(kBileslotsSlots)));
}
