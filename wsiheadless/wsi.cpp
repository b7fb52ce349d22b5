// Headless side of the window-system seam: nothing is drawn; what would be done or shown
// is recorded so that tests can look at it.
#include "wsi/wsi.h"

#include <string_view>

#include "file/runenv.h"
#include "object/core/class.h"
#include "object/core/thing.h"
#include "object/core/wsiupd.h"
#include "object/visual/objbase.h"
#include "wsi/core/iexec.h"
#include "wsi/core/imodule.h"
#include "wsi/core/iwake.h"
#include "wsiheadless/headless.h"
#include "wsiheadless/iexec.h"
#include "wsiheadless/ipump.h"

// Each record lives in a function-local static, created on first use and shared by every caller.
std::vector<YiShownBox>& YiHeadlessBoxes() {
    static std::vector<YiShownBox> boxes;
    return boxes;
}

std::vector<YiHeadlessCall>& YiHeadlessCalls() {
    static std::vector<YiHeadlessCall> calls;
    return calls;
}

std::vector<YiHeadlessBeep>& YiHeadlessBeeps() {
    static std::vector<YiHeadlessBeep> beeps;
    return beeps;
}

YiHeadlessAnswers& YiHeadlessConfig() {
    static YiHeadlessAnswers answers;
    return answers;
}

std::vector<YiHeadlessSetval>& YiHeadlessSetvals() {
    static std::vector<YiHeadlessSetval> updates;
    return updates;
}

// Puts every record and every configured answer back to its start. The exchange clipboard's list
// is freed before its pointer is set to null, and the pump is reset under its input lock.
void YiHeadlessReset() {
    YiHeadlessBoxes().clear();
    YiHeadlessMsgboxes().clear();
    YiHeadlessSetvals().clear();
    YiHeadlessCalls().clear();
    YiHeadlessNative().clear();
    YiHeadlessBeeps().clear();
    YiHeadlessEdits().clear();
    YiHeadlessClipboard().reset();
    YValueListFree(YiHeadlessExchangeClipboard());
    YiHeadlessExchangeClipboard() = nullptr;
    YiHeadlessTableCalls().clear();
    YiHeadlessTable() = YiHeadlessTableAnswers{};
    YiHeadlessConfig() = YiHeadlessAnswers{};
    YiHeadlessPumpReset();
    YiHeadlessExec() = YiHeadlessExecState{};
}

namespace {
// Starts event handling for the made-up user window, which is the window YiWakeUp posts to.
int eventInit() {
    return YiEventStart(YI_HEADLESS_USER_WINDOW);
}
// Each of these wrappers turns a void call into the step's success value 1.
int eventExit() {
    YiEventStop();
    return 1;
}

int execStop() {
    YiExecStop();
    return 1;
}

int dialogsDestroy() {
    YiDialogPeersDestroyAll();
    return 1;
}

// The steps whose work needs no screen: after the step is recorded, it is done.
struct WorkingStep {
    std::string_view name;
    int (*work)();
};
// These names must equal the ones the step macros make from steps.inc, because step matches them
// as strings.
constexpr WorkingStep kWorkingSteps[] = {
    {"YiEventInit", eventInit},  {"YiEventExit", eventExit}, {"YiDialogDestroyAll", dialogsDestroy},
    {"YiExecInit", YiExecStart}, {"YiExecExit", execStop},
};

// Every step is recorded first, even the one configured to fail. That one returns 0 without doing
// its work. A step listed in kWorkingSteps returns its work's result, and any other step returns
// 1.
int step(const char* name) {
    YiHeadlessCalls().push_back({name});
    if (YiHeadlessConfig().failStep == name) return 0;
    for (const WorkingStep& s : kWorkingSteps)
        if (s.name == name) return s.work();
    return 1;
}
} // namespace

// A null text or title is stored as empty, and the box always reports 1.
int YiMessageBox(const char* text, const char* title, YiBoxKind kind) {
    YiHeadlessBoxes().push_back({text ? text : "", title ? title : "", kind, YApiRunState()});
    return 1;
}

int YiBeep(PK_ID dialog, int code, int volume, int duration, int frequency) {
    YiHeadlessBeeps().push_back({dialog, code, volume, duration, frequency});
    return 1;
}

// Each name listed in steps.inc becomes a function that records and runs the step under its own
// name; the void form throws away the result.
#define YI_STEP(name)                                                                              \
    int name() {                                                                                   \
        return step(#name);                                                                        \
    }
#define YI_VOIDSTEP(name)                                                                          \
    void name() {                                                                                  \
        step(#name);                                                                               \
    }
#include "wsi/steps.inc"
#undef YI_STEP
#undef YI_VOIDSTEP
