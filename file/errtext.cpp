// Texts of error codes: system name, severity letter, short name and message, joined as
// in "TPK-E-WrongRunState: PK is in wrong state for this operation".
#include <cstdio>
#include <cstring>
#include <iterator>

#include "file/errtab.h"
#include "sysdep/sysdep.h"

namespace {
// A code packs the system in bits 16 to 23, the row index in bits 3 to 14 and the severity in bits
// 0 to 2: index 5, severity E, system 0 gives 5 << 3 | 2 = 42.
unsigned systemOf(PK_ErrorCode code) {
    return code >> 16 & 0xFF;
}
unsigned errtextIndexOf(PK_ErrorCode code) {
    return code >> 3 & 0xFFF;
}
unsigned severityOf(PK_ErrorCode code) {
    return code & 7;
}

// When no fixed text exists, the answer is '#' and the number, written in the caller's buf.
const char* fixedOrNumber(const char* fixed, long number, char* buf, size_t size) {
    if (fixed) return fixed;
    std::snprintf(buf, size, "#%ld", number);
    return buf;
}

// The run state number is the index, so the order of these names must follow the states.
constexpr const char* kRunStateNames[] = {
    "not booted",
    "booted",
    "initialized",
    "main loop",
    "system message loop",
    "format function",
    "inputhandler function",
    "external event",
    "shutdown",
};
} // namespace

const char* YErrorSystemName(PK_ErrorCode code, char* buf, size_t size) {
    const char* fixed = nullptr;
    switch (systemOf(code)) {
    case YSYS_TPK: fixed = "TPK"; break;
    case YSYS_UNIX: fixed = "Unix"; break;
    case YSYS_MPE: fixed = "MPE"; break;
    case YSYS_DADI: fixed = "Dadi"; break;
    }
    // A system other than the four named ones prints as its number, such as "#9".
    return fixedOrNumber(fixed, systemOf(code), buf, size);
}

const char* YErrorSeverityText(PK_ErrorCode code, char* buf, size_t size) {
    // Severities 4 to 6 have no letter and print as a number, such as "#5".
    static constexpr const char* letters[8] = {"S", "W", "E", "F", nullptr, nullptr, nullptr, "P"};
    return fixedOrNumber(letters[severityOf(code)], severityOf(code), buf, size);
}

const char* YErrorName(PK_ErrorCode code, char* buf, size_t size) {
    // Only engine codes whose index falls inside the table get a name; any other code prints its
    // bare index.
    if (systemOf(code) == YSYS_TPK && errtextIndexOf(code) < YE_COUNT)
        return YErrorTable[errtextIndexOf(code)].name;
    std::snprintf(buf, size, "%ld", static_cast<long>(errtextIndexOf(code)));
    return buf;
}

const char* YErrorMessage(PK_ErrorCode code, char* buf, size_t size) {
    if (systemOf(code) == YSYS_TPK && errtextIndexOf(code) < YE_COUNT)
        return YErrorTable[errtextIndexOf(code)].message;
    // The index of a Unix code is a C library error number; when no text exists, the message falls
    // back to "system:index", such as "1:2".
    if (systemOf(code) == YSYS_UNIX) {
        if (const char* text = YSysErrorText(static_cast<int>(errtextIndexOf(code)))) return text;
    }
    std::snprintf(buf, size, "%ld:%ld", static_cast<long>(systemOf(code)),
                  static_cast<long>(errtextIndexOf(code)));
    return buf;
}

const char* YErrorText(PK_ErrorCode code, unsigned parts) {
    // One static buffer serves every call, so each answer overwrites the one before it.
    static char text[512];
    char piece[32];
    unsigned mask = parts & 0xF;
    // parts 0, or parts with only bits above 0xF set, selects all four pieces.
    if (mask == 0) mask = 0xF;
    struct Piece {
        unsigned bit;
        const char* separator;
        const char* (*get)(PK_ErrorCode, char*, size_t);
    };
    static constexpr Piece pieces[] = {{1, "", YErrorSystemName},
                                       {2, "-", YErrorSeverityText},
                                       {4, "-", YErrorName},
                                       {8, ": ", YErrorMessage}};
    size_t len = 0;
    text[0] = '\0';
    for (const Piece& p : pieces) {
        if (!(mask & p.bit)) continue;
        const char* s = p.get(code, piece, sizeof piece);
        // A separator is written only after some earlier piece, so parts 12 gives "WrongRunState:
        // PK is in wrong state for this operation" with no leading dash.
        int n = std::snprintf(text + len, sizeof text - len, "%s%s", len ? p.separator : "", s);
        if (n < 0) break;
        len += static_cast<size_t>(n);
        // snprintf answers the length it wanted, so a cut piece pushes len past the buffer;
        // clamping it ends the loop with the text cut but terminated.
        if (len >= sizeof text) {
            len = sizeof text - 1; // cut, never overrun
            break;
        }
    }
    return text;
}

const char* YRunStateName(unsigned state) {
    return state < std::size(kRunStateNames) ? kRunStateNames[state] : "unknown";
}
