// `list`: a rule as script text, whole or the lines around one line.
#include <climits>
#include <cstring>
#include <string>

#include "rule/debug/debugcmd.h"

namespace {

// Sends lines first..last (1-based, clipped to the text) of a rule's text.
void debugcmdlistSend(long number, long first, long last) {
    // Rule 0, as when not stopped, also ends here.
    const YDebugRuleEntry* entry = YDebugFindRule(number);
    if (!entry) return YDebugEmit(YDC_ERROR, "Could not find rule.\n");
    YStream* s = YDebugRuleText(entry->rule);
    if (!s) return YDebugEmit(YDC_ERROR, "Could not open buffer to print rule\n");
    size_t length = 0;
    const char* text = YStreamStringText(s, &length);
    if (!text) {
        YStreamClose(s);
        return YDebugEmit(YDC_ERROR, "Could not access buffer\n");
    }
    std::string line;
    long n = 1;
    // n counts lines and at moves past each newline, so a final newline adds no empty line and a
    // last line without one is still sent; sending stops after line last.
    for (size_t at = 0; at < length && n <= last; ++n) {
        const char* end = static_cast<const char*>(std::memchr(text + at, '\n', length - at));
        size_t stop = end ? static_cast<size_t>(end - text) : length;
        if (n >= first) {
            line.assign(text + at, stop - at);
            YDebugSay(YDC_LISTING, "%8ld %s\n", n, line.c_str());
        }
        at = stop + 1;
    }
    YStreamClose(s);
}

} // namespace

void YDebugCmdList(int argc, char** argv, const YDebugCommandEntry*) {
    long rule = 0, line = 0;
    bool around = true; // a line to list around
    if (argc == 1) {
        rule = YDebugCurrentRule();
        line = YDebugFrameLine(YDebug.frame);
    } else if (argc == 2) {
        if (YDebugParseNumber(argv[1], &line)) {
            rule = YDebugCurrentRule();
        } else if (YDebugParseRule(argv[1], &rule)) {
            around = false;
        } else {
            return YDebugSay(YDC_ERROR, "Invalid argument `%s' (neither line nor rule)\n", argv[1]);
        }
    } else if (argc == 3) {
        if (!YDebugParseRule(argv[1], &rule))
            return YDebugSay(YDC_ERROR, "Invalid argument `%s' (not a rule)\n", argv[1]);
        if (!YDebugParseNumber(argv[2], &line))
            return YDebugSay(YDC_ERROR, "Invalid argument `%s' (not a line number)\n", argv[2]);
    } else {
        return YDebugSay(YDC_ERROR, "Invalid number of arguments (%ld)\n",
                         static_cast<long>(argc - 1));
    }
    // The clamp keeps line + 5 from overflowing on a huge line; a first line below 1 lists from
    // the top.
    if (around)
        debugcmdlistSend(rule, line - 2, line > LONG_MAX - 5 ? LONG_MAX : line + 5);
    else
        debugcmdlistSend(rule, 1, LONG_MAX);
}
