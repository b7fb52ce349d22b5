// Fuzz target for the binary loader: the input is a binary dialog file read through the load
// dispatcher's binary path (header, records, object images, class records). After each input
// the reader must be closed.
#include "fuzz_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return YFuzzCaptured([&] {
        YFuzzLoadDialog(data, size, YSM_DIALOG, "fuzz.bin");
        if (YBileNextType() != 0) __builtin_trap();
        YBileSetKind(1);
    });
}
