// The requests of the start server: RUN starts a program, DLG starts the dialog server
// for the host, DDE runs one transaction with a DDE server.
#include "arch/win32/spawnhost/jobs.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "arch/win32/spawnhost/log.h"
#include "arch/win32/spawnhost/logfmt.h"
#include "arch/win32/spawnhost/request.h"
#include "arch/win32/spawnhost/spawnhost.h"
#include "server/dde/ddeclnt.h"

long g_dde_timeout = kDefaultDdeTimeout;

namespace {

constexpr DWORD kIdleWaitLimitMs = 60000; // a started DDE server that never goes idle

// The reply and the list line (which WMessage also logs) of one outcome. A failed request
// never opens a message box: with nobody at the server's screen a box would hold every
// other client until it was closed. do_job closes the connection afterwards.
void report(const srv_texts& t) {
    srvResponse("%s", t.reply.c_str());
    WMessage("%s", t.list.c_str());
}

// arg may hold a peer's text: its control characters are escaped in every text.
void report(srv_outcome what, const std::string& arg = "") {
    report(srv_outcome_texts(what, escape_controls(arg)));
}

// The value of a key a request reads; false, and the error reported, when it is longer
// than max.
bool request_value(const char* section, const char* key, size_t max, std::string& value) {
    value = ini_string(section, key, "");
    if (value.size() <= max) return true;
    std::string name = "[";
    name.append(section).append("] ").append(key);
    report(OUT_TOO_LONG, name);
    return false;
}

void run_job(const std::string& data) {
    report_start_result(start_process(data.c_str(), false, false));
}

void dlg_job(const std::string& data) {
    dlg_parts parts = dlg_split(data);
    bool extended = !g_cfg.formhostx.empty();
    const char* key = extended ? "FormHostX" : "FormHost";
    if ((extended ? g_cfg.formhostx : g_cfg.formhost).size() > kMaxFormHost)
        return report(OUT_TOO_LONG, std::string("[spawnhost] ") + key);
    std::string arguments;
    if (!parts.app.empty() &&
        !request_value(parts.app.c_str(), "Arguments", kMaxArguments, arguments))
        return;
    std::string cmd = dlg_command(g_cfg.formhost, g_cfg.formhostx, parts, arguments);
    if (cmd.empty()) return report(OUT_BAD_FORMAT, key);
    run_job(cmd);
}

// One transaction on an answering server; the reply is sent.
void dde_transaction(HWND client, HWND server, const dde_parts& p) {
    const char* action = p.action.c_str();
    bool is_request = lstrcmpiA(action, "request") == 0;
    if (lstrcmpiA(action, "execute") == 0)
        SendExecute(client, server, p.rest.c_str());
    else if (is_request)
        SendRequest(client, server, p.rest.c_str());
    else if (lstrcmpiA(action, "poke") == 0) {
        poke_parts k = poke_split(p.rest);
        SendPoke(client, server, k.item.c_str(), k.value.c_str());
    } else {
        report(OUT_UNKNOWN_ACTION, p.action);
        return;
    }
    int ack = WaitForAck(client);
    if (ack == DDE_TIMEOUT)
        report(OUT_DDE_TIMED_OUT);
    else if (ack != DDE_ACK)
        report(OUT_DDE_NO_ACK);
    else if (!is_request)
        srvResponse("0");
    else {
        char value[255];
        if (GetConvItemValue(client, p.rest.c_str(), value, sizeof value))
            srvResponse("0 %s", value);
        else
            report(OUT_DDE_NO_DATA);
    }
}

void dde_job(const std::string& data) {
    dde_parts p = dde_split(data);
    if (p.module.empty()) return report(OUT_MISSING_MODULE);
    if (lstrcmpiA(p.module.c_str(), ".timeout") == 0) {
        g_dde_timeout = dde_timeout_value(p.topic);
        srvResponse("0");
        return;
    }
    if (p.topic.empty() || p.action.empty()) return report(OUT_BAD_DDE_REQUEST);
    InitAckTimeOut(g_dde_timeout < 0 ? 0xFFFFFFFFu : unsigned(g_dde_timeout));
    for (int attempt = 1; attempt <= 2; attempt++) {
        HWND client = SendInitiate(p.module.c_str(), p.topic.c_str());
        if (!client) return report(OUT_NO_INITIATE);
        if (HWND server = GetConvServer(client)) return dde_transaction(client, server, p);
        DestroyWindow(client);
        std::string cmd;
        if (attempt == 1 && !request_value("modules", p.module.c_str(), kMaxModuleCommand, cmd))
            return;
        if (cmd.empty() || start_process(cmd.c_str(), true, true) != 0) break;
    }
    report(OUT_NOT_ACTIVE, p.module);
}

void dde_request_job(const std::string& data) {
    dde_job(data);
    TerminateConversations();
}

struct job_row {
    const char* type;
    void (*run)(const std::string& data);
};

constexpr job_row kJobs[] = {{"RUN", run_job}, {"DLG", dlg_job}, {"DDE", dde_request_job}};

} // namespace

unsigned long start_process(const char* command, bool wait_idle, bool sleep_after) {
    srv_log("exec: %s", command);
    char cmdline[kMaxCommand + 1];
    lstrcpynA(cmdline, command, sizeof cmdline);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, cmdline, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return GetLastError();
    CloseHandle(pi.hThread);
    unsigned long result = 0;
    if (wait_idle && WaitForInputIdle(pi.hProcess, kIdleWaitLimitMs) == WAIT_FAILED)
        result = GetLastError();
    if (sleep_after && g_cfg.dde_wait > 0) Sleep(DWORD(g_cfg.dde_wait));
    CloseHandle(pi.hProcess);
    return result;
}

void report_start_result(unsigned long code) {
    if (code == 0) {
        srvResponse("0");
        WMessage("Successfully completed");
        return;
    }
    char text[512] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                   MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text, nullptr);
    size_t n = std::strlen(text);
    while (n && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' ')) text[--n] = 0;
    report(srv_start_failed_texts(code, text));
}

void do_job(const srv_packet& record) {
    srv_request r = srv_parse_packet(record.body, kMaxPacket - 4);
    srv_messages_reserve(4);
    WMessage("RECV: type = %-4s, data = [%.50s]", r.type.c_str(), r.data.c_str());
    auto job = std::find_if(std::begin(kJobs), std::end(kJobs),
                            [&](const job_row& row) { return r.type == row.type; });
    if (job != std::end(kJobs))
        job->run(r.data);
    else
        report(OUT_BAD_TYPE, r.type);
    srv_close();
    srv_log("do_job() finished");
}
