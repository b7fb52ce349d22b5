// Headless process interface: a fake that records starts and shell operations and ends the
// processes a test names. Posts go to the headless input queue for the user window; a send
// runs the user window's handlers at once, as the window procedure would.
#include "wsiheadless/iexec.h"

#include <algorithm>

#include "wsi/core/iexec.h"
#include "wsi/core/ihandlers.h"
#include "wsi/core/iwake.h"
#include "wsiheadless/ipump.h"

namespace {
// Handles are 0x100 plus the index in `started`, so the third start gets 0x102; a failed start
// adds no entry, so the handles stay consecutive.
constexpr uintptr_t kFirstHandle = 0x100;

YiHeadlessExecState& iexecState() {
    return YiHeadlessExec();
}

uintptr_t start(const char* line, int show) {
    YiHeadlessExecState& s = iexecState();
    // A configured failure answers 0 and records nothing.
    if (s.startFails) return 0;
    const uintptr_t handle = kFirstHandle + s.started.size();
    s.started.push_back({line, show, handle, false});
    return handle;
}

// Every shell request is recorded and answered with the configured shellAnswer, whatever its
// operation.
intptr_t shell(const char* operation, const char* file, int show) {
    iexecState().shells.push_back({operation, file, show});
    return iexecState().shellAnswer;
}

// Marks every entry with that handle closed and keeps it in `started`; an unknown handle changes
// nothing.
void close(uintptr_t process) {
    for (YiHeadlessProcess& p : iexecState().started)
        if (p.handle == process) p.closed = true;
}

// The worker counts as running unless the test set workerFails; the new state is the answer.
bool startWorker() {
    iexecState().workerRuns = !iexecState().workerFails;
    return iexecState().workerRuns;
}

void stopWorker() {
    iexecState().workerRuns = false;
}

void wakeWorker() {
    ++iexecState().wakes;
}

// Each wait is recorded first. Otherwise the first queued end whose process is among `processes`
// is taken out and its position there returned: with processes {0x100, 0x101} and ends [(0x105,
// 1), (0x101, 7)], the answer is 1 with exit code 7, and (0x105, 1) stays queued.
int waitAny(const uintptr_t* processes, int count, int timeoutMs, int32_t* exitCode) {
    YiHeadlessExecState& s = iexecState();
    s.waits.push_back({count, timeoutMs});
    if (!s.workerRuns) return YI_WAIT_STOP;
    for (auto end = s.ends.begin(); end != s.ends.end(); ++end) {
        const auto at = std::find(processes, processes + count, end->first);
        if (at == processes + count) continue;
        *exitCode = end->second;
        s.ends.erase(end);
        return static_cast<int>(at - processes);
    }
    // No end for these processes: a finite time-out (0 included) times out, an endless wait stops
    // the worker.
    return timeoutMs >= 0 ? YI_WAIT_TIMEOUT : YI_WAIT_STOP;
}

// Recorded in `posts` and queued for the user window with both parameters 0.
void post(unsigned message) {
    iexecState().posts.push_back(message);
    YiHeadlessPost(message, 0, 0, YI_HEADLESS_USER_WINDOW);
}

// Runs at once; a message that arrived also wakes the waiting side, and one no handler answered
// gives 0.
intptr_t iexecSend(unsigned message) {
    const YiInputOutcome out = YiInputDispatch(YI_HEADLESS_USER_WINDOW, message, 0, 0);
    if (out.arrived) YiWakeUp();
    return out.answered ? out.result : 0;
}

constexpr YiProcessOps kIexecOps = {start,      shell,   close, startWorker, stopWorker,
                                    wakeWorker, waitAny, post,  iexecSend};
} // namespace

YiHeadlessExecState& YiHeadlessExec() {
    static YiHeadlessExecState exec;
    return exec;
}

const YiProcessOps& YiProcessInterface() {
    return kIexecOps;
}
