// The object and dialog calls of the programming interface: loading a profile, destroying,
// creating and showing objects, the translation hook and the built-in format procedure,
// starting and stopping dialogs and running the event loop.
#include "binding/frame.h"
#include "file/error.h"
#include "file/file.h"
#include "file/runenv.h"
#include "file/trace.h"
#include "file/value.h"
#include "format/script/profile.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/resources/format.h"
#include "rule/event/event.h"

namespace {
constexpr const char* kModule = "binding/udialog";
// Object calls run only in run states 2 and 3, one YRS bit each; in any other state YApiCheckState
// fails them.
constexpr unsigned kObjectStates = YRS(2) | YRS(3);

constexpr unsigned kForce = 0x1;         // PK_Destroy
constexpr unsigned kCreateModel = 0x1;   // PK_CreateObject: the new object is a model
constexpr unsigned kFromModel = 0x2;     // PK_CreateObject: the first argument is a model
constexpr unsigned kCreateFlag0 = 0x4;   // PK_CreateObject: creation flag bit 0
constexpr unsigned kDeleteStopped = 0x1; // PK_StopDialog
constexpr unsigned kQuietLoop = 0x800;   // PK_EventLoop: no call and result lines

// The object tests that come before the run state: live, else InvObjID.
bool liveThenState(PK_ID id) {
    // A zero or dead id raises InvObjID before the run state is looked at, so a bad id is reported
    // even when the state is also wrong.
    if (!id || !YObjectIsLive(id)) {
        Y_RAISE(YE_InvObjID, 1);
        return false;
    }
    return YApiCheckState(kObjectStates);
}

// A live dialog ('DI'), else NotClassDialog on top of the stack; then the run state.
bool dialogThenState(PK_ID id) {
    // The class is read only for a live id, so a zero, dead or non-dialog id all end in
    // NotClassDialog.
    YClassRecord* cls = id && YObjectIsLive(id) ? YObjectClassRaw(id) : nullptr;
    if (!cls || cls->code != YCode('D', 'I')) {
        Y_RAISE(YE_NotClassDialog, 1);
        return false;
    }
    return YApiCheckState(kObjectStates);
}

// A format function's fallback; the records are the ones the function was given.
PK_Boolean formatDefault(PK_FmtRequest* request, PK_FmtFormat* format, void** handle,
                         PK_FmtContent* content, void** state, PK_FmtDisplay* display) {
    // Both the format record and the handle pointer must be given, else BadValue is raised;
    // PK_FmtDefaultProc has already checked the request.
    if (!format || !handle) return Y_RAISE(YE_BadValue, 0);
    return YFormatDefaultProc(request, format, handle, content, state, display) ? 1 : 0;
}

// The new object goes into the parent's module; with kFromModel the first argument must be a live
// model, otherwise it is a class code.
PK_ID createObject(PK_ID what, PK_ID parent, unsigned options) {
    if (!parent || !YObjectIsLive(parent)) {
        Y_RAISE(YE_BadParentID, 1);
        return 0;
    }
    YCreateArgs args;
    args.module = YIdModuleObject(parent);
    args.parent = parent;
    // Scope 2 makes a model, scope 3 a plain object.
    args.scope = (options & kCreateModel) ? 2 : 3;
    args.flags = (options & kCreateFlag0) ? uint32_t{YCREATE_FLAG0} : 0u;
    if (options & kFromModel) {
        if (!what || !YObjectIsLive(what)) {
            Y_RAISE(YE_InvObjID, 1);
            return 0;
        }
        args.model = what;
    } else {
        // Class codes are 16 bits: 0x10000 raises BadClassTag here, while 0xFFFF goes on to the
        // class lookup.
        if (what > 0xFFFF) {
            Y_RAISE(YE_BadClassTag, 1);
            return 0;
        }
        args.cls = YClassByCode(static_cast<uint16_t>(what)); // BadClassTag when it names none
        if (!args.cls) return 0;
    }
    return YObjectCreate(&args);
}
} // namespace

PK_Boolean PK_LoadProfile(PK_ID object, const char* fileName, unsigned options) {
    YErrorStackClear();
    YTrace(YT_IC, "PK_LoadProfile ($I, %S, %04X)", object, fileName, options);
    PK_Boolean ok = 0;
    if (liveThenState(object)) ok = YProfileLoad(object, fileName) ? 1 : 0;
    return YApiTraceBool("PK_LoadProfile", ok);
}

PK_Boolean PK_Destroy(PK_ID object, unsigned options) {
    YErrorStackClear();
    YTrace(YT_IC, "PK_Destroy ($I, %04X)", object, options);
    PK_Boolean ok = 0;
    // Only the force flag comes from the options (bit 0x1); the other delete arguments are fixed.
    if (liveThenState(object)) ok = YObjectDelete(object, 1, (options & kForce) ? 1 : 0, 1, 1);
    return YApiTraceBool("PK_Destroy", ok ? 1 : 0);
}

int PK_QueryBox(PK_ID box, PK_ID parent, unsigned options) {
    YErrorStackClear();
    YTrace(YT_IC, "PK_QueryBox ($I, $I, %04X)", box, parent, options);
    int answer = 0;
    if (liveThenState(box)) answer = YObjectQueryBox(box, parent);
    // The answer is an int, not a boolean, so the error stack and the result line are traced here;
    // it stays 0 when the checks fail.
    YErrorStackTrace();
    YTrace(YT_IR, "PK_QueryBox() = %d", answer);
    return answer;
}

PK_ID PK_CreateObject(PK_ID classOrModel, PK_ID parent, unsigned options) {
    YErrorStackClear();
    // The first argument is built for the call line only while tracing is on: an instance id with
    // kFromModel, a class code otherwise.
    if (YTraceStream) {
        YValue first = (options & kFromModel)
                           ? YValueId(classOrModel, DT_instance)
                           : YValueInt(static_cast<int32_t>(classOrModel), DT_class);
        YTrace(YT_IC, "PK_CreateObject ($V, $I, %04X)", &first, parent, options);
    }
    PK_ID made = 0;
    // The run state is checked first here, and the parent and class are checked afterwards inside
    // createObject.
    if (YApiCheckState(kObjectStates)) made = createObject(classOrModel, parent, options);
    return YApiTraceID("PK_CreateObject", made);
}

void PK_InstallNlsHandler(PK_NlsHandler handler) {
    YTrace(YT_IC, "PK_InstallNlsHandler (@%08lX)", YApiPointer(handler));
    // The handler is installed only in run state 2, a narrower rule than the object calls.
    if (YApiCheckState(YRS(2))) YTextSetNlsHandler(handler);
    YErrorStackTrace();
}

PK_Boolean PK_FmtDefaultProc(PK_FmtRequest* request, PK_FmtFormat* format, void** handle,
                             PK_FmtContent* content, void** state, PK_FmtDisplay* display) {
    YErrorStackClear();
    YTrace(YT_IC, "PK_FmtDefaultProc");
    PK_Boolean ok = 0;
    // State 5 is admitted here as well; a null request gives 0 without an error of its own.
    if (YApiCheckState(YRS(2) | YRS(3) | YRS(5)) && request)
        ok = formatDefault(request, format, handle, content, state, display);
    return YApiTraceBool("PK_FmtDefaultProc", ok);
}

PK_Boolean PK_StartDialog(PK_ID dialog, unsigned options) {
    YErrorStackClear();
    YTrace(YT_IC, "PK_StartDialog ($I, %04X)", dialog, options);
    PK_Boolean ok = 0;
    if (dialogThenState(dialog)) ok = YEventStartDialog(dialog) ? 1 : 0;
    return YApiTraceBool("PK_StartDialog", ok);
}

PK_Boolean PK_StopDialog(PK_ID dialog, unsigned options) {
    YErrorStackClear();
    YTrace(YT_IC, "PK_StopDialog ($I, %04X)", dialog, options);
    PK_Boolean ok = 0;
    if (dialogThenState(dialog))
        ok = YEventStopDialog(dialog, (options & kDeleteStopped) ? 1 : 0) ? 1 : 0;
    return YApiTraceBool("PK_StopDialog", ok);
}

PK_Boolean PK_EventLoop(unsigned options) {
    YErrorStackClear();
    // Option 0x800 suppresses the call and result lines, but the result is still returned.
    const bool traced = !(options & kQuietLoop);
    if (traced) YTrace(YT_IC, "PK_EventLoop (%04X)", options);
    PK_Boolean running = 0;
    const unsigned state = YApiRunState();
    // In any other state the loop is not entered and 0 comes back without an error being raised.
    if (state == PK_RS_Initialized || state == PK_RS_MainLoop) {
        YApiSetRunState(PK_RS_MainLoop);
        // Only the YEL_ONETURN and YEL_UNTILEVENT bits of the options reach the loop.
        running = YEventLoop(static_cast<int>(options & (YEL_ONETURN | YEL_UNTILEVENT))) ? 1 : 0;
        // The entry state comes back only if the loop left MainLoop in place: entered from
        // Initialized, the call ends in Initialized, while a state changed during the loop is
        // kept.
        if (YApiRunState() == PK_RS_MainLoop) YApiSetRunState(state);
    }
    if (traced) YApiTraceBool("PK_EventLoop", running);
    return running;
}
