// Fuzz target for the binary loader: the input is a binary dialog file read through the load
// dispatcher's binary path (header, records, object images, class records). Whatever was
// loaded is then deleted, and no module may be left behind: a failed load must take back
// every object it placed.
#include <cstddef>
#include <cstdint>

#include "file/bile.h"
#include "file/stream.h"
#include "fuzz_frame.h"
#include "object/class.h"
#include "object/dispatch.h"
#include "object/slot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        YClassInit();
        return true;
    }();
    (void)ready;
    return YFuzzCaptured([&] {
        YStream* s = YStreamOpenMemory(data, size, YSM_DIALOG);
        PK_ID dialog = s ? YBileLoadDialogStream(s, "fuzz.bin", YSM_DIALOG) : 0;
        if (dialog) YObjectDelete(dialog, 0, 1, 0, 1);
        if (YModuleCount() != 0) __builtin_trap();
        if (YBileNextType() != 0) __builtin_trap(); // the reader was closed
        YBileSetKind(1);
    });
}
