// Stand-ins for what the containers, the dialogs and cursor distribution
// will do: each answers so that the requests around it work, and nothing is drawn.
#include "object/class.h"
#include "object/dispatch.h"
#include "object/thing.h"
#include "object/types.h"
#include "object/wsiupd.h"
#include "wsi/ientries.h"
#include "wsi/iobject.h"
#include "wsi/iplain.h"

namespace {
void markPeer(void* object, bool made) {
    if (auto* flags = static_cast<uint32_t*>(YHeader(object)->wsi))
        *flags = made ? *flags | YWSI_REALIZED : *flags & ~uint32_t{YWSI_REALIZED};
}

constexpr int kQueryBoxNotPossible = 30;
} // namespace

void YiCursorDistribute(void*) {}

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

// Where a child goes among its siblings: on top until the containers are built; the raster
// of its layout: none (pixels) until the fonts answer it.
intptr_t YiAggregStandInInqval(void* object, uint32_t attribute, intptr_t arg) {
    if (attribute == YA_PredHandle || attribute == YA_Raster) return 0;
    return YiPlainInqval(object, attribute, arg);
}

int YiResrcHandler(YiTask* task) {
    if (task->flags == 1) return 0;
    return YiThingHandler(task);
}
