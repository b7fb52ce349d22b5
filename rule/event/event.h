// Running dialogs: starting and stopping dialog and module objects, the event loop that
// takes records from the two event queues, and the delivery of each record first to the
// callback or content function of its object and then to the object's event rules in
// three passes (before-flagged, unflagged, after-flagged).
//
// Rules are run and application functions called through replaceable entries (the rule
// interpreter and the function-call layer install theirs); the defaults report that
// nothing can run.
#pragma once

#include <cstdint>

#include "file/value.h"
#include "pk.h"
#include "rule/event/evqueue.h"

// Loop flags.
enum : int {
    YEL_ONETURN = 0x1,    // return after one turn
    YEL_UNTILEVENT = 0x4, // return after the turn in which an event was delivered
};

int YEventStartDialog(PK_ID id);
int YEventStopDialog(PK_ID id, int del);
int YEventLoop(int flags);
// Ends the running event loop once the pending stops are done (the rules' `exit`).
void YEventLoopExit();

// The argument block of a type-1 record: the functions bound to its object for the event
// and their argument records (filled by the function-call layer). YEventSetupArgs points
// the record pointers at the block's own records; a copy of the block points at the
// original's.
struct YEventArgs {
    PK_ID callback = 0;
    PK_ID content = 0;
    void* callbackArgs = nullptr;
    void* contentArgs = nullptr;
    PK_CallBackArgs callbackRecord{};
    PK_ContentArgs contentRecord{};
};
int YEventSetupArgs(const YEventRecord* record, YEventArgs* args);
void YEventDispatch(const YEventRecord* record, YEventArgs* args);
void YEventDeliverNow(PK_ID id, int start);
PK_ID YEventCallRule(PK_ID rule, PK_ID self, int argc, YValue* args);
int YEventHasHandler(PK_ID id, uint32_t bits);

// The current event (what `thisevent` reads): the record being delivered and its index
// (-1 for a queued record).
void YEventSetCurrent(const YEventRecord* record, int index, const YEventRecord** oldRecord,
                      int16_t* oldIndex);
const YEventRecord* YEventCurrent(int16_t* index = nullptr);

using YEventHook = int (*)(PK_ID id, const YEventRecord* record);
YEventHook YEventSetHook(YEventHook hook);

// Counts of the loop (tests and the programming interface).
int YEventRunningDialogs();
// (and YEventPendingStops, in pk.h)
void YEventLoopReset(); // counts back to 0, current event cleared (tests, shut-down)

// --- entries of the rule interpreter, the function-call layer and the window system -------

struct YRuleEntries {
    // Runs a rule with the this object (which it may replace), the arguments and a result
    // frame; 0 when the rule failed.
    int (*call)(PK_ID rule, PK_ID* self, int argc, YValue* args, YValue* result);
    // Whether the rule's precondition holds for the object.
    int (*precondition)(PK_ID rule, PK_ID object);
};
extern YRuleEntries YRuleEntry;
extern const YRuleEntries YRuleEntryDefault;
inline int YEvalCallRule(PK_ID rule, PK_ID* self, int argc, YValue* args, YValue* result) {
    return YRuleEntry.call(rule, self, argc, args, result);
}
inline int YEvalPrecondition(PK_ID rule, PK_ID object) {
    return YRuleEntry.precondition(rule, object);
}

struct YFunctionEntries {
    // Fills the argument block for a type-1 record; 0 when no function applies.
    int (*setupArgs)(const YEventRecord* record, YEventArgs* args);
    // Calls a content function; 0 when it cannot be called.
    int (*content)(PK_ID function, void* contentArgs);
    // Calls a callback, which sets *cont to go on to the rules; 0 when it cannot be called.
    int (*callback)(PK_ID function, int* cont, void* callbackArgs);
    // The simulation rule that stands in for a function that cannot be called, or 0.
    PK_ID (*simulationRule)(PK_ID function);
};
extern YFunctionEntries YFunctionEntry;
extern const YFunctionEntries YFunctionEntryDefault;

struct YLoopEntries {
    // Takes window-system input once, waiting for it when `block` is set.
    void (*wait)(int block);
    // Whether a replay source is installed, and the replay of one recorded event.
    int (*replaying)();
    void (*replayNext)();
    // The rule debugger's notice that a module stopped.
    void (*moduleStopped)(PK_ID id);
};
extern YLoopEntries YLoopEntry;
extern const YLoopEntries YLoopEntryDefault;
