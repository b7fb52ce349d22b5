// Profiles: small text files of value assignments ("Target.Child.Attr[index] := value;") that an
// application applies to the configurable objects of a dialog or module it has loaded.
#pragma once

#include "pk.h"

struct YScanner;

// Reads a profile file into a dialog or module: 1 when every statement was applied. An invalid
// object, or one whose class keeps no label table, gives 0 without an error; a file that
// cannot be opened gives CannotOpen, a scanner that cannot be made ParseError.
int YProfileLoad(PK_ID object, const char* fileName);
// Runs the statements of an open scanner against a dialog or module: 1 when all were applied
// and the input ended after a complete statement. Each fault is reported at its token and
// the rest of its statement skipped.
int YProfileParse(PK_ID object, YScanner* scanner);
