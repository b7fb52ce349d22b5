// Dialogs and modules in the external repository: a file name "=name" or "=name(argument)"
// names the repository and what to open in it. The repository must answer to that name
// (case does not matter); it is then opened with the argument, and the object loaded from it
// or stored into it.
#include <cctype>
#include <cstring>

#include "file/extrepos.h"
#include "format/bile/bile.h"

namespace {

constexpr size_t kNameSize = 260;

bool bileextSameName(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) !=
            std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

} // namespace

char* YBileExtName(const char* name, char* buffer, size_t size) {
    if (!name || name[0] != '=' || !buffer || size == 0) return nullptr;
    const size_t length = std::strlen(name + 1);
    if (length >= size) return nullptr;
    std::memcpy(buffer, name + 1, length + 1);
    char* open = std::strchr(buffer, '(');
    char* argument = buffer + length;
    if (open) {
        *open = '\0';
        argument = open + 1;
        const size_t n = std::strlen(argument);
        if (n && argument[n - 1] == ')') argument[n - 1] = '\0';
    }
    const char* repository = YExtRepos.name();
    return repository && bileextSameName(buffer, repository) ? argument : nullptr;
}

PK_ID YBileExtLoad(const char* name, int loadFlag) {
    char buffer[kNameSize];
    const char* argument = YBileExtName(name, buffer, sizeof buffer);
    if (!argument || !YExtRepos.open(argument, 0)) return 0;
    const PK_ID id = YExtRepos.load();
    if (!id || loadFlag == 1) YExtRepos.close();
    return id;
}

int YBileExtSave(PK_ID id, const char* name) {
    char buffer[kNameSize];
    const char* argument = YBileExtName(name, buffer, sizeof buffer);
    if (!argument || !YExtRepos.open(argument, 1)) return 0;
    const int saved = YExtRepos.save(id);
    YExtRepos.close();
    return saved ? 1 : 0;
}
