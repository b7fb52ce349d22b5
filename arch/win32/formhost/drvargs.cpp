// The dialog server's own command-line words (see drvargs.h).
#include "arch/win32/formhost/drvargs.h"

#include <cstring>

namespace {

// Removes argv[i] and argv[i + 1]; the terminating null entry moves with the rest.
void remove_pair(int& argc, char** argv, int i) {
    for (int k = i; k + 2 <= argc; k++) argv[k] = argv[k + 2];
    argc -= 2;
}

} // namespace

scan_status scan_start_options(int& argc, char** argv, start_options& opts) {
    int i = 1;
    while (i < argc - 1) {
        const char* word = argv[i];
        if (std::strcmp(word, "-connect") == 0) {
            const char* value = argv[i + 1];
            const char* colon = std::strchr(value, ':');
            if (!colon) return scan_status::bad_connect;
            opts.connect = true;
            opts.host.assign(value, size_t(colon - value));
            opts.port = colon + 1;
            remove_pair(argc, argv, i);
        } else if (std::strcmp(word, "-config") == 0) {
            opts.section = argv[i + 1];
            remove_pair(argc, argv, i);
        } else {
            i++;
        }
    }
    return scan_status::ok;
}
