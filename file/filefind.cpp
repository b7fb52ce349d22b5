// Resolution of file specifications: ";"-separated alternatives, search lists taken from
// environment variables ("NAME:rest"), names relative to the reference path ("~:rest") and
// drive letters; and the directory and file parts of a resolved name.
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "file/alloc.h"
#include "file/error.h"
#include "file/file.h"
#include "file/runenv.h"
#include "sysdep/sysdep.h"

namespace {
constexpr const char* kModule = "file/file";
constexpr size_t kMaxAlternative = 255; // longer alternatives are skipped
constexpr size_t kMaxJoined = 254;      // a directory, "/" and the rest stay under this
constexpr size_t kMaxReference = 255;
constexpr size_t kMaxCurrentDir = 4096;

char referencePath[kMaxReference + 1];
char filefindFound[2 * (kMaxReference + 1)]; // the result of YFileFind

// Puts the parts together in the result buffer; false when they do not fit or name nothing.
bool setFound(std::initializer_list<std::string_view> parts) {
    size_t n = 0;
    for (std::string_view part : parts) n += part.size();
    if (n == 0 || n >= sizeof filefindFound) return false;
    char* out = filefindFound;
    for (std::string_view part : parts) {
        std::memcpy(out, part.data(), part.size());
        out += part.size();
    }
    *out = '\0';
    return true;
}

bool usable(int needNotExist) {
    return needNotExist || YSysFileExists(filefindFound);
}

// "./x" and "x" go below the reference path, "../x" beside its last component; any other
// name starting with "." gives nothing. Without a reference path the name stands alone.
bool joinReference(std::string_view rest) {
    std::string_view ref(referencePath);
    if (ref.empty()) return setFound({rest});
    if (rest.starts_with("./")) return setFound({ref, "/", rest.substr(2)});
    if (rest.starts_with("../")) {
        size_t cut = ref.find_last_of("/\\");
        if (cut == std::string_view::npos) return setFound({rest.substr(3)});
        return setFound({ref.substr(0, cut), "/", rest.substr(3)});
    }
    if (rest.starts_with('.')) return false;
    return setFound({ref, "/", rest});
}

// The first directory of a ";"-separated list at or after *list that can be joined with
// `rest`; advances *list past it. False at the end of the list.
bool nextJoin(std::string_view* list, std::string_view rest) {
    while (!list->empty()) {
        size_t end = list->find(';');
        std::string_view dir = list->substr(0, end);
        list->remove_prefix(end == std::string_view::npos ? list->size() : end + 1);
        if (dir.empty() || dir.size() + 1 + rest.size() >= kMaxJoined) continue;
        if (setFound({dir, "/", rest})) return true;
    }
    return false;
}

// NAME:rest. The directories come from the variable NAME, else from the default list.
bool searchList(std::string_view name, std::string_view rest, int needNotExist,
                const char* defaultDirs) {
    char var[kMaxAlternative + 1];
    std::memcpy(var, name.data(), name.size());
    var[name.size()] = '\0';
    const char* value = name.empty() ? nullptr : YEnvGet(var);
    bool fromVar = value && *value;
    const char* dirs = fromVar ? value : defaultDirs;
    if (!dirs || !*dirs) return setFound({rest}) && usable(needNotExist);

    for (std::string_view list(dirs); nextJoin(&list, rest);) {
        if (YSysFileExists(filefindFound)) return true;
    }
    std::string_view first(value ? value : "");
    if (needNotExist && fromVar && nextJoin(&first, rest)) return true;
    Y_RAISE(YE_XXXX, 1);
    return false;
}

bool filefindResolve(std::string_view alt, int needNotExist, const char* defaultDirs) {
    size_t colon = alt.find(':');
    if (colon == std::string_view::npos) return setFound({alt}) && usable(needNotExist);
    if (colon == 1) {
        if (alt[0] == '~') return joinReference(alt.substr(2)) && usable(needNotExist);
        return setFound({alt}); // a drive letter: taken as it stands
    }
    return searchList(alt.substr(0, colon), alt.substr(colon + 1), needNotExist, defaultDirs);
}

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

std::string currentDir(char drive) {
    char buf[kMaxCurrentDir];
    if (!YSysCurrentDir(buf, sizeof buf, drive)) return ".";
    return buf;
}
} // namespace

const char* YFileFind(const char* spec, int needNotExist, const char* defaultDirs) {
    if (!spec) return nullptr;
    std::string_view rest(spec);
    if (rest.starts_with('@')) rest.remove_prefix(1);
    while (!rest.empty()) {
        size_t end = rest.find(';');
        std::string_view alt = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (alt.empty() || alt.size() > kMaxAlternative) continue;
        // A private copy: the specification may be an earlier result in `found`.
        char copy[kMaxAlternative + 1];
        std::memcpy(copy, alt.data(), alt.size());
        if (filefindResolve(std::string_view(copy, alt.size()), needNotExist, defaultDirs))
            return filefindFound;
    }
    return nullptr;
}

void YFileSetReferencePath(const char* path) {
    referencePath[0] = '\0';
    if (!path) return;
    size_t n = std::strlen(path);
    if (n > kMaxReference) {
        YReport('E', "Reference path too long");
        return;
    }
    std::memcpy(referencePath, path, n + 1);
}

void YFileSplitName(const char* name, char** dirPart, char** filePart) {
    *dirPart = *filePart = nullptr;
    if (!name) return;
    std::string_view n(name);
    size_t sep = n.find_last_of("/\\");
    size_t drive =
        n.size() >= 2 && n[1] == ':' && std::isalpha(static_cast<unsigned char>(n[0])) ? 2 : 0;
    bool absolute = n.size() > drive && isSeparator(n[drive]);

    std::string dir;
    if (sep != std::string_view::npos && absolute) {
        // The root keeps its separator: "/x" lies in "/", "c:/x" in "c:/".
        dir = n.substr(0, sep > drive ? sep : drive + 1);
    } else {
        dir = currentDir(drive ? n[0] : '\0');
        if (sep != std::string_view::npos) dir.append("/").append(n.substr(drive, sep - drive));
    }
    std::string file(sep == std::string_view::npos ? n : n.substr(sep + 1));

    *dirPart = YMemStrdup(dir.c_str());
    *filePart = YMemStrdup(file.c_str());
    if (!*dirPart || !*filePart) {
        *dirPart = static_cast<char*>(YMemFree(*dirPart));
        *filePart = static_cast<char*>(YMemFree(*filePart));
    }
}
