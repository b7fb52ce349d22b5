// Test helper: prints the number of open handles of the process whose id is its argument
// (the load test counts spawnhost's handles before and after).
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    DWORD pid = DWORD(std::strtoul(argv[1], nullptr, 10));
    HANDLE p = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid);
    DWORD count = 0;
    if (!p || !GetProcessHandleCount(p, &count)) {
        std::printf("error %lu\n", GetLastError());
        return 1;
    }
    CloseHandle(p);
    std::printf("%lu\n", count);
    return 0;
}
