// Settings of the start server: section [spawnhost] of the ini file and the access list.
#include <winsock2.h>

#include <windows.h>

#include <vector>

#include "arch/win32/spawnhost/log.h"
#include "arch/win32/spawnhost/spawnhost.h"

srv_settings g_cfg;
access_list g_access;

namespace {

constexpr DWORD kMaxIniValue = 65536; // a value this long is too long for every key anyway

int ini_int(const char* section, const char* key, int def) {
    return int(GetPrivateProfileIntA(section, key, def, g_cfg.ini_path.c_str()));
}

void read_access() {
    std::vector<char> buf(kAccessSectionSize, 0);
    DWORD n =
        GetPrivateProfileSectionA("Access", buf.data(), DWORD(buf.size()), g_cfg.ini_path.c_str());
    auto log = [](const std::string& line) { WMessage("%s", line.c_str()); };
    if (n >= buf.size() - 2)
        g_access = access_too_large(log);
    else
        g_access = access_parse(access_section_lines(buf.data(), n), log);
}

} // namespace

std::string ini_string(const char* section, const char* key, const char* def) {
    // The profile call cuts a value to its buffer and then returns the buffer's size less
    // one: the buffer grows until the value fits.
    for (DWORD size = 256;; size *= 2) {
        std::vector<char> buf(size, 0);
        DWORD n =
            GetPrivateProfileStringA(section, key, def, buf.data(), size, g_cfg.ini_path.c_str());
        if (n + 1 < size || size >= kMaxIniValue) return std::string(buf.data(), n);
    }
}

int read_config(const char* ini_path, const char* section) {
    g_cfg.ini_path = ini_path;
    g_cfg.debug = ini_int(section, "Debug", 0);
    g_cfg.service = ini_string(section, "Service", "spawnhost");
    g_cfg.formhost = ini_string(section, "FormHost", "formhost -connect %s");
    g_cfg.formhostx = ini_string(section, "FormHostX", "");
    g_cfg.dde_wait = ini_int(section, "DDEWait", 2500);
    g_cfg.tray_double_click = ini_int(section, "TrayDoubleClick", 0);
    g_cfg.log_file = ini_string(section, "LogFile", "");
    open_log_file(g_cfg.log_file.c_str());
    read_access();
    return 1;
}
