// The database binding: the entries through which database and cursor objects would reach a
// database system. This build connects none: both entries answer 0, so a database never
// opens. A binding (or a test) puts its own entries into the table.
#pragma once

#include "pk.h"

struct YDbBindingTable {
    // Opens (wanted 1) or closes (wanted 0) a database; non-zero when it succeeded.
    int (*open)(PK_ID database, int wanted);
    // Closes a cursor's statement.
    int (*closeCursor)(PK_ID cursor);
};
extern YDbBindingTable YDbBinding;
// The table as this build has it (both entries answer 0).
extern const YDbBindingTable YDbBindingNone;
