// Initialisation and control of the programming interface: PK_Initialize with its start
// options, the "+w" run-state rule of the value calls, PK_Control and its interface
// settings, and the window-system start and end behind replaceable hooks.
#include <cstring>

#include "binding/fcall.h"
#include "binding/frame.h"
#include "binding/ucalls.h"
#include "binding/uprogress.h"
#include "file/error.h"
#include "file/file.h"
#include "file/opts.h"
#include "file/stream.h"
#include "file/trace.h"
#include "format/script/parser.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/modsvc.h"
#include "object/core/setup.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/decl/funcbind.h"
#include "rule/debug/debug.h"
#include "rule/event/evqueue.h"
#include "rule/event/replay.h"
#include "sysdep/sysdep.h"
#include "wsi/core/iexec.h"
#include "wsi/core/iinit.h"
#include "wsi/wsi.h"

YApiSettings YApiSetting;
YApiStartOptions YApiStart;

namespace {
constexpr const char* kModule = "binding/ucalls";
constexpr unsigned kNoWsi = 0x1000;   // PK_Initialize: do not start the window system
constexpr unsigned kWarnOption = 0x8; // "+w": run in states 4 and 6 after a warning

PK_ID engineModule = 0; // the "TPK" module object

// The window system's start and end until the engine's own are wired in: nothing to do.
// Integer start options and the setup settings they give start values to.
struct StartOption {
    const char* name;
    YApiStartSlot slot;
};
constexpr StartOption kStartOptions[] = {
    {"TPKlanguage", YSTART_LANGUAGE}, {"TPKkeyboard", YSTART_KEYBOARD},
    {"TPKcolor", YSTART_COLOR},       {"TPKcursor", YSTART_CURSOR},
    {"TPKsource", YSTART_SOURCE},     {"TPKtarget", YSTART_TARGET},
    {"TPKfont", YSTART_FONT},         {"TPKformat", YSTART_FORMAT},
    {"TPKtile", YSTART_TILE},
};
// Words of other start modes that are taken out of the argument list and ignored.
constexpr const char* kIgnoredWords[] = {"automation", "embedding", "regserver", "unregserver"};

// The debugger ends the process through these.
void debugExit(int code) {
    YSysTerminate(code, false);
}
void debugExitHandler(int*, uint32_t) {
    YDebugExitNotice();
}
void debugExitNotice(bool on) {
    static bool registered = false;
    if (on != registered) PK_ExitHandler(debugExitHandler, 0, on ? 1 : 2, 0);
    registered = on;
}

// A string option's value, or null when it is not given or empty.
const char* stringOption(YOptArgs* args, const char* name) {
    YOptGet(args, name, YOPT_STRING, false);
    return args->found && args->svalue && *args->svalue ? args->svalue : nullptr;
}

void readDebuggerOptions(YOptArgs* args) {
    YDebugOptions options;
    const char* debugger = stringOption(args, "TPKdebugger");
    if (const char* rovado = stringOption(args, "ROVADO")) debugger = rovado;
    if (debugger) {
        YApiStart.debugger = true;
        YApiStart.debugArgument = debugger;
        options.connection = debugger;
    }
    YOptGet(args, "ROVADOautostart", YOPT_BOOL, false);
    if (args->found) YApiStart.debugAutostart = args->ivalue;
    options.autostart = YApiStart.debugAutostart != 0;
    if (const char* script = stringOption(args, "ROVADOscript")) YApiStart.debugScript = script;
    if (const char* more = stringOption(args, "ROVADOargs")) YApiStart.debugArgs = more;
    options.script = YApiStart.debugScript;
    options.args = YApiStart.debugArgs;
    YDebugHost = {PK_ShutDown, debugExit, debugExitNotice};
    YDebugSetOptions(options);
}

// Event recording and replay: the file to record into, the file to replay and the pause
// after each replayed event.
void readRecordOptions(YOptArgs* args) {
    if (const char* record = stringOption(args, "TPKrecord")) {
        if (YEvQueueRecordFile(record))
            YApiStart.recordFile = record;
        else
            YReport('E', "Can't open event logfile '%s'", record);
    }
    if (const char* replay = stringOption(args, "TPKplayback")) {
        if (YReplayOpen(replay))
            YApiStart.replayFile = replay;
        else
            YReport('E', "Can't open replay-file '%s'", replay);
    }
    YOptGet(args, "TPKwait", YOPT_INT, false);
    if (args->found) {
        YApiStart.replayWait = args->ivalue;
        YReplaySetWait(args->ivalue);
    }
}

// The "TPK" module object and the engine's objects under it.
bool createEngineModule() {
    PK_ID bits = YModuleAlloc(0);
    if (!bits) return false;
    YCreateArgs args;
    args.cls = &YModuleClassRec;
    args.module = bits;
    args.name = "TPK";
    args.scope = 3;
    PK_ID module = YObjectCreate(&args);
    if (!module) {
        YModuleGiveBack(bits);
        return false;
    }
    engineModule = module;
    return YEngineObjectsCreate(module) != 0;
}

void setSetupTraceTime() {
    PK_ID setup = YSetupObject();
    if (!setup) return;
    YValue v = YValueInt(YTraceTimeMode);
    if (!YObjectSetValue(setup, YA_tracetime, nullptr, nullptr, &v, 0, 0, 1))
        YReport('E', "Illegal tracetime mode %d", YTraceTimeMode);
}

// The steps of PK_Initialize after the run-state check. With bit 0x1000 the window system
// is not started, and the leftover options are still checked.
bool initialize(YOptArgs& args, unsigned options) {
    if (!YClassInitDone()) YClassInit();
    YParseResetBuffers();
    if (!createEngineModule()) return false;
    setSetupTraceTime();
    if (!YApiReadOptions(&args)) {
        Y_RAISE(YE_OptSynErr, 1);
        return false;
    }
    if (!(options & kNoWsi)) {
        YOptCompact(&args);
        YiExecEventPut = YApiExtEventPut;
        if (!YiInit()) {
            Y_RAISE(YE_WsiInitFail, 1);
            return false;
        }
        YWsiSetRunning(true);
    }
    int clean = YOptCheckUnknown(&args, "TPK");
    YOptCompact(&args);
    if (!clean) {
        Y_RAISE(YE_OptSynErr, 1);
        return false;
    }
    YApiSetRunState(PK_RS_Initialized);
    if (YWsiRunning() && YProgressEnabled()) YProgressCreate();
    return true;
}

// Action 1: the queued updates of a dialog or module reach the window system now.
PK_Boolean flushUpdates(PK_ID object) {
    YObjectLockGuard lock = YObjectLockGuard::ifLive(object);
    if (!lock) {
        Y_RAISE(YE_InvObjID, 1);
        return 0;
    }
    if (!(YHeader(lock.object())->cls->flags & YCF_LABELS)) {
        Y_RAISE(YE_NotClassDialog, 1);
        return 0;
    }
    YWsiFlushUpdates();
    if (YWsiFlags(lock.object()) & 0x1) YiSystemMessageLoop();
    return 1;
}

// Action 8: the code pages 10 to 13 are one code page to the interface.
uint8_t codePageOf(uint32_t value) {
    uint8_t page = static_cast<uint8_t>(value);
    return page >= 10 && page <= 13 ? 8 : page;
}

PK_Boolean control(PK_ID object, int action, uint32_t value) {
    switch (action) {
    case 1: return flushUpdates(object);
    case 8: YApiSetting.codePage = codePageOf(value); return 1;
    case 11: YApiSetting.fieldEnd = static_cast<uint8_t>(value); return 1;
    case 12: YFcallSetCobolFill(static_cast<uint8_t>(value)); return 1;
    case 13: YApiSetting.trim = value; return 1;
    case 14:
        if (!object || !YObjectIsLive(object)) {
            Y_RAISE(YE_InvObjID, 1);
            return 0;
        }
        return YFuncListUnbound(object, value & YFB_QUIET) ? 1 : 0;
    case 15:
        if (value <= 1) {
            YApiSetting.switch15 = value;
            return 1;
        }
        break;
    default: break;
    }
    Y_RAISE(YE_WrongOption, 1);
    return 0;
}
} // namespace

PK_ID YApiEngineModule() {
    return engineModule && YObjectIsLive(engineModule) ? engineModule : 0;
}

bool YApiWsiStarted() {
    return YWsiRunning();
}

void YApiWsiStop() {
    if (!YWsiRunning()) return;
    YiExit();
    YWsiSetRunning(false);
}

void YApiEngineEnd() {
    // The event log keeps what it buffered until it is closed.
    if (YEvQueueIsRecording()) YEvQueueRecordFile(nullptr);
    YReplayClose();
    YProgressEnd();
    YApiWsiStop();
    YEngineObjectsEnd();
    if (PK_ID module = YApiEngineModule()) YObjectDelete(module, 0, 1, 0, 1);
    engineModule = 0;
}

bool YApiRunStateWarn(unsigned allowed, PK_ID object, unsigned options, const char* name) {
    unsigned state = YApiRunState();
    if (allowed & YRS(state)) return true;
    if (state == PK_RS_SysMessageLoop || state == PK_RS_InputHandler) {
        if (object && YObjectIsLive(object) && YObjectClass(object)->datatype == DT_variable)
            return true;
        if (options & kWarnOption) {
            YReport('W', "%s() should not be used in this runstate context - try to avoid it",
                    name);
            return true;
        }
    }
    YErrorWrongRunState();
    return false;
}

int YApiReadOptions(YOptArgs* args) {
    for (const StartOption& o : kStartOptions) {
        YOptGet(args, o.name, YOPT_INT, false);
        if (args->found && args->ivalue)
            YApiStart.start[o.slot] = static_cast<uint16_t>(args->ivalue);
    }
    YEnvReadOptions(args);
    readDebuggerOptions(args);
    YOptGet(args, "TPKEDdde", YOPT_FLAG, false);
    if (args->found) YApiStart.editorLink = true;
    readRecordOptions(args);
    for (const char* word : kIgnoredWords)
        while (YOptGet(args, word, YOPT_WORD, true) && args->found) {
        }
    return args->errors == 0;
}

PK_Boolean PK_Initialize(int* argc, char** argv, unsigned options) {
    YErrorStackClear();
    YTrace(YT_IC, "PK_Initialize (@%08lX, @%08lX, %04X)", YApiPointer(argc), YApiPointer(argv),
           options);
    int noWords = 0;
    if (!argc || !argv || *argc < 0) argc = &noWords; // no words to read
    for (int i = 0; i < *argc; ++i) YTrace(YT_IA, "argv[%d] = %S", i, argv[i]);
    PK_Boolean ok = 0;
    if (YApiCheckState(YRS(1))) {
        char** words = argv;
        YOptArgs args{argc, &words};
        ok = initialize(args, options) ? 1 : 0;
    }
    return YApiTraceBool("PK_Initialize", ok);
}

PK_Boolean PK_Control(PK_ID object, int action, uint32_t value) {
    YErrorStackClear();
    YTrace(YT_IC, "PK_Control ($I, %d, %04X)", object, action, value);
    PK_Boolean ok = 0;
    if (YApiRunStateWarn(YRS(2) | YRS(3), 0, value, "PK_Control"))
        ok = control(object, action, value);
    return YApiTraceBool("PK_Control", ok);
}
