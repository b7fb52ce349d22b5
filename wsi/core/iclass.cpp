// The window-system slots both sides give the classes; each side then puts its own in front
// (wsimsw/core/iclass.cpp, wsiheadless/iclass.cpp).
#include <iterator>

#include "object/core/class.h"
#include "wsi/controls/icanvas.h"
#include "wsi/controls/icontrol.h"
#include "wsi/controls/ieditfield.h"
#include "wsi/controls/iedittext.h"
#include "wsi/controls/iimage.h"
#include "wsi/controls/ipoptext.h"
#include "wsi/core/ikeys.h"
#include "wsi/core/imodule.h"
#include "wsi/core/inative.h"
#include "wsi/items/itable.h"
#include "wsi/resources/idataexch.h"
#include "wsi/resources/itile.h"
#include "wsi/visual/iaggreg.h"
#include "wsi/visual/iobject.h"
#include "wsi/visual/iplain.h"
#include "wsi/windows/imsgbox.h"

namespace {
// Each row gives a class its window-system handler, filter and inquiry function; a null member
// leaves that slot of the class as it was.
const YiClassSlots kPortable[] = {
    {&YObjectClassRec, YiObjectHandler, nullptr, YiObjectInqval},
    {&YOperableClassRec, YiOperableHandler, nullptr, nullptr},
    {&YPlainClassRec, YiPlainHandler, nullptr, YiPlainInqval},
    {&YAggregClassRec, YiAggregHandler, nullptr, YiAggregInqval},
    {&YResrcClassRec, YiResrcHandler, nullptr, nullptr},
    {&YAcceleratorClassRec, YiAcceleratorHandler, nullptr, nullptr},
    {&YModuleClassRec, YiModuleHandler, nullptr, YiModuleInqval},
    {&YDialogClassRec, YiDialogHandler, nullptr, YiModuleInqval},
    {&YSetupClassRec, YiSetupclassHandler, nullptr, YiSetupclassInqval},
    {&YCursorClassRec, YiPeerStandInHandler, nullptr, nullptr},
    {&YFontClassRec, YiPeerStandInHandler, nullptr, nullptr},
    {&YColorClassRec, YiPeerStandInHandler, nullptr, nullptr},
    {&YTileClassRec, YiTileHandler, nullptr, YiTileInqval},
    {&YDataexchClassRec, YiDataexchHandler, nullptr, YiDataexchInqval},
    {&YSourceClassRec, nullptr, nullptr, YiSourceInqval},
    {&YTargetClassRec, YiTargetHandler, nullptr, YiTargetInqval},
    {&YImageClassRec, YiImageHandler, nullptr, YiImageInqval},
    {&YCanvasClassRec, YiCanvasHandler, YiCanvasFilter, YiCanvasInqval},
    {&YSoftkeysClassRec, YiQxSoftkeysHandler, nullptr, nullptr},
    {&YMessageboxClassRec, YiMessageboxHandler, nullptr, nullptr},
    {&YEditableClassRec, YiEditableHandler, nullptr, YiEditableInqval},
    {&YEdittextClassRec, YiEdittextHandler, nullptr, YiEdittextInqval},
    {&YPoptextClassRec, nullptr, nullptr, YiPoptextPortableInqval},
    {&YTablefieldClassRec, YiTablefieldHandler, nullptr, YiTablefieldInqval},
    {&YControlClassRec, YiControlHandler, nullptr, YiControlInqval},
};
} // namespace

void YiClassSlotsPut(const YiClassSlots* rows, unsigned count) {
    for (unsigned k = 0; k < count; ++k) {
        const YiClassSlots& row = rows[k];
        // Only non-null members are written, so a later call can replace some slots of a class and
        // keep the rest.
        if (row.handler) row.cls->wsiHandler = row.handler;
        if (row.filter) row.cls->wsiFilter = row.filter;
        if (row.inqval) row.cls->wsiInqval = row.inqval;
    }
}

void YiClassSlotsPortable() {
    YiClassSlotsPut(kPortable, static_cast<unsigned>(std::size(kPortable)));
    // YiControlClassSlots runs after the portable rows, so its slots replace theirs.
    YiControlClassSlots();
}

const YiClassSlots* YiPortableSlots(unsigned* count) {
    *count = static_cast<unsigned>(std::size(kPortable));
    // The caller receives the static table, with its row count through count.
    return kPortable;
}

int (*YiPortableHandlerOf(const YClassRecord* cls))(YiTask*) {
    // The search reads this table, not the class, so it returns the portable handler even after a
    // side has put its own in front. A class without a row gets its nearest listed ancestor's
    // handler, and a chain with none gives null.
    for (; cls; cls = cls->parent)
        for (const YiClassSlots& row : kPortable)
            if (row.cls == cls && row.handler) return row.handler;
    return nullptr;
}
