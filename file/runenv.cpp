// The engine's run state and its environment table: TPKenv variables, looked up before the
// process environment by every part of the engine that reads an environment variable.
#include "file/runenv.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "file/opts.h"
#include "pk.h"

namespace {
// The engine starts in the not-booted state until YApiSetRunState moves it on.
uint16_t runState = PK_RS_NotBooted;
unsigned editMode = 0;

struct EnvEntry {
    EnvEntry* next;
    char* name;
    char* value;
};
// Kept in order of definition; YEnvName numbers entries along this order.
EnvEntry* envTable = nullptr; // in order of definition

// Matching is case-sensitive. Returning the link rather than the entry lets callers unlink a match
// or append at the final null link.
EnvEntry** findLink(const char* name) {
    EnvEntry** link = &envTable;
    while (*link && std::strcmp((*link)->name, name) != 0) link = &(*link)->next;
    return link;
}

void runenvFreeEntry(EnvEntry* e) {
    YMemFree(e->name);
    YMemFree(e->value);
    YMemFree(e);
}
} // namespace

unsigned YApiRunState() {
    return runState;
}

unsigned YApiSetRunState(unsigned state) {
    unsigned old = runState;
    runState = static_cast<uint16_t>(state);
    return old;
}

unsigned YEditMode() {
    return editMode;
}

void YEditModeSet(unsigned mode) {
    editMode = mode;
}

// A table entry hides the process variable of the same name, even when its value is empty.
const char* YEnvGet(const char* name) {
    if (!name) return nullptr;
    if (EnvEntry* e = *findLink(name)) return e->value;
    return std::getenv(name);
}

// Text without '=' defines the name with an empty value; an empty name is rejected. Redefining a
// name removes the old entry and appends the new one, so it moves to the end of the order.
int YEnvDefine(const char* definition) {
    if (!definition) return 0;
    const char* eq = std::strchr(definition, '=');
    size_t nameLen = eq ? static_cast<size_t>(eq - definition) : std::strlen(definition);
    if (nameLen == 0) return 0;
    auto* e = static_cast<EnvEntry*>(YMemCalloc(sizeof(EnvEntry)));
    if (!e) return 0;
    e->name = static_cast<char*>(YMemAlloc(nameLen + 1));
    e->value = YMemStrdup(eq ? eq + 1 : "");
    if (!e->name || !e->value) {
        runenvFreeEntry(e);
        return 0;
    }
    std::memcpy(e->name, definition, nameLen);
    e->name[nameLen] = '\0';
    // The old entry must be removed before linking; otherwise findLink would stop at the old entry
    // and the new one would overwrite that link.
    if (YEnvRemove(e->name)) YReport('E', "TPKenv variable defined twice\n");
    *findLink(e->name) = e; // the end of the list
    return 1;
}

int YEnvRemove(const char* name) {
    if (!name) return 0;
    EnvEntry** link = findLink(name);
    EnvEntry* e = *link;
    if (!e) return 0;
    *link = e->next;
    runenvFreeEntry(e);
    return 1;
}

// Counting starts at 1: `n` = 1 names the first definition. Zero, negative or too large values
// answer "".
const char* YEnvName(int n) {
    EnvEntry* e = envTable;
    for (int i = 1; e && i < n; ++i) e = e->next;
    return (n >= 1 && e) ? e->name : "";
}

void YEnvClear() {
    while (envTable) {
        EnvEntry* e = envTable;
        envTable = e->next;
        runenvFreeEntry(e);
    }
}

// Each found option is consumed, so the next lookup finds the following one. The loop stops when
// none is left or a value is missing. Errors already counted in `args` before the call also make
// the answer 0.
int YEnvReadOptions(YOptArgs* args) {
    while (YOptGet(args, "TPKenv", YOPT_STRING, true) && args->found) YEnvDefine(args->svalue);
    return args->errors == 0;
}
