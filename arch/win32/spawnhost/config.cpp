// Settings of the start server: section [spawnhost] of the ini file and the access list.
#include <winsock2.h>

#include <windows.h>

#include <vector>

#include "arch/win32/spawnhost/log.h"
#include "arch/win32/spawnhost/spawnhost.h"

srv_settings g_cfg;
access_list g_access;

std::string ini_string(const char* section, const char* key, const char* def, size_t size) {
    std::vector<char> buf(size + 1, 0);
    GetPrivateProfileStringA(section, key, def, buf.data(), DWORD(size), g_cfg.ini_path.c_str());
    return buf.data();
}

namespace {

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

int read_config(const char* ini_path, const char* section) {
    g_cfg.ini_path = ini_path;
    g_cfg.debug = ini_int(section, "Debug", 0);
    g_cfg.service = ini_string(section, "Service", "spawnhost", 256);
    g_cfg.formhost = ini_string(section, "FormHost", "formhost -connect %s", 1024);
    g_cfg.formhostx = ini_string(section, "FormHostX", "", 1024);
    g_cfg.dde_wait = ini_int(section, "DDEWait", 2500);
    g_cfg.tray_double_click = ini_int(section, "TrayDoubleClick", 0);
    g_cfg.log_file = ini_string(section, "LogFile", "", MAX_PATH);
    open_log_file(g_cfg.log_file.c_str());
    read_access();
    return 1;
}
