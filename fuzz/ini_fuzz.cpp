// Fuzz target for the ini reader: the input is written to a file of its own, which is then
// asked for a few keys with every datatype, in an order that converts entries in place and
// asks again. A found value must have the form asked for, a failure must leave the reader's
// error alone. The cache is freed and the file removed after each input, so that a leak
// shows and nothing is left behind.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "file/error.h"
#include "file/inifile.h"
#include "fuzz_frame.h"

namespace {
// A file of this process's own; it lives only while one input runs.
const std::string& iniPath() {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/fuzz_ini_" +
               std::to_string(static_cast<long>(getpid())) + ".ini";
    }();
    return path;
}

bool writeInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(iniPath().c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

void checkFailure() {
    const YErrorRecord* records = nullptr;
    if (YErrorStackCount(&records) != 1 || records[0].code != YERR_XXXX ||
        std::strcmp(records[0].module, "file/inifile") != 0)
        __builtin_trap();
}

void checkValue(const YValue& v, PK_Type wanted) {
    switch (wanted) {
    case DT_string:
        if (v.type != DT_string || !v.v.s) __builtin_trap();
        break;
    case DT_integer:
        if (v.type != DT_integer || v.v.i < 0) __builtin_trap();
        break;
    case DT_boolean:
        if (v.type != DT_boolean || (v.v.i != 0 && v.v.i != 1)) __builtin_trap();
        break;
    default:
        if (v.type != DT_string && v.type != DT_integer && v.type != DT_boolean) __builtin_trap();
        break;
    }
}

constexpr const char* kSections[] = {nullptr, "main", "S1"};
constexpr const char* kKeys[] = {"k", "name", "count", "flag"};
constexpr PK_Type kWanted[] = {DT_anyvalue, DT_integer, DT_string, DT_boolean,
                               DT_string,   DT_void,    DT_pointer};

void lookups(const char* file) {
    for (const char* section : kSections) {
        for (const char* key : kKeys) {
            for (PK_Type wanted : kWanted) {
                YValue v;
                if (YIniRead(file, section, key, wanted, &v))
                    checkValue(v, wanted);
                else
                    checkFailure();
            }
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bool written = writeInput(data, size);
    if (written) {
        YFuzzCaptured([&] {
            lookups(iniPath().c_str());
            lookups(iniPath().c_str()); // from the cache
            YIniRelease();
        });
    }
    std::remove(iniPath().c_str());
    return 0;
}
