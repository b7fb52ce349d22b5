// The call frame shared by the PK_ calls: run-state checks, pointer arguments in the call
// trace, and the result lines.
#pragma once

#include <cstdint>

#include "pk.h"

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

// The run-state test of calls that name no object and also run in states 4 and 6: there
// only with option 0x8, after the 'W' diagnostic that names the call; else WrongRunState.
bool YApiCheckStateNoObject(const char* name, unsigned options);
