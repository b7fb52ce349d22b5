// The engine's error table: short name and message of every engine error, by row index.
#include "file/errtab.h"

const YErrorRow YErrorTable[] = {
#define YERR(name, message) {#name, message},
#include "file/errtab.inc"
#undef YERR
};
static_assert(sizeof(YErrorTable) / sizeof(YErrorTable[0]) == YE_COUNT);
