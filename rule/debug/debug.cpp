// The rule debugger's options and state, the host services it ends the program through, and
// the end of a session (the exit notice, a lost front end).
#include "rule/debug/debug.h"

#include "file/ffao.h"
#include "file/file.h"
#include "format/bile/bile.h"
#include "rule/debug/debug_int.h"
#include "rule/debug/debuglink.h"
#include "rule/event/event.h"
#include "rule/pcode.h"

// The session state, reset to defaults by YDebugForget.
YDebugState YDebug;
YDebugDdeOps YDebugDde{};
int YDebugDdeWaitSeconds = 5;

namespace {
YDebugOptions debugOptions;

// Do-nothing host services, used until real ones are installed in YDebugHost.
void debugNoShutdown() {}
void debugNoExit(int) {}
void debugNoNotice(bool) {}
} // namespace

YDebugHostOps YDebugHost{debugNoShutdown, debugNoExit, debugNoNotice};

void YDebugSetOptions(const YDebugOptions& options) {
    debugOptions = options;
    // A non-empty connection switches compile-time stop words on and hooks the loader and event
    // loop. An empty one clears both hooks.
    const bool on = !options.connection.empty();
    YRuleDebugLink = on;
    YLoopEntry.moduleStopped = on ? YDebugModuleStopped : nullptr;
    YBileLoaded = on ? YDebugModuleStarted : nullptr;
}

const YDebugOptions& YDebugGetOptions() {
    return debugOptions;
}

bool YDebugIsOn() {
    return YRuleDebugLink;
}

void YDebugExitNotice() {
    // Sent only over an established connection.
    if (YDebug.connection == 1) YDebugEmit(YDC_END, "\n");
}

void YDebugStop() {
    // The exit notice is switched off, and clearing the options stops stop words and both hooks.
    // connection -1 marks the link failed. The output stream is closed before the fatal text goes
    // to the error window; then shutdown and exit follow.
    YDebugHost.exitNotice(false);
    YDebugSetOptions(YDebugOptions{});
    YDebug.connection = -1;
    YDebug.resume = YDR_CONTINUE; // a command loop that is waiting ends
    YDebugDropInput();
    if (YDebug.out) {
        YStreamClose(YDebug.out);
        YDebug.out = nullptr;
    }
    const char* text = "Lost connection to debugger user interface !";
    if (YErrWinStream) {
        YStreamPrintf(YErrWinStream, "FATAL ERROR: %s\n", text);
        YStreamFlush(YErrWinStream, 0);
    }
    YDebugHost.shutdown();
    YDebugHost.exit(1);
}

void YDebugForget() {
    while (YDebug.breakpoints) YDebugDeleteBreakpoint(YDebug.breakpoints->id);
    while (YDebug.modules) YDebugModuleStopped(YDebug.modules->module);
    for (YDebugRuleEntry* e = YDebug.rules; e;) {
        YDebugRuleEntry* next = e->next;
        YMemFree(e->title);
        YMemFree(e);
        e = next;
    }
    YDebug.rules = nullptr;
    // A pending run-to stop word is lowered first, so its raised count does not outlive the
    // session.
    if (YDebug.runToPending && YDebug.runToWord.rule) YDebugLower(YDebug.runToWord);
    YDebugDropInput();
    YStreamClose(YDebug.out);
    YDebug = YDebugState{};
}
