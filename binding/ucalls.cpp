// The programming interface's start and end: the run-state word, PK_BootStrap,
// PK_ShutDown with its exit handlers, and the fatal exit asked for by the application.
#include "binding/ucalls.h"

#include <cerrno>
#include <ctime>

#include "binding/fcall.h"
#include "binding/frame.h"
#include "file/alloc.h"
#include "file/error.h"
#include "file/ffao.h"
#include "file/file.h"
#include "file/inifile.h"
#include "file/opts.h"
#include "file/trace.h"
#include "object/core/setup.h"
#include "pk.h"
#include "wsi/wsi.h"

namespace {
constexpr const char* kModule = "binding/ucalls";

// One registered exit handler; a node is found by its handler and user-data pair together. A
// disabled node stays in the list, but its handler is not called at shutdown.
struct ExitNode {
    ExitNode* next;
    PK_ExitFunc handler;
    uint32_t userData;
    uint8_t disabled;
};
// New nodes go in at the head, and shutdown pops from the head, so handlers run in the reverse
// order of registration.
ExitNode* exitHandlers = nullptr; // newest first

// The engine's identification: name and version, build date, platform, compiler, build kind.
constexpr const char* kName = "Panel Kernel 1.0";
constexpr const char* kDate = __DATE__;
#if defined(_WIN64)
constexpr const char* kUcallsPlatform = "Windows x64";
#elif defined(_WIN32)
constexpr const char* kUcallsPlatform = "Windows x86";
#else
constexpr const char* kUcallsPlatform = "Linux";
#endif
constexpr const char* kCompiler = "GNU C++ " __VERSION__;
#ifdef NDEBUG
constexpr const char* kKind = "release";
#else
constexpr const char* kKind = "debug";
#endif

// Writes the identification lines, the trace file's name and the local time. It then writes a
// complete PK_BootStrap call record with its arguments and a result of 0, although the boot is
// still in progress when the trace opens.
void traceBanner(const char* traceName, int argc, char** argv) {
    for (const char* line : {kName, kDate, kUcallsPlatform, kCompiler, kKind})
        YTrace(YT_VS, "%s", line);
    YTrace(YT_VS, "This file is: `%s'", traceName);
    std::time_t now = std::time(nullptr);
    char when[64] = "";
    std::strftime(when, sizeof when, "%a %b %d %H:%M:%S %Y", std::localtime(&now));
    YTrace(YT_VS, "Current time: `%s'", when);
    YTrace(YT_VS, "");
    YTrace(YT_IC, "PK_BootStrap (@%08lX, @%08lX)", YApiPointer(&argc), YApiPointer(argv));
    for (int i = 0; i < argc; ++i) YTrace(YT_IA, "argv[%d] = %S", i, argv[i]);
    YTrace(YT_IR, "PK_BootStrap() = 0");
}

// Opens the trace stream; it then serves as log stream, and as error window too when the
// error-window file was given.
bool openTrace(const char* name, bool errWinGiven, int argc, char** argv) {
    YStream* trace = YFileOpenOut(name, YSM_TEXT | YSM_LINEFLUSH, 1024);
    if (!trace) {
        // errno is saved at once, before the printing calls can change it.
        int error = errno;
        YStreamPrintf(YErrWinStream, "*** Cannot open trace-file `%s'\n    Reason: $F\n", name,
                      error);
        YStreamFlush(YErrWinStream, 0);
        return false;
    }
    // The old log stream is closed before the trace replaces it; the error window is replaced only
    // when its file was named.
    YTraceStream = trace;
    YFileCloseDiagnostic(&YLogStream);
    YLogStream = trace;
    if (errWinGiven) {
        YFileCloseDiagnostic(&YErrWinStream);
        YErrWinStream = trace;
    }
    traceBanner(name, argc, argv);
    return true;
}

void writeVersion() {
    YStreamPrintf(YErrWinStream, "\t%s %s\n\t%s\n\t%s %s\n\n", kName, kKind, kDate, kUcallsPlatform,
                  kCompiler);
    YStreamFlush(YErrWinStream, 0);
}

// Everything that a failed or finished boot leaves behind.
void releaseBoot() {
    YFileCloseDiagnostic(&YErrWinStream);
    YFileCloseDiagnostic(&YLogStream);
    YFileCloseDiagnostic(&YScratchStream);
    YArenaFree(YBootArena);
    YArenaFree(YScratchArena);
    YBootArena = YScratchArena = nullptr;
}

// The diagnostic streams open before the arenas are made and before the configuration file is
// read. The trace file is looked up after that, so it can take over the log and the error window.
// Returns false on any failure, including option errors counted in args.errors.
bool bootStreamsAndOptions(YOptArgs& args) {
    YOptGet(&args, "TPKerrwinfile", YOPT_STRING, false);
    const char* errWin = args.found ? args.svalue : nullptr;
    YOptGet(&args, "TPKerrfile", YOPT_STRING, false);
    const char* errFile = args.found ? args.svalue : nullptr;
    YiStreamBoxInstall();
    YFileOpenDiagnostics(errFile, errWin);
    bool errWinGiven = errWin && *errWin;
    // When both files are named but the log and error-window streams are different, the
    // error-window stream is closed in favour of the log. When they are already one stream,
    // nothing changes.
    if (errWinGiven && errFile && *errFile && YLogStream != YErrWinStream) {
        YFileCloseDiagnostic(&YErrWinStream); // the log serves as error window too
        YErrWinStream = YLogStream;
    }
    YScratchArena = YArenaNew(1, 2048);
    YBootArena = YArenaNew(8, 4096);
    if (!YScratchArena || !YBootArena) return false;
    YOptReadConfigFile(&args);
    YOptGet(&args, "TPKtracetime", YOPT_INT, false);
    // The mode is reset first, so an out-of-range value such as 5 leaves mode 0 after the report.
    // Values 0 to 3 are kept as given.
    YTraceTimeMode = 0;
    if (args.found && (args.ivalue < 0 || args.ivalue > 3))
        YReport('E', "Tracetime-mode out of range, reset to default.");
    else if (args.found)
        YTraceTimeMode = args.ivalue;
    YOptGet(&args, "TPKshowerror", YOPT_FLAG, false);
    YErrorSetShow(args.found);
    YOptGet(&args, "TPKtracefile", YOPT_STRING, false);
    if (args.found && args.svalue && *args.svalue &&
        !openTrace(args.svalue, errWinGiven, *args.argc, *args.argv))
        return false;
    // Option errors gathered up to here end the boot before the version flag is looked at.
    if (args.errors) return false;
    YOptCompact(&args);
    YOptGet(&args, "TPKversion", YOPT_FLAG, false);
    if (args.found) writeVersion();
    YOptCompact(&args);
    return args.errors == 0;
}

// Each node is unlinked before its handler runs, so a handler that calls PK_ExitHandler no longer
// finds its own node. Disabled nodes are freed without a call. Status starts at 0 for each handler
// and is not read afterwards.
void runExitHandlers() {
    while (ExitNode* node = exitHandlers) {
        exitHandlers = node->next;
        auto fn = YApiPointer(node->handler);
        if (node->disabled) {
            YTrace(YT_TR, "Exit handler %08lX/%08lX disabled - not called", fn,
                   static_cast<unsigned long>(node->userData));
        } else {
            YTrace(YT_TC, "Call to exit handler %08lX/%08lX", fn,
                   static_cast<unsigned long>(node->userData));
            int status = 0;
            node->handler(&status, node->userData);
            YTrace(YT_TR, "Return from exit handler %08lX/%08lX", fn,
                   static_cast<unsigned long>(node->userData));
        }
        YMemFree(node);
    }
}
} // namespace

// Run state n corresponds to bit n of allowed through YRS. So YRS(1) | YRS(2) | YRS(3) admits
// states 1 to 3.
bool YApiCheckState(unsigned allowed) {
    if (allowed & YRS(YApiRunState())) return true;
    YErrorWrongRunState();
    return false;
}

PK_Boolean YApiTraceBool(const char* name, PK_Boolean result) {
    YErrorStackTrace();
    YTrace(YT_IR, "%s() = $B", name, result);
    return result;
}

// Action 1 adds a node at the head without searching, so a pair added twice gets two nodes, and
// later actions reach only the newer one. Action 2 removes the first match, 3 enables it and 4
// disables it. Any other action answers 0 without a raise.
int YApiExitHandlerCtl(PK_ExitFunc handler, uint32_t userData, int action) {
    // link ends at the pointer that holds the match, so removal rewrites that pointer in place,
    // whether the node is the head or further down the list.
    ExitNode** link = &exitHandlers;
    while (*link && ((*link)->handler != handler || (*link)->userData != userData))
        link = &(*link)->next;
    ExitNode* node = *link;
    if (action == 1) {
        auto* fresh = static_cast<ExitNode*>(YMemAlloc(sizeof(ExitNode)));
        if (!fresh) return 0;
        *fresh = {exitHandlers, handler, userData, 0};
        exitHandlers = fresh;
        return 1;
    }
    if (action < 2 || action > 4) return 0;
    // For actions 2 to 4, a pair that was never registered raises ExitHandler.
    if (!node) {
        Y_RAISE(YE_ExitHandler, 1);
        return 0;
    }
    if (action == 2) {
        *link = node->next;
        YMemFree(node);
    } else {
        node->disabled = action == 4;
    }
    return 1;
}

// Returns 0 on success and 1 on failure, unlike the PK_Boolean calls. A second boot raises
// WrongRunState and changes nothing.
int PK_BootStrap(int* argc, char*** argv) {
    if (YApiRunState() != PK_RS_NotBooted) {
        YErrorWrongRunState();
        return 1;
    }
    YOptArgs args{argc, argv};
    // On failure the trace closes first, then the other streams, the arenas and the options. The
    // run state stays NotBooted.
    if (!bootStreamsAndOptions(args)) {
        YFileCloseDiagnostic(&YTraceStream);
        releaseBoot();
        YOptRelease();
        return 1;
    }
    // The function-call layer is installed before the run state says Booted.
    YFcallInstall();
    YApiSetRunState(PK_RS_Booted);
    return 0;
}

void PK_ShutDown() {
    YErrorStackClear();
    YTrace(YT_IC, "PK_ShutDown()");
    // Only states 1 to 3 may shut down; any other state traces the raise and the empty result, and
    // returns with everything left open.
    if (!YApiCheckState(YRS(1) | YRS(2) | YRS(3))) {
        YErrorStackTrace();
        YTrace(YT_IR, "PK_ShutDown()");
        return;
    }
    // Exit handlers run while the streams and the engine are still up. The streams are flushed
    // before the engine ends.
    runExitHandlers();
    YStreamFlush(YErrWinStream, 0);
    YStreamFlush(YLogStream, 0);
    YApiEngineEnd();
    releaseBoot();
    YOptRelease();
    YIniRelease();
    YApiSetRunState(PK_RS_ShutDown);
    YErrorStackTrace();
    YTrace(YT_IR, "PK_ShutDown()");
    // The trace closes last, after the final result line has been written to it.
    YFileCloseDiagnostic(&YTraceStream);
    YTraceReset();
}

// Options appear only in the trace. Besides states 1 to 3, states 4 and 6 may also register or
// change exit handlers.
PK_Boolean PK_ExitHandler(PK_ExitFunc handler, uint32_t userData, int action, unsigned options) {
    YErrorStackClear();
    YTrace(YT_IC, "PK_ExitHandler (%08lX, %08lX, %d, %04lX)", YApiPointer(handler),
           static_cast<unsigned long>(userData), action, static_cast<unsigned long>(options));
    PK_Boolean ok = 0;
    if (YApiCheckState(YRS(1) | YRS(2) | YRS(3) | YRS(4) | YRS(6)))
        ok = YApiExitHandlerCtl(handler, userData, action);
    return YApiTraceBool("PK_ExitHandler", ok);
}
