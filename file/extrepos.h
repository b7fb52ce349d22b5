// The external repository: dialogs and modules kept outside the file system, named by file
// names that begin with '='. The engine reaches it through this table of operations; this
// system has no repository, so every entry is a stub that finds nothing: the name query
// answers null, open, load and save answer 0, close does nothing.
#pragma once

#include "pk.h"

struct YExtRepository {
    const char* (*name)();                    // the repository's name, or null for none
    int (*open)(const char* text, int write); // 1 when the repository is open
    void (*close)();
    PK_ID (*load)();           // the dialog or module read from the open repository, or 0
    int (*save)(PK_ID object); // 1 when the object was stored
};

// The table the engine calls (tests may put their own entries into it).
extern YExtRepository YExtRepos;
// The stubs it holds at start.
extern const YExtRepository YExtReposStubs;
