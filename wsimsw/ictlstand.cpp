// Stand-in window halves of push buttons, check boxes and radio buttons until their own
// classes come: the system's BUTTON control showing the object's label.
#include <windows.h>

#include <iterator>
#include <string>

#include "object/class.h"
#include "object/dispatch.h"
#include "object/label.h"
#include "object/thing.h"
#include "object/types.h"
#include "wsi/inative.h"
#include "wsi/iobject.h"
#include "wsi/iplain.h"
#include "wsimsw/ictlstand.h"

namespace {
struct Kind {
    const YClassRecord* cls;
    const char* className;
    uint32_t style;
};
const Kind kKinds[] = {
    {&YPushbuttonClassRec, "BUTTON", BS_PUSHBUTTON},
    {&YCheckboxClassRec, "BUTTON", BS_AUTOCHECKBOX},
    {&YRadiobuttonClassRec, "BUTTON", BS_AUTORADIOBUTTON},
};

const Kind* kindOf(const YClassRecord* cls) {
    for (const Kind& k : kKinds)
        if (YClassDerives(cls, k.cls)) return &k;
    return nullptr;
}

// The label the object shows: its own, or the one taken over from its model.
std::string labelOf(void* object) {
    const auto label = static_cast<PK_ID>(YObjectQuery(YHeader(object)->id, YA_label, 0));
    const char* name = label ? YLabelName(label) : nullptr;
    return name ? name : "";
}

int handler(YiTask* task) {
    if (task->code != YIT_CREATE) return YiPlainHandler(task);
    const Kind* kind = kindOf(YHeader(task->object)->cls);
    if (!kind) return YiPlainHandler(task);
    const std::string title = labelOf(task->object);
    task->create.block.className = kind->className;
    task->create.block.title = title.c_str();
    task->create.block.style |= kind->style;
    const int result = YiPlainHandler(task);
    task->create.block.title = nullptr; // the text goes with this frame
    return result;
}

const YiClassSlots kSlots[] = {
    {&YPushbuttonClassRec, handler, nullptr, nullptr},
    {&YCheckboxClassRec, handler, nullptr, nullptr},
    {&YRadiobuttonClassRec, handler, nullptr, nullptr},
};
} // namespace

void YiControlStandInSlots() {
    YiClassSlotsPut(kSlots, static_cast<unsigned>(std::size(kSlots)));
}
