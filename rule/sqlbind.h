// The SQL binding: this build has no SQL engine. An `exec sql` statement still binds its
// host variables (their sub-blocks run) and then fails.
#pragma once

#include "pk.h"
#include "rule/interp.h"

// Finds the host-variable references of an SQL statement's text and runs each one's
// sub-block, the first, third ... reference reading the variable (mode 0), the second,
// fourth ... delivering to it (mode 1). A reference is, outside quotes, a '$' or ':'
// followed by '_' and digits, or by "X$" and digits (the placeholders that the dialog
// script reader writes); the first 15 digits make the variable's number, and 0 names none.
// Answers 0: the statement cannot be executed.
int YSqlResolveHostVars(PK_ID rule, YPcodeState* st, const char* text);
