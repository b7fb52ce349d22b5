// The record of class `control` until its class file comes: sized for the control part, so
// that the window side's requests can read `.mode` and the child of objects read from dialogs,
// and placed under its parent through the part's parent field.
#include "object/controls/control.h"
#include "object/core/class.h"
#include "object/core/inherit.h"
#include "object/core/thing.h"
#include "object/core/types.h"

namespace {
// The vector attributes under which its objects keep their children.
constexpr uint32_t kControlPendingChildren[] = {YA_child};
} // namespace

int YControlSetParent(void* object, PK_ID parent, int* position, intptr_t arg) {
    return YInheritSetParentSlot(object, &YControlPartOf(object)->parent, parent, position, arg);
}

YClassRecord YControlClassRec = {
    .parent = &YInheritClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YControlObject),
    .code = YCode('C', 'T'),
    .name = "control",
    .keyword = "CONTROL",
    .childAttrCount = YChildAttrCount(kControlPendingChildren),
    .childAttrs = kControlPendingChildren,
    .datatype = DT_object,
    .flags = YCF_TOPLEVEL,
    .parentfunc = YControlSetParent,
    .wsiFilter = YiNoFilter,
};
