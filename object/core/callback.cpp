// Callback functions that objects name (see callback.h).
#include "object/core/callback.h"

#include "file/error.h"
#include "object/decl/func.h"
#include "object/core/slot.h"
#include "object/core/types.h"

namespace {
constexpr unsigned kCallbackKind = 2; // function kind of callbacks
} // namespace

PK_ID YFunctionBehind(PK_ID stored) {
    if (stored && YObjectIsLive(stored) && YObjectDatatype(stored) == DT_link)
        return static_cast<PK_ID>(YObjectQuery(stored, YA_link, 0));
    return stored;
}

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
