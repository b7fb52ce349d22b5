// Service calls of the programming interface around the application's dialogs: input
// handlers and waiting, ini files, program start, the network handler slot, printing and
// record buffers.
#include <cstring>

#include "binding/frame.h"
#include "binding/ucalls.h"
#include "binding/uvalue.h"
#include "file/error.h"
#include "file/file.h"
#include "file/inifile.h"
#include "file/stream.h"
#include "file/trace.h"
#include "object/core/slot.h"
#include "object/decl/record.h"
#include "wsi/core/ihandlers.h"
#include "wsi/core/iwait.h"
#include "wsi/core/iwake.h"
#include "wsi/wsi.h"

namespace {
// recordState raises its error under this module name.
constexpr const char* kModule = "binding/ucalls";
constexpr unsigned kSilent = 0x800;    // no call and result lines (tight loops)
constexpr unsigned kKeepWaiting = 0x1; // a wait for input goes on through external events
constexpr unsigned kIniStates = YRS(1) | YRS(2);
constexpr unsigned kInputStates = YRS(1) | YRS(2) | YRS(3) | YRS(6);
constexpr unsigned kRecordStates = YRS(2) | YRS(3) | YRS(4) | YRS(6);

// The single network handler slot: PK_NetHandler sets and clears it, and YApiNetHandler reads it.
PK_NetFunc netHandler = nullptr;

// The engine's user window, which input handlers and waits need: 0, with the error raised,
// while the window system does not run.
uintptr_t userWindow() {
    // A nonzero event window is returned as it is. A zero window raises YE_ValueUnavail, so
    // callers only have to test the result.
    if (const uintptr_t window = YiEventWindow()) return window;
    Y_RAISE(YE_ValueUnavail, 1);
    return 0;
}

// A value of the interface as the engine's value, field by field.
YValue engineValue(const PK_Value* value) {
    // A null pointer gives a default-constructed value; otherwise the flags, the type and the
    // payload (through its pointer member) are copied unchanged.
    YValue v;
    if (!value) return v;
    v.flags = value->flags;
    v.type = value->type;
    v.v.p = value->v.p;
    return v;
}

// The reverse of engineValue. out must not be null, which PK_ReadInifile checks before calling.
void putInterfaceValue(const YValue& v, PK_Value* out) {
    out->flags = v.flags;
    out->type = v.type;
    out->v.p = v.v.p;
}

// The frame of the silent-capable calls: their lines only without bit 0x800.
bool traced(unsigned options) {
    return !(options & kSilent);
}

// The record calls write no trace and keep the error stack; the strings they hand out stay
// valid (PKF_DontFreeLastStrings).
bool recordState() {
    // The run state is a bit number: it is accepted when its YRS bit is in kRecordStates, that is
    // for states 2, 3, 4 or 6.
    if (kRecordStates & YRS(YApiRunState())) return true;
    YErrorRaiseCode(YERR_WrongRunState, kModule, __LINE__, 1);
    return false;
}
} // namespace

PK_NetFunc YApiNetHandler() {
    return netHandler;
}

uintptr_t PK_InputHandler(PK_InputFunc handler, void* userArg, uintptr_t handle, int kind,
                          int action, unsigned options) {
    // In silent mode the error stack is also left uncleared, so errors of earlier calls stay on
    // it.
    if (traced(options)) {
        YErrorStackClear();
        YTrace(YT_IC, "PK_InputHandler (%08lX, %08lX, %d, %d, %d, %04lX)", YApiPointer(handler),
               YApiPointer(userArg), static_cast<int>(handle), kind, action,
               static_cast<unsigned long>(options));
    }
    uintptr_t window = 0;
    if (YApiCheckState(kInputStates)) {
        // Only the kinds YI_IH_NOTIFY and YI_IH_ANSWER are accepted; any other kind raises the
        // error of the fourth argument and answers 0.
        if (kind != YI_IH_NOTIFY && kind != YI_IH_ANSWER)
            Y_RAISE(YE_InvalidArg_4, 1);
        else if (const uintptr_t user = userWindow())
            window = YiInputHandler(handler, reinterpret_cast<uintptr_t>(userArg),
                                    static_cast<unsigned>(handle), static_cast<unsigned>(kind),
                                    action, options, user);
    }
    if (traced(options)) {
        YErrorStackTrace();
        YTrace(YT_IR, "PK_InputHandler() = %08lX", static_cast<unsigned long>(window));
    }
    return window;
}

int PK_WaitForInput(unsigned message, int seconds, unsigned options) {
    if (traced(options)) {
        YErrorStackClear();
        YTrace(YT_IC, "PK_WaitForInput (%d, %d, %04lX)", static_cast<int>(message), seconds,
               static_cast<unsigned long>(options));
    }
    // Stays YI_INPUT_WRONGSTATE outside run states 2 and 3. Without a user window the call answers
    // YI_INPUT_TIMEOUT at once, and only bit 0 of options reaches YiWaitForInput.
    int result = YI_INPUT_WRONGSTATE;
    if (YApiCheckState(YRS(2) | YRS(3)))
        result = userWindow() ? YiWaitForInput(message, seconds, options & kKeepWaiting)
                              : YI_INPUT_TIMEOUT; // no message can come
    if (traced(options)) {
        YErrorStackTrace();
        YTrace(YT_IR, "PK_WaitForInput() = %d", result);
    }
    return result;
}

PK_Boolean PK_ProposeInputHandlerArgs(PK_InputHandlerArgs* args, unsigned options) {
    if (traced(options)) {
        YErrorStackClear();
        YTrace(YT_IC, "PK_ProposeInputHandlerArgs (@%08lX, %04lX)", YApiPointer(args),
               static_cast<unsigned long>(options));
    }
    PK_Boolean ok = 0;
    if (YApiCheckState(kInputStates)) {
        // A null args raises the error of the first argument; the proposal also needs the user
        // window.
        if (!args)
            Y_RAISE(YE_InvalidArg_1, 1);
        else if (const uintptr_t user = userWindow())
            ok = YiProposeInputHandlerArgs(args, user) ? 1 : 0;
    }
    // The trace call's answer is dropped, and ok is returned as computed.
    if (traced(options)) YApiTraceBool("PK_ProposeInputHandlerArgs", ok);
    return ok;
}

PK_Boolean PK_ReadInifile(const char* file, const char* section, const char* key, PK_Type wanted,
                          PK_Value* value, unsigned options) {
    YErrorStackClear();
    YTrace(YT_IC, "PK_ReadInifile (%s, %s, %s, $D, -?-, %04lX)", file, section, key, wanted,
           static_cast<unsigned long>(options));
    PK_Boolean ok = 0;
    // A null value reads nothing and answers 0. value is written only when the read succeeds,
    // while v is traced either way.
    if (YApiCheckState(kIniStates) && value) {
        YValue v;
        ok = YIniRead(file, section, key, wanted, &v) ? 1 : 0;
        if (ok) putInterfaceValue(v, value);
        YTrace(YT_IV, "value = $V", &v);
    }
    return YApiTraceBool("PK_ReadInifile", ok);
}

PK_Boolean PK_WriteInifile(const char* file, const char* section, const char* key,
                           const PK_Value* value, unsigned options) {
    YErrorStackClear();
    YValue v = engineValue(value);
    YTrace(YT_IC, "PK_WriteInifile (%s, %s, %s, $V, %04lX)", file, section, key, &v,
           static_cast<unsigned long>(options));
    if (YApiCheckState(kIniStates)) YIniWrite(file, section, key, &v);
    return YApiTraceBool("PK_WriteInifile", 0);
}

PK_Boolean PK_FlushInifile(const char* file, PK_Boolean drop, unsigned options) {
    YErrorStackClear();
    YTrace(YT_IC, "PK_FlushInifile (%s, $B, %04lX)", file, drop,
           static_cast<unsigned long>(options));
    if (YApiCheckState(kIniStates)) YIniFlush(file);
    return YApiTraceBool("PK_FlushInifile", 0);
}

PK_Boolean PK_Execute(const char* program, const char* arguments, PK_Boolean wait, int mode,
                      int show, PK_ID object, const PK_Value* event, const PK_Value* value,
                      unsigned options) {
    YErrorStackClear();
    // Event and value are copied into engine values before tracing, so a null pointer among them
    // is traced and passed on as a default value.
    YValue ev = engineValue(event), val = engineValue(value);
    YTrace(YT_IC, "PK_Execute (%S, %S, $B, %d, %d, $I, $V, $V, %04X)", program, arguments, wait,
           mode, show, object, &ev, &val, options);
    PK_Boolean ok = 0;
    if (YApiCheckState(YRS(2) | YRS(3)) && program) {
        // The program is looked up through YFileFind; when nothing is found, the name is passed on
        // as given.
        const char* path = YFileFind(program, 0, nullptr);
        ok = YiExecute(mode, show, path ? path : program, arguments, wait, object, &ev, &val) ? 1
                                                                                              : 0;
    }
    return YApiTraceBool("PK_Execute", ok);
}

PK_Boolean PK_NetHandler(PK_NetFunc handler, int action, unsigned options) {
    YErrorStackClear();
    YTrace(YT_IC, "PK_NetHandler (%08lX, %d, %04lX)", YApiPointer(handler), action,
           static_cast<unsigned long>(options));
    PK_Boolean ok = 0;
    if (YApiCheckState(YRS(1) | YRS(2))) {
        // Action 1 installs a handler only when none is installed and the new one is not null, so
        // a second install fails. Action 2 clears the slot even when it is empty, and every other
        // case raises YE_NetHandler.
        if (action == 1 && !netHandler && handler) {
            netHandler = handler;
            ok = 1;
        } else if (action == 2) {
            netHandler = nullptr;
            ok = 1;
        } else {
            Y_RAISE(YE_NetHandler, 1);
        }
    }
    return YApiTraceBool("PK_NetHandler", ok);
}

PK_Boolean PK_PrintFile(const char* file, const char* document, const char* font, int size,
                        unsigned options) {
    YErrorStackClear();
    YTrace(YT_IC, "PK_PrintFile (%S, %S, %S, %d, %04X)", file, document, font, size, options);
    int printed = 0; // the number and the options are not used by the printer
    // A null file answers 0 without raising; a file that cannot be opened as text raises
    // YE_CannotOpen.
    if (YApiRunStateWarn(YRS(2) | YRS(3), 0, options, "PK_PrintFile") && file) {
        int kind = 0;
        if (YStream* s = YFileOpenIn(file, YSM_TEXT, &kind, nullptr)) {
            // The stream is closed after printing, and YPrintTextFile's answer becomes the boolean
            // returned.
            printed = YPrintTextFile(s, document, font);
            YStreamClose(s);
        } else {
            Y_RAISE(YE_CannotOpen, 1);
        }
    }
    return YApiTraceBool("PK_PrintFile", printed);
}

PK_Boolean PK_GetRecord(PK_ID record, void* structure, PK_RecordInfo* info, int count,
                        unsigned options) {
    // A wrong run state raises the error, writes no trace and answers 0 before any strings are
    // touched.
    if (!recordState()) return 0;
    // The strings of earlier calls go as they would for any read without the option; the
    // value calls of this one then keep each other's.
    YApiStringsPending(options);
    return YRecordGet(record, structure, info, count, options | PKF_DontFreeLastStrings);
}

PK_Boolean PK_SetRecord(PK_ID record, void* structure, PK_RecordInfo* info, int count,
                        unsigned options) {
    if (!recordState()) return 0;
    // No YApiStringsPending call comes before the set; the option is forced the same way as in
    // PK_GetRecord.
    return YRecordSet(record, structure, info, count, options | PKF_DontFreeLastStrings);
}
