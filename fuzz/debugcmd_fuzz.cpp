// Fuzz target for the rule debugger's commands: each line of the input is a command line
// given to a debugger stopped two frames deep in a small world of rules. Nothing may crash,
// leak or hang; the breakpoints, displays and evaluation rules the commands make must all be
// gone when the session ends. Files are written and read only in a temporary folder: a
// `state` or `execute` line naming anything but a plain file name there is skipped.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_frame.h"
#include "rule/debug/debugcmd.h"
#include "rule/debug/debugcmd_pending_link.h"

namespace {

void fuzzWorld() {
    YDebugPending.rules = {
        {1, "main.start", "rule start\n{\n  a := 1;\n  helper();\n  b := 2;\n}\n", {3, 4, 5}, {}},
        {1, "main.helper", "rule helper\n{\n  c := 3;\n  d := 4;\n}\n", {3, 4}, {}},
        {2, "Dialog.xyButton.press", "rule press\n{\n  e := 5;\n}\n", {3}, {}},
    };
    YDebugPending.frames = {{1, 4}, {2, 3}};
}

// Whether a line may run: one that names a file only with a plain name.
bool fuzzSafeLine(const std::string& line) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) return true;
    size_t end = line.find_first_of(" \t", start);
    std::string word = line.substr(start, end == std::string::npos ? end : end - start);
    const YDebugCommandEntry* c = YDebugFindCommand(word.c_str());
    if (!c || (c->handler != YDebugCmdState && c->handler != YDebugCmdExecute)) return true;
    for (size_t k = end == std::string::npos ? line.size() : end; k < line.size(); ++k) {
        char ch = line[k];
        bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                     (ch >= '0' && ch <= '9') || ch == '_' || ch == '.' || ch == '-' || ch == ' ' ||
                     ch == '\t';
        if (!plain) return false;
    }
    return true;
}

int fuzzExitCalls = 0;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static char dir[] = "/tmp/debugcmd_fuzzXXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) std::abort();
    // `quit` ends nothing here
    YDebugHost.exitNotice = [](bool) {};
    YDebugHost.shutdown = [] {};
    YDebugHost.exit = [](int) { ++fuzzExitCalls; };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    YFuzzCaptured([&] {
        fuzzWorld();
        YStream* out = YStreamOpenString(nullptr, 0, YSM_TEXT);
        YDebugPendingStart(out);
        std::string text(reinterpret_cast<const char*>(data), size);
        size_t at = 0;
        while (at < text.size()) {
            size_t nl = text.find('\n', at);
            std::string line = text.substr(at, nl == std::string::npos ? nl : nl - at);
            at = nl == std::string::npos ? text.size() : nl + 1;
            line = line.substr(0, line.find('\0')).substr(0, 998);
            if (!fuzzSafeLine(line)) continue;
            YDebugExecLine(line.c_str());
            YDebugPendingDrain();
        }
        YDebugPendingEnd();
        if (YDebugPending.evalRules != 0) __builtin_trap();
        YStreamClose(out);
    });
    return 0;
}
