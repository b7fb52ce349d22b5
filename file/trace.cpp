// Trace lines: "[time stamp] indentation [XY] text". Kinds that open a level (a call) push
// an indentation amount, kinds that close one (its return) pop it; the level changes
// happen whether the kind is enabled or not.
#include "file/trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "file/ffao.h"
#include "file/file.h"
#include "sysdep/sysdep.h"

// Time-stamp style of each started line: 0 writes none, 1 the time since start, 2 the time since
// the previous stamp, 3 the local clock time; other values also write none.
int YTraceTimeMode = 0;

namespace {
constexpr const char* kModule = "file/ffao";
constexpr int kDefaultIndent = 5;

// One row of the kind table: the two-letter tag printed in brackets, the group whose leading kind
// switches it, and how the kind moves the indentation level.
struct KindRow {
    char tag[3];
    uint8_t group; // number of the group's leading kind
    int8_t level;  // +1 opens a level, -1 closes one
    // Only switchable kinds can be changed by tag through YTraceSwitch; YTraceSetEnabled ignores
    // this flag.
    bool switchable;
};

// ORDER TRACE: one row per YTraceKind.
constexpr KindRow kTraceKinds[YT_COUNT] = {
    {"--", 0, 0, false},  {"ML", 1, 1, true},    {"ME", 1, -1, true},  {"MU", 1, 0, true},
    {"IF", 4, 1, true},   {"FI", 4, -1, true},   {"TM", 6, 0, false},  {"ZZ", 7, 0, false},
    {"IC", 8, 1, true},   {"IR", 8, -1, true},   {"IE", 10, 0, false}, {"ES", 11, 0, false},
    {"IA", 8, 0, true},   {"IV", 8, 0, true},    {"SU", 14, 0, true},  {"FC", 15, 1, true},
    {"FR", 15, -1, true}, {"FA", 15, 0, true},   {"EE", 18, 0, false}, {"VS", 19, 0, false},
    {"TC", 20, 1, false}, {"TR", 20, -1, false}, {"UM", 22, 0, false}, {"IO", 23, 0, false},
    {"AC", 24, 1, true},  {"AR", 24, -1, true},  {"NI", 26, 0, true},  {"TE", 27, 0, false},
    {"TD", 28, 0, false}, {"RI", 29, 0, false},  {"SV", 30, 0, true},  {"VV", 31, 0, true},
    {"UT", 32, 0, true},  {"PR", 33, 1, true},   {"PD", 33, -1, true}, {"SQ", 35, 1, true},
    {"EQ", 35, -1, true}, {"BC", 37, 1, true},   {"BR", 37, -1, true}, {"RC", 39, 1, true},
    {"RR", 39, -1, true}, {"MC", 41, 1, true},   {"MR", 41, -1, true}, {"DS", 43, 0, true},
    {"FE", 44, 0, true},  {"SE", 45, 0, true},   {"EX", 46, 0, true},  {"DE", 47, 0, true},
    {"XR", 48, 1, true},  {"XD", 48, -1, true},  {"SC", 50, 1, true},  {"SR", 50, -1, true},
    {"RA", 52, 0, true},  {"WE", 53, 0, true},   {"GV", 54, 0, true},  {"ER", 55, 0, true},
    {"NO", 56, 0, true},  {"CI", 57, 0, true},   {"SG", 58, 0, true},  {"XE", 59, 0, true},
    {"--", 60, 0, false},
};

// Every kind starts enabled except IF and FI.
constexpr bool startsEnabled(unsigned kind) {
    return kind != YT_IF && kind != YT_FI;
}

// The constexpr constructor makes `kinds` constant-initialized, so the enabled flags hold before
// any other code runs.
struct KindState {
    int32_t enabled[YT_COUNT];
    constexpr KindState() : enabled{} {
        for (unsigned k = 0; k < YT_COUNT; ++k) enabled[k] = startsEnabled(k);
    }
};
KindState kinds;

// Level stack: the indentation amount pushed by each open level.
uint8_t* levels = nullptr;
// depth keeps counting past levelCap when growing the stack fails, so each pop still matches its
// push.
unsigned levelCap = 0, depth = 0;
unsigned continued = 0; // kind of the line being continued, 0 when none
bool tracing = false;
int (*indentHook)() = nullptr;
// Starts at 0, so the first delta stamp shows the time since start.
int64_t lastDeltaStamp = 0;

void pushLevel(int amount) {
    // Capacity grows 20, 30, 40 and so on; if the resize fails, the amount is not stored and
    // popLevel gives the fallback for that level.
    if (depth >= levelCap) {
        unsigned cap = levelCap ? levelCap + 10 : 20;
        if (YMemResize(&levels, cap)) levelCap = cap;
    }
    // Amounts are kept as bytes, so an amount of 300 is stored as 44.
    if (depth < levelCap) levels[depth] = static_cast<uint8_t>(amount);
    ++depth;
}

// At depth 0 the stored bottom amount is taken again, 0 when nothing was ever stored.
int popLevel(int fallback) {
    if (depth > 0) --depth;
    // When depth is below levelCap the stored amount is returned; otherwise the level had no room
    // and the current amount stands in.
    if (depth < levelCap) return levels[depth];
    return levelCap ? fallback : 0;
}

// Moves the stream's indentation through the formatter's "$N<" and "$N>" directives.
void shiftIndent(YStream* s, int amount, char direction) {
    // For amount 5 and '>' the directive is "$5>".
    char directive[16];
    std::snprintf(directive, sizeof directive, "$%d%c", amount, direction);
    YStreamPrintf(s, directive);
}

void writeStamp(YStream* s, int mode) {
    uint8_t pending = s->pendingIndent;
    // Restoring the pending indentation afterwards lets the trace text still be indented after the
    // stamp.
    s->pendingIndent = 0; // the stamp stands in column 0, the indentation follows it
    YTraceTimestamp(mode);
    s->pendingIndent = pending;
}

// Makes YTracing answer true only while a YTrace call is running, and clears it on every return.
struct TracingFlag {
    TracingFlag() { tracing = true; }
    ~TracingFlag() { tracing = false; }
};
} // namespace

void YTraceSetIndentHook(int (*hook)()) {
    indentHook = hook;
}
bool YTracing() {
    return tracing;
}
bool YTraceEnabled(unsigned kind) {
    return kind < YT_COUNT && kinds.enabled[kind];
}
const char* YTraceTag(unsigned kind) {
    return kind < YT_COUNT ? kTraceKinds[kind].tag : nullptr;
}

unsigned YTraceKindByTag(const char* tag) {
    // Rows 0 and 60 both carry "--" and are never matched.
    for (unsigned k = 1; tag && k < YT_LAST; ++k)
        if (std::strcmp(kTraceKinds[k].tag, tag) == 0) return k;
    return 0;
}
unsigned YTraceGroup(unsigned kind) {
    return kind < YT_COUNT ? kTraceKinds[kind].group : 0;
}
bool YTraceSwitchable(unsigned kind) {
    return kind < YT_COUNT && kTraceKinds[kind].switchable;
}
void YTraceSetEnabled(unsigned kind, bool on) {
    if (kind < YT_COUNT) kinds.enabled[kind] = on;
}

void YTraceReset() {
    levels = static_cast<uint8_t*>(YMemFree(levels));
    // The enabled flags and YTraceTimeMode are left as they are.
    levelCap = depth = continued = 0;
    lastDeltaStamp = 0;
}

int YTraceSwitch(const char* tag, bool on) {
    for (unsigned k = 1; k < YT_LAST; ++k) {
        if (std::strcmp(kTraceKinds[k].tag, tag) != 0) continue;
        if (!kTraceKinds[k].switchable) return 0;
        // A leader is a kind whose group is its own number: switching "ML" (row 1, group 1) also
        // switches ME and MU, while switching "ME" changes only ME.
        bool leader = kTraceKinds[k].group == k;
        for (unsigned j = 1; j < YT_LAST; ++j)
            if (j == k || (leader && kTraceKinds[j].group == k)) kinds.enabled[j] = on;
        return 1;
    }
    return 0;
}

void YTraceTimestamp(int mode) {
    YStream* s = YTraceStream;
    if (!s) return;
    switch (mode) {
    case 1: {
        int64_t ms = YSysMillisSinceStart();
        if (ms < 0) return YStreamPuts(s, "[??:??:??:???] ");
        // Hours stop at 99. For 3723004 ms the stamp is "[01:02:03:004] ".
        unsigned hours = static_cast<unsigned>(ms / 3600000 > 99 ? 99 : ms / 3600000);
        YStreamPrintf(s, "[%02u:%02u:%02u:%03u] ", hours, static_cast<unsigned>(ms / 60000 % 60),
                      static_cast<unsigned>(ms / 1000 % 60), static_cast<unsigned>(ms % 1000));
        break;
    }
    case 2: {
        int64_t now = YSysMillisSinceStart();
        if (now < 0) return YStreamPuts(s, "[???:???] ");
        // The stored stamp is updated even when the delta is negative. For a delta of 2500 ms the
        // stamp is "[002:500] ", and seconds stop at 999.
        int64_t delta = now - lastDeltaStamp;
        lastDeltaStamp = now;
        if (delta < 0) return YStreamPuts(s, "[999:999] ");
        unsigned secs = static_cast<unsigned>(delta / 1000 > 999 ? 999 : delta / 1000);
        YStreamPrintf(s, "[%03u:%03u] ", secs, static_cast<unsigned>(delta % 1000));
        break;
    }
    case 3: {
        std::tm tm{};
        if (!YSysLocalTime(&tm)) return YStreamPuts(s, "[??:??:??] ");
        YStreamPrintf(s, "[%02d:%02d:%02d] ", tm.tm_hour, tm.tm_min, tm.tm_sec);
        break;
    }
    default: break;
    }
}

void YTrace(unsigned word, const char* format, ...) {
    YStream* s = YTraceStream;
    if (!s) return;
    TracingFlag flag;
    int amount = indentHook ? indentHook() : kDefaultIndent;
    // The low 14 bits hold the kind, and the two high bits are YT_OPEN and YT_CLOSE.
    unsigned kind = word & 0x3FFF;
    bool startsLine = false;
    if (continued) {
        if (kind != 0) YInternalError(kModule, __LINE__, nullptr);
        // While a line is open, each call must pass kind 0, and it takes the open line's kind.
        kind = continued;
    } else {
        if (kind >= YT_COUNT) YInternalError(kModule, __LINE__, nullptr);
        if (word & YT_OPEN) continued = kind;
        // A line starts unless the call only closes one. For YT_FC | YT_OPEN, kind 15 is kept
        // open, a line starts, and no newline follows until a later YTrace(YT_CLOSE, ...).
        startsLine = (word & YT_CLOSE) == 0 || (word & YT_OPEN);
    }
    const KindRow& row = kTraceKinds[kind];
    bool enabled = kinds.enabled[kind];
    // A closing kind pops before printing, so its line stands at the indentation of the matching
    // opening line.
    if (startsLine && row.level < 0) shiftIndent(s, popLevel(amount), '<');
    if (enabled) {
        if (startsLine) {
            if (YTraceTimeMode) writeStamp(s, YTraceTimeMode);
            YStreamPrintf(s, "[%c%c] ", row.tag[0], row.tag[1]);
        }
        va_list args;
        va_start(args, format);
        YStreamVPrintf(s, format, args);
        va_end(args);
    }
    // An opening kind pushes after printing, so only the lines that follow are indented.
    if (startsLine && row.level > 0) {
        pushLevel(amount);
        shiftIndent(s, amount, '>');
    }
    if (word & YT_CLOSE) continued = 0;
    // The newline ends the whole line, so it comes only when no line stays open and the kind is
    // enabled.
    if (!continued && enabled) YStreamPutc(s, '\n');
}
