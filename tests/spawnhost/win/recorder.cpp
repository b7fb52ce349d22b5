// Test helper: appends its own command line to the file named by its first word, one line
// per start. Started by RUN requests and, as the stand-in dialog server, by DLG requests.
#include <windows.h>

#include <cstdio>
#include <cstring>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR cmdline, int) {
    char path[MAX_PATH] = "";
    const char* p = cmdline;
    size_t n = 0;
    while (*p && *p != ' ' && n + 1 < sizeof path) path[n++] = *p++;
    path[n] = 0;
    if (!*path) return 2;
    FILE* f = std::fopen(path, "a");
    if (!f) return 1;
    std::fprintf(f, "%s\n", GetCommandLineA());
    std::fclose(f);
    return 0;
}
