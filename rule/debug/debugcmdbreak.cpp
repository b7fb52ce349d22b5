// Breakpoint commands: `break`, `bplist`, `delete`, `disable`, `enable` and `runto`. A
// statement's stop word always counts its enabled breakpoints and a pending run-to: the link
// raises and lowers it as breakpoints come, go and change state; a refused raise (the word
// is full) refuses the command with the link's message.
#include <cstring>

#include "file/alloc.h"
#include "rule/debug/debugcmd.h"

namespace {

// Where `break` and `runto` point: a rule number and a line (-1 the rule's first statement),
// and the index of the first word after the location.
struct DebugcmdbreakWhere {
    long rule = 0;
    long line = 0;
    int next = 1;
};

// [<rule>] [<line>]: with a rule the line may be left out (`lineOptional`: its first
// statement); without one the current rule and, when no number follows, the current line.
bool debugcmdbreakWhere(int argc, char** argv, bool lineOptional, DebugcmdbreakWhere* at) {
    if (argc > 1 && YDebugParseRule(argv[1], &at->rule) && YDebugFindRule(at->rule)) {
        at->next = 2;
        at->line = -1;
        if (at->next < argc && YDebugParseNumber(argv[at->next], &at->line)) ++at->next;
        return lineOptional || at->line >= 0;
    }
    at->rule = YDebugCurrentRule();
    if (!at->rule) return false;
    if (argc > 1 && YDebugParseNumber(argv[1], &at->line)) {
        at->next = 2;
        return true;
    }
    at->line = YDebugFrameLine(YDebug.frame);
    return lineOptional;
}

void debugcmdbreakCouldNotSet(long rule, long line) {
    if (line < 0)
        YDebugSay(YDC_ERROR, "Could not set breakpoint to entry of rule `%s'\n",
                  YDebugTitleText(rule));
    else
        YDebugSay(YDC_ERROR, "Could not set breakpoint at rule `%s', line %ld\n",
                  YDebugTitleText(rule), line);
}

YDebugBreakpoint* debugcmdbreakFind(long id) {
    for (YDebugBreakpoint* bp = YDebug.breakpoints; bp; bp = bp->next)
        if (bp->id == id) return bp;
    return nullptr;
}

// `disable` and `enable`: each argument a breakpoint id; the first unknown one ends the
// command, keeping what the earlier ones did.
void debugcmdbreakSetState(int argc, char** argv, const YDebugCommandEntry* self, bool enable) {
    if (argc < 2) return YDebugUsage(self);
    for (int i = 1; i < argc; ++i) {
        long id = 0;
        if (!YDebugParseNumber(argv[i], &id)) return YDebugUsage(self);
        YDebugBreakpoint* bp = debugcmdbreakFind(id);
        if (!bp) {
            YDebugSay(YDC_ERROR,
                      enable ? "Could not enable breakpoint %ld\n"
                             : "Could not disable breakpoint %ld\n",
                      id);
            return YDebugUsage(self);
        }
        if (bp->enabled != enable && !YDebugSetEnabled(id, enable)) return; // count full
    }
    YDebugSendBreakpoints();
}

} // namespace

void YDebugSendBreakpoints() {
    YDebugEmit(YDC_BREAKPOINTS, "");
    for (const YDebugBreakpoint* bp = YDebug.breakpoints; bp; bp = bp->next) {
        if (!YDebugFindRule(bp->rule)) {
            YDebugSay(YDC_ERROR, "Did not find rule r%ld\n", bp->rule);
            continue;
        }
        YDebugSay(YDC_MORE, "Bp %3ld: %-30s, line %4ld, %8s", bp->id, YDebugTitleText(bp->rule),
                  bp->line, bp->enabled ? "enabled" : "disabled");
        if (bp->condition) YDebugSay(YDC_MORE, " if %s", bp->condition);
        YDebugEmit(YDC_MORE, "\n");
    }
}

void YDebugCmdBreak(int argc, char** argv, const YDebugCommandEntry* self) {
    DebugcmdbreakWhere at;
    if (!debugcmdbreakWhere(argc, argv, true, &at)) return YDebugUsage(self);
    const YDebugRuleEntry* entry = YDebugFindRule(at.rule);
    int i = at.next;
    bool enabled = true;
    if (i < argc && std::strcmp(argv[i], "disabled") == 0) enabled = false, ++i;
    PK_ID condition = 0;
    const char* conditionText = nullptr;
    bool failed = false;
    if (i < argc && std::strcmp(argv[i], "if") == 0) {
        if (++i >= argc) {
            YDebugEmit(YDC_ERROR, "need condition after \"if\"\n");
            failed = true;
        } else {
            conditionText = argv[i++];
            condition = YDebugCompile(entry->rule, conditionText, DT_boolean);
            if (!condition) YDebugEmit(YDC_ERROR, "<syntax error in condition>\n");
            failed = !condition;
        }
    }
    if (!failed && i < argc) {
        YDebugSay(YDC_ERROR, "Invalid argument `%s'\n", argv[i]);
        failed = true;
    }
    if (failed) {
        YDebugDeleteRule(condition);
        return YDebugUsage(self);
    }
    long line = at.line;
    YDebugWordRef word;
    if (!YDebugFindStatement(at.rule, &line, &word)) {
        YDebugDeleteRule(condition);
        return debugcmdbreakCouldNotSet(at.rule, at.line);
    }
    char* text = conditionText ? YMemStrdup(conditionText) : nullptr;
    if (conditionText && !text) {
        YDebugDeleteRule(condition);
        return debugcmdbreakCouldNotSet(at.rule, at.line);
    }
    // A null breakpoint here is a full stop word, refused in the link's words.
    if (YDebugAddBreakpoint(at.rule, line, enabled, text, condition)) YDebugSendBreakpoints();
}

void YDebugCmdBplist(int argc, char**, const YDebugCommandEntry* self) {
    if (argc != 1) return YDebugUsage(self);
    YDebugSendBreakpoints();
}

void YDebugCmdDelete(int argc, char** argv, const YDebugCommandEntry* self) {
    if (argc < 2) return YDebugUsage(self);
    for (int i = 1; i < argc; ++i) {
        long id = 0;
        if (!YDebugParseNumber(argv[i], &id)) return YDebugUsage(self);
        if (!YDebugDeleteBreakpoint(id)) {
            YDebugSay(YDC_ERROR, "Could not delete breakpoint %ld\n", id);
            return YDebugUsage(self);
        }
    }
    YDebugSendBreakpoints();
}

void YDebugCmdDisable(int argc, char** argv, const YDebugCommandEntry* self) {
    debugcmdbreakSetState(argc, argv, self, false);
}

void YDebugCmdEnable(int argc, char** argv, const YDebugCommandEntry* self) {
    debugcmdbreakSetState(argc, argv, self, true);
}

void YDebugCmdRunto(int argc, char** argv, const YDebugCommandEntry* self) {
    DebugcmdbreakWhere at;
    if (argc < 2 || argc > 3 || !debugcmdbreakWhere(argc, argv, false, &at) || at.next != argc)
        return YDebugUsage(self);
    long line = at.line;
    YDebugWordRef word;
    if (!YDebugFindStatement(at.rule, &line, &word)) {
        YDebugSay(YDC_ERROR, "Cannot run to line %ld in rule r%ld: `%s'\n", at.line, at.rule,
                  YDebugTitleText(at.rule));
        return;
    }
    if (!YDebugRaise(word)) return;
    if (YDebug.runToPending) YDebugLower(YDebug.runToWord);
    YDebug.runToPending = true;
    YDebug.runToRule = at.rule;
    YDebug.runToLine = line;
    YDebug.runToWord = word;
    YDebug.resume = YDR_CONTINUE;
}
