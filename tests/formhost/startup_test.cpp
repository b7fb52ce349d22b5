// Start-up of the dialog server: the command-line scan, the configuration with its clamps
// and listing, TPKLIB and the packet buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "arch/win32/formhost/drvargs.h"
#include "arch/win32/formhost/tpklib.h"
#include "capture.h"
#include "server/driver/drvconf.h"
#include "server/driver/pktmem.h"

namespace {

using words = std::vector<std::string>;

// Each case gives the words in, the scan result, the words left and the options read. "-connect"
// and "-config" are removed together with their values, and a flag with no value after it stays. A
// value without a colon is bad_connect. The port is everything after the first colon ("b:2:3"
// gives b and "2:3"), and ":" gives both empty. A later flag wins, matching is case-sensitive, and
// "-config" takes the next word even when it is "-connect".
TEST(Arguments, Scan) {
    struct {
        words in;
        scan_status status;
        words out;
        const char *host, *port, *section;
    } cases[] = {
        {{"formhost", "-connect", "h:7000", "-config", "app", "x"},
         scan_status::ok,
         {"formhost", "x"},
         "h",
         "7000",
         "app"},
        {{"formhost", "x", "-connect"}, scan_status::ok, {"formhost", "x", "-connect"}, "", "", ""},
        {{"formhost", "-config"}, scan_status::ok, {"formhost", "-config"}, "", "", ""},
        {{"formhost", "-connect", "h"}, scan_status::bad_connect, {}, "", "", ""},
        {{"formhost", "-connect", "a:1", "-connect", "b:2:3", "y"},
         scan_status::ok,
         {"formhost", "y"},
         "b",
         "2:3",
         ""},
        {{"formhost", "-config", "-connect", "h:1"},
         scan_status::ok,
         {"formhost", "h:1"},
         "",
         "",
         "-connect"},
        {{"formhost", "-Connect", "h:1", "+TPKshowerror"},
         scan_status::ok,
         {"formhost", "-Connect", "h:1", "+TPKshowerror"},
         "",
         "",
         ""},
        {{"formhost", "-connect", ":"}, scan_status::ok, {"formhost"}, "", "", ""},
        {{"formhost", "a", "-config", "s1", "b", "-config", "s2"},
         scan_status::ok,
         {"formhost", "a", "b"},
         "",
         "",
         "s2"},
    };
    for (auto& c : cases) {
        std::vector<char*> argv;
        // The words give writable buffers, and a null entry ends argv as it does in main.
        for (auto& w : c.in) argv.push_back(w.data());
        argv.push_back(nullptr);
        int argc = int(c.in.size());
        start_options opts;
        ASSERT_EQ(c.status, scan_start_options(argc, argv.data(), opts)) << c.in[2];
        if (c.status != scan_status::ok) continue;
        // Only the first argc entries count, since the scan lowers argc by the words it removed.
        words out(argv.begin(), argv.begin() + argc);
        EXPECT_EQ(c.out, out);
        EXPECT_EQ(nullptr, argv[size_t(argc)]) << "the null entry moves down";
        EXPECT_EQ(c.host, opts.host);
        EXPECT_EQ(c.port, opts.port);
        EXPECT_EQ(c.section, opts.section);
    }
}

// An ini file in memory, read as the Windows profile calls read it: texts cut to the
// buffer, numbers from their leading digits.
struct fake_ini {
    std::map<std::string, std::string> keys; // "section/key"
    profile_source source() {
        profile_source p;
        // Returns the default for a missing key and cuts the value to size - 1 characters, leaving
        // room for the terminating null. A 40-byte field therefore keeps 39 characters, as in the
        // Host case.
        p.text = [this](const char* s, const char* k, const char* def, size_t size) {
            auto it = keys.find(std::string(s) + "/" + k);
            std::string v = it == keys.end() ? def : it->second;
            return v.substr(0, size - 1);
        };
        // A missing key gives the default, and a present one is parsed by strtoul from its leading
        // digits; "4294967295" reads as the largest unsigned value.
        p.number = [this](const char* s, const char* k, unsigned def) {
            auto it = keys.find(std::string(s) + "/" + k);
            return it == keys.end() ? def : unsigned(std::strtoul(it->second.c_str(), nullptr, 10));
        };
        return p;
    }
};

TEST(Configuration, DefaultsAndListing) {
    fake_ini ini;
    drv_config cfg;
    cfg.host = "left over";
    // Reading replaces every field: the leftover host becomes empty because the ini lacks the key.
    config_read_server(cfg, ini.source());
    words expect = {"Configuration:",
                    "Debug          = 0",
                    "MemSz          = 8192",
                    "LogFile        = ",
                    "Host           = ",
                    "Service        = ",
                    "DefaultsFile   = defaults.qv",
                    "DlgPath        = ",
                    "Dlg            = dlg",
                    "Tpk            = tpk",
                    "Idc            = idc",
                    "HelpBaseURL    = ",
                    "FileBaseURL    = ",
                    "ManBaseURL     = ",
                    "TpkLib         = c:\\lib",
                    "Charset        = ",
                    "HelpDDEModule  = netscape",
                    "HelpDDEWait    = 2500",
                    "HelpDDETimeout = 15000"};
    // The TpkLib line shows the text passed to the listing, not the configured field.
    EXPECT_EQ(expect, config_listing(cfg, "c:\\lib"));
}

TEST(Configuration, Clamps) {
    struct {
        const char* key;
        const char* value;
        // A pointer to member lets one table check several fields of the same type.
        unsigned drv_config::*field;
        unsigned expect;
    } cases[] = {
        {"MemSz", "1000", &drv_config::mem_sz, 4096},
        {"MemSz", "0", &drv_config::mem_sz, 4096},
        {"MemSz", "4095", &drv_config::mem_sz, 4096},
        {"MemSz", "4097", &drv_config::mem_sz, 4097},
        {"MemSz", "4294967295", &drv_config::mem_sz, 4294967295u},
        {"HelpDDETimeout", "5000", &drv_config::help_dde_timeout, 15000},
        {"HelpDDETimeout", "14999", &drv_config::help_dde_timeout, 15000},
        {"HelpDDETimeout", "20000", &drv_config::help_dde_timeout, 20000},
        {"HelpDDEWait", "10", &drv_config::help_dde_wait, 10},
    };
    // MemSz is raised to at least 4096 and HelpDDETimeout to at least 15000, while values above
    // the floor, even the largest unsigned, are kept. HelpDDEWait has no floor, so 10 stays.
    for (auto& c : cases) {
        fake_ini ini;
        ini.keys[std::string("FormHost/") + c.key] = c.value;
        drv_config cfg;
        config_read_server(cfg, ini.source());
        EXPECT_EQ(c.expect, cfg.*c.field) << c.key << "=" << c.value;
    }
}

TEST(Configuration, TextKeys) {
    struct {
        const char* key;
        std::string value;
        std::string drv_config::*field;
        std::string expect;
    } cases[] = {
        {"DlgPath", "c:\\dlg\\", &drv_config::dlg_path, "c:\\dlg"},
        {"DlgPath", "c:\\dlg\\\\", &drv_config::dlg_path, "c:\\dlg\\"},
        {"DlgPath", "\\", &drv_config::dlg_path, ""},
        {"Dlg", "dlgx", &drv_config::dlg, "dlg"},
        {"Idc", "", &drv_config::idc, ""},
        {"Host", std::string(60, 'h'), &drv_config::host, std::string(39, 'h')},
        {"HelpDDEModule", "a-rather-long-module", &drv_config::help_dde_module, "a-rather-long-m"},
        {"LogFile", std::string(100, 'l'), &drv_config::log_file, std::string(100, 'l')},
        {"TpkLib", std::string(1500, 't'), &drv_config::tpk_lib, std::string(1023, 't')},
    };
    // One trailing backslash is taken off DlgPath: "c:\\dlg\\\\" keeps one, and "\\" alone becomes
    // empty. Dlg keeps 3 characters, Host 39, HelpDDEModule 15 and TpkLib 1023, while LogFile
    // keeps 100. An empty value present in the file stays empty instead of taking the default.
    for (auto& c : cases) {
        fake_ini ini;
        ini.keys[std::string("FormHost/") + c.key] = c.value;
        drv_config cfg;
        config_read_server(cfg, ini.source());
        EXPECT_EQ(c.expect, cfg.*c.field) << c.key;
    }
}

// The line of key in a listing, as "DlgPath        = value".
std::string listed(const char* key, const std::string& value) {
    // The key is padded with spaces to 15 characters before "= ", so "DlgPath" gets 8 spaces.
    std::string line = key;
    line.resize(15, ' ');
    return line + "= " + value;
}

// A file name or URL that does not fit its 80-byte field is kept whole, listed whole and
// named as an error; it is never cut into a shorter name.
TEST(Configuration, NamesTooLongForTheirField) {
    // 79 characters fit the 80-byte field with its terminator, and 80 do not.
    const std::string fits(79, 'v'), over(80, 'v');
    for (const char* key :
         {"LogFile", "DefaultsFile", "DlgPath", "HelpBaseURL", "FileBaseURL", "ManBaseURL"}) {
        for (const std::string& value : {fits, over}) {
            fake_ini ini;
            ini.keys[std::string("FormHost/") + key] = value;
            drv_config cfg;
            config_read_server(cfg, ini.source());
            bool fit = value.size() == fits.size();
            // Only an over-long value names its key in too_long, and the listing shows both values
            // whole.
            EXPECT_EQ(fit ? words{} : words{key}, cfg.too_long) << key << " " << value.size();
            words lines = config_listing(cfg, "");
            EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), listed(key, value)))
                << key << " " << value.size();
        }
    }

    fake_ini ini;
    ini.keys = {{"FormHost/LogFile", over},
                {"FormHost/DlgPath", std::string(78, 'd') + "\\"},
                {"FormHost/DefaultsFile", std::string(500, 'f')},
                {"FormHost/ManBaseURL", over},
                {"app/LogFile", over + over},
                {"app/DlgPath", over + "\\"}};
    drv_config cfg;
    config_read_server(cfg, ini.source());
    // 78 characters plus a backslash make 79, which fits, and the backslash is then removed.
    EXPECT_EQ(std::string(78, 'd'), cfg.dlg_path) << "78 characters and a backslash fit";
    EXPECT_EQ(std::string(500, 'f'), cfg.defaults_file);
    // An over-long LogFile is reported through this check, not in the error text. The text names
    // the remaining keys in read order, each with its section in brackets.
    EXPECT_FALSE(config_log_file_fits(cfg));
    EXPECT_EQ("Configuration error in quorcl.ini:\n"
              "[FormHost] DefaultsFile is longer than 79 characters\n"
              "[FormHost] ManBaseURL is longer than 79 characters",
              config_too_long_text(cfg, kServerSection))
        << "LogFile is reported as a log file that cannot be opened";

    // After the section is read, too_long holds only the section's own keys. Its DlgPath of 81
    // characters is still 80 once the backslash goes, so it is too long, while its LogFile is not
    // reported.
    config_read_application(cfg, ini.source(), "app");
    EXPECT_EQ(words{"DlgPath"}, cfg.too_long)
        << "a long value the section inherits is not its fault";
    EXPECT_EQ(over + over, cfg.log_file) << "the section's LogFile is only listed";
    EXPECT_EQ("Configuration error in quorcl.ini:\n[app] DlgPath is longer than 79 characters",
              config_too_long_text(cfg, "app"));

    drv_config plain;
    config_read_server(plain, fake_ini{}.source());
    EXPECT_EQ("", config_too_long_text(plain, kServerSection));
    EXPECT_TRUE(config_log_file_fits(plain));
}

TEST(Configuration, ApplicationSection) {
    fake_ini ini;
    ini.keys = {{"FormHost/Debug", "0"},         {"FormHost/LogFile", "server.log"},
                {"FormHost/MemSz", "10000"},     {"FormHost/Host", "h"},
                {"FormHost/Service", "7000"},    {"FormHost/DefaultsFile", "a.qv"},
                {"FormHost/Charset", "latin1"},  {"FormHost/TpkLib", "c:\\lib"},
                {"FormHost/HelpDDEWait", "100"}, {"app/Debug", "2"},
                {"app/LogFile", "app.log"},      {"app/MemSz", "20000"},
                {"app/Host", "other"},           {"app/Service", "1"},
                {"app/DlgPath", "d:\\dlg\\"},    {"app/HelpDDETimeout", "5000"},
                {"app/DefaultsFile", "b.qv"}};
    drv_config cfg;
    config_read_server(cfg, ini.source());
    EXPECT_EQ("c:\\lib", cfg.tpk_lib);
    config_read_application(cfg, ini.source(), "app");
    // The section overrides Debug, LogFile, DefaultsFile and DlgPath. Its MemSz, Host and Service
    // are not applied, and its timeout of 5000 still ends at 15000.
    EXPECT_EQ(2, cfg.debug);
    EXPECT_EQ(10000u, cfg.mem_sz);
    EXPECT_EQ("h", cfg.host);
    EXPECT_EQ("7000", cfg.service);
    EXPECT_EQ("app.log", cfg.log_file);
    EXPECT_EQ("b.qv", cfg.defaults_file);
    EXPECT_EQ("d:\\dlg", cfg.dlg_path);
    EXPECT_EQ("latin1", cfg.charset) << "a key the section lacks keeps its value";
    EXPECT_EQ(100u, cfg.help_dde_wait);
    EXPECT_EQ(15000u, cfg.help_dde_timeout);
    EXPECT_EQ("", cfg.tpk_lib) << "TpkLib is not applied twice";
    // The application listing has no MemSz, Host or Service lines.
    words lines = config_listing_application(cfg, "x");
    words expect = {
        "Debug          = 2",        "LogFile        = app.log", "DefaultsFile   = b.qv",
        "DlgPath        = d:\\dlg",  "Dlg            = dlg",     "Tpk            = tpk",
        "Idc            = idc",      "HelpBaseURL    = ",        "FileBaseURL    = ",
        "ManBaseURL     = ",         "TpkLib         = x",       "Charset        = latin1",
        "HelpDDEModule  = netscape", "HelpDDEWait    = 100",     "HelpDDETimeout = 15000"};
    EXPECT_EQ(expect, lines);
}

TEST(TpkLib, Entry) {
    std::string long_value(2000, 'v');
    struct {
        std::string value;
        const char* old;
        std::string expect;
    } cases[] = {
        {"c:\\lib;%TPKLIB%", nullptr, "TPKLIB=c:\\lib;"},
        {"c:\\lib;%TPKLIB%", "d:\\x", "TPKLIB=c:\\lib;d:\\x"},
        {"%TPKLIB%;c:\\lib", nullptr, "TPKLIB=c:\\lib"},
        {"a;%TPKLIB%;b", nullptr, "TPKLIB=a;b"},
        {"%TPKLIB%;%TPKLIB%", "x", "TPKLIB=x;x"},
        {"%tpklib%;%TPKLIB", "x", "TPKLIB=%tpklib%;%TPKLIB"},
        {long_value, nullptr, "TPKLIB=" + std::string(1016, 'v')},
        {"a;%TPKLIB%", long_value.c_str(), "TPKLIB=a;" + std::string(1014, 'v')},
    };
    // Only the exact uppercase "%TPKLIB%" is replaced, by the old value or by nothing when that is
    // null. With a null value a following semicolon goes too ("a;%TPKLIB%;b" gives "a;b"), but a
    // trailing one before it stays. The whole entry is cut to 1023 characters: 7 for "TPKLIB="
    // plus 1016, or 9 for "TPKLIB=a;" plus 1014.
    for (auto& c : cases) EXPECT_EQ(c.expect, tpklib_entry(c.value, c.old)) << c.value;
}

void set_env_tpklib(const char* entry) {
#ifdef _WIN32
    _putenv(entry);
#else
    // POSIX putenv keeps the pointer it is given, so the text lives in a static that outlives the
    // call.
    static std::string keep;
    keep = entry;
    putenv(keep.data());
#endif
}

// The value this function set stays for the process: a first run starts from the
// environment's TPKLIB, a repeated one from the value set before.
TEST(TpkLib, PutIntoEnvironment) {
    set_env_tpklib("TPKLIB=d:\\x");
    // A null value only returns the current one and sets nothing.
    std::string old = put_tpklib(nullptr);
    EXPECT_EQ(old, put_tpklib("")) << "an empty value changes nothing";
    if (old.empty()) old = "d:\\x"; // never set: the environment's value
    std::string first = "c:\\lib;" + old;
    EXPECT_EQ(first, put_tpklib("c:\\lib;%TPKLIB%"));
    EXPECT_STREQ(first.c_str(), std::getenv("TPKLIB"));
    // Changing the environment directly is not seen by the next call, which starts from the value
    // it set last.
    set_env_tpklib("TPKLIB=changed");
    std::string second = "e;" + first;
    EXPECT_EQ(second, put_tpklib("e;%TPKLIB%")) << "the old value is the one set last";
    EXPECT_STREQ(second.c_str(), std::getenv("TPKLIB"));
    EXPECT_EQ(second, put_tpklib(nullptr));
}

TEST(PacketMemory, Size) {
    struct {
        uint32_t capacity, size;
    } cases[] = {
        {4096, 4216}, {8192, 8312}, {0xFFFFFF87u, 0xFFFFFFFFu}, {0xFFFFFF88u, 0}, {0xFFFFFFFFu, 0},
    };
    // The size is the capacity plus 120 bytes: 4096 gives 4216. 0xFFFFFF87 plus 120 is exactly
    // 0xFFFFFFFF; one more would wrap, so the size is 0.
    for (auto& c : cases) EXPECT_EQ(c.size, packet_memory_size(c.capacity)) << c.capacity;

    packet_memory mem;
    ASSERT_TRUE(packet_memory_alloc(mem, 4096));
    EXPECT_EQ(4096u, mem.capacity);
    EXPECT_EQ(4216u, mem.size);
    // The first and last bytes read zero, as the memory starts zero-filled.
    EXPECT_EQ(0, mem.bytes[0] | mem.bytes[4215]);
    EXPECT_FALSE(packet_memory_alloc(mem, 0xFFFFFFF0u)) << "the size would wrap round";
    // A failed allocation leaves no bytes behind rather than the earlier block.
    EXPECT_EQ(nullptr, mem.bytes.get());
}

// The server's packet buffer is that memory with the packet placed over it: the converter
// may use all of the capacity, its fixed part and the byte that ends the last string.
TEST(PacketMemory, ServerBuffer) {
    // The buffer is one object for the whole process, reached by reference.
    drv_packet_buffer& b = drv_packet_memory();
    ASSERT_TRUE(drv_packet_alloc(b, 4096));
    EXPECT_EQ(4216u, b.memory.size);
    EXPECT_EQ(4096u, b.packet.capacity);
    EXPECT_EQ(b.memory.get(), b.packet.payload);
    // The byte after the capacity and the fixed part lies inside the 4216 bytes and starts as
    // zero.
    EXPECT_EQ(0, b.packet.payload[4096 + kWireFixed]);

    EXPECT_FALSE(drv_packet_alloc(b, 0xFFFFFFF0u));
    // A failed allocation clears the payload pointer, the memory and the capacity together.
    EXPECT_EQ(nullptr, b.packet.payload);
    EXPECT_EQ(nullptr, b.memory.get());
    EXPECT_EQ(0u, b.packet.capacity);
}

} // namespace
