// Fuzz target for the loading of dialog script text: the input is a dialog file read through
// the load dispatcher's text path (scanner, parser, object store, rule trees).
#include "fuzz_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return YFuzzCaptured([&] { YFuzzLoadDialog(data, size, YSM_TEXT, "fuzz.dlg"); });
}
