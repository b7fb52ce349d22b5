// Fuzz target for the profile reader: the input is read as a profile into a small dialog with
// configurable variables of several datatypes, a configurable record with user-defined
// attributes (plain, indexed, keyed) and a window. Afterwards the dialog prints and deletes
// cleanly and no module is left.
#include <string>

#include "format/script/parser.h"
#include "format/script/profile.h"
#include "format/script/scan.h"
#include "fuzz_frame.h"

namespace {
const char* const kDialog =
    "dialog D\n"
    "config variable integer Count := 5;\n"
    "config variable string Name := \"a\";\n"
    "config variable anyvalue Any;\n"
    "config variable object Obj;\n"
    "variable integer Fixed := 1;\n"
    "record R\n{\n  .configurable true;\n  integer N := 0;\n"
    "  integer P[3] := 0;\n  integer K[string] := 0;\n  integer C[class] := 0;\n  anyvalue A;\n}\n"
    "window W\n{\n  pushbutton B\n  {\n  }\n}\n";

PK_ID parseDialog() {
    YStream* s = YStreamOpenMemory(kDialog, std::char_traits<char>::length(kDialog), YSM_TEXT);
    PK_ID dialog = YParseStream(s, "d.dlg", 0, 0, 0, YPARSE_DIALOG);
    YStreamClose(s);
    return dialog;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        YClassInit();
        return true;
    }();
    (void)ready;
    return YFuzzCaptured([&] {
        PK_ID dialog = parseDialog();
        if (!dialog) __builtin_trap();
        YStream* s = YStreamOpenMemory(data, size, YSM_TEXT);
        YScanner* scanner = s ? YScanOpen(s, "fuzz.prf", 0) : nullptr;
        if (scanner) YProfileParse(dialog, scanner);
        YScanClose(scanner);
        YStreamClose(s);
        YObjectPrintScript(dialog, YLogStream, 0, 0, 0);
        YObjectDelete(dialog, 0, 1, 0, 1);
        if (YModuleCount() != 0) __builtin_trap();
    });
}
