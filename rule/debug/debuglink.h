// What the parts of the debugger link share among themselves (not the commands' services,
// which are in debug_int.h).
#pragma once

#include <new>

#include "file/alloc.h"
#include "rule/debug/debug_int.h"

// Reports "Debugger out of memory." and ends the session.
void YDebugOutOfMemory();
// A zeroed list entry from the engine allocator, or null after YDebugOutOfMemory.
template <typename T>
T* YDebugNew() {
    void* block = YMemAlloc(sizeof(T));
    if (!block) {
        YDebugOutOfMemory();
        return nullptr;
    }
    return new (block) T{};
}

// Frees what the debugger's lists hold (breakpoints, modules with their rules and displays, a
// pending run-to, the input stack, the output) and starts them empty, unconnected.
void YDebugForget();

// Connects at the first module start; whether the link is up.
bool YDebugEnsureConnected();
// The framing starts at a line start again (a new connection).
void YDebugResetOutput();

// The input stack: its bottom (the front end's stream), and dropping every source.
void YDebugSetBottomInput(YStream* in);
void YDebugDropInput();

// Collects the rules of an object and what hangs under it through `.hierattr`.
void YDebugCollectRules(PK_ID object);
// A module's number, 0 when the debugger was not told of it.
long YDebugModuleNumber(PK_ID module);

// The line of the statement a code position belongs to (0 none, -1 no line table).
long YDebugLineAt(PK_ID rule, unsigned at);
// The last statement line of a rule (the line of its end), 0 when unknown.
long YDebugLastLine(PK_ID rule);
// Makes sure a rule has code and a line table; 0 when it cannot.
int YDebugPrepareRule(PK_ID rule);

// Whether a stop at a rule's line is wanted: a pending run-to or a breakpoint that holds.
bool YDebugBreakpointHit(long rule, long line);

// Set while the debugger runs an evaluation rule: its stop words do not stop.
extern bool YDebugEvaluating;
