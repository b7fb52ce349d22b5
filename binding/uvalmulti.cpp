// Many values in one call: each item is set, reset or read through its single-value call
// (with its full frame), on the item's object or the base object; a failing item does not
// stop the others.
#include "binding/frame.h"
#include "binding/uvalue.h"
#include "file/error.h"
#include "file/file.h"
#include "file/trace.h"
#include "object/core/upath.h"

namespace {
constexpr const char* kModule = "binding/uvalmulti";

enum class Multi { Set, Reset, Get };

// Runs every item through the single-value call of its kind, so each item gets its own error
// clearing, tracing and run-state check. The result is 1 only when every item and the path
// succeeded.
PK_Boolean runItems(Multi kind, const char* name, PK_MultiValue* items, int count, PK_ID base,
                    const char* path, unsigned options) {
    YErrorStackClear();
    if (YTraceStream)
        YTrace(YT_IC, "%s (@%08lX, %d, $I, %S, %04X)", name, YApiPointer(items), count, base, path,
               options);
    bool ok = true;
    // The path is resolved once from the base, and the object found becomes the base for items
    // that have no object of their own.
    if (path && base)
        base = YApiPathToID(base, 0, path, nullptr);
    else if (path)
        ok = false; // a path needs a base; the items are still processed
    // Strings handed out by earlier calls are released once, at the first hand-out of the loop.
    // Each item then reads with 0x8, so the strings of earlier items stay valid until the loop
    // ends.
    if (kind == Multi::Get) YApiStringsPending(options);
    for (int k = 0; items && k < count; ++k) {
        PK_MultiValue& item = items[k];
        // An item with no object and no base counts as failed without any call being made.
        PK_ID object = item.object ? item.object : base;
        PK_Boolean done = 0;
        if (object) {
            switch (kind) {
            case Multi::Set:
                done = PK_SetValueIndex(object, item.attribute, &item.index, &item.value,
                                        item.options);
                break;
            case Multi::Reset:
                done = PK_ResetValueIndex(object, item.attribute, &item.index, item.options);
                break;
            case Multi::Get:
                done = PK_GetValueIndex(object, item.attribute, &item.index, &item.value,
                                        item.options | YAPI_KEEPSTRINGS);
                break;
            }
        }
        if (!done) ok = false;
    }
    // Checked after the loop. A negative count runs no item, and null items with a nonzero count
    // run none either, but both raise RangeErr.
    if (count < 0 || (!items && count != 0)) {
        Y_RAISE(YE_RangeErr, 0);
        ok = false;
    }
    return YApiTraceBool(name, ok ? 1 : 0);
}
} // namespace

PK_Boolean PK_SetMultiValue(PK_MultiValue* items, int count, PK_ID base, const char* path,
                            unsigned options) {
    return runItems(Multi::Set, "PK_SetMultiValue", items, count, base, path, options);
}

PK_Boolean PK_ResetMultiValue(PK_MultiValue* items, int count, PK_ID base, const char* path,
                              unsigned options) {
    return runItems(Multi::Reset, "PK_ResetMultiValue", items, count, base, path, options);
}

PK_Boolean PK_GetMultiValue(PK_MultiValue* items, int count, PK_ID base, const char* path,
                            unsigned options) {
    return runItems(Multi::Get, "PK_GetMultiValue", items, count, base, path, options);
}
