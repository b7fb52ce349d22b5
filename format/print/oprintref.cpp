// The listing of a module's models and of the instances that refer to each of them.
#include "file/ffao.h"
#include "file/stream.h"
#include "format/print/oprint.h"
#include "object/core/inherit.h"
#include "object/core/module.h"
#include "object/core/slot.h"

void YPrintReferences(void* module, YStream* s) {
    YStreamPrintf(s, "References of $#30T\n\n", module);
    const YIdVector& models = static_cast<YModuleObject*>(module)
                                  ->module.lists[static_cast<unsigned>(YModuleList::Model)];
    // Each model is locked in turn and skipped if the lock fails; its heading gives the number of
    // instances, followed by one "referenced by" line for each, between the $2> and $2< markers.
    for (unsigned k = 0; k < models.count; ++k) {
        PK_ID id = models.data[k];
        void* model = YObjectLock(id);
        if (!model) continue;
        const YIdVector& instances = static_cast<YInheritObject*>(model)->inherit.instances;
        YStreamPrintf(s, "$#30T has %d references$2>\n", model, static_cast<int>(instances.count));
        for (unsigned n = 0; n < instances.count; ++n)
            YStreamPrintf(s, "referenced by $#41I\n", instances.data[n]);
        YStreamPrintf(s, "$2<\n");
        // The model stays locked until its instance list has been read.
        YObjectUnlock(id, model);
    }
}
