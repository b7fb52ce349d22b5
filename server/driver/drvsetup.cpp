// The engine set up for the server, and shut down at the end: the protocol layer's log
// lines routed into the server's log, the wire character set, the reply buffer, the engine's boot
// and initialisation, the code page of the programming interface, the defaults dialog loaded, bound
// to the server's callbacks and started.
#include <cstdlib>

#include "map/m_util.h"
#include "pk.h"
#include "server/driver/callbacks.h"
#include "server/driver/driver.h"
#include "server/driver/drvconf.h"
#include "server/driver/drvlog.h"
#include "server/driver/pkdrv.h"
#include "server/driver/pktmem.h"
#include "server/wire/bind.h"
#include "server/wire/wirelog.h"

namespace {

constexpr const char* kModule = "server/drvsetup";
constexpr unsigned kDrvsetupTrace = PKF_InhibitTag | PKF_Printf;
constexpr uint32_t kApiCodePage = 15; // the code page of strings through the interface

[[noreturn]] void setup_failed() {
    std::exit(1);
}

// Replies are built apart from the packet buffer, in one of the same capacity.
void reply_buffer_setup() {
    const drv_packet_buffer& received = drv_packet_memory();
    const uint32_t capacity =
        received.memory.capacity ? received.memory.capacity : drv_configuration().mem_sz;
    if (pkdrv_reply_alloc(capacity)) return;
    drv_error("Memory allocation failed");
    setup_failed();
}

// A line of the decoder, the encoder or the character sets, at its own level.
void wire_line(int level, const char* line) {
    drv_log(level, "%s", line);
}

} // namespace

void pkdrv_setup(int* argc, char*** argv, const char* charset) {
    drv_log(2, "pkdrv_setup() -- file %s, line %d", kModule, __LINE__);
    // Before the character set is chosen (it logs) and before the receiver thread starts.
    wire_log_set(wire_line, drv_trace_level);
    charset_setup(charset);
    drv_log(2, "argc = %d", *argc);
    for (int i = 0; i < *argc; ++i) drv_log(2, "arg[%2d] = %s", i, (*argv)[i]);
    reply_buffer_setup();

    if (YBootStrapOnce(argc, argv) != 0) {
        drv_log(0, "PK_BootStrap failed");
        PK_TraceMessage("Bootstrap failed", PKF_LogFile);
        setup_failed();
    }
    PK_TraceMessage("[QV] Driver setup()$5>", kDrvsetupTrace);
    if (!PK_Initialize(argc, *argv, 0)) {
        drv_log(0, "PK_Initialize failed");
        pkdrv_print_errors();
        setup_failed();
    }
    PK_Control(0, PK_CTL_CodePage, kApiCodePage);

    const drv_config& cfg = drv_configuration();
    drv_log(2, "Loading default dialog (%s) ...", cfg.defaults_file.c_str());
    const PK_ID dialog = PK_LoadDialog(cfg.defaults_file.c_str(), 0);
    if (!dialog) {
        drv_log(2, "PK_LoadDialog failed, dlgID = %d", static_cast<int>(dialog));
        pkdrv_print_errors();
        setup_failed();
    }
    drv_log(2, "dlgID = %d", static_cast<int>(dialog));
    bind_callbacks(dialog);
    dialog_start(dialog);
    PK_TraceMessage("$5<[ER] Driver setup()", kDrvsetupTrace);
}

void pkdrv_cleanup() {
    drv_log(2, "pkdrv_cleanup() -- file %s, line %d", kModule, __LINE__);
    PK_ShutDown();
}
