// The base directory of the configuration, from the registry.
#include "server/win32/winreg.h"

#include <windows.h>

#include <cstdio>

namespace {

constexpr const char* kProductKey = "SOFTWARE\\Zelmarin\\Quorvex\\DLG";
char base_directory[1024];

// Returns -1 when the key cannot be opened, the query fails, or the value is not a string type or
// is empty. The key is closed before these checks.
int query_in(HKEY root, const char* subkey, const char* value_name, char* buffer,
             unsigned long size) {
    HKEY key;
    if (RegOpenKeyExA(root, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
    DWORD type = 0, len = size;
    LONG rc = RegQueryValueExA(key, value_name, nullptr, &type, (BYTE*)buffer, &len);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) || len == 0) return -1;
    // For example, len 20 in a 1024-byte buffer puts the NUL at index 20.
    buffer[len < size ? len : size - 1] = 0; // the value may lack its NUL
    // len includes a stored NUL, so this is the count of characters before it.
    return int(len) - 1;
}

} // namespace

int reg_query_base_directory(const char* subkey, const char* value_name, char* buffer,
                             unsigned long size) {
    if (!buffer || size == 0) return -1;
    // The current user's value wins; the local machine is read only when that lookup fails.
    int n = query_in(HKEY_CURRENT_USER, subkey, value_name, buffer, size);
    if (n < 0) n = query_in(HKEY_LOCAL_MACHINE, subkey, value_name, buffer, size);
    return n;
}

const char* get_base_directory() {
    char subkey[256];
    std::snprintf(subkey, sizeof subkey, "%s\\%s", kProductKey, "Directories");
    if (reg_query_base_directory(subkey, "BaseDirectory", base_directory, sizeof base_directory) <
        0) {
        MessageBoxA(nullptr,
                    "Unable to obtain Quorvex\\Directories\\BaseDirectory.\n"
                    "Please check the Quorvex Registry settings.",
                    "Quorvex", MB_OK | MB_ICONINFORMATION);
        return nullptr;
    }
    return base_directory;
}

const char* config_file_path() {
    static char path[1100];
    // get_base_directory has already shown its own box on failure, so a missing value brings up
    // two message boxes.
    const char* base = get_base_directory();
    if (!base) {
        MessageBoxA(nullptr,
                    "Unable to obtain configuration path.\n"
                    "Please check the Quorvex Registry settings.",
                    "Quorvex", MB_OK | MB_ICONINFORMATION);
        return nullptr;
    }
    // The path lives in a static buffer, so each call overwrites the text that an earlier call
    // returned.
    std::snprintf(path, sizeof path, "%s\\%s", base, "quorcl.ini");
    return path;
}
