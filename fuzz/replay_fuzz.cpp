// Fuzz target for event replay: the input is a replay file played against a started dialog
// that holds one object of each class with a replay step, on the headless window system. Each
// input gets a fresh dialog; the replay runs until its file ends (or a bounded number of
// turns), and the dialog is stopped and deleted again.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_frame.h"
#include "object/core/slot.h"
#include "rule/event/event.h"
#include "rule/event/evqueue.h"
#include "rule/event/replay.h"
#include "wsi/core/ientries.h"
#include "wsiheadless/headless.h"

namespace {
const char kReplayFuzzDialog[] =
    "dialog F\n"
    "accelerator K cntrl + 'A';\n"
    "window W {\n"
    "  .accelerator K;\n"
    "  pushbutton P { }\n"
    "  checkbox C { }\n"
    "  radiobutton R { }\n"
    "  scrollbar S { .maxvalue 100; }\n"
    "  spinbox N { .maxvalue 50; edittext E { } }\n"
    "  spinbox M { .style string; .text[1] \"a\"; .text[2] \"b\"; statictext X { } }\n"
    "  listbox L { .content[1] \"one\"; .content[2] \"two\"; }\n"
    "  poptext O { }\n"
    "  edittext T { }\n"
    "  statictext A { .text \"a\"; }\n"
    "  rectangle Q { }\n"
    "  groupbox G { pushbutton B { } }\n"
    "  tablefield B2 { .rowcount 3; .colcount 2; }\n"
    "  image I { }\n"
    "  notebook NB { notepage NP { } }\n"
    "  treeview TV { }\n"
    "}\n";

// The replay reads a named file: the input goes to one of this process's own.
std::string replayFuzzFile() {
    return "/tmp/replay_fuzz_" + std::to_string(getpid()) + ".rec";
}

bool replayFuzzWrite(const std::string& name, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

void replayFuzzRun(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        YClassInit();
        YiHeadlessReset();
        return YEvQueueInit() != 0;
    }();
    if (!ready) std::abort();
    YReplayHook = {YiReplayEvent, nullptr};
    YStream* s = YStreamOpenMemory(kReplayFuzzDialog, sizeof kReplayFuzzDialog - 1, YSM_TEXT);
    const PK_ID dialog = YParseStream(s, "f.dlg", 0, 0, 0, YPARSE_DIALOG);
    YStreamClose(s);
    if (!dialog || !YEventStartDialog(dialog)) { // the dialog itself must load
        size_t n = 0;
        const char* said = YStreamStringText(YErrWinStream, &n);
        std::fprintf(stderr, "%.*s\n", static_cast<int>(n), said ? said : "");
        std::abort();
    }
    const std::string name = replayFuzzFile();
    if (replayFuzzWrite(name, data, size) && YReplayOpen(name.c_str())) {
        for (int turn = 0; turn < 400 && YReplayIsOpen(); ++turn) YEventLoop(YEL_ONETURN);
        YReplayClose();
    }
    std::remove(name.c_str());
    if (YObjectIsLive(dialog)) YEventStopDialog(dialog, 0);
    YEventLoop(0);
    YEventLoopReset();
    YEvQueueReset();
    if (YObjectIsLive(dialog)) YObjectDelete(dialog, 1, 1, 0, 1);
    if (YModuleCount() != 0) std::abort(); // the replay left objects alive
    YiHeadlessReset(); // the headless side's journals of calls, which would only grow
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return YFuzzCaptured([&] { replayFuzzRun(data, size); });
}
