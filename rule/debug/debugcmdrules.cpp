// `modules` and `rules`: the modules in order of first sight, and the rules whose title
// matches a pattern with the wildcards '?' (one character) and '*' (any run).
#include <cstring>

#include "rule/debug/debugcmd.h"

namespace {

// Whether the whole text matches the pattern. One pass with a single resume point: on a
// mismatch the last '*' takes one more character, so the work stays linear in each.
bool debugcmdrulesMatch(const char* pattern, const char* text) {
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*text) {
        if (*pattern == '*') {
            star = pattern++;
            resume = text;
        } else if (*pattern && (*pattern == '?' || *pattern == *text)) {
            ++pattern, ++text;
        } else if (star) {
            pattern = star + 1;
            text = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == 0;
}

} // namespace

void YDebugCmdModules(int argc, char**, const YDebugCommandEntry* self) {
    if (argc != 1) return YDebugUsage(self);
    YDebugEmit(YDC_MODULES, "");
    for (const YDebugModuleEntry* m = YDebug.modules; m; m = m->next)
        YDebugSay(YDC_MORE, "m%ld: $#1I\n", m->number, m->module);
}

void YDebugCmdRules(int argc, char** argv, const YDebugCommandEntry* self) {
    int i = 1;
    long module = 0;
    bool oneModule = i < argc && argv[i][0] == 'm';
    if (oneModule) {
        if (!YDebugParseNumber(argv[i] + 1, &module)) return YDebugUsage(self);
        ++i;
    }
    const char* pattern = "*";
    if (i < argc) {
        if (std::strcmp(argv[i], "-p") != 0 || i + 1 >= argc) return YDebugUsage(self);
        pattern = argv[i + 1];
        i += 2;
    }
    if (i < argc) return YDebugUsage(self);
    YDebugEmit(YDC_RULES, "");
    for (const YDebugRuleEntry* r = YDebug.rules; r; r = r->next) {
        const char* title = r->title ? r->title : "";
        if ((!oneModule || r->module == module) && debugcmdrulesMatch(pattern, title))
            YDebugSay(YDC_MORE, "r%ld: `%s' (module m%ld)\n", r->number, title, r->module);
    }
}
