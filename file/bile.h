// Loading dialogs and modules by file name: the dispatcher opens the named file along the
// search path, tells dialog script text from a binary dialog file by its first two bytes,
// and hands the stream to the parser or to the binary loader.
#pragma once

#include "pk.h"

struct YStream;

// Load modes: a dialog, or a module for an importing dialog.
enum : unsigned { YBILE_DIALOG = 0x403, YBILE_MODULE = 0x803 };

// The dialog or module loaded from the named file, or 0 (errors on the stack).
PK_ID YBileLoadDialog(const char* name, const char* path);
PK_ID YBileLoadModule(const char* name, const char* path, PK_ID importer, PK_ID owner);
PK_ID YBileLoad(unsigned mode, const char* name, const char* path, PK_ID importer, PK_ID owner);
// Loads from an open stream of the kind the stream layer found (text or dialog file); the
// stream is closed in every case.
PK_ID YBileLoadStream(YStream* s, const char* name, unsigned mode, int kind, PK_ID importer,
                      PK_ID owner);
PK_ID YBileLoadDialogStream(YStream* s, const char* name, int kind);
// The binary loader: the header and the records that follow it.
PK_ID YBileLoadBinary(YStream* s, PK_ID owner);
