// The help viewer's DDE on Windows (see helpdde.h): one transaction through the DDE client;
// a service that does not answer is started once from the ini file's section [modules] and
// asked again. Every failure is logged and shown in a task-modal box "DDE failed".
#include <windows.h>

#include <string>

#include "server/dde/ddeclnt.h"
#include "server/driver/drvconf.h"
#include "server/driver/drvlog.h"
#include "server/driver/helpdde.h"

namespace {

constexpr size_t kCommandSize = 256; // a [modules] command line: 255 characters
constexpr size_t kItemMax = 255;     // an item name is a global atom

// Starts the command line; with wait, returns once the program is idle for input (without
// limit: a program that never gets there holds the server), then pauses HelpDDEWait.
// 0 when it started, else the system's error code.
DWORD exec(const char* command_line, bool wait) {
    drv_log(3, "exec: %s", command_line);
    std::string line = command_line;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi))
        return GetLastError();
    CloseHandle(pi.hThread);
    if (wait && WaitForInputIdle(pi.hProcess, INFINITE) == WAIT_FAILED) {
        DWORD error = GetLastError();
        CloseHandle(pi.hProcess);
        return error;
    }
    CloseHandle(pi.hProcess);
    if (unsigned pause = drv_configuration().help_dde_wait) Sleep(pause);
    return 0;
}

// The command line that starts module, from section [modules]; "" when there is none.
std::string module_command(const char* module) {
    const std::string& ini = drv_configuration().ini_path;
    if (ini.empty()) return "";
    char command[kCommandSize] = "";
    GetPrivateProfileStringA("modules", module, "", command, DWORD(kCommandSize), ini.c_str());
    return command;
}

std::string not_active(const char* module) {
    return std::string("Module '") + module + "' is not active and I don't know how to start it";
}

struct transaction {
    const char *module, *topic, *action, *argument, *value;
    char* result;
    size_t size;
    bool opened = false; // a conversation stands: it is ended after a failure too
};

// Opens the conversation, starting the module once when nobody answers; "" when it stands.
std::string open(transaction& t, HWND& client, HWND& server) {
    for (int attempt = 1;; attempt++) {
        client = SendInitiate(t.module, t.topic);
        if (!client) return "Could not initiate DDE";
        server = GetConvServer(client);
        if (server) {
            t.opened = true;
            return "";
        }
        DestroyWindow(client);
        if (attempt > 1) return not_active(t.module);
        std::string command = module_command(t.module);
        if (command.empty() || exec(command.c_str(), true) != 0) return not_active(t.module);
    }
}

// Sends the action; "" when it went out.
std::string send(const transaction& t, HWND client, HWND server) {
    bool request = lstrcmpiA(t.action, "request") == 0, poke = lstrcmpiA(t.action, "poke") == 0;
    if (lstrcmpiA(t.action, "execute") == 0) {
        SendExecute(client, server, t.argument);
        return "";
    }
    if (!request && !poke) return std::string("Unknown DDE Action '") + t.action + "'";
    // The client would drop a longer name unsent and the wait would see no answer.
    if (std::string(t.argument).size() > kItemMax) return "DDE item name too long";
    if (request)
        SendRequest(client, server, t.argument);
    else
        SendPoke(client, server, t.argument, t.value);
    return "";
}

// The whole transaction; "" on success, else the failure's text.
std::string run(transaction& t) {
    HWND client = nullptr, server = nullptr;
    std::string failure = open(t, client, server);
    if (failure.empty()) failure = send(t, client, server);
    if (!failure.empty()) return failure;
    if (WaitForAck(client) != DDE_ACK) return "DDE server did not acknowledge";
    if (lstrcmpiA(t.action, "request") != 0) return "";
    // Without a buffer of the caller's the value is still read: it shows that the request
    // was answered with text.
    char own[kDdeValueSize];
    const bool given = t.result && t.size;
    if (!GetConvItemValue(client, t.argument, given ? t.result : own, given ? t.size : sizeof own))
        return "DDE data not available";
    if (given) drv_log(2, "do_DDE() result=[%s]", t.result);
    return "";
}

} // namespace

int do_DDE(const char* module, const char* topic, const char* action, const char* argument,
           const char* value, char* result, size_t size) {
    drv_log(2, "do_DDE(module=%s, topic=%s, action=%s, arg=%s, value=%s)", module, topic, action,
            argument, value);
    InitAckTimeOut(drv_configuration().help_dde_timeout);
    transaction t{module, topic, action, argument, value, result, size};
    std::string failure = run(t);
    if (failure.empty()) {
        TerminateConversations();
        return 1;
    }
    drv_log(1, "do_DDE() failed: %s", failure.c_str());
    MessageBoxA(nullptr, failure.c_str(), "DDE failed", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
    if (t.opened) TerminateConversations();
    return 0;
}
