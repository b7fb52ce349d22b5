// The dialog server's configuration (see drvconf.h).
#include "server/driver/drvconf.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Buffer sizes of the text keys (one byte is the terminating NUL). A name or URL is read
// into kWholeSize, so that a value too long for its field is seen whole.
constexpr size_t kHostSize = 40, kExtSize = 4, kTpkLibSize = 1024, kCharsetSize = 16,
                 kModuleSize = 16, kWholeSize = 1024;

void read_text(const profile_source& ini, const char* section, const char* key, size_t size,
               std::string& value) {
    // The current value is passed to ini.text as the default, which lets a section leave a key as
    // it was.
    value = ini.text(section, key, value.c_str(), size);
}

// A file name or URL: whole, and its key listed in cfg.too_long when it does not fit. A
// value the section leaves as it was has been checked in the section it came from.
void read_path(drv_config& cfg, const profile_source& ini, const char* section, const char* key,
               std::string& value) {
    std::string before = value;
    read_text(ini, section, key, kWholeSize, value);
    // A key is listed only when its value has changed and is kPathSize characters or longer. A
    // value carried over from the server section was already checked there.
    if (value.size() >= kPathSize && value != before) cfg.too_long.push_back(key);
}

void read_number(const profile_source& ini, const char* section, const char* key, unsigned& value) {
    value = ini.number(section, key, value);
}

void drop_trailing_backslash(std::string& path) {
    // Removes only one trailing backslash.
    if (!path.empty() && path.back() == '\\') path.pop_back();
}

// The keys both sections hold, after Debug and LogFile.
void read_common(drv_config& cfg, const profile_source& ini, const char* section) {
    read_path(cfg, ini, section, "DefaultsFile", cfg.defaults_file);
    read_path(cfg, ini, section, "DlgPath", cfg.dlg_path);
    drop_trailing_backslash(cfg.dlg_path);
    read_text(ini, section, "Dlg", kExtSize, cfg.dlg);
    read_text(ini, section, "Tpk", kExtSize, cfg.tpk);
    read_text(ini, section, "Idc", kExtSize, cfg.idc);
    read_path(cfg, ini, section, "HelpBaseURL", cfg.help_base_url);
    read_path(cfg, ini, section, "FileBaseURL", cfg.file_base_url);
    read_path(cfg, ini, section, "ManBaseURL", cfg.man_base_url);
    // Unlike the other keys, TpkLib does not carry over from an earlier section: a section without
    // it gives an empty string.
    cfg.tpk_lib = ini.text(section, "TpkLib", "", kTpkLibSize);
    read_text(ini, section, "Charset", kCharsetSize, cfg.charset);
    read_text(ini, section, "HelpDDEModule", kModuleSize, cfg.help_dde_module);
    read_number(ini, section, "HelpDDEWait", cfg.help_dde_wait);
    read_number(ini, section, "HelpDDETimeout", cfg.help_dde_timeout);
    // The timeout is raised to kMinHelpDDETimeout when it is lower; the wait is not bounded.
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
    // Pads the key to 15 columns, so "Debug" with value 1 gives "Debug          = 1". The value is
    // cut at 2047 characters.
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

drv_config& drv_configuration() {
    // A function-local static, created on the first call and shared by every caller.
    static drv_config config;
    return config;
}

void config_read_server(drv_config& cfg, const profile_source& ini) {
    // Starts from the defaults, so that nothing from an earlier read survives.
    cfg = drv_config{};
    const char* s = kServerSection;
    cfg.debug = int(ini.number(s, "Debug", unsigned(cfg.debug)));
    read_number(ini, s, "MemSz", cfg.mem_sz);
    if (cfg.mem_sz < kMinMemSz) cfg.mem_sz = kMinMemSz;
    read_path(cfg, ini, s, "LogFile", cfg.log_file);
    read_text(ini, s, "Host", kHostSize, cfg.host);
    read_text(ini, s, "Service", kHostSize, cfg.service);
    read_common(cfg, ini, s);
}

void config_read_application(drv_config& cfg, const profile_source& ini, const char* section) {
    // Does not reset cfg: the application section starts from the server section's values and
    // overrides only the keys it holds.
    cfg.too_long.clear();
    cfg.debug = int(ini.number(section, "Debug", unsigned(cfg.debug)));
    // LogFile is read here without the length check; config_log_file_fits judges it instead.
    read_text(ini, section, "LogFile", kWholeSize, cfg.log_file);
    read_common(cfg, ini, section);
}

std::string config_too_long_text(const drv_config& cfg, const char* section) {
    std::string text;
    for (const std::string& key : cfg.too_long) {
        // LogFile is skipped here, since config_log_file_fits reports it separately.
        if (key == "LogFile") continue;
        text += "\n[" + std::string(section) + "] " + key + " is longer than " +
                std::to_string(kPathSize - 1) + " characters";
    }
    // Returns an empty string when no key is too long. Otherwise each key gets its own line after
    // the heading, for example "[S] DlgPath is longer than" followed by kPathSize-1 and
    // "characters".
    return text.empty() ? text : "Configuration error in quorcl.ini:" + text;
}

bool config_log_file_fits(const drv_config& cfg) {
    return cfg.log_file.size() < kPathSize;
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

// Differs from config_listing by having no "Configuration:" heading and no MemSz, Host or Service
// lines.
std::vector<std::string> config_listing_application(const drv_config& cfg, const char* tpklib) {
    std::vector<std::string> out;
    out.push_back(line("Debug", "%d", cfg.debug));
    out.push_back(line("LogFile", "%s", cfg.log_file.c_str()));
    list_common(out, cfg, tpklib);
    return out;
}
