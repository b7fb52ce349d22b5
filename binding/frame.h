// The call frame shared by the PK_ calls: run-state checks, pointer arguments in the call
// trace, and the result lines.
#pragma once

#include <cstdint>

#include "pk.h"

struct YValue;

constexpr unsigned YRS(unsigned state) {
    return 1u << state;
}
constexpr unsigned YRS_ANY = 0x1FF;

// True when the run state is one of `allowed`; else WrongRunState is raised and traced.
bool YApiCheckState(unsigned allowed);

template <typename T>
unsigned long YApiPointer(T* p) {
    return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p));
}

// Writes the error stack and "name() = true/false" into the trace; returns the result.
PK_Boolean YApiTraceBool(const char* name, PK_Boolean result);
// The same for an identifier result: "name() = (PK_ID) n (identification)".
PK_ID YApiTraceID(const char* name, PK_ID result);

int YApiExitHandlerCtl(PK_ExitFunc handler, uint32_t userData, int action);

// The "+w" rule of the value calls: `allowed` states as YApiCheckState, and also states 4
// (system message loop) and 6 (input handler) for an object of datatype variable, or, after
// the 'W' diagnostic naming `name`, when the options have bit 0x8. Anything else raises
// WrongRunState. Calls without an object pass 0.
bool YApiRunStateWarn(unsigned allowed, PK_ID object, unsigned options, const char* name);

// Puts an event of the engine's own into the external event ring under the lock of the
// event calls (the window system's exit events of started programs): 1 when it was put.
int YApiExtEventPut(PK_ID object, const YValue* event, int count, const YValue* args);
