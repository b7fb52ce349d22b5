// The link to the debugger front end over DDEML: the names of the DDEML error codes (shared,
// so both sides report them alike) and the Win32 side's installation of its transport in the
// debugger's DDE operations.
#pragma once

// The name of a DDEML error code 0x4000-0x4011 (its constant without the prefix), or
// "UNKNOWN_ERROR" for any other code.
const char* YiDdeErrorName(unsigned code);

// Fills YDebugDde with the Win32 launch (WinExec) and the DDEML client conversation. Only the
// Win32 side has it; elsewhere the operations stay as the tests set them.
void YiDdeLinkInstall();
