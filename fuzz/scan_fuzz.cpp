// Fuzz target for the dialog script scanner: the input is scanned to its end (bounded), once
// as a dialog and once in line mode, with a consumer that takes identifiers and strings at
// once like the parser does. Every token must leave the scanner in a consistent state; the
// diagnostics go to string streams that are thrown away.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "file/stream.h"
#include "format/script/scan.h"
#include "fuzz_frame.h"

namespace {
constexpr int kMaxTokens = 100000;

void check(const YScanner* s, int token) {
    if (s->textLength >= s->textSize || std::strlen(s->text) != s->textLength) __builtin_trap();
    if (s->sqlLevel < 0) __builtin_trap();
    if (s->fileCount > s->fileCapacity) __builtin_trap();
    switch (token) {
    case YTOK_IDENT:
    case YTOK_DOTIDENT:
    case YTOK_COLONIDENT:
        if (YScanValue.slot < 1 || YScanValue.slot > 2) __builtin_trap();
        if (std::strlen(YScanValue.text) >= YSCAN_IDENT_SIZE) __builtin_trap();
        break;
    case YTOK_STRINGLIT:
        if (YScanValue.text != s->string || !s->stringBusy) __builtin_trap();
        break;
    case YTOK_WORD:
    case YTOK_COMMENT:
    case YTOK_SQLTEXT:
    case YTOK_SQLTEXT_DOLLAR:
        if (!YScanValue.text) __builtin_trap();
        break;
    case YTOK_CLASSNAME:
        if (!YScanValue.classRec) __builtin_trap();
        break;
    default: break;
    }
}

void scanAll(const uint8_t* data, size_t size, bool lineMode) {
    YStream* in = YStreamOpenMemory(data, size, YSM_TEXT);
    YScanner* s = YScanOpen(in, "fuzz.dlg", YTOK_DIALOG_START);
    if (!s) __builtin_trap();
    if (lineMode) YScanSetLineMode(s);
    for (int i = 0; i < kMaxTokens; ++i) {
        int token = YScanToken(s);
        check(s, token);
        s->identBusy[0] = s->identBusy[1] = 0;
        s->stringBusy = 0;
        if (token == YTOK_END && !s->stoppedAtNewline) break; // line mode goes on after a line
    }
    YScanReport(s, 1, "done at %s", YScanTokenText(s));
    YScanSyntaxMessage(s, "syntax error");
    YScanClose(s);
    YStreamClose(in);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return YFuzzCaptured([&] {
        scanAll(data, size, false);
        scanAll(data, size, true);
    });
}
