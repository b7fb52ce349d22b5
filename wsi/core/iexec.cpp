// Program start over a side's process interface. Tracked processes (a wait or an exit event
// was asked for) go into a table the worker thread watches; the table is touched only under
// one lock. The worker records an end and posts the "ended" message to the user window; its
// handler there, on the GUI thread, sends the "waited" message that ends a wait and puts the
// exit event. An entry stays in use, its closed handle kept, until its reports were made, so
// a start meanwhile cannot take it and lose the report.
#include "wsi/core/iexec.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "file/alloc.h"
#include "file/error.h"
#include "file/runenv.h"
#include "object/core/slot.h"
#include "object/core/util.h"
#include "rule/event/evqueue.h"
#include "wsi/core/ihandlers.h"
#include "wsi/core/iwait.h"
#include "wsi/core/iwake.h"
#include "wsi/wsi.h"

namespace {
constexpr const char* kModule = "wsi/iexec";
constexpr int kGrowBy = 5;
constexpr int kRepostMs = 1000; // while an end is recorded but not yet reported

constexpr uint16_t kFinished = 0x1;
constexpr uint16_t kWaitDone = 0x2;  // the wait was answered, or none was wanted
constexpr uint16_t kEventDone = 0x4; // the event was put, or none was wanted

struct IexecEntry {
    bool used = false;
    uintptr_t process = 0; // closed once finished
    int32_t exitCode = 0;
    uint16_t flags = 0;
    PK_ID object = 0;
    YValue event, value;
};

struct ExecState {
    std::mutex lock;
    std::vector<IexecEntry> table;
    unsigned ended = 0, waited = 0; // the two message numbers; 0 when not started
    bool worker = false;
};
ExecState exec;

const YiProcessOps& iexecOps() {
    return YiProcessInterface();
}

bool tracking() {
    return exec.worker && exec.ended && exec.waited && YiEventWindow();
}

// A free entry, the table grown when there is none: its index, or -1.
int iexecFreeEntry() {
    for (size_t k = 0; k < exec.table.size(); ++k)
        if (!exec.table[k].used) return static_cast<int>(k);
    const size_t at = exec.table.size();
    try {
        exec.table.resize(at + kGrowBy);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return static_cast<int>(at);
}

// The entry keeps copies of its event and user value: the caller's strings may be gone long
// before the program ends.
bool keepValue(YValue* kept, const YValue* given) {
    if (!given) return true;
    return YValueCopy(kept, given) || given->type != DT_string;
}

void freeValues(IexecEntry& e) {
    YValueClear(&e.event);
    YValueClear(&e.value);
    e = IexecEntry{};
}

bool track(uintptr_t process, bool wait, PK_ID object, const YValue* event, const YValue* value) {
    {
        std::lock_guard hold(exec.lock);
        const int k = iexecFreeEntry();
        if (k < 0) return Y_RAISE(YE_AllocFail, 1);
        IexecEntry& e = exec.table[k];
        e = IexecEntry{};
        if (!keepValue(&e.event, event) || !keepValue(&e.value, value)) {
            freeValues(e);
            return Y_RAISE(YE_AllocFail, 1);
        }
        e.used = true;
        e.process = process;
        e.flags = (wait ? 0 : kWaitDone) | (object ? 0 : kEventDone);
        e.object = object;
    }
    iexecOps().wakeWorker();
    return true;
}

// A report still to make for a finished entry, taken out of the table to be made unlocked.
struct Report {
    size_t index;
    IexecEntry entry;
};

std::vector<Report> finishedEntries() {
    std::vector<Report> out;
    std::lock_guard hold(exec.lock);
    for (size_t k = 0; k < exec.table.size(); ++k)
        if (exec.table[k].used && (exec.table[k].flags & kFinished))
            out.push_back({k, exec.table[k]});
    return out;
}

int putDirectly(PK_ID object, const YValue* event, int count, const YValue* args) {
    return YExtEventPut(object, event, count, args, 1);
}

// The exit event: the exit code and the user value. An object that is gone cannot take it:
// the report counts as made, else it would be tried again every second for ever.
bool putExitEvent(const IexecEntry& e) {
    if (!YObjectIsLive(e.object)) return true;
    const YValue args[2] = {YValueInt(e.exitCode), e.value};
    return YiExecEventPut(e.object, &e.event, 2, args) != 0;
}

// Makes the reports of one finished entry; answers the flags they leave.
uint16_t iexecReport(const IexecEntry& e) {
    uint16_t flags = e.flags;
    if (!(flags & kWaitDone) && iexecOps().send(exec.waited)) flags |= kWaitDone;
    if (!(flags & kEventDone) && putExitEvent(e)) flags |= kEventDone;
    return flags;
}

// Input handler of the "ended" message on the user window.
int notifyEnded(YiInputCall*, unsigned message, unsigned) {
    if (message != exec.ended) return 1;
    for (Report& r : finishedEntries()) {
        r.entry.flags = iexecReport(r.entry);
        std::lock_guard hold(exec.lock);
        IexecEntry& e = exec.table[r.index];
        e.flags = r.entry.flags;
        if (e.flags & (kWaitDone | kEventDone)) freeValues(e);
    }
    return 1;
}

uintptr_t notifyHandler(int action) {
    return YiInputHandler(notifyEnded, 0, exec.ended, YI_IH_NOTIFY, action,
                          YI_IH_UNTRACED | YI_IH_QUIET, YiEventWindow());
}

// The worker's wait list: the unfinished processes, at most YI_EXEC_WAITMAX; the time-out
// is set while an end waits for its report.
int waitList(uintptr_t* processes, int* timeoutMs) {
    int count = 0;
    *timeoutMs = -1;
    std::lock_guard hold(exec.lock);
    for (const IexecEntry& e : exec.table) {
        if (!e.used) continue;
        if (e.flags & kFinished)
            *timeoutMs = kRepostMs;
        else if (count < YI_EXEC_WAITMAX)
            processes[count++] = e.process;
    }
    return count;
}

void recordEnd(uintptr_t process, int32_t exitCode) {
    {
        std::lock_guard hold(exec.lock);
        IexecEntry* found = nullptr;
        for (IexecEntry& e : exec.table)
            if (e.used && !(e.flags & kFinished) && e.process == process) found = &e;
        if (!found) {
            YReport('E', "a process ended that the program start does not track");
            return;
        }
        found->exitCode = exitCode;
        found->flags |= kFinished;
        iexecOps().close(process);
    }
    iexecOps().post(exec.ended);
}

bool startProcess(const char* line, int show, uintptr_t* process) {
    *process = iexecOps().start(line, show);
    if (!*process) return Y_RAISE(YE_ProcessStart, 1);
    return true;
}
} // namespace

int (*YiExecEventPut)(PK_ID, const YValue*, int, const YValue*) = putDirectly;

int YiExecShowCommand(int show) {
    switch (show) {
    case YI_SHOW_HIDE: return YI_SW_HIDE;
    case YI_SHOW_MIN: return YI_SW_SHOWMINNOACTIVE;
    case YI_SHOW_INACTIVE: return YI_SW_SHOWNOACTIVATE;
    default: return YI_SW_SHOW;
    }
}

bool YiExecCommandLine(int mode, const char* first, const char* second, const char* comspec,
                       char** line) {
    const char* head = mode == YI_EXE_SHELL ? (comspec && *comspec ? comspec : "cmd.exe") : "";
    const char* shell = mode == YI_EXE_SHELL ? " /C " : "";
    const char* one = first ? first : "";
    const char* blank = second && *second ? " " : "";
    const char* two = *blank ? second : "";
    const size_t size = std::strlen(head) + std::strlen(shell) + std::strlen(one) +
                        std::strlen(blank) + std::strlen(two) + 1;
    auto* out = static_cast<char*>(YMemAlloc(size));
    if (!out) return false;
    std::strcpy(out, head);
    std::strcat(out, shell);
    std::strcat(out, one);
    std::strcat(out, blank);
    std::strcat(out, two);
    *line = out;
    return true;
}

int YiExecute(int mode, int show, const char* first, const char* second, int wait, PK_ID object,
              const YValue* event, const YValue* value) {
    if ((wait || object) && !tracking()) return Y_RAISE(YE_NoThread, 1);
    const int command = YiExecShowCommand(show);
    if (mode == YI_EXE_COMMAND) {
        // The shell answers a number; up to 32 it is an error code.
        if (iexecOps().shell(first ? first : "", second ? second : "", command) > 32) return 1;
        return Y_RAISE(YE_ProcessStart, 1);
    }
    char* line = nullptr;
    if (!YiExecCommandLine(mode, first, second, YEnvGet("COMSPEC"), &line))
        return Y_RAISE(YE_AllocFail, 1);
    uintptr_t process = 0;
    const bool started = startProcess(line, command, &process);
    YMemFree(line);
    if (!started) return 0;
    if (!wait && !object) {
        iexecOps().close(process);
        return 1;
    }
    if (!track(process, wait != 0, object, event, value)) {
        iexecOps().close(process);
        return 0;
    }
    // The worker reports the end with the "waited" message; external events go on queueing.
    if (wait) YiWaitForInput(exec.waited, 0, true);
    return 1;
}

bool YiExecWorkerRound() {
    uintptr_t processes[YI_EXEC_WAITMAX];
    int timeoutMs = -1;
    const int count = waitList(processes, &timeoutMs);
    int32_t exitCode = 0;
    const int got = iexecOps().waitAny(processes, count, timeoutMs, &exitCode);
    if (got == YI_WAIT_STOP || got == YI_WAIT_FAILED) return false;
    if (got == YI_WAIT_TIMEOUT) iexecOps().post(exec.ended);
    if (got >= 0 && got < count) recordEnd(processes[got], exitCode);
    return true;
}

int YiExecStart() {
    if (exec.worker) return 1;
    const uintptr_t window = YiEventWindow();
    if (!window) return 1; // without the user window programs start untracked
    PK_InputHandlerArgs ended{0, YI_EXEC_ENDED_FROM}, waited{0, YI_EXEC_WAITED_FROM};
    if (!YiProposeInputHandlerArgs(&ended, window)) return 0;
    exec.ended = ended.message;
    if (!notifyHandler(YI_IH_INSTALL)) return 0;
    // The second number must differ from the first, which is taken now.
    if (!YiProposeInputHandlerArgs(&waited, window)) return 0;
    exec.waited = waited.message;
    if (!iexecOps().startWorker()) {
        notifyHandler(YI_IH_RETRACT);
        exec.ended = exec.waited = 0;
        return Y_RAISE(YE_NoThread, 1);
    }
    exec.worker = true;
    return 1;
}

void YiExecStop() {
    if (exec.worker) iexecOps().stopWorker();
    if (exec.ended) notifyHandler(YI_IH_RETRACT);
    std::lock_guard hold(exec.lock);
    for (IexecEntry& e : exec.table) { // nobody waits on these any more
        if (e.used && !(e.flags & kFinished)) iexecOps().close(e.process);
        freeValues(e);
    }
    exec.table.clear();
    exec.table.shrink_to_fit();
    exec.ended = exec.waited = 0;
    exec.worker = false;
}

unsigned YiExecEndedMessage() {
    return exec.ended;
}

unsigned YiExecWaitedMessage() {
    return exec.waited;
}

int YiExecTableSize() {
    std::lock_guard hold(exec.lock);
    return static_cast<int>(exec.table.size());
}

int YiExecTableUsed() {
    std::lock_guard hold(exec.lock);
    int used = 0;
    for (const IexecEntry& e : exec.table) used += e.used;
    return used;
}
