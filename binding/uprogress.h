// The engine's loading-progress dialog: a small dialog box with a message and a bar, built at
// initialisation when the progress switch is on and the window system runs, and moved by the
// loaders' progress requests (YProgressUpdate).
#pragma once

#include "pk.h"

// Builds the progress dialog, starts it and installs its updates: 1 on success. A failed
// build leaves nothing behind; a dialog that exists already is kept.
int YProgressCreate();
// A text named `name` under the module object `module`, with `first` as its string of
// language 0 and `second` as that of language 2: the text, or 0 on failure.
PK_ID YProgressAddText(PK_ID module, const char* name, const char* first, const char* second);
// The progress dialog, or 0 when none was built.
PK_ID YProgressDialog();
// The engine's end: the updates are uninstalled and the dialog deleted.
void YProgressEnd();
