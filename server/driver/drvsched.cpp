// The request scheduler: serves one decoded request (STOP, DEBUG and ASYNC here, the rest
// through the mapping layer), hands the turn to the user after a DO or an interactive
// POPUP, and sends or skips the reply. Also the end of the user's turn that sends the DO
// reply, the stop flag and the asynchronous mode. Runs on the GUI thread; only the stop
// flag is also written by the receiver thread.
#include <atomic>
#include <cstdint>

#include "map/m_popup.h"
#include "map/map.h"
#include "server/driver/driver.h"
#include "server/driver/drvconf.h"
#include "server/driver/drvlog.h"
#include "server/driver/gating.h"
#include "server/driver/pkdrv.h"

namespace {

constexpr const char* kModule = "server/drvsched";
// Engine trace lines, as formats: a text of the host only ever goes in as an argument.
constexpr unsigned kDrvschedTrace = PKF_InhibitTag | PKF_Printf;

std::atomic<bool> g_stop{false};
int g_async = 0;

// The requests the driver serves itself; each sets reply.iv.
void serve_stop(const drv_request&, drv_reply&) {
    drv_log(1, "Driver STOP notification encountered");
    pkdrv_stop();
}

void serve_debug(const drv_request& r, drv_reply&) {
    PK_TraceMessage("[IA] debug.level = %d", kDrvschedTrace, static_cast<int>(r.debug.level));
    drv_set_trace_level(r.debug.level);
}

void serve_async(const drv_request& r, drv_reply& reply) {
    PK_TraceMessage("[IA] async.mode = %d", kDrvschedTrace, static_cast<int>(r.async.mode));
    g_async = r.async.mode;
    reply.code = PKDRV_ASYNC;
    reply.iv = r.async.mode;
}

struct own_row {
    int32_t code;
    const char* name; // in the trace lines: "[QV] Drv<name>()"
    void (*serve)(const drv_request&, drv_reply&);
};

constexpr own_row kOwn[] = {
    {PKDRV_STOP, "Stop", serve_stop},
    {PKDRV_DEBUG, "Debug", serve_debug},
    {PKDRV_ASYNC, "Async", serve_async},
};

const own_row* own_row_of(const drv_request& r) {
    if (r.status != drv_decoded::ok) return nullptr; // the mapping layer refuses it
    for (const own_row& row : kOwn)
        if (row.code == r.code) return &row;
    return nullptr;
}

// A DO or POPUP while the user holds the turn would lose the outstanding DO's reply.
bool refused(const drv_request& r, drv_reply& reply) {
    if (!g_gate.in_dlg_do || r.status != drv_decoded::ok) return false;
    if (r.code != PKDRV_DO && r.code != PKDRV_POPUP) return false;
    drv_log(1, "%s refused -- the user holds the turn", pkdrv_name(r.code));
    reply = drv_reply{};
    reply.code = r.code == PKDRV_POPUP ? PKDRV_POPUP : PKDRV_STATUS;
    reply.iv = -1;
    return true;
}

// Serves the request into reply: true when the reply waits for the user.
bool serve(const drv_request& r, drv_reply& reply) {
    if (refused(r, reply)) return false;
    if (const own_row* row = own_row_of(r)) {
        reply = drv_reply{};
        PK_TraceMessage("[QV] Drv%s()$5>", kDrvschedTrace, row->name);
        row->serve(r, reply);
        PK_TraceMessage("$5<[ER] Drv%s() = %d", kDrvschedTrace, row->name,
                        static_cast<int>(reply.iv));
        return false;
    }
    const bool waits = map_serve(r, reply, drv_configuration());
    if (waits) set_in_dlg_do(true);
    // A POPUP that was built runs now: its default button takes the focus and it becomes
    // the DO window.
    if (r.code == PKDRV_POPUP && reply.code == PKDRV_POPUP && reply.iv == 0) popup_run();
    return waits;
}

void ignored(int32_t rule, const char* path) {
    drv_log(1, " rule = %ld, path = %s", static_cast<long>(rule), path ? path : "");
    drv_log(2, "---");
}

} // namespace

void pkdrv_stop() {
    g_stop = true;
}

bool pkdrv_stopping() {
    return g_stop;
}

void pkdrv_stop_clear() {
    g_stop = false;
}

int pkdrv_async_mode() {
    return g_async;
}

bool pkdrv_schedule(const drv_request& request) {
    drv_log(2, "pkdrv_schedule() -- file %s, line %d", kModule, __LINE__);
    drv_reply reply;
    if (serve(request, reply)) return true;
    if (g_async != 0 && reply.code == PKDRV_STATUS && reply.iv == 0)
        reply_skipped();
    else
        send_reply(reply);
    return false;
}

int pkdrv_main_loop(int32_t rule, const char* path) {
    drv_log(2, "pkdrv_main_loop() -- file %s, line %d", kModule, __LINE__);
    if (!g_gate.in_dlg_do) {
        drv_log(1, " no DLG DO -- ignored");
        ignored(rule, path);
        return 0;
    }
    if (gate_inhibited()) {
        drv_log(1, " TPK window inactive -- ignored");
        ignored(rule, path);
        return 0;
    }
    set_in_dlg_do(false);
    drv_reply reply;
    reply.code = PKDRV_DO;
    reply.rule = rule;
    reply.path = path;
    send_reply(reply);
    drv_log(2, "pkdrv_main_loop() -- terminated");
    return 1;
}

void pkdrv_print_errors() {
    constexpr int kMostErrors = 32;
    PK_ErrorCode codes[kMostErrors];
    const int n = PK_QueryError(codes, kMostErrors, 0);
    for (int i = 0; i < n; ++i) {
        const char* text = PK_ErrMsgText_1(codes[i], 0);
        if (!text) text = "";
        drv_log(1, "[%2d] %s (%d)", i, text, static_cast<int>(codes[i]));
        PK_TraceMessage(text, 0);
    }
}

void pkdrv_reset() {
    g_stop = false;
    g_async = 0;
    g_gate.in_dlg_do = false;
    clnt_state = 0;
}
