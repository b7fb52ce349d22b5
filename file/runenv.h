// The engine's run state (not booted, booted, shut down: the PK_RS_ codes) and its
// environment table: TPKenv variables, looked up before the process environment by every
// part of the engine that reads an environment variable.
#pragma once

unsigned YApiRunState();
unsigned YApiSetRunState(unsigned state); // returns the old state
// Non-zero while the engine runs under its dialog editor; only the editor link sets it.
unsigned YEditMode();
void YEditModeSet(unsigned mode);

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
