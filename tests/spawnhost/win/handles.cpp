// Test helper: prints the number of open handles of the process whose id is its argument
// (the load test counts spawnhost's handles before and after). Counts the process's
// entries in the system handle list, where GetProcessHandleCount gives nothing.
#include <windows.h>

#include <winternl.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct handle_entry { // one entry of the system handle list (information class 16)
    ULONG owner_pid;
    BYTE object_type;
    BYTE flags;
    USHORT value;
    PVOID object;
    ULONG access;
};

long count_in_system_list(DWORD pid) {
    std::vector<unsigned char> buf(1 << 20);
    for (int tries = 0; tries < 8; tries++) {
        ULONG needed = 0;
        NTSTATUS rc = NtQuerySystemInformation(SYSTEM_INFORMATION_CLASS(16), buf.data(),
                                               ULONG(buf.size()), &needed);
        if (rc == LONG(0xC0000004)) { // STATUS_INFO_LENGTH_MISMATCH
            buf.resize(buf.size() * 2);
            continue;
        }
        if (rc != 0) return -1;
        ULONG count = *reinterpret_cast<ULONG*>(buf.data());
        auto* entries = reinterpret_cast<handle_entry*>(buf.data() + sizeof(ULONG_PTR));
        long n = 0;
        for (ULONG i = 0; i < count; i++) n += entries[i].owner_pid == pid;
        return n;
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    DWORD pid = DWORD(std::strtoul(argv[1], nullptr, 10));
    DWORD count = 0;
    if (HANDLE p = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid)) {
        GetProcessHandleCount(p, &count);
        CloseHandle(p);
    }
    std::printf("%lu/%ld\n", count, count_in_system_list(pid));
    return 0;
}
