// Resolving pending label paths: the first name as a top label (or a child of a start
// object), each further name as a child of the object found before it. A name that does not
// resolve is reported with the position of the reference.
#include <cstdarg>

#include "file/error.h"
#include "file/ffao.h"
#include "file/file.h"
#include "file/stream.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/pending_int.h"

using namespace ypending;

namespace {
// With no parent the cell names a top label, looked up by label and element index. Otherwise it
// names a child of the parent with that label and index, and the caller's flags go through to the
// child search.
PK_ID pendwalkStep(PK_ID parent, const YLabelCell& cell, uint32_t flags) {
    if (!parent) return YLabelResolve(cell.label, cell.index);
    return YObjectFindChild(parent, cell.label, 0, cell.index, 0, nullptr, 0, flags);
}

// A quiet path reports nothing. Otherwise the message carries the reference's recorded line,
// included-file line and file, and names the parent when the failing step had one.
void reportUnresolved(PK_ID object, const YPendingPath& path, PK_ID label, PK_ID parent) {
    if (path.flags & YPP_QUIET) return;
    if (parent)
        YParseError(object, path.line, path.fileLine, path.file,
                    "cannot resolve label '%s' for parent '$I'", YLabelName(label), parent);
    else
        YParseError(object, path.line, path.fileLine, path.file, "cannot resolve label '%s'",
                    YLabelName(label));
}
} // namespace

// The path is taken by value, so the loop reads `count` and `first` from that copy. Its steps stay
// on the object, so the same path can be resolved again. With `start` 0, a path A.B resolves A as
// a top label and then B as A's child. A path with no steps returns `start` unchanged.
PK_ID YPendingResolve(PK_ID object, uint32_t handle, PK_ID start, uint32_t flags) {
    const YPendingPath path = pathOf(entryOf(object), object, handle);
    PK_ID found = start;
    for (int16_t k = 0; k < path.count; ++k) {
        YLabelCell cell = cellAt(recordOf(object), path.first + k);
        PK_ID parent = found;
        // The previous object is kept as `parent` so that the report can name the object under
        // which the step failed.
        if (!(found = pendwalkStep(parent, cell, flags))) {
            reportUnresolved(object, path, cell.label, parent);
            return 0;
        }
    }
    return found;
}

void YPendingPosition(PK_ID object, uint32_t handle, int32_t* line, int32_t* fileLine,
                      const char** file) {
    const YPendingPath& path = pathOf(entryOf(object), object, handle);
    *line = path.line;
    *fileLine = path.fileLine;
    *file = path.file;
}

// Each step that resolves moves `first` on and lowers `count` in the stored path, so a later call
// goes on where this one stopped. For example, with three steps where the third fails, the result
// is the second step's object, `*count` is 1 and `first` has moved by 2.
PK_ID YPendingConsume(PK_ID object, uint32_t handle, int* count, int32_t* line, int32_t* fileLine,
                      const char** file, uint32_t flags) {
    YSlotEntry* entry = entryOf(object);
    YPendingPath* path = &pathOf(entry, object, handle);
    Y_ASSERT(path->count > 0 && !(path->flags & YPP_QUIET), kModule);
    PK_ID found = 0;
    while (path->count > 0) {
        YLabelCell cell = cellAt(recordOf(object), path->first);
        PK_ID next = pendwalkStep(found, cell, flags);
        // The pointer is fetched again after each lookup, because class code run by the lookup may
        // change the object's slot entry. Writing `first` and `count` through the earlier pointer
        // could then miss the stored path.
        path = &pathOf(entryOf(object), object, handle); // the walk may run class code
        if (!next) {
            // Only a failing first step is reported. A later failure returns the deepest object
            // found, and its remaining steps go back to the caller.
            if (!found) reportUnresolved(object, *path, cell.label, 0);
            break;
        }
        found = next;
        ++path->first;
        --path->count;
    }
    // Each output pointer may be null and is then skipped.
    if (count) *count = path->count;
    if (line) *line = path->line;
    if (fileLine) *fileLine = path->fileLine;
    if (file) *file = path->file;
    return found;
}

// Does nothing when there is no error-window stream. The module's file is named only while a parse
// context is attached. The message and the error stack are written between the `$4>` and `$4<`
// directives.
void YParseError(PK_ID module, long line, long fileLine, const char* file, const char* format,
                 ...) {
    YStream* s = YErrWinStream;
    if (!s) return;
    YStreamPuts(s, "*** Error in ");
    const YModuleRecord* rec = YIdModule(module) ? YModuleRecordOf(module) : nullptr;
    const auto* scan =
        rec && rec->parseFlag ? static_cast<const YScanInfo*>(rec->scanner) : nullptr;
    if (scan && scan->file) YStreamPrintf(s, "file `%s', ", scan->file);
    YStreamPrintf(s, "line %lu", static_cast<unsigned long>(line));
    if (file) YStreamPrintf(s, " (`%s', line %lu)", file, static_cast<unsigned long>(fileLine));
    YStreamPrintf(s, ":\n    $4>");
    va_list args;
    va_start(args, format);
    YStreamVPrintf(s, format, args);
    va_end(args);
    YStreamPrintf(s, "\n");
    YErrorStackPrint(s);
    YStreamPrintf(s, "$4<\n");
    YStreamFlush(s, 0);
}
