// Reader diagnostics: every error or warning of a reader (dialog script, interface file,
// profile, replay) goes to the error-window stream with one header that names the file, the
// line, the line-marker position and the chain of importing files.
#include <cstdarg>

#include "file/error.h"
#include "file/ffao.h"
#include "file/file.h"
#include "format/script/scan_int.h"

namespace {
// "[imported by `file', line n[...]]" for each importer, innermost first.
void importChain(YStream* out, const YScanner* importer) {
    if (!importer) return;
    YStreamPuts(out, "[imported by ");
    if (importer->fileName) YStreamPrintf(out, "`%s', ", importer->fileName);
    YStreamPrintf(out, "line %lu", static_cast<unsigned long>(importer->line));
    importChain(out, importer->importer);
    YStreamPuts(out, "]");
}

// "*** Error in file `f', line n (`marker', line m)[imported by ...]:\n".
void scandiagHeader(YStream* out, const YScanner* s, const char* kind) {
    YStreamPrintf(out, "*** %s in ", kind);
    if (s && s->fileName) YStreamPrintf(out, "file `%s', ", s->fileName);
    YStreamPrintf(out, "line %lu", static_cast<unsigned long>(s ? s->line : 0));
    if (s && s->markerFile)
        YStreamPrintf(out, " (`%s', line %lu)", s->markerFile,
                      static_cast<unsigned long>(YScanMarkerLine(s)));
    if (s) importChain(out, s->importer);
    YStreamPuts(out, ":\n");
}

void scandiagReport(YScanner* s, const char* kind, int dump, const char* format, va_list args) {
    YStream* out = YErrWinStream;
    if (!out) return;
    scandiagHeader(out, s ? s : YScanCurrent(), kind);
    YStreamPrintf(out, "    $4>"); // $4> and $4< indent the message by four
    YStreamVPrintf(out, format, args);
    YStreamPuts(out, "\n");
    if (dump) YErrorStackPrint(out);
    YStreamPrintf(out, "$4<\n");
    YStreamFlush(out, 0);
}
} // namespace

void YScanReport(YScanner* s, int dump, const char* format, ...) {
    va_list args;
    va_start(args, format);
    scandiagReport(s, "Error", dump, format, args);
    va_end(args);
}

void YScanWarn(YScanner* s, int dump, const char* format, ...) {
    va_list args;
    va_start(args, format);
    scandiagReport(s, "Warning", dump, format, args);
    va_end(args);
}

void YScanSyntaxMessage(YScanner* s, const char* text) {
    YStream* out = YErrWinStream;
    if (!out) return;
    if (!s) s = YScanCurrent();
    scandiagHeader(out, s, "Error");
    YStreamPrintf(out, "    %s", text);
    const char* token = YScanTokenText(s);
    if (*token)
        YStreamPrintf(out, " at or near >%s<\n", token);
    else
        YStreamPuts(out, " at or near end of file\n");
    YStreamFlush(out, 0);
}
