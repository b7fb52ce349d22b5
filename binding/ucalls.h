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

// Defines each TPKenv option of the command line in the table, in order; 0 after an
// option error.
struct YOptArgs;
int YEnvReadOptions(YOptArgs* args);
