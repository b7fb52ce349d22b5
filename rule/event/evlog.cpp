// Event trace lines and the event log file: one line per user event put on the dialog
// queue, written as the event statement that a replay reads back.
#include "file/error.h"
#include "file/ffao.h"
#include "file/file.h"
#include "file/trace.h"
#include "object/core/dispatch.h"
#include "rule/event/evqueue.h"
#include "rule/rule.h"

namespace {
constexpr const char* kModule = "rule/evqueue";
YStream* logFile = nullptr;

// The head of a type-1 line: object, event names, accelerator of a key event.
template <typename Put>
void objectHead(const YEventRecord* r, Put put) {
    // Registers the name table before every head so that `$E` prints event names; the call returns
    // at once when the table is already installed.
    YEventNamesRegister();
    put("$#5I", r->id);
    // Event e is bit e-1 of the mask, so bits 0x4 print event 3, which the name table gives as
    // "deactivate"; only events 1 to 28 are checked.
    for (unsigned e = 1; e <= 28; ++e)
        if (r->bits & (1u << (e - 1))) put(" $E", e);
    // The accelerator is written only for a key event, and only when it is nonzero.
    if ((r->bits & YEB_KEY) && r->accel) put(" $#2I", r->accel);
}
} // namespace

void YEvQueueTrace(const YEventRecord* r, unsigned kind) {
    if (!YTraceStream) return;
    switch (r->type) {
    case YEV_OBJECT:
        YTrace(kind | YT_OPEN, "");
        // Each piece continues one open trace line, which the next call closes, so a type-1 record
        // gives a single line.
        objectHead(r, [](const char* f, auto arg) { YTrace(YT_CONT, f, arg); });
        YTrace(YT_CONT | YT_CLOSE, "");
        break;
    case YEV_CHANGED: YTrace(kind, "$#5I$lA", r->id, r->attribute); break;
    case YEV_EXTERNAL: YTrace(kind, "$#5I $V", r->id, &r->event); break;
    case YEV_DELETE: YTrace(kind, "$#5I", r->id); break;
    // Types without a case are traced by number with their stored length.
    default: YTrace(kind, "EVENT#%d+%d", r->type, r->length); break;
    }
}

void YEvQueueLogLine(const YEventRecord* r, int flags, const uint16_t* attrs) {
    YStream* s = logFile;
    // Only type-1 records are logged, and nothing is written while no log file is open.
    if (!s || r->type != YEV_OBJECT) return;
    objectHead(r, [s](const char* f, auto arg) { YStreamPrintf(s, f, arg); });
    // A pair index takes precedence over a single index when both flags are set.
    if (flags & YEVQ_PAIR)
        YStreamPrintf(s, "; index := [%d,%d]", r->i, r->j);
    else if (flags & YEVQ_INDEX)
        YStreamPrintf(s, "; index := %d", r->i);
    if (flags & YEVQ_POS) YStreamPrintf(s, "; pos := (%d,%d)", r->x, r->y);
    // The attribute list ends at a zero entry, and attributes that cannot be read quietly are left
    // out of the line.
    for (const uint16_t* a = attrs; a && *a; ++a) {
        YValue v;
        if (!YObjectGetValue(r->id, *a, nullptr, nullptr, &v, YMODE_QUIET)) continue;
        YStreamPrintf(s, "; $A := $V", static_cast<int>(*a), &v);
    }
    YStreamPuts(s, ";\n");
}

int YEvQueueRecordFile(const char* name) {
    if (!name) {
        // Closing when no file is open raises an error, and so does opening a second file while
        // one is open.
        if (!logFile) return Y_RAISE(YE_XXXX, 0);
        YStreamClose(logFile);
        logFile = nullptr;
        return 1;
    }
    if (logFile) return Y_RAISE(YE_XXXX, 0);
    logFile = YFileOpenOut(name, static_cast<uint16_t>(YSM_TEXT), 4096);
    return logFile ? 1 : Y_RAISE(YE_XXXX, 0);
}

int YEvQueueIsRecording() {
    return logFile != nullptr;
}
