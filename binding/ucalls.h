// Engine-internal side of the programming interface: the run-state word, the call frame
// helpers and the engine's environment table (TPKenv variables).
#pragma once

#include <cstdint>

unsigned YApiRunState();
unsigned YApiSetRunState(unsigned state); // returns the old state

// Environment: the engine's own table first, then the process environment.
const char* YEnvGet(const char* name);
int YEnvDefine(const char* definition); // "name=value"
int YEnvRemove(const char* name);
const char* YEnvName(int n); // 1-based; "" beyond the last
void YEnvClear();

// The loading-progress window: request 1 opens it with a total (count), 2 moves it to a
// count, 3 closes it; the title is a text object. Without a progress window (there is none
// yet) nothing happens and the answer is 0.
int YProgressUpdate(int request, uint32_t title, const char* message, long count);

// Defines each TPKenv option of the command line in the table, in order; 0 after an
// option error.
struct YOptArgs;
int YEnvReadOptions(YOptArgs* args);
