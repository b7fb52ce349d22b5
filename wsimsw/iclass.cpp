// Win32 class slots: the portable ones, then the native filters.
#include <iterator>

#include "object/class.h"
#include "wsi/inative.h"
#include "wsi/iobject.h"
#include "wsi/wsi.h"
#include "wsimsw/ictlstand.h"

namespace {
const YiClassSlots kNative[] = {
    {&YObjectClassRec, nullptr, YiObjectFilter, nullptr},
};
} // namespace

void YiClassSlotsApply() {
    YiClassSlotsPortable();
    YiClassSlotsPut(kNative, static_cast<unsigned>(std::size(kNative)));
    YiControlStandInSlots();
}
