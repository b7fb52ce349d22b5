// The engine-wide error stack: failing operations push records, the programming interface
// empties it at the start of each call and lets the application read the codes.
#include "file/error.h"

#include <cstdio>
#include <cstring>

#include "file/alloc.h"
#include "file/ffao.h"
#include "file/file.h"
#include "file/trace.h"

// YErrorRaise copies the record it is given before it resets this one, so YErrorRaiseArgs can pass
// this very record and still refill it for the next raise.
YErrorRecord YErrorScratch;

namespace {

// Entries 0 to stackCount-1 are live, the oldest at 0; each owns the copies of its string
// arguments, which freeArgs releases when the stack is cleared.
YErrorRecord stack[YERROR_STACKSIZE];
int stackCount = 0;
// When set, each raise is also written as a line to the log stream before it is stacked.
bool showErrors = false;

void resetScratch() {
    YErrorScratch = YErrorRecord{};
}

// Frees only string arguments, then resets every slot and argc, so a second clear finds nothing
// left to free.
void freeArgs(YErrorRecord& rec) {
    for (int i = 0; i < rec.argc; ++i) {
        if (rec.args[i].type == DT_string) YMemFree(rec.args[i].v.s);
        rec.args[i] = YValue{};
    }
    rec.argc = 0;
}

// Copies the string arguments into engine memory without raising (the stack is being
// changed); returns false when a copy failed and a null pointer was kept instead.
bool copyStringArgs(YErrorRecord& rec) {
    bool ok = true;
    for (int i = 0; i < rec.argc; ++i) {
        YValue& arg = rec.args[i];
        if (arg.type != DT_string || !arg.v.s) continue;
        size_t n = std::strlen(arg.v.s) + 1;
        auto* copy = static_cast<char*>(YMemAllocQuiet(n));
        if (copy)
            std::memcpy(copy, arg.v.s, n);
        else
            ok = false;
        // On a failed copy the slot holds null rather than the caller's pointer, so a stacked
        // record never points into caller memory.
        arg.v.s = copy;
    }
    return ok;
}
} // namespace

void YErrorSetShow(bool on) {
    showErrors = on;
}
bool YErrorShow() {
    return showErrors;
}

void YErrorRaise(YErrorRecord* record, int add) {
    // The copy must come before the reset, because record may be YErrorScratch itself.
    YErrorRecord rec = *record;
    resetScratch();
    if (showErrors && YLogStream) {
        // C conversions here: the code is written as eight hexadecimal digits.
        char line[640];
        std::snprintf(line, sizeof line, "%s Error [%s:%u]: %08lX=%s\n", add ? "Adding" : "Setting",
                      rec.module, static_cast<unsigned>(rec.line),
                      static_cast<unsigned long>(rec.code), YErrorText(rec.code, 0));
        YStreamPuts(YLogStream, line);
    }
    // The clear comes before the full check, so a raise with add 0 always finds room.
    if (!add) YErrorStackClear();
    // A full stack drops the record; its string arguments were never copied, so nothing leaks.
    if (stackCount >= YERROR_STACKSIZE) {
        YReport('E', "Error stack full -- errors not stacked!");
        return;
    }
    if (rec.argc > YERROR_MAXARGS) {
        YReport('W', "Too many error args");
        rec.argc = YERROR_MAXARGS;
    }
    if (rec.argc < 0) rec.argc = 0;
    // Copying before storing makes the stacked record own its strings.
    bool copied = copyStringArgs(rec);
    stack[stackCount++] = rec;
    // Raised with add 1 after the record is stored, so the failed record stays beneath it; this
    // raise has no arguments, so it cannot fail a copy again.
    if (!copied) YErrorRaiseCode(YERR_AllocFail, "file/alloc", __LINE__, 1);
}

void YErrorRaiseCode(PK_ErrorCode code, const char* module, unsigned line, int add) {
    YErrorRaiseArgs(code, module, line, add, {});
}

void YErrorRaiseArgs(PK_ErrorCode code, const char* module, unsigned line, int add,
                     std::initializer_list<YValue> args) {
    YErrorScratch.code = code;
    YErrorScratch.module = module;
    YErrorScratch.line = static_cast<uint16_t>(line);
    int n = 0;
    for (const YValue& arg : args) {
        // Arguments past the limit are not stored but still counted: eight given arguments make
        // argc 8, which YErrorRaise cuts to 6 with a warning.
        if (n < YERROR_MAXARGS) YErrorScratch.args[n] = arg;
        ++n;
    }
    YErrorScratch.argc = static_cast<int16_t>(n);
    YErrorRaise(&YErrorScratch, add);
}

void YErrorStackClear() {
    for (int i = stackCount - 1; i >= 0; --i) freeArgs(stack[i]);
    stackCount = 0;
}

int YErrorStackCodes(PK_ErrorCode* codes, int n) {
    int m = stackCount < n ? stackCount : n;
    for (int i = 0; i < m; ++i) codes[i] = stack[m - 1 - i].code;
    // A negative n makes m negative, so the loop does nothing and 0 is answered.
    return m < 0 ? 0 : m;
}

int YErrorStackCount(const YErrorRecord** first) {
    // The array lives as long as the program, but its entries change with the next raise or clear.
    if (first) *first = stack;
    return stackCount;
}

void YErrorStackPrint(YStream* stream) {
    for (int i = stackCount - 1; i >= 0; --i) {
        // Newest record first, each argument on its own indented line through the stream's $V
        // conversion.
        YStreamPrintf(stream, "%s\n", YErrorText(stack[i].code, 0));
        for (int a = 0; a < stack[i].argc; ++a) YStreamPrintf(stream, "   $V\n", &stack[i].args[a]);
    }
}

void YErrorStackTrace() {
    for (int i = stackCount - 1; i >= 0; --i) {
        const YErrorRecord& rec = stack[i];
        YTrace(YT_IE, "%d. %s [%s:%d]", i, YErrorText(rec.code, 0), rec.module,
               static_cast<int>(rec.line));
        for (int a = 0; a < rec.argc; ++a) YTrace(YT_ES, "            $V", &rec.args[a]);
    }
}
