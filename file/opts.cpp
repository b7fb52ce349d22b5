// Engine options on the command line: lookup of one option by name and kind, removal of the
// consumed entries, the check for unknown engine options and groups of exclusive options.
// A consumed entry is set to null; YOptCompact closes the gaps.
#include "file/opts.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "file/error.h"
#include "file/ffao.h"
#include "file/file.h"

namespace {
constexpr const char* kModule = "file/opts";

// The entries of the vector; empty when there is no vector or no count.
std::span<char*> optsEntries(const YOptArgs* args) {
    // An empty span stands for every unusable case: a null record, count pointer or vector
    // pointer, a null vector, or a count of zero or less. Callers then loop over nothing.
    if (!args || !args->argc || !args->argv || !*args->argv || *args->argc <= 0) return {};
    return {*args->argv, static_cast<size_t>(*args->argc)};
}

// The position field is 16 bits wide, so indices beyond 32767 are stored as 32767 rather than
// wrapping to a negative value.
int16_t positionOf(size_t i) {
    return i > INT16_MAX ? INT16_MAX : static_cast<int16_t>(i);
}

void putErrorHead() {
    YStreamPuts(YErrWinStream, "*** Commandline argument error:\n");
}

// One command-line error: the heading and the line on the error-window stream.
void commandLineError(YOptArgs* args, const char* format, ...) {
    ++args->errors;
    if (!YErrWinStream) return;
    putErrorHead();
    va_list list;
    va_start(list, format);
    YStreamVPrintf(YErrWinStream, format, list);
    va_end(list);
    YStreamPutc(YErrWinStream, '\n');
    YStreamFlush(YErrWinStream, 0);
}

// Folds ASCII letters only. Lengths must be equal, so "-Debug" matches "debug" but not "debugger".
bool equalsNoCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// "-name" or "+name", then the end or "=".
bool optsMatches(const char* entry, std::string_view name) {
    // The comparison is case-sensitive, unlike the word kind. `strncmp` stops at the end of a
    // shorter entry, so reading the byte after the name stays inside the entry. For example,
    // "-fo=3" matches "fo", while "-foo" does not, because its next byte is 'o'.
    if (entry[0] != '-' && entry[0] != '+') return false;
    if (std::strncmp(entry + 1, name.data(), name.size()) != 0) return false;
    char next = entry[1 + name.size()];
    return next == '\0' || next == '=';
}

// Only these exact lowercase words are accepted; "True" or "1" is reported as a bad argument.
bool boolWord(const char* text, int32_t* value) {
    static constexpr struct {
        const char* word;
        int32_t value;
    } kWords[] = {{"true", 1}, {"false", 0}, {"on", 1}, {"off", 0}, {"yes", 1}, {"no", 0}};
    for (const auto& w : kWords) {
        if (std::strcmp(text, w.word) == 0) {
            *value = w.value;
            return true;
        }
    }
    return false;
}

// Decimal digits only; a number beyond the 32-bit range is no valid value either.
bool optsDecimal(const char* text, int32_t* value) {
    // The value accumulates in 64 bits and is checked after every digit, so "2147483648" is
    // rejected before it can wrap. Empty text would give 0, but takeValue rejects it first.
    int64_t n = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        n = n * 10 + (*p - '0');
        if (n > INT32_MAX) return false;
    }
    *value = static_cast<int32_t>(n);
    return true;
}

// The value of a matched entry at index i: after "=" or the next entry (consumed too).
// Stores it by kind; false after a reported error.
bool takeValue(YOptArgs* args, std::span<char*> argv, size_t& i, char* entry, size_t nameLen,
               char kind) {
    const char* value = nullptr;
    // Writing a terminator over '=' shortens the entry to "-name" for the error messages, and the
    // value stays in the same vector storage. For "-n=5", the entry reads "-n" and the value "5".
    if (entry[1 + nameLen] == '=') {
        entry[1 + nameLen] = '\0';
        value = entry + 2 + nameLen;
    } else if (i + 1 < argv.size() && argv[i + 1]) {
        value = argv[++i];
        argv[i] = nullptr;
    }
    if (!value || !*value) {
        commandLineError(args, "    Missing argument to option `%s'", entry);
        return false;
    }
    switch (kind) {
    case YOPT_BOOL:
        if (boolWord(value, &args->ivalue)) return true;
        commandLineError(args, "    Bad argument `%s' to option `%s'", value, entry);
        return false;
    case YOPT_INT:
        if (optsDecimal(value, &args->ivalue)) return true;
        commandLineError(args, "    Bad numeric value `%s' for `%s'", value, entry);
        return false;
    default: args->svalue = value; return true;
    }
}
} // namespace

int YOptGet(YOptArgs* args, const char* name, char kind, bool firstOnly) {
    Y_ASSERT(args && name, kModule);
    Y_ASSERT(kind == YOPT_FLAG || kind == YOPT_BOOL || kind == YOPT_INT || kind == YOPT_STRING ||
                 kind == YOPT_WORD,
             kModule);
    args->found = 0;
    args->position = -1;
    std::span<char*> argv = optsEntries(args);
    std::string_view wanted = name;
    // Index 0 is the program name and is never matched or consumed.
    for (size_t i = 1; i < argv.size(); ++i) {
        char* entry = argv[i];
        if (!entry) continue;
        // Word options match case-insensitively on the whole text after '+', '-' or '/'. They
        // carry no value and return at the first match whatever `firstOnly` says.
        if (kind == YOPT_WORD) {
            if ((entry[0] == '+' || entry[0] == '-' || entry[0] == '/') &&
                equalsNoCase(entry + 1, wanted)) {
                argv[i] = nullptr;
                args->position = positionOf(i);
                args->found = 1;
                return 1;
            }
            continue;
        }
        if (!optsMatches(entry, wanted)) continue;
        // The entry is consumed even when its value turns out to be bad, so a failed option is not
        // later reported as unknown.
        argv[i] = nullptr;
        args->found = 1;
        args->position = positionOf(i);
        if (kind == YOPT_FLAG) {
            if (entry[1 + wanted.size()] == '=') {
                commandLineError(args, "    Invalid value specification for `%s'", entry);
                return 0;
            }
        } else if (!takeValue(args, argv, i, entry, wanted.size(), kind)) {
            return 0;
        }
        // Without `firstOnly` the scan goes on. Every match is consumed, and the last one's value
        // and position are what remain in the record.
        if (firstOnly) break;
    }
    return 1;
}

// Surviving entries keep their order behind entry 0, and the freed tail is set to null. For
// example, ["prog", null, "-x", null] becomes ["prog", "-x", null, null] with count 2.
void YOptCompact(YOptArgs* args) {
    std::span<char*> argv = optsEntries(args);
    if (argv.empty()) return;
    size_t kept = 1;
    for (size_t i = 1; i < argv.size(); ++i)
        if (argv[i]) argv[kept++] = argv[i];
    for (size_t i = kept; i < argv.size(); ++i) argv[i] = nullptr;
    *args->argc = static_cast<int>(kept);
}

// Every entry still present whose name after '-' or '+' begins with the prefix counts as unknown.
// Known options must therefore be consumed by YOptGet before this call. Unknown entries are
// consumed as well, and each one adds 1 to the error count.
int YOptCheckUnknown(YOptArgs* args, const char* prefix) {
    std::span<char*> argv = optsEntries(args);
    size_t prefixLen = std::strlen(prefix);
    int unknown = 0;
    for (size_t i = 1; i < argv.size(); ++i) {
        char* entry = argv[i];
        if (!entry || (entry[0] != '-' && entry[0] != '+')) continue;
        if (std::strncmp(entry + 1, prefix, prefixLen) != 0) continue;
        if (YErrWinStream) {
            if (unknown == 0) putErrorHead();
            YStreamPrintf(YErrWinStream, "    Option `%s' unknown to TPK\n", entry);
        }
        argv[i] = nullptr;
        ++unknown;
    }
    if (unknown == 0) return 1;
    args->errors += unknown;
    YStreamFlush(YErrWinStream, 0);
    return 0;
}

// Each member is looked up with all of its occurrences consumed. A second member found is an
// error. Otherwise the record ends up as it was after the found member's lookup, or with nothing
// found and position -1. `which` receives the member's 1-based index, or 0 for none.
int YOptExclusive(YOptArgs* args, const YOptSpec* group, int count, int* which) {
    YOptArgs result = *args;
    result.found = 0;
    result.position = -1;
    int chosen = 0;
    for (int j = 0; j < count; ++j) {
        // A bad value ends the group at once; entries consumed by earlier lookups stay consumed.
        if (!YOptGet(args, group[j].name, group[j].kind, false)) return 0;
        if (!args->found) continue;
        if (chosen) {
            YReport('E', "The following options are mutually exclusive:");
            for (int k = 0; k < count; ++k) YReport('E', "    %d: %s", k, group[k].name);
            ++args->errors;
            return 0;
        }
        chosen = j + 1;
        // The snapshot is needed because the later lookups of other members reset `found` and
        // `position`.
        result = *args;
    }
    // Errors from every lookup are kept, not only those counted up to the snapshot.
    result.errors = args->errors;
    *args = result;
    if (which) *which = chosen;
    return 1;
}
