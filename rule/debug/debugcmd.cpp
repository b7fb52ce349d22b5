// The rule debugger's command table (searched by prefix in this order, so the order is part
// of the command language), `help`, `quit` and the helpers the handlers share.
#include "rule/debug/debugcmd.h"

// Lookup takes the first entry whose name begins with the typed word, so this order settles
// abbreviations: "d" gives disable rather than delete or display, "s" and "st" give step, "sta"
// gives stack, "u" gives up, "e" gives enable and "r" gives rules. A command inserted earlier can
// take over a prefix that now reaches a later one.
const YDebugCommandEntry YDebugCommand[] = {
    {"break",
     " [<rule>] [<line>] [disabled] [if <condition>]: break at current or given rule and/or "
     "line (if wished: disable this breakpoint, or only break if condition is fulfilled)",
     YDebugCmdBreak},
    {"bplist", ": print list of breakpoints", YDebugCmdBplist},
    {"continue", ": go on", YDebugCmdContinue},
    {"disable", " {<breakpoint>}: disable given breakpoints", YDebugCmdDisable},
    {"display", " <expression> [<rule>]: display given expression when in current or given rule",
     YDebugCmdDisplay},
    {"delete", " {<breakpoint>}: delete the given breakpoints", YDebugCmdDelete},
    {"down", ": go down a stack frame", YDebugCmdDown},
    {"dplist", ": show list of displayed expressions", YDebugCmdDplist},
    {"enable", " {<breakpoint>} given breakpoints", YDebugCmdEnable},
    {"execute", " <file>: execute commands from file", YDebugCmdExecute},
    {"eval", " <statement>: evaluate given statement", YDebugCmdEval},
    {"finish", ": go on and break at exit from current rule", YDebugCmdFinish},
    {"help", ": give help", YDebugCmdHelp},
    {"list", " [<rule>] [<line>]: print current or given rule (at line, if given)", YDebugCmdList},
    {"modules", ": print list of modules", YDebugCmdModules},
    {"next", ": go on and break at next statement at this rule", YDebugCmdNext},
    {"print", " <expression>: print given expression", YDebugCmdPrint},
    {"quit", ": quit program", YDebugCmdQuit},
    {"rules",
     " [<module>] [-p <pattern>]: print rules of given module matching <pattern> with "
     "wildcards ? and *",
     YDebugCmdRules},
    {"step", ": go on and break at next statement", YDebugCmdStep},
    {"stack", ": print execution stack", YDebugCmdStack},
    {"state", " [<file>]: show state, or save to file", YDebugCmdState},
    {"up", ": go up a stack frame", YDebugCmdUp},
    {"undisplay", " {<id>}: delete a displayed expression", YDebugCmdUndisplay},
    {"runto", " [<rule>] <line>: run to given location", YDebugCmdRunto},
    {nullptr, nullptr, nullptr},
};
// Twenty-five commands plus the null entry that ends every walk over the table; adding or removing
// a command means changing this count.
static_assert(sizeof(YDebugCommand) / sizeof(YDebugCommand[0]) == 26);

// Handlers call it as `return YDebugUsage(self)` on bad arguments, so the reply shows the full
// name of the matched entry whatever prefix was typed.
void YDebugUsage(const YDebugCommandEntry* self) {
    YDebugSay(YDC_USAGE, "Usage: %s%s\n", self->name, self->usage);
}

long YDebugCurrentRule() {
    // Frames run from 1 to the depth, and the depth is 0 when no interpreter is stopped, so an
    // out-of-range frame yields 0 without any lookup.
    if (!YDebug.interp || YDebug.frame < 1 || YDebug.frame > YDebugDepth()) return 0;
    const YDebugRuleEntry* entry = YDebugEntryOf(YDebugFrameRule(YDebug.frame));
    return entry ? entry->number : 0;
}

const char* YDebugTitleText(long number) {
    // Lets callers pass the result straight to a %s format, even for a rule that has been dropped.
    const char* title = YDebugRuleTitle(number);
    return title ? title : "";
}

void YDebugCmdHelp(int argc, char**, const YDebugCommandEntry* self) {
    // Any argument is a usage error; the empty emit sends only the help category before the
    // listing lines.
    if (argc != 1) return YDebugUsage(self);
    YDebugEmit(YDC_HELP, "");
    for (const YDebugCommandEntry* c = YDebugCommand; c->name; ++c)
        YDebugSay(YDC_MORE, "%s%s\n", c->name, c->usage);
}

// Ends the program without the exit notice. When the host's exit returns (a test's), the
// rule goes on as after `continue`.
void YDebugCmdQuit(int argc, char**, const YDebugCommandEntry* self) {
    if (argc != 1) return YDebugUsage(self);
    // Each host hook is skipped when unset, so the order notice, shutdown, exit holds only for the
    // hooks that are present.
    if (YDebugHost.exitNotice) YDebugHost.exitNotice(false);
    if (YDebugHost.shutdown) YDebugHost.shutdown();
    if (YDebugHost.exit) YDebugHost.exit(0);
    YDebug.resume = YDR_CONTINUE;
}
