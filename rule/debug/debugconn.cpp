// Reaching the front end: the table of connection methods, the connection made at the first
// module start, and the DDE method that can start the front end first. The DDE conversation
// itself is the window system's (YDebugDde).
#include <cstring>
#include <string>

#include "file/error.h"
#include "file/file.h"
#include "rule/debug/debug_int.h"
#include "rule/debug/debuglink.h"

const YDebugMethod YDebugConnectMethod[] = {
    {"DDE:", YDebugDdeConnect},
    {nullptr, nullptr},
};

namespace {
// A prefix ending in ':' matches the start of the connection text, another the whole of it.
const char* debugconnRest(const char* prefix, const char* where) {
    const size_t n = std::strlen(prefix);
    if (n && prefix[n - 1] == ':') return std::strncmp(where, prefix, n) == 0 ? where + n : nullptr;
    return std::strcmp(where, prefix) == 0 ? where + n : nullptr;
}

// Starts the front end found as "rovado.exe" in TPK_HOMEDIR, then along PATH.
bool debugconnLaunch(const char* service) {
    const char* path = YFileFind("TPK_HOMEDIR:rovado.exe", 0, nullptr);
    if (!path) path = YFileFind("PATH:rovado.exe", 0, nullptr);
    if (!path || !YDebugDde.launch) return false;
    const std::string command = YDebugFrontEndCommand(path, service);
    return YDebugDde.launch(command.c_str()) == 1;
}
} // namespace

int YDebugConnectVia(const char* where, YStream** in, YStream** out) {
    std::string available;
    for (const YDebugMethod* m = YDebugConnectMethod; m->prefix; ++m) {
        if (const char* rest = debugconnRest(m->prefix, where))
            if (m->connect(rest, in, out)) return 1;
        if (!available.empty()) available += ", ";
        available += m->prefix;
    }
    YReport('E', "Could not connect to debugger via `%s' (have available: %s)", where,
            available.c_str());
    return 0;
}

int YDebugConnect(const char* where) {
    YStream* in = nullptr;
    YStream* out = nullptr;
    if (!YDebugConnectVia(where, &in, &out)) {
        YReport('E', "Aborting debugger: cannot connect to user interface.");
        return 0;
    }
    YDebugSetBottomInput(in);
    YDebug.out = out;
    YDebugResetOutput();
    YDebugHost.exitNotice(true);
    return 1;
}

std::string YDebugFrontEndCommand(const char* path, const char* service) {
    std::string command = std::string(path) + " -service " + service + " -stayalive=false";
    const YDebugOptions& o = YDebugGetOptions();
    if (!o.script.empty()) command += " -dialog " + o.script;
    if (!o.args.empty()) command += " " + o.args;
    return command;
}

int YDebugDdeConnect(const char* service, YStream** in, YStream** out) {
    const bool started = !YDebugGetOptions().autostart || debugconnLaunch(service);
    if (started && YDebugDde.connect &&
        YDebugDde.connect(service, YDEBUG_DDE_ATTEMPTS, YDebugDdeWaitSeconds, in, out) == 1)
        return 1;
    YReport('E', "Could not connect to %s via DDE.", service);
    return 0;
}

// The first module start connects; a failure shuts the engine down and ends the program
// with code 1.
bool YDebugEnsureConnected() {
    if (YDebug.connection == 0) {
        YDebug.connection = YDebugConnect(YDebugGetOptions().connection.c_str()) ? 1 : -1;
        if (YDebug.connection < 0) {
            YReport('E', "Could not initialize user interface of debugger");
            YDebugSetOptions(YDebugOptions{});
            YDebugHost.shutdown();
            YDebugHost.exit(1);
        }
    }
    return YDebug.connection == 1;
}
