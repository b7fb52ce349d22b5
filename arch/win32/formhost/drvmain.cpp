// The dialog server's real main: the configuration from the registry's base directory and
// "quorcl.ini", the log, the arguments for the engine, the packet buffer, the link to the
// host, then the driver; and the exit paths.
#include "arch/win32/formhost/drvmain.h"

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "arch/win32/formhost/drvargs.h"
#include "arch/win32/formhost/panel.h"
#include "arch/win32/formhost/tpklib.h"
#include "server/driver/drvlog.h"
#include "server/driver/gating.h"
#include "server/driver/pkdrv.h"
#include "server/driver/pktmem.h"
#include "server/net/tcpclnt.h"
#include "server/win32/winreg.h"

namespace {

drv_config& config = drv_configuration();
std::string ini_path;

int error_box(const char* text) {
    MessageBeep(MB_ICONHAND);
    return MessageBoxA(nullptr, text, "Error", MB_OK | MB_ICONHAND);
}

profile_source ini_file() {
    profile_source ini;
    ini.text = [](const char* section, const char* key, const char* def, size_t size) {
        std::vector<char> buf(size + 1, 0);
        GetPrivateProfileStringA(section, key, def, buf.data(), DWORD(size), ini_path.c_str());
        return std::string(buf.data());
    };
    ini.number = [](const char* section, const char* key, unsigned def) {
        return unsigned(GetPrivateProfileIntA(section, key, INT(def), ini_path.c_str()));
    };
    return ini;
}

void log_lines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) drv_log(1, "%s", line.c_str());
}

// A name too long for its field is not opened: a cut one could name another file.
bool open_log(const drv_config& cfg) {
    return config_log_file_fits(cfg) && drv_log_open(cfg.log_file.c_str());
}

// False after the error box when a value of the section read last does not fit.
bool values_fit(const char* section) {
    std::string error = config_too_long_text(config, section);
    if (error.empty()) return true;
    drv_error("%s", error.c_str());
    return false;
}

} // namespace

int server_main(int argc, char** argv) {
    drv_log_output out;
    out.debug_output = [](const char* text) { OutputDebugStringA(text); };
    out.status_line = panel_set_status;
    out.error_box = error_box;
    drv_log_set_output(out);

    const char* path = config_file_path();
    if (!path) return 0;
    ini_path = path;
    profile_source ini = ini_file();
    config_read_server(config, ini);
    config.ini_path = ini_path;
    if (!config.tpk_lib.empty()) put_tpklib(config.tpk_lib.c_str());
    if (config.debug != 0 && !config.log_file.empty() && !open_log(config)) {
        MessageBeep(MB_ICONEXCLAMATION);
        MessageBoxA(nullptr, "Unable to open log file.\nLogging disabled.", "Error",
                    MB_OK | MB_ICONWARNING);
    }
    drv_set_trace_level(config.debug);
    log_lines(config_listing(config, put_tpklib(nullptr)));
    if (!values_fit(kServerSection)) return 0;

    start_options opts;
    if (scan_start_options(argc, argv, opts) == scan_status::bad_connect) {
        drv_error("Bad -connect argument.\nArgument syntax is host:port");
        return 0;
    }
    if (!opts.section.empty()) {
        drv_log(1, "Application configuration, section = %s:", opts.section.c_str());
        config_read_application(config, ini, opts.section.c_str());
        if (!config.tpk_lib.empty()) put_tpklib(config.tpk_lib.c_str());
        drv_set_trace_level(config.debug);
        log_lines(config_listing_application(config, put_tpklib(nullptr)));
        if (!values_fit(opts.section.c_str())) return 0;
    }
    const std::string& host = opts.connect ? opts.host : config.host;
    const std::string& port = opts.connect ? opts.port : config.service;
    if (host.empty() || port.empty()) {
        drv_error("Don't know how to connect client\n"
                  "You must give a -connect host:port argument");
        return 0;
    }
    if (!drv_packet_alloc(drv_packet_memory(), config.mem_sz)) {
        drv_error("Memory allocation failed");
        return 0;
    }
    clnt_state = 0;
    drv_status("Connecting to %s:%s", host.c_str(), port.c_str());
    if (clnt_connect(GetModuleHandleA(nullptr), panel_window(), host.c_str(), port.c_str(),
                     drv_trace_level()) != 1)
        return 0;
    clnt_state = 1;
    drv_status("Connected to %s:%s", host.c_str(), port.c_str());
    std::atexit(cleanup);
    pkdrv_setup(&argc, &argv, config.charset.c_str());
    g_gate.status_window = reinterpret_cast<uintptr_t>(panel_window());
    pkdrv_main();
    clnt_disconnect();
    pkdrv_kill();
}

void cleanup() {
    static bool done;
    drv_log(1, "cleanup()");
    if (done) return;
    done = true;
    // The receiver thread may still wait in a receive: the close must not be reported as a
    // failure of the link (an exit from the event loop, "Abort Program").
    clnt_closing();
    clnt_abort();
    pkdrv_cleanup();
    panel_close();
}
