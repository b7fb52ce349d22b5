// Stand-in for the debugger link's services (see debugcmd_pending_link.h).
#include "rule/debug/debugcmd_pending_link.h"

#include <cstdarg>
#include <cstring>

#include "file/alloc.h"
#include "file/ffao.h"
#include "object/core/util.h"

YDebugState YDebug;
YDebugHostOps YDebugHost;
YDebugPendingWorld YDebugPending;

namespace {
// Whether output sits at a line start: each line sent gets a leading '-', and each category marker
// begins on a fresh line.
bool pendingAtLineStart = true;
// Stack of open command files; the last one pushed is read first, so a nested file finishes before
// its parent goes on.
std::vector<YStream*> pendingInputs;
// Kept between lines so the argv pointers handed to a handler stay valid; a blank line does not
// clear it and so runs the previous command again.
std::vector<std::string> pendingWords;
constexpr size_t kPendingMaxInputs = 8;

// Rule n is at index n - 1; numbers of 0 or less, or past the end, give null.
YDebugPendingRule* pendingRule(long number) {
    if (number < 1 || number > static_cast<long>(YDebugPending.rules.size())) return nullptr;
    return &YDebugPending.rules[static_cast<size_t>(number - 1)];
}
} // namespace

// Example from a line start with category c > 0 and text "a\nb": sends ":c", then "-a", then "-b"
// with no newline, so the next text continues that line; a later marker first ends the line.
void YDebugEmit(int category, const char* text) {
    YStream* out = YDebug.out;
    if (!out) return;
    if (category > 0) {
        if (!pendingAtLineStart) YStreamPutc(out, '\n');
        YStreamPrintf(out, ":%ld\n", static_cast<long>(category));
        pendingAtLineStart = true;
    }
    for (const char* p = text; *p; ++p) {
        if (pendingAtLineStart) YStreamPutc(out, '-');
        pendingAtLineStart = *p == '\n';
        YStreamPutc(out, *p);
    }
    if (category == YDC_PROMPT && !pendingAtLineStart) {
        YStreamPutc(out, '\n');
        pendingAtLineStart = true;
    }
}

void YDebugSay(int category, const char* format, ...) {
    // Formats into a string stream and sends the result as one text, so each call produces at most
    // one category marker.
    YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
    va_list ap;
    va_start(ap, format);
    YStreamVPrintf(s, format, ap);
    va_end(ap);
    const char* text = YStreamStringText(s, nullptr);
    YDebugEmit(category, text ? text : "");
    YStreamClose(s);
}

const YDebugCommandEntry* YDebugFindCommand(const char* word) {
    // Compares only the typed length, so a word longer than a name never matches it, and the first
    // name the word is a prefix of wins.
    size_t n = std::strlen(word);
    for (const YDebugCommandEntry* c = YDebugCommand; c->name; ++c)
        if (std::strncmp(c->name, word, n) == 0) return c;
    return nullptr;
}

void YDebugExecLine(const char* line) {
    // A '#' line does nothing, not even a repeat of the previous command.
    if (*line == '#') return;
    while (*line == ' ' || *line == '\t') ++line;
    if (*line) {
        pendingWords.clear();
        while (*line) {
            std::string w;
            bool quoted = false;
            for (; *line && (quoted || (*line != ' ' && *line != '\t')); ++line) {
                if (*line == '"') {
                    quoted = !quoted;
                } else if (*line == '\\' && line[1]) {
                    if (quoted) w += *line;
                    ++line;
                }
                w += *line;
            }
            pendingWords.push_back(w);
            while (*line == ' ' || *line == '\t') ++line;
        }
    }
    if (pendingWords.empty()) return;
    std::vector<char*> argv;
    for (std::string& w : pendingWords) argv.push_back(w.data());
    const YDebugCommandEntry* c = YDebugFindCommand(argv[0]);
    if (!c) return YDebugSay(YDC_ERROR, "Unknown command: %s\n", argv[0]);
    c->handler(static_cast<int>(argv.size()), argv.data(), c);
}

int YDebugPushInput(YStream* in) {
    // Past eight nested files the stream is closed here, so the caller gives the stream up whether
    // or not it is accepted.
    if (pendingInputs.size() >= kPendingMaxInputs) {
        YDebugEmit(YDC_ERROR, "Too many nested command files\n");
        YStreamClose(in);
        return 0;
    }
    pendingInputs.push_back(in);
    return 1;
}

// Reads from the top of the stack on each turn, so a command that pushes a file switches input at
// once; a last line without a newline still runs, and end of file with nothing read pops and
// closes the stream.
void YDebugPendingDrain() {
    while (!pendingInputs.empty()) {
        YStream* in = pendingInputs.back();
        std::string line;
        int c;
        while ((c = YStreamGetc(in)) >= 0 && c != '\n') line += static_cast<char>(c);
        if (c < 0 && line.empty()) {
            pendingInputs.pop_back();
            YStreamClose(in);
            continue;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        YDebugExecLine(line.c_str());
    }
}

int YDebugParseNumber(const char* word, long* value) {
    if (!*word) return 0;
    long v = 0;
    for (const char* p = word; *p; ++p) {
        // Accepts unsigned decimal digits only; checking v before each step refuses values past
        // 1000000009, so v * 10 cannot overflow a long. Example: "42" gives 42, while "-1" and ""
        // are refused.
        if (*p < '0' || *p > '9' || v > 100000000) return 0;
        v = v * 10 + (*p - '0');
    }
    *value = v;
    return 1;
}

int YDebugParseRule(const char* word, long* number) {
    // "r12" gives 12 without checking that rule 12 exists; otherwise the first rule whose full
    // title, or the part after its last '.', equals the word, so "x.foo" is also found by foo.
    if (word[0] == 'r' && YDebugParseNumber(word + 1, number)) return 1;
    for (const YDebugRuleEntry* r = YDebug.rules; r; r = r->next) {
        const char* dot = std::strrchr(r->title, '.');
        if (std::strcmp(r->title, word) == 0 || (dot && std::strcmp(dot + 1, word) == 0)) {
            *number = r->number;
            return 1;
        }
    }
    return 0;
}

YDebugRuleEntry* YDebugFindRule(long number) {
    for (YDebugRuleEntry* r = YDebug.rules; r; r = r->next)
        if (r->number == number) return r;
    return nullptr;
}
YDebugRuleEntry* YDebugEntryOf(PK_ID rule) {
    // A rule's ID is 1000 plus its number.
    return YDebugFindRule(static_cast<long>(rule) - 1000);
}
const char* YDebugRuleTitle(long number) {
    const YDebugRuleEntry* r = YDebugFindRule(number);
    return r ? r->title : nullptr;
}
YStream* YDebugRuleText(PK_ID rule) {
    YDebugPendingRule* r = pendingRule(static_cast<long>(rule) - 1000);
    // An unknown rule yields an empty stream, not null, and the caller closes it.
    YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
    if (s && r) YStreamPuts(s, r->text.c_str());
    return s;
}

int YDebugDepth() {
    return YDebug.interp ? static_cast<int>(YDebugPending.frames.size()) : 0;
}
PK_ID YDebugFrameRule(int frame) {
    if (frame < 1 || frame > YDebugDepth()) return 0;
    // Frame 1 is frames[0]; start selects the last frame, so the innermost frame has the highest
    // number.
    return static_cast<PK_ID>(1000 + YDebugPending.frames[static_cast<size_t>(frame - 1)].rule);
}
long YDebugFrameLine(int frame) {
    if (frame < 1 || frame > YDebugDepth()) return 0;
    return YDebugPending.frames[static_cast<size_t>(frame - 1)].line;
}

int YDebugFindStatement(long rule, long* line, YDebugWordRef* word) {
    YDebugPendingRule* r = pendingRule(rule);
    if (!r) return 0;
    for (size_t k = 0; k < r->statements.size(); ++k)
        if (*line == -1 || r->statements[k] == *line) {
            *line = r->statements[k];
            word->rule = static_cast<PK_ID>(1000 + rule);
            word->at = static_cast<uint32_t>(k);
            return 1;
        }
    return 0;
}

int YDebugRaise(const YDebugWordRef& word) {
    YDebugPendingRule* r = pendingRule(static_cast<long>(word.rule) - 1000);
    unsigned& count = r->counts.at(word.at);
    // A stop word counts at most 255 reasons, enabled breakpoints and a run-to together.
    if (count >= 255) {
        YDebugEmit(YDC_ERROR, "Too many reasons to stop at this statement\n");
        return 0;
    }
    ++count;
    return 1;
}
void YDebugLower(const YDebugWordRef& word) {
    YDebugPendingRule* r = pendingRule(static_cast<long>(word.rule) - 1000);
    --r->counts.at(word.at);
}

YDebugBreakpoint* YDebugAddBreakpoint(long rule, long line, bool enabled, char* condition,
                                      PK_ID conditionRule) {
    YDebugWordRef word;
    // The condition text and its rule are handed over here, and both are released when the
    // statement is missing or the word is full; a disabled breakpoint leaves the count alone.
    if (!YDebugFindStatement(rule, &line, &word) || (enabled && !YDebugRaise(word))) {
        YMemFree(condition);
        YDebugDeleteRule(conditionRule);
        return nullptr;
    }
    auto* bp = new YDebugBreakpoint;
    bp->id = ++YDebug.lastBreakpoint;
    bp->rule = rule;
    bp->line = line;
    bp->enabled = enabled;
    bp->word = word;
    bp->condition = condition;
    bp->conditionRule = conditionRule;
    // Appending at the tail keeps the list in id order.
    YDebugBreakpoint** p = &YDebug.breakpoints;
    while (*p) p = &(*p)->next;
    *p = bp;
    return bp;
}

int YDebugDeleteBreakpoint(long id) {
    for (YDebugBreakpoint** p = &YDebug.breakpoints; *p; p = &(*p)->next)
        if ((*p)->id == id) {
            YDebugBreakpoint* bp = *p;
            *p = bp->next;
            // Lowered only when enabled, matching the raise made on adding or enabling.
            if (bp->enabled) YDebugLower(bp->word);
            YMemFree(bp->condition);
            YDebugDeleteRule(bp->conditionRule);
            delete bp;
            return 1;
        }
    return 0;
}

int YDebugSetEnabled(long id, bool enabled) {
    for (YDebugBreakpoint* bp = YDebug.breakpoints; bp; bp = bp->next)
        if (bp->id == id) {
            if (bp->enabled == enabled) return 1;
            // Enabling fails on a full word, and the breakpoint then stays disabled.
            if (enabled && !YDebugRaise(bp->word)) return 0;
            if (!enabled) YDebugLower(bp->word);
            bp->enabled = enabled;
            return 1;
        }
    return 0;
}

// Texts with '!' do not compile; running a text with '?' fails; a value is the text.
PK_ID YDebugCompile(PK_ID, const char* text, PK_Type) {
    if (std::strchr(text, '!')) return 0;
    ++YDebugPending.evalRules;
    // Evaluation rules get IDs counting up from 5000, and evalRules counts the ones alive so a
    // leak shows.
    return static_cast<PK_ID>(YDebugPending.nextEval++);
}
int YDebugEvalRule(PK_ID, int, YValue*, PK_Type) {
    return 1;
}
// Returns 1 for a syntax error, 2 for a failed run, or 0 with a copy of the text as the value
// unless the result type is void.
int YDebugRun(int, const char* text, YValue* value, PK_Type result) {
    *value = YValue{};
    if (std::strchr(text, '!')) return 1;
    if (std::strchr(text, '?')) return 2;
    if (result != DT_void) *value = YValueStr(YMemStrdup(text));
    return 0;
}
void YDebugDeleteRule(PK_ID evalRule) {
    if (evalRule) --YDebugPending.evalRules;
}

void YDebugPendingStart(YStream* out) {
    YDebug = YDebugState{};
    YDebug.out = out;
    pendingAtLineStart = true;
    pendingWords.clear();
    YDebugModuleEntry** m = &YDebug.modules;
    YDebugRuleEntry** tail = &YDebug.rules;
    long n = 0;
    for (YDebugPendingRule& r : YDebugPending.rules) {
        r.counts.assign(r.statements.size(), 0);
        // A module entry is added each time a rule's module exceeds the last one, so rules with
        // modules 1, 1, 2 give entries 1 and 2.
        if (r.module > YDebug.lastModule) {
            *m = new YDebugModuleEntry{nullptr, ++YDebug.lastModule, 0};
            m = &(*m)->next;
        }
        auto* e = new YDebugRuleEntry;
        e->number = ++n;
        e->rule = static_cast<PK_ID>(1000 + n);
        e->module = r.module;
        e->title = YMemStrdup(r.title.c_str());
        *tail = e;
        tail = &e->next;
    }
    YDebug.lastRule = n;
    static YPcodeState fakeInterp;
    // Without frames the depth is 0 and there is no current rule.
    YDebug.interp = YDebugPending.frames.empty() ? nullptr : &fakeInterp;
    YDebug.frame = YDebugDepth();
}

// Displays go first, while the rules they are chained to still exist; deleting breakpoints through
// the link lowers the counts and releases their conditions.
void YDebugPendingEnd() {
    while (YDebug.displays) YDebugRemoveDisplay(YDebug.displays);
    while (YDebug.breakpoints) YDebugDeleteBreakpoint(YDebug.breakpoints->id);
    while (YDebug.rules) {
        YDebugRuleEntry* e = YDebug.rules;
        YDebug.rules = e->next;
        YMemFree(e->title);
        delete e;
    }
    while (YDebug.modules) {
        YDebugModuleEntry* m = YDebug.modules;
        YDebug.modules = m->next;
        delete m;
    }
    for (YStream* in : pendingInputs) YStreamClose(in);
    pendingInputs.clear();
    YDebug = YDebugState{};
    YDebugPending.rules.clear();
    YDebugPending.frames.clear();
}
