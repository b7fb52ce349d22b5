// The engine's set-up for the server, each run in a process of its own (it boots the
// engine once a process): the defaults dialog loaded, bound and started; a defaults dialog
// that cannot be loaded ends the process with code 1; the protocol layer's lines reach the
// server's log at the trace level.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "map/m_util.h"
#include "server/driver/drvconf.h"
#include "server/driver/drvlog.h"
#include "server/driver/pkdrv.h"
#include "server/payload.h"
#include "server/wire/convrt.h"

namespace drvsetup_test {

std::string g_log;

// The server's log, kept and written to stderr, where the death test reads it.
void to_stderr(const char* text) {
    g_log += text;
    std::fputs(text, stderr);
}

bool logged(const char* line) {
    return g_log.find(line) != std::string::npos;
}

void setup_with(const char* defaults) {
    drv_log_output out;
    out.debug_output = to_stderr;
    drv_log_set_output(out);
    drv_set_trace_level(2);
    drv_configuration().defaults_file = defaults;
    char program[] = "formhost";
    char* args[] = {program, nullptr};
    int argc = 1;
    char** argv = args;
    pkdrv_setup(&argc, &argv, "");
}

TEST(DriverSetupDeathTest, StartsTheDefaultsDialog) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setup_with("defaults.qv");
            const bool started = g_map.dialog_slots[0] != 0 &&
                                 g_map.current_dialog == g_map.dialog_slots[0] &&
                                 logged("argc = 1\narg[ 0] = formhost\n") &&
                                 logged("Loading default dialog (defaults.qv) ...\ndlgID = ");
            std::fputs(started ? "defaults started\n" : "defaults not started\n", stderr);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "defaults started");
}

TEST(DriverSetupDeathTest, DefaultsDialogNotLoadedEndsWithOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(setup_with("no-such-defaults.qv"), testing::ExitedWithCode(1),
                "PK_LoadDialog failed, dlgID = 0");
}

// A request decoded and a reply encoded in a buffer of their own.
void decode_and_answer(int32_t code) {
    constexpr uint32_t kCapacity = 1024;
    std::vector<unsigned char> memory(kCapacity + kWireAreaExtra);
    drv_packet packet;
    drv_packet_attach(packet, memory.data(), memory.size(), kCapacity);
    const payload_bytes payload = payload_builder{}.word(2, code).str(3, "Main.Ok!text").build();
    std::copy(payload.begin(), payload.end(), memory.begin());
    packet.length = static_cast<uint32_t>(payload.size());
    drv_request request;
    drv_ntoh(packet, request);
    drv_reply reply;
    reply.iv = -1;
    drv_hton(reply, packet);
}

// The decoder's and the encoder's lines at level 3, the character set's at 2, an unknown
// request code at 0: each is written only when the trace level reaches it.
TEST(DriverSetupDeathTest, ProtocolLinesReachTheLogAtTheTraceLevel) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setup_with("defaults.qv");
            const bool charset = logged("using charset iso-8859-1\n");
            drv_set_trace_level(0);
            g_log.clear();
            decode_and_answer(PKDRV_GET);
            decode_and_answer(11);
            const bool quiet = g_log == "bad req = 11\n";
            drv_set_trace_level(3);
            g_log.clear();
            decode_and_answer(PKDRV_GET);
            const bool traced = logged("drv_ntoh(), file convrt.cpp, line ") &&
                                logged("\nreq = PKDRV_GET\nobj.path = Main.Ok!text\n") &&
                                logged("drv_hton(), file convrt.cpp, line ") &&
                                logged("\nres = PKDRV_STATUS\nstatus.iv = -1\n");
            std::fprintf(stderr, "charset %d, level 0 %d, level 3 %d\n", charset, quiet, traced);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "charset 1, level 0 1, level 3 1");
}

} // namespace drvsetup_test
