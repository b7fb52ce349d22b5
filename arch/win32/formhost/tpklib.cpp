// The environment variable TPKLIB (see tpklib.h).
#include "arch/win32/formhost/tpklib.h"

#include <cstdlib>
#include <cstring>

#include "server/driver/drvlog.h"

namespace {

constexpr std::string_view kName = "TPKLIB";
constexpr std::string_view kReference = "%TPKLIB%";
char* current; // the entry set last; the environment holds it on some systems

int put_entry(char* entry) {
#ifdef _WIN32
    return _putenv(entry);
#else
    return putenv(entry);
#endif
}

} // namespace

std::string tpklib_entry(std::string_view value, const char* old) {
    std::string out = std::string(kName) + "=";
    while (!value.empty()) {
        if (value.substr(0, kReference.size()) == kReference) {
            value.remove_prefix(kReference.size());
            if (old)
                out += old;
            else if (!value.empty() && value.front() == ';')
                value.remove_prefix(1);
        } else {
            out += value.front();
            value.remove_prefix(1);
        }
        if (out.size() >= kTpkLibMax) break;
    }
    if (out.size() > kTpkLibMax) out.resize(kTpkLibMax);
    return out;
}

const char* put_tpklib(const char* value) {
    if (!value || !*value) return current ? current + kName.size() + 1 : "";
    const char* old = nullptr;
    if (current)
        old = current + kName.size() + 1;
    else if (const char* env = std::getenv(std::string(kName).c_str()); env && *env)
        old = env;
    std::string entry = tpklib_entry(value, old);
    char* fresh = static_cast<char*>(std::malloc(entry.size() + 1));
    if (!fresh) {
        drv_error("%s variable allocation failed", "TPKLIB");
        return nullptr;
    }
    std::memcpy(fresh, entry.c_str(), entry.size() + 1);
    if (put_entry(fresh) != 0) {
        std::free(fresh);
        drv_error("putenv(%s) failed", "TPKLIB");
        return nullptr;
    }
    std::free(current);
    current = fresh;
    return current + kName.size() + 1;
}
