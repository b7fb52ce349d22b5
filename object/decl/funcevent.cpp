// The function class's answer to `.SetupEvent` for the objects that name a callback function
// (declared with the callbacks in object/core/callback.h).
#include "file/error.h"
#include "object/core/callback.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/decl/func.h"

namespace {
constexpr unsigned kCallbackKind = 2; // function kind of callbacks
} // namespace

void YFunctionSetupEvent(PK_ID stored, YSetupEventRequest* request) {
    PK_ID fn = YFunctionBehind(stored);
    if (!request || !fn || !YObjectIsLive(fn) || YObjectDatatype(fn) != DT_function) return;
    YObjectLockGuard held(fn);
    const auto* f = held.as<YFuncObject>();
    unsigned kind = (f->func.flags & YFF_KIND) >> YFF_KINDSHIFT;
    if (kind != kCallbackKind) {
        YReport('E', "Function $T not usable for callback", held.object());
        return;
    }
    const YEventRecord* r = request->record;
    if (!(f->func.events & r->bits)) return;
    *request->callback = fn;
    *request->callbackArgs = PK_CallBackArgs{r->bits, r->id, r->accel, r->i, 0};
}
