// The class `resrc`'s handler, and the stand-in peers of resources whose classes have no window
// side on this side of the seam (colours, fonts and cursors headless): made and gone,
// nothing drawn.
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "wsi/core/ientries.h"
#include "wsi/visual/iobject.h"
#include "wsi/visual/iplain.h"
#include "wsi/windows/istatic.h"
#include "wsi/windows/iwindow.h"

namespace {
void istandinMarkPeer(void* object, bool made) {
    if (auto* flags = static_cast<uint32_t*>(YHeader(object)->wsi))
        *flags = made ? *flags | YWSI_REALIZED : *flags & ~uint32_t{YWSI_REALIZED};
}

constexpr int kIstandinQueryBoxNotPossible = 30;
} // namespace

int YiPeerStandInHandler(YiTask* task) {
    switch (task->code) {
    case YIT_CREATE: istandinMarkPeer(task->object, true); return 1;
    case YIT_DESTROY: istandinMarkPeer(task->object, false); return 1;
    case YIT_ATTACH:
    case YIT_UNMAP:
    case YIT_RESCHANGED: return 1;
    case YIT_SETVAL: {
        int marked = 0;
        for (int k = 0; k < task->count; ++k) {
            if (task->updates[k].status) continue;
            task->updates[k].status = YUPD_DONE;
            ++marked;
        }
        return marked;
    }
    case YIT_QUERYBOX: return kIstandinQueryBoxNotPossible;
    default: return YiThingHandler(task);
    }
}

int YiResrcHandler(YiTask* task) {
    if (task->flags == 1) return 0;
    return YiThingHandler(task);
}
