// Finishing a loaded module: every object that holds pending label paths receives YM_FINISH
// and resolves them, in object-number order, with the loading-progress window showing how
// many are done. Then the module's label-cell store goes.
#include "file/error.h"
#include "file/progress.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/pending_int.h"
#include "object/core/thing.h"

using namespace ypending;

namespace {
// Sends YM_FINISH to a live object and applies the size its handler asks for.
int sendFinish(PK_ID id) {
    void* object = YObjectLock(id); // an internal error at 255 locks
    YMessage msg;
    msg.number = YM_FINISH;
    msg.id = id;
    msg.object = object;
    YClassRecord* cls = YHeader(object)->cls;
    int result = cls && cls->classfunc ? cls->classfunc(&msg) : 1;
    if (msg.newSize && msg.newSize != YObjectSize(id) && !YObjectResize(id, &object, msg.newSize))
        YInternalError(kModule, __LINE__, "finish: the object cannot be resized");
    YObjectUnlock(id, object);
    return result;
}
} // namespace

int YObjectFinishProgress(PK_ID id, int send, int force, int progress) {
    if (!id) return 0;
    if (!YObjectIsLive(id)) return 1; // nothing there is finished
    if (!force && entryOf(id)->pendingCount == 0) return 1;
    int result = 1;
    if (send) {
        result = sendFinish(id);
        YModuleRecord* rec = recordOf(id);
        ++rec->progress;
        if (progress) YProgressUpdate(2, 0, nullptr, rec->progress);
    }
    if (YObjectIsLive(id)) {
        YSlotEntry* entry = entryOf(id);
        if (entry->pending) freePaths(recordOf(id), entry);
    }
    return result;
}

int YObjectFinish(PK_ID id, int send, int force) {
    return YObjectFinishProgress(id, send, force, 0);
}

int YModuleFinish(PK_ID module, int send) {
    YModuleRecord* rec = recordOf(module);
    int finished = 1;
    if (rec->pendingObjects > 0) {
        rec->progress = 0;
        YProgressUpdate(1, 0, nullptr, rec->pendingObjects);
        YProgressUpdate(2, 0, nullptr, 0);
        for (unsigned n = 1; finished && n <= recordOf(module)->highest; ++n)
            finished = YObjectFinishProgress(YIdMake(YIdModule(module), n), send, 0, 1);
        YProgressUpdate(2, 0, nullptr, recordOf(module)->progress);
    }
    dropStore(module); // also when no context is attached: a binary load finishes too
    return finished;
}
