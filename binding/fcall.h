// Calling application functions: plain functions from rules and the programming interface,
// callback and content functions from the event loop. Arguments are marshalled into one
// pointer-wide word per parameter, answers converted back to values, every call traced;
// functions of other languages and of remote or CICS applications go to binding hooks,
// which this build fills with stubs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file/value.h"
#include "object/core/slot.h"
#include "pk.h"

struct YStream;

// Calls a plain function with `count` argument values (its declared parameter count). Output
// parameters come back in `args`; an output-only string of declared size gets a buffer from
// the scratch arena, so the caller marks the arena before and releases it after taking the
// strings. 1 when the function was called and its answer is in *result, 0 otherwise (not
// bound, a stub or hook that cannot serve it, or a refusal that has been reported).
int YFcallInvoke(PK_ID function, YValue* result, unsigned count, YValue* args);
// Whether the function has an entry that may be called: bound, and not the all-ones mark
// of a function counted as bound without an entry.
bool YFcallHasEntry(PK_ID function);
bool YFcallCallable(PK_EntryFunc entry);
// 1 when the object is an application that is not local, or a module imported from one.
int YFcallIsRemote(PK_ID object);
// 1 when the object is an application served through CICS.
int YApplIsCics(PK_ID object);
// Calls a callback function with its argument record; the function's answer goes to *answer.
// 1 when it was called.
int YFcallCallBack(PK_ID function, int* answer, PK_CallBackArgs* args);
// Calls a content function with its argument record; 1 when it was called.
int YFcallContent(PK_ID function, PK_ContentArgs* args);

// Calling conventions of a direct call: the C convention, or pascal (the callee pops its
// parameters; only the 32-bit Windows build has a convention of its own for it).
enum class YFcallConv : uint8_t { C, Pascal };
// Calls an entry with the argument block (size bytes, one pointer-wide word per parameter,
// at most 8) and gives its answer word.
uintptr_t YFcallThunk(PK_EntryFunc entry, const uintptr_t* block, size_t size,
                      YFcallConv conv = YFcallConv::C);

// The COBOL fill character of output strings handed to COBOL functions (PK_Control).
void YFcallSetCobolFill(uint8_t fill);
uint8_t YFcallCobolFill();

// Puts the function-call layer into the rule interpreter and the event delivery (boot).
void YFcallInstall();
void YFcallInstallRules(); // the interpreter's part

// Locks a live function object; empty for anything else.
YObjectLockGuard YFcallLock(PK_ID function);

// --- binding tables ---------------------------------------------------------------------------

// Hook signatures: a plain call, a callback call, a content call.
using YFcallHook = int (*)(PK_ID function, YValue* result, unsigned count, YValue* args);
using YCallBackHook = int (*)(PK_ID function, int* answer, PK_CallBackArgs* args);
using YContentHook = int (*)(PK_ID function, PK_ContentArgs* args);

struct YPcodeState;
// Entry 1 runs an `exec sql` statement of a rule; 0 when it failed.
using YSqlHook = int (*)(PK_ID rule, YPcodeState* st, const char* text);
extern const YSqlHook YSqlBinding[3];

struct YCobolTable {
    YFcallHook call;
    YCallBackHook callback;
    YContentHook content;
};
extern YCobolTable YCobolBinding;
int YCobolInstall(YFcallHook call, YCallBackHook callback, YContentHook content);

struct YFortranTable {
    YFcallHook call;
    YCallBackHook callback;
};
extern const YFortranTable YFortranBinding;

// Network hooks: activating an application, switching external events, and the remote calls.
struct YNetHooks {
    int (*activate)(PK_ID application, int on);
    int (*extEvents)(int on);
    YFcallHook call;
    YCallBackHook callback;
    YContentHook content;
};
extern YNetHooks YNetHook;
// What a network binding gets of the engine when it registers.
struct YNetEngine {
    int tracing; // a trace stream is open
    YStream* errWin;
    YStream* log;
    YStream* trace;
    YStream* scratch;
};
int YNetRegister(const YNetHooks* hooks, YNetEngine* engine);

// CICS hooks: a function call, and a method call on a CICS application.
struct YCicsHooks {
    YFcallHook call;
    int (*method)(PK_ID application, uint32_t method, int argc, YValue* args, YValue* result);
};
extern YCicsHooks YCicsHook;
