// How the engine speaks about trouble outside the error stack: lettered reports to the log,
// internal errors (which end the process after the exception handlers ran) and the fatal
// exit.
#include <cstdarg>
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "file/ffao.h"
#include "file/file.h"
#include "file/runenv.h"
#include "file/trace.h"
#include "sysdep/sysdep.h"

namespace {
// Registered exception handlers form a singly linked list; a disabled node stays in the list but
// is skipped.
struct HandlerNode {
    HandlerNode* next;
    PK_ExceptionFunc function;
    uint8_t disabled;
};
// New handlers are pushed at the head, so they run in reverse order of registration.
HandlerNode* handlers = nullptr;
int internalDepth = 0; // internal errors under way

// Keeps the re-entry count right when a test's termination hook unwinds the stack.
struct DepthGuard {
    DepthGuard() { ++internalDepth; }
    ~DepthGuard() { --internalDepth; }
};

// Besides the first node with that function, this hands back the link that points to it (or to the
// final null), so removal can unlink the node without a second walk.
HandlerNode* findHandler(PK_ExceptionFunc function, HandlerNode*** link = nullptr) {
    HandlerNode** p = &handlers;
    for (; *p; p = &(*p)->next) {
        if ((*p)->function == function) break;
    }
    if (link) *link = p;
    return *p;
}

// Every enabled handler receives the same frame, so a message or `show` value set by one handler
// is seen by the later ones and by YInternalError's output. Each call is logged before and after.
void runHandlers(PK_ExceptionFrame& frame) {
    for (HandlerNode* h = handlers; h; h = h->next) {
        if (!h->function || h->disabled) continue;
        YStreamPrintf(YLogStream, "Exception: %s\n\tModule: %s Line: %u\n", frame.text,
                      frame.module, frame.line);
        h->function(&frame);
        YStreamPrintf(
            YLogStream, "Exception: %s\n\tModule: %s Line: %u\n\tshowMessage $B\n\tmessage %s",
            frame.text, frame.module, frame.line, frame.show, frame.message ? frame.message : "");
    }
}
} // namespace

// 'D' goes to the error-window stream and ends the process with -1. 'F' ends it with 1, and 'A'
// with -1 (after a flush). Any other letter only writes and flushes. A missing stream skips the
// text, but the exits still happen.
void YReport(char letter, const char* format, ...) {
    YStream* stream = letter == 'D' ? YErrWinStream : YLogStream;
    if (stream) {
        YStreamPrintf(stream, "[%c: ", letter);
        va_list args;
        va_start(args, format);
        YStreamVPrintf(stream, format, args);
        va_end(args);
        YStreamPuts(stream, "]\n");
    }
    switch (letter) {
    case 'D': YFatalExit(-1, "See above"); break;
    case 'F':
        YStreamFlush(stream, 0);
        YFatalExit(1, "See logfile for further info");
        break;
    case 'A':
        YStreamFlush(stream, 0);
        YFatalExit(-1, "See logfile and core for further info");
        break;
    default: YStreamFlush(stream, 0); break;
    }
}

// Shut-down always runs. Code -1 terminates with the flag set, and any other non-zero code
// terminates without it. Code 0 returns to the caller after shut-down.
void YFatalExit(int code, const char* text) {
    if (YErrWinStream) {
        YStreamPrintf(YErrWinStream, "FATAL ERROR: %s\n", text);
        YStreamFlush(YErrWinStream, 0);
    }
    PK_ShutDown();
    if (code == -1) YSysTerminate(code, true);
    if (code != 0) YSysTerminate(code, false);
}

// The guard counts nested internal errors. Handlers run only for the outermost one, so an internal
// error raised inside a handler does not run the handlers again.
void YInternalError(const char* module, unsigned line, const char* text) {
    DepthGuard depth;
    // `show` starts at 1 and the message at null; handlers may clear `show` or supply their own
    // message text in place of the standard block.
    PK_ExceptionFrame frame{module, line, text, nullptr, 1};
    if (internalDepth == 1) runHandlers(frame);
    if (frame.show && YErrWinStream) {
        if (frame.message) {
            YStreamPrintf(YErrWinStream, "%s", frame.message);
        } else {
            const char* shown = (!text || std::strcmp(text, "XXX") == 0) ? "" : text;
            YStreamPrintf(YErrWinStream, "ASSFAIL\tInternal error occurred: %s\n", shown);
            YStreamPrintf(YErrWinStream, "\tModule: %s Line: %u\n", module, line);
            YStreamPuts(YErrWinStream, "\tCONTACT YOUR LOCAL CUSTOMER SUPPORT!\n");
            YStreamPuts(YErrWinStream, "FATAL ERROR: INTERNAL PK ERROR\n");
        }
    }
    YStreamFlush(YErrWinStream, 0);
    YSysTerminate(-1, true);
}

// Operations: 1 pushes a new node for the function at the head, 2 unlinks and frees the first node
// with that function, 3 enables it, 4 disables it. Other values do nothing. The answer is 1 in
// every case.
int YExceptionHandlerCtl(PK_ExceptionFunc function, int operation) {
    HandlerNode** link = nullptr;
    HandlerNode* node = findHandler(function, &link);
    switch (operation) {
    case 1:
        if (auto* fresh = static_cast<HandlerNode*>(YMemAlloc(sizeof(HandlerNode)))) {
            *fresh = {handlers, function, 0};
            handlers = fresh;
        }
        break;
    case 2:
        if (node) {
            *link = node->next;
            YMemFree(node);
        }
        break;
    case 3:
        if (node) node->disabled = 0;
        break;
    case 4:
        if (node) node->disabled = 1;
        break;
    }
    return 1;
}

void YErrorWrongRunState() {
    YErrorRaiseCode(YERR_WrongRunState, "file/error", __LINE__, 0);
    YTrace(YT_IE, "run state: %s ", YRunStateName(YApiRunState()));
}
