// The engine's set-up for the server, each run in a process of its own (it boots the
// engine once a process): the defaults dialog loaded, bound and started; a defaults dialog
// that cannot be loaded ends the process with code 1.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "arch/win32/formhost/drvconf.h"
#include "arch/win32/formhost/drvlog.h"
#include "map/m_util.h"
#include "server/pkdrv.h"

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

} // namespace drvsetup_test
