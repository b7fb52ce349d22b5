// The dialog server's own words of the command line, -connect host:port and -config
// section, taken out before the rest goes to the engine. Portable.
#pragma once

#include <string>

struct start_options {
    bool connect = false; // -connect was given
    std::string host, port;
    std::string section; // of -config; "" without
};

enum class scan_status { ok, bad_connect };

// Scans argv[1..argc-1]: an exact "-connect" or "-config" that is not the last word takes
// the next word and both are removed (argv[argc] moves along; the later option wins).
// A -connect value without ":" stops the scan with bad_connect.
scan_status scan_start_options(int& argc, char** argv, start_options& opts);
