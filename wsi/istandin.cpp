// The class `resrc`'s handler, and the stand-in peers of resources whose classes have no window
// side on this side of the seam (all of them headless): made and gone, nothing drawn.
#include "object/class.h"
#include "object/dispatch.h"
#include "object/thing.h"
#include "object/types.h"
#include "object/wsiupd.h"
#include "wsi/ientries.h"
#include "wsi/iobject.h"
#include "wsi/iplain.h"
#include "wsi/istatic.h"
#include "wsi/iwindow.h"

namespace {
void markPeer(void* object, bool made) {
    if (auto* flags = static_cast<uint32_t*>(YHeader(object)->wsi))
        *flags = made ? *flags | YWSI_REALIZED : *flags & ~uint32_t{YWSI_REALIZED};
}

constexpr int kQueryBoxNotPossible = 30;
} // namespace

int YiPeerStandInHandler(YiTask* task) {
    switch (task->code) {
    case YIT_CREATE: markPeer(task->object, true); return 1;
    case YIT_DESTROY: markPeer(task->object, false); return 1;
    case YIT_ATTACH:
    case YIT_UNMAP:
    case YIT_RESCHANGED: return 1;
    case YIT_SETVAL: {
        int marked = 0;
        for (int k = 0; k < task->count; ++k) {
            if (task->updates[k].status) continue;
            task->updates[k].status = 1;
            ++marked;
        }
        return marked;
    }
    case YIT_QUERYBOX: return kQueryBoxNotPossible;
    default: return YiThingHandler(task);
    }
}

int YiResrcHandler(YiTask* task) {
    if (task->flags == 1) return 0;
    return YiThingHandler(task);
}
