// The call of a canvas's function: the canvas and its user word handed in, the run state of
// the system message loop around the call, the user word taken back after it; what an unbound
// function would have been called with goes to the log stream.
#include <cstdint>

#include "file/ffao.h"
#include "file/file.h"
#include "file/runenv.h"
#include "file/trace.h"
#include "object/controls/canvas.h"
#include "object/core/link.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/decl/func.h"

namespace {
constexpr unsigned kCanvascallKind = 3; // function kind of canvas functions

int canvascallDirect(const YFuncPart* f, PK_CanvasUserArgs* args) {
    using Entry = PK_Boolean (*)(PK_CanvasUserArgs*);
    return reinterpret_cast<Entry>(f->entry)(args);
}

// A canvas function with an entry that may be called (all ones marks one counted as bound
// that has none, also as read back from a 32-bit image).
bool canvascallBound(const YFuncPart& f) {
    const auto word = reinterpret_cast<uintptr_t>(f.entry);
    const bool entry = word && word != ~uintptr_t{0} && word != uintptr_t{0xFFFFFFFFu};
    return entry && (f.flags & YFF_KIND) >> YFF_KINDSHIFT == kCanvascallKind;
}

// The record's fields as 32-bit words, the way they always printed.
void canvascallLog(void* function, void* canvas, const PK_CanvasUserArgs& a) {
    YStreamPrintf(YLogStream, "$T would be called for $T\n", function, canvas);
    YStreamPrintf(YLogStream, "\tReason:   %d\n", static_cast<int>(a.reason));
    YStreamPrintf(YLogStream, "\tHandle:   %u\n", static_cast<unsigned>(a.window));
    YStreamPrintf(YLogStream, "\tMessage:  %u\n", static_cast<unsigned>(a.message));
    YStreamPrintf(YLogStream, "\tMPar1:    %X\n", static_cast<unsigned>(a.wParam));
    YStreamPrintf(YLogStream, "\tMPar2:    %lX\n",
                  static_cast<unsigned long>(static_cast<uint32_t>(a.lParam)));
    YStreamPrintf(YLogStream, "\tKoord:    (%d,%d)\n", static_cast<int>(a.x),
                  static_cast<int>(a.y));
    YStreamPrintf(YLogStream, "\tSize:     (%d,%d)\n", static_cast<int>(a.width),
                  static_cast<int>(a.height));
}
} // namespace

YCanvasEntryCaller YCanvasEntryCall = canvascallDirect;

int YCanvasCallFunc(void* canvas, PK_CanvasUserArgs* args, int defaultResult) {
    const PK_ID stored = YCanvasPartOf(canvas)->canvasfunc;
    if (!stored) return defaultResult;
    YObjectLockGuard fn = YObjectLockGuard::ifLive(YLinkTarget(stored));
    if (!fn || YHeader(fn.object())->cls != &YFunctionClassRec) return defaultResult;
    args->object = YHeader(canvas)->id;
    args->userData = YCanvasUserData(canvas);
    const YFuncPart& f = fn.as<YFuncObject>()->func;
    if (!canvascallBound(f)) {
        canvascallLog(fn.object(), canvas, *args);
        return defaultResult;
    }
    const unsigned before = YApiSetRunState(PK_RS_SysMessageLoop);
    YTrace(YT_FC, "$T (CanvasArgs)", fn.object());
    const int result = YCanvasEntryCall(&f, args);
    YTrace(YT_FR, "$T = $B", fn.object(), result);
    if (YApiRunState() == PK_RS_SysMessageLoop) YApiSetRunState(before);
    YCanvasUserData(canvas) = args->userData;
    return result;
}
