// Error stack and reports: the engine-wide stack of error records that failing operations
// push, the texts of error codes, lettered diagnostics, internal errors and the fatal exit.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "file/value.h"
#include "pk.h"

// Row indices of the error table; the code of an engine error is index << 3 | severity.
enum YErrorIndex : uint16_t {
#define YERR(name, message) YE_##name,
#include "file/errtab.inc"
#undef YERR
    YE_COUNT
};

enum YSeverity : uint8_t {
    YSEV_S = 0, // success
    YSEV_W = 1, // warning
    YSEV_E = 2, // error
    YSEV_F = 3, // fatal
    YSEV_P = 7,
};

enum YErrorSystem : uint8_t {
    YSYS_TPK = 0,  // the engine's own errors
    YSYS_UNIX = 1, // the index is a C library error number
    YSYS_MPE = 2,
    YSYS_DADI = 6,
};

constexpr PK_ErrorCode YErrorCode(unsigned index, unsigned severity, unsigned system = YSYS_TPK) {
    return (system & 0xFF) << 16 | (index & 0xFFF) << 3 | (severity & 7);
}

// The codes that are raised with their usual severity.
constexpr PK_ErrorCode YERR_XXXX = YErrorCode(YE_XXXX, YSEV_E);
constexpr PK_ErrorCode YERR_AllocFail = YErrorCode(YE_AllocFail, YSEV_F);
constexpr PK_ErrorCode YERR_BuffTrunc = YErrorCode(YE_BuffTrunc, YSEV_E);
constexpr PK_ErrorCode YERR_WrongRunState = YErrorCode(YE_WrongRunState, YSEV_E);

constexpr int YERROR_MAXARGS = 6;
constexpr int YERROR_STACKSIZE = 32;

struct YErrorRecord {
    PK_ErrorCode code = YERR_XXXX;
    const char* module = "?"; // module tag of the raising source, such as "file/alloc"
    uint16_t line = 0xFFFF;
    int16_t argc = 0;
    YValue args[YERROR_MAXARGS];
};

// Filled by a raising site before it calls YErrorRaise; reset after every raise.
extern YErrorRecord YErrorScratch;

// Push the scratch record: add 0 empties the stack first ("Setting"), add 1 stacks on top.
void YErrorRaise(YErrorRecord* record, int add);
// Convenience for the common case: fill the scratch record and raise it.
void YErrorRaiseCode(PK_ErrorCode code, const char* module, unsigned line, int add);
void YErrorRaiseArgs(PK_ErrorCode code, const char* module, unsigned line, int add,
                     std::initializer_list<YValue> args);

// Raises error `index` of the engine's own system with severity E; answers 0, so that a failing
// path can return it.
inline int YErrorRaiseIndex(YErrorIndex index, const char* module, unsigned line, int add) {
    YErrorRaiseCode(YErrorCode(index, YSEV_E), module, line, add);
    return 0;
}
int YErrorRaiseIndex(unsigned, const char*, unsigned, int) = delete; // an index, not a code
// Raises a whole code (any severity or system); answers 0.
inline int YErrorRaiseWhole(PK_ErrorCode code, const char* module, unsigned line, int add) {
    YErrorRaiseCode(code, module, line, add);
    return 0;
}
int YErrorRaiseWhole(YErrorIndex, const char*, unsigned, int) = delete; // a code, not an index

void YErrorStackClear();
int YErrorStackCodes(PK_ErrorCode* codes, int n);
int YErrorStackCount(const YErrorRecord** first = nullptr);
void YErrorSetShow(bool on);
bool YErrorShow();

// Texts. parts: 0 all; 1 system, 2 severity, 4 name, 8 message, combinations join them.
const char* YErrorText(PK_ErrorCode code, unsigned parts);
const char* YErrorSystemName(PK_ErrorCode code, char* buf, size_t size);
const char* YErrorSeverityText(PK_ErrorCode code, char* buf, size_t size);
const char* YErrorName(PK_ErrorCode code, char* buf, size_t size);
const char* YErrorMessage(PK_ErrorCode code, char* buf, size_t size);
const char* YRunStateName(unsigned state);

struct YStream;
void YErrorStackPrint(YStream* stream);
void YErrorStackTrace();
void YErrorWrongRunState();

// Lettered diagnostics: I, W, E are logged; D, F and A end the process.
void YReport(char letter, const char* format, ...);
[[noreturn]] void YInternalError(const char* module, unsigned line, const char* text);
// Fatal exit: code -1 aborts, another non-zero code exits, 0 returns.
void YFatalExit(int code, const char* text);
int YExceptionHandlerCtl(PK_ExceptionFunc function, int operation);

#define Y_ASSERT(cond, module)                                                                     \
    do {                                                                                           \
        if (!(cond)) YInternalError(module, __LINE__, nullptr);                                    \
    } while (0)

// Raises an engine error tagged with the raising file's `kModule` and the source line, and
// answers 0: `return Y_RAISE(YE_BadValue, 0);`. Y_RAISE takes an error index (severity E);
// Y_RAISE_CODE a whole code (another severity or system). `add` 0 empties the error stack
// first, 1 stacks the error on top.
#define Y_RAISE(index, add) YErrorRaiseIndex(index, kModule, __LINE__, add)
#define Y_RAISE_CODE(code, add) YErrorRaiseWhole(code, kModule, __LINE__, add)
