// The dialog server's configuration (see drvconf.h).
#include "arch/win32/formhost/drvconf.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Buffer sizes of the text keys (one byte is the terminating NUL).
constexpr size_t kPathSize = 80, kHostSize = 40, kExtSize = 4, kTpkLibSize = 1024,
                 kCharsetSize = 16, kModuleSize = 16;

void read_text(const profile_source& ini, const char* section, const char* key, size_t size,
               std::string& value) {
    value = ini.text(section, key, value.c_str(), size);
}

void read_number(const profile_source& ini, const char* section, const char* key, unsigned& value) {
    value = ini.number(section, key, value);
}

void drop_trailing_backslash(std::string& path) {
    if (!path.empty() && path.back() == '\\') path.pop_back();
}

// The keys both sections hold, after Debug and LogFile.
void read_common(drv_config& cfg, const profile_source& ini, const char* section) {
    read_text(ini, section, "DefaultsFile", kPathSize, cfg.defaults_file);
    read_text(ini, section, "DlgPath", kPathSize, cfg.dlg_path);
    drop_trailing_backslash(cfg.dlg_path);
    read_text(ini, section, "Dlg", kExtSize, cfg.dlg);
    read_text(ini, section, "Tpk", kExtSize, cfg.tpk);
    read_text(ini, section, "Idc", kExtSize, cfg.idc);
    read_text(ini, section, "HelpBaseURL", kPathSize, cfg.help_base_url);
    read_text(ini, section, "FileBaseURL", kPathSize, cfg.file_base_url);
    read_text(ini, section, "ManBaseURL", kPathSize, cfg.man_base_url);
    cfg.tpk_lib = ini.text(section, "TpkLib", "", kTpkLibSize);
    read_text(ini, section, "Charset", kCharsetSize, cfg.charset);
    read_text(ini, section, "HelpDDEModule", kModuleSize, cfg.help_dde_module);
    read_number(ini, section, "HelpDDEWait", cfg.help_dde_wait);
    read_number(ini, section, "HelpDDETimeout", cfg.help_dde_timeout);
    if (cfg.help_dde_timeout < kMinHelpDDETimeout) cfg.help_dde_timeout = kMinHelpDDETimeout;
}

std::string line(const char* key, const char* format, ...) __attribute__((format(printf, 2, 3)));

std::string line(const char* key, const char* format, ...) {
    char value[2048];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(value, sizeof value, format, ap);
    va_end(ap);
    char text[2100];
    std::snprintf(text, sizeof text, "%-15s= %s", key, value);
    return text;
}

void list_common(std::vector<std::string>& out, const drv_config& cfg, const char* tpklib) {
    out.push_back(line("DefaultsFile", "%s", cfg.defaults_file.c_str()));
    out.push_back(line("DlgPath", "%s", cfg.dlg_path.c_str()));
    out.push_back(line("Dlg", "%s", cfg.dlg.c_str()));
    out.push_back(line("Tpk", "%s", cfg.tpk.c_str()));
    out.push_back(line("Idc", "%s", cfg.idc.c_str()));
    out.push_back(line("HelpBaseURL", "%s", cfg.help_base_url.c_str()));
    out.push_back(line("FileBaseURL", "%s", cfg.file_base_url.c_str()));
    out.push_back(line("ManBaseURL", "%s", cfg.man_base_url.c_str()));
    out.push_back(line("TpkLib", "%s", tpklib ? tpklib : ""));
    out.push_back(line("Charset", "%s", cfg.charset.c_str()));
    out.push_back(line("HelpDDEModule", "%s", cfg.help_dde_module.c_str()));
    out.push_back(line("HelpDDEWait", "%u", cfg.help_dde_wait));
    out.push_back(line("HelpDDETimeout", "%u", cfg.help_dde_timeout));
}

} // namespace

void config_read_server(drv_config& cfg, const profile_source& ini) {
    cfg = drv_config{};
    const char* s = kServerSection;
    cfg.debug = int(ini.number(s, "Debug", unsigned(cfg.debug)));
    read_number(ini, s, "MemSz", cfg.mem_sz);
    if (cfg.mem_sz < kMinMemSz) cfg.mem_sz = kMinMemSz;
    read_text(ini, s, "LogFile", kPathSize, cfg.log_file);
    read_text(ini, s, "Host", kHostSize, cfg.host);
    read_text(ini, s, "Service", kHostSize, cfg.service);
    read_common(cfg, ini, s);
}

void config_read_application(drv_config& cfg, const profile_source& ini, const char* section) {
    cfg.debug = int(ini.number(section, "Debug", unsigned(cfg.debug)));
    read_text(ini, section, "LogFile", kPathSize, cfg.log_file);
    read_common(cfg, ini, section);
}

std::vector<std::string> config_listing(const drv_config& cfg, const char* tpklib) {
    std::vector<std::string> out{"Configuration:"};
    out.push_back(line("Debug", "%d", cfg.debug));
    out.push_back(line("MemSz", "%d", int(cfg.mem_sz)));
    out.push_back(line("LogFile", "%s", cfg.log_file.c_str()));
    out.push_back(line("Host", "%s", cfg.host.c_str()));
    out.push_back(line("Service", "%s", cfg.service.c_str()));
    list_common(out, cfg, tpklib);
    return out;
}

std::vector<std::string> config_listing_application(const drv_config& cfg, const char* tpklib) {
    std::vector<std::string> out;
    out.push_back(line("Debug", "%d", cfg.debug));
    out.push_back(line("LogFile", "%s", cfg.log_file.c_str()));
    list_common(out, cfg, tpklib);
    return out;
}
