// Displayed expressions: `display`, `dplist` and `undisplay`. A display belongs to one rule
// and is shown at each stop in that rule; it lives in the global list and its rule's chain.
#include <new>

#include "file/alloc.h"
#include "rule/debug/debugcmd.h"

namespace {

// Walks a chain through the given next-member, so one routine serves both the global list and a
// rule's chain; a display that is not in the chain leaves it unchanged.
template <typename Link>
void debugcmddisplayUnlink(YDebugDisplay** head, YDebugDisplay* display, Link link) {
    for (YDebugDisplay** p = head; *p; p = &((*p)->*link))
        if (*p == display) {
            *p = display->*link;
            return;
        }
}

// Appending at the tail keeps both chains in creation order.
template <typename Link>
void debugcmddisplayAppend(YDebugDisplay** head, YDebugDisplay* display, Link link) {
    YDebugDisplay** p = head;
    while (*p) p = &((*p)->*link);
    *p = display;
}

YDebugDisplay* debugcmddisplayFind(long id) {
    for (YDebugDisplay* d = YDebug.displays; d; d = d->next)
        if (d->id == id) return d;
    return nullptr;
}

} // namespace

void YDebugRemoveDisplay(YDebugDisplay* display) {
    debugcmddisplayUnlink(&YDebug.displays, display, &YDebugDisplay::next);
    // Unlinking from the rule's chain is skipped when the rule is gone.
    if (YDebugRuleEntry* entry = YDebugFindRule(display->rule))
        debugcmddisplayUnlink(&entry->displays, display, &YDebugDisplay::ruleNext);
    YDebugDeleteRule(display->evalRule);
    YMemFree(display->text);
    // The block came from YMemAlloc with placement new, so it is destroyed by hand and returned
    // with YMemFree, not with delete.
    display->~YDebugDisplay();
    YMemFree(display);
}

void YDebugSendDisplays() {
    YDebugEmit(YDC_DISPLAYLIST, "");
    for (const YDebugDisplay* d = YDebug.displays; d; d = d->next)
        YDebugSay(YDC_MORE, "Displayed expr %ld: %s in rule `%s'\n", d->id, d->text,
                  YDebugTitleText(d->rule));
}

void YDebugCmdDisplay(int argc, char** argv, const YDebugCommandEntry* self) {
    long number = 0;
    if (argc == 3) {
        // A named rule must parse and exist; with only the expression, the current rule is used,
        // which is 0 when not stopped.
        if (!YDebugParseRule(argv[2], &number) || !YDebugFindRule(number)) return YDebugUsage(self);
    } else if (argc == 2) {
        number = YDebugCurrentRule();
    } else {
        return YDebugUsage(self);
    }
    YDebugRuleEntry* entry = number ? YDebugFindRule(number) : nullptr;
    // Each step runs only if the one before it succeeded, so the single check below releases
    // exactly what was made, whether no rule, a failed compile or a failed allocation stopped it.
    PK_ID evalRule = entry ? YDebugCompile(entry->rule, argv[1], DT_anyvalue) : 0;
    void* block = evalRule ? YMemAlloc(sizeof(YDebugDisplay)) : nullptr;
    char* text = block ? YMemStrdup(argv[1]) : nullptr;
    if (!text) {
        YMemFree(block);
        YDebugDeleteRule(evalRule);
        YDebugSay(YDC_ERROR, "Could not establish displayed expression `%s'\n", argv[1]);
        return;
    }
    auto* display = new (block) YDebugDisplay;
    // Ids count up from the last one and are never handed out twice.
    display->id = ++YDebug.lastDisplay;
    display->text = text;
    display->evalRule = evalRule;
    display->rule = number;
    debugcmddisplayAppend(&YDebug.displays, display, &YDebugDisplay::next);
    // entry is set here, because text implies an evaluation rule, which implies an entry.
    debugcmddisplayAppend(&entry->displays, display, &YDebugDisplay::ruleNext);
    YDebugSendDisplays();
}

void YDebugCmdDplist(int argc, char**, const YDebugCommandEntry* self) {
    if (argc != 1) return YDebugUsage(self);
    YDebugSendDisplays();
}

// An unknown id is reported and the others still go; a word that is no number ends the
// command, keeping what the earlier ones did.
void YDebugCmdUndisplay(int argc, char** argv, const YDebugCommandEntry* self) {
    if (argc < 2) return YDebugUsage(self);
    for (int i = 1; i < argc; ++i) {
        long id = 0;
        if (!YDebugParseNumber(argv[i], &id)) return YDebugUsage(self);
        if (YDebugDisplay* d = debugcmddisplayFind(id))
            YDebugRemoveDisplay(d);
        else
            YDebugSay(YDC_ERROR, "Could not find displayed expression %ld\n", id);
    }
    YDebugSendDisplays();
}
