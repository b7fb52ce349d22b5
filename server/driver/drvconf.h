// The dialog server's configuration: section [FormHost] of the ini file, the application
// section named by -config that overrides part of it, the clamps, and the listing written
// to the log. Portable: the ini file is reached through a profile_source.
#pragma once

#include <functional>
#include <string>
#include <vector>

constexpr const char* kServerSection = "FormHost";
constexpr unsigned kMinMemSz = 4096;
constexpr unsigned kMinHelpDDETimeout = 15000;
// The field of a file name or base URL (LogFile, DefaultsFile, DlgPath, the three base
// URLs), its NUL included. A longer value is kept whole and named in too_long: it is
// never cut into another name.
constexpr size_t kPathSize = 80;

struct drv_config {
    int debug = 0;
    unsigned mem_sz = 8192; // packet capacity in bytes
    std::string log_file;
    std::string host, service;
    std::string defaults_file = "defaults.qv";
    std::string dlg_path;
    std::string dlg = "dlg", tpk = "tpk", idc = "idc";
    std::string help_base_url, file_base_url, man_base_url;
    std::string tpk_lib;
    std::string charset;
    std::string help_dde_module = "netscape";
    unsigned help_dde_wait = 2500;
    unsigned help_dde_timeout = 15000;
    std::vector<std::string> too_long; // keys of the section read last that do not fit
    std::string ini_path; // the ini file itself: the help viewer reads [modules] from it
};

// Reads keys of the ini file. text: at most size - 1 characters, def when the key is
// missing; number: def when the key is missing.
struct profile_source {
    std::function<std::string(const char* section, const char* key, const char* def, size_t size)>
        text;
    std::function<unsigned(const char* section, const char* key, unsigned def)> number;
};

// The configuration read at start-up: the server's one copy.
drv_config& drv_configuration();

// Reads [FormHost] into cfg (defaults first).
void config_read_server(drv_config& cfg, const profile_source& ini);
// Reads the keys an application section overrides; a missing key keeps its value. TpkLib
// is taken only when the section sets it (not empty); cfg.tpk_lib is left "" otherwise.
// The section's LogFile is only listed, so it has no field to fit.
void config_read_application(drv_config& cfg, const profile_source& ini, const char* section);

// The error text for the keys of cfg.too_long, read from section, but LogFile: a log file
// name that does not fit is a log file that cannot be opened. "" when there is none.
std::string config_too_long_text(const drv_config& cfg, const char* section);
// Whether LogFile fits its field (checked before it is opened).
bool config_log_file_fits(const drv_config& cfg);

// The listing lines: "Configuration:" and one line a key ("LogFile        = x"); tpklib is
// the value of TPKLIB as set at start-up.
std::vector<std::string> config_listing(const drv_config& cfg, const char* tpklib);
// The lines of the keys an application section overrides.
std::vector<std::string> config_listing_application(const drv_config& cfg, const char* tpklib);
