// Service calls of the programming interface: error reporting, trace messages of the
// application, engine memory and the exception-handler slot.
#include <cstdarg>
#include <cstdint>

#include "binding/frame.h"
#include "binding/ucalls.h"
#include "file/alloc.h"
#include "file/error.h"
#include "file/ffao.h"
#include "file/file.h"
#include "file/trace.h"

namespace {
// Run states 1 to 6. The error and trace calls check against this mask, while PK_ExceptionHandler
// uses its own mask without state 5.
constexpr unsigned kErrorStates = YRS(1) | YRS(2) | YRS(3) | YRS(4) | YRS(5) | YRS(6);
} // namespace

// The error stack is not cleared here, since its codes are the answer. At most size codes are
// copied into codes and their count is returned; a wrong run state, a null array or a size of 0 or
// less answers 0.
int PK_QueryError(PK_ErrorCode* codes, int size, unsigned options) {
    YTrace(YT_IC, "PK_QueryError (@%08lX, %d, %04X)", YApiPointer(codes), size, options);
    int n = 0;
    if (YApiCheckState(kErrorStates) && codes && size > 0) n = YErrorStackCodes(codes, size);
    for (int i = 0; i < n; ++i)
        YTrace(YT_IV, "error[%d] = %ld/%08lX - %S", i, static_cast<long>(codes[i]),
               static_cast<unsigned long>(codes[i]), YErrorText(codes[i], 0));
    // The stack is traced only when nothing was listed; otherwise the error lines above already
    // show each code.
    if (n == 0) YErrorStackTrace();
    YTrace(YT_IR, "PK_QueryError() = %d", n);
    return n;
}

const char* PK_ErrMsgText_1(PK_ErrorCode code, unsigned parts) {
    YErrorStackClear();
    YTrace(YT_IC, "PK_ErrMsgText_1 (%d, %04X)", static_cast<int>(code), parts);
    // Null in a wrong run state; otherwise the text comes from YErrorText with the caller's parts
    // mask.
    const char* text = YApiCheckState(kErrorStates) ? YErrorText(code, parts) : nullptr;
    YErrorStackTrace();
    YTrace(YT_IR, "PK_ErrMsgText_1() = %S", text);
    return text;
}

void PK_FatalAppError(const char* message, int exitCode, unsigned) {
    YTrace(YT_IC, "PK_FatalAppError (%S, %04X)", message, exitCode);
    YTrace(YT_ZZ, "APPLICATION REQUESTED EMERGENCY EXIT - STOPPED.");
    // A null message is replaced by a fixed emergency text, and the options parameter is not used.
    YFatalExit(exitCode, message ? message : "APPLICATION REQUESTED EMERGENCY EXIT");
}

// Neither clears the error stack nor writes call lines. A wrong run state, a missing stream or
// null text drops the message, and without PKF_Printf the text is written escaped and any further
// arguments are ignored.
void PK_TraceMessage(const char* text, unsigned options, ...) {
    if (!YApiCheckState(kErrorStates)) return;
    YStream* s = (options & PKF_LogFile) ? YLogStream : YTraceStream;
    if (!s || !text) return;
    if (!(options & PKF_InhibitTag)) YStreamPuts(s, "[UM] *** ");
    if (options & PKF_Printf) {
        va_list args;
        // The format's arguments follow options, the last named parameter.
        va_start(args, options);
        YStreamVPrintf(s, text, args);
        va_end(args);
    } else {
        YStreamPutsEscaped(s, text);
    }
    YStreamPutc(s, '\n');
}

void* PK_Malloc(size_t size) {
    YErrorStackClear();
    return YMemAlloc(size);
}

void* PK_Realloc(void* block, size_t size) {
    YErrorStackClear();
    return YMemRealloc(block, size);
}

void* PK_Calloc(size_t count, size_t size) {
    YErrorStackClear();
    // Guards the product: with size 4, a count above SIZE_MAX / 4 would wrap count * size to a
    // small number, so the call fails with YERR_AllocFail instead. A size of 0 skips the division
    // and asks for 0 bytes.
    if (size && count > SIZE_MAX / size) {
        YErrorRaiseCode(YERR_AllocFail, "file/alloc", __LINE__, 0);
        return nullptr;
    }
    return YMemCalloc(count * size);
}

void PK_Free(void* block) {
    YErrorStackClear();
    YMemFree(block);
}

char* PK_Strdup(const char* text) {
    YErrorStackClear();
    return YMemStrdup(text);
}

PK_Boolean PK_ExceptionHandler(PK_ExceptionFunc handler, int action, unsigned options) {
    YErrorStackClear();
    YTrace(YT_IC, "PK_ExceptionHandler (%08lX, %d, %04lX)", YApiPointer(handler), action,
           static_cast<unsigned long>(options));
    PK_Boolean ok = 0;
    if (YApiCheckState(YRS(1) | YRS(2) | YRS(3) | YRS(4) | YRS(6)))
        ok = YExceptionHandlerCtl(handler, action);
    return YApiTraceBool("PK_ExceptionHandler", ok);
}
