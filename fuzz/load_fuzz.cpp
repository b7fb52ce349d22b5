// Fuzz target for the loading of dialog script text: the input is a dialog file read through
// the load dispatcher's text path (scanner, parser, object store, rule trees). Whatever was
// loaded is then deleted, and no module may be left behind: a failed load must not leave
// objects that nobody can reach.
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
        YStream* s = YStreamOpenMemory(data, size, YSM_TEXT);
        PK_ID dialog = s ? YBileLoadDialogStream(s, "fuzz.dlg", YSM_TEXT) : 0;
        if (dialog) YObjectDelete(dialog, 0, 1, 0, 1);
        if (YModuleCount() != 0) __builtin_trap();
    });
}
