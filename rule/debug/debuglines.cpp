// Rules as listed lines: a rule printed as script text, with the line each tree node starts
// on (the printer tells the nodes as it goes); the stop words of a rule's code, their lines
// and their counts of reasons.
#include <vector>

#include "file/error.h"
#include "file/stream.h"
#include "object/core/dispatch.h"
#include "object/core/printflags.h"
#include "object/core/rulecode.h"
#include "object/core/slot.h"
#include "object/decl/rule.h"
#include "rule/debug/debug_int.h"
#include "rule/debug/debuglink.h"
#include "rule/pcodemap.h"

namespace {
constexpr const char* kModule = "rule/debug";

// The line table being built: per tree node its line (0 not told), and the newlines of the
// text printed so far.
struct DebuglinesBuild {
    PK_ID rule = 0;
    std::vector<uint16_t>* lines = nullptr;
    // Characters of the printed text already scanned, so each node call counts only the newlines
    // added since the previous one; `line` is the 1-based line at that point.
    size_t seen = 0;
    long line = 1;
};
// Set only while debuglinesPrint builds a line table; it points at that call's local state.
DebuglinesBuild* debuglinesBuilding = nullptr;

void debuglinesNode(PK_ID rule, YStream* s, uint16_t at) {
    DebuglinesBuild* b = debuglinesBuilding;
    if (!b || rule != b->rule || !at) return;
    size_t length = 0;
    const char* text = YStreamStringText(s, &length);
    for (; text && b->seen < length; ++b->seen)
        if (text[b->seen] == '\n') ++b->line;
    if (at < b->lines->size() && !(*b->lines)[at]) (*b->lines)[at] = static_cast<uint16_t>(b->line);
}

// Prints a rule; with `lines` also the line of each node (sized to the tree).
YStream* debuglinesPrint(PK_ID rule, std::vector<uint16_t>* lines) {
    YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
    if (!s) {
        YReport('E', "Could not create buffering file");
        YDebugStop();
        return nullptr;
    }
    DebuglinesBuild build{rule, lines};
    // The previous hook is saved and restored, and the building pointer cleared afterwards, so
    // later prints neither lose that hook nor write into this call's vector.
    const YRulePrintHooks saved = YRulePrintHook;
    if (lines) {
        debuglinesBuilding = &build;
        YRulePrintHook.node = debuglinesNode;
    }
    YRulePrint(rule, s, 0, YPF_HEADER, 0);
    YRulePrintHook = saved;
    debuglinesBuilding = nullptr;
    return s;
}

const YRuleObject* debuglinesRule(PK_ID rule) {
    if (!rule || YObjectClassRaw(rule) != &YRuleClassRec) return nullptr;
    return static_cast<const YRuleObject*>(YObjectPeek(rule));
}

// The lines of a rule's text and the line of its end (its closing brace).
struct DebuglinesTable {
    std::vector<uint16_t> lines;
    long last = 0;
};
bool debuglinesTable(PK_ID rule, DebuglinesTable* t) {
    const YRuleObject* r = debuglinesRule(rule);
    if (!r) return false;
    t->lines.assign(r->rule.tree.length + 1u, 0);
    YStream* s = debuglinesPrint(rule, &t->lines);
    if (!s) return false;
    size_t length = 0;
    const char* text = YStreamStringText(s, &length);
    long line = 1;
    for (size_t k = 0; text && k < length; ++k) {
        if (text[k] == '}') t->last = line;
        if (text[k] == '\n') ++line;
    }
    YStreamClose(s);
    return true;
}

// Maps a code position to its tree node through the compiled source table, and from there to the
// node's line. A position past the code gives 0. Node 0, or a node at or past the tree length,
// stands for the rule's end and gives `last`.
long debuglinesLineOf(const YRuleObject* r, const DebuglinesTable& t, unsigned at) {
    const YRuleCompiled* c = r->rule.code;
    if (!c || at >= c->count) return 0;
    const uint16_t node = c->source[at];
    if (!node || node >= r->rule.tree.length) return t.last;
    return t.lines[node];
}
} // namespace

YStream* YDebugRuleText(PK_ID rule) {
    return debuglinesPrint(rule, nullptr);
}

int YDebugPrepareRule(PK_ID rule) {
    const YRuleObject* r = debuglinesRule(rule);
    if (!r) return 0;
    // Compiles only when the rule has no code or empty code.
    if ((!r->rule.code || !r->rule.code->count) && !YRuleCompile(rule)) return 0;
    return 1;
}

long YDebugLineAt(PK_ID rule, unsigned at) {
    DebuglinesTable t;
    // The whole rule is printed again on every call to rebuild the table.
    if (!YDebugPrepareRule(rule) || !debuglinesTable(rule, &t)) {
        YDebugEmit(YDC_ERROR, "Could not build breakInfo.\n");
        return -1;
    }
    return debuglinesLineOf(debuglinesRule(rule), t, at);
}

long YDebugLastLine(PK_ID rule) {
    DebuglinesTable t;
    return debuglinesTable(rule, &t) ? t.last : 0;
}

// Finds the first stop word at a statement start whose line equals *line, or the first such word
// at all when *line is -1. On success it fills both *line and *word.
int YDebugFindStatement(long number, long* line, YDebugWordRef* word) {
    const YDebugRuleEntry* e = YDebugFindRule(number);
    if (!e || !YDebugPrepareRule(e->rule)) return 0;
    DebuglinesTable t;
    if (!debuglinesTable(e->rule, &t)) {
        YDebugEmit(YDC_ERROR, "Could not build breakInfo.\n");
        return 0;
    }
    const YRuleObject* r = debuglinesRule(e->rule);
    const YRuleCompiled* c = r->rule.code;
    std::vector<uint8_t> marks;
    // The start marks come from this check; code that fails it has no statements to break on.
    if (!YPcodeCheckMap(c, r->rule.argCount, r->rule.localCount, &marks)) return 0;
    for (unsigned at = 0; at < c->count; ++at) {
        if (!(marks[at] & YPM_START) || YPcodeOp(c->words[at]) != YOP_BREAK) continue;
        const long here = debuglinesLineOf(r, t, at);
        if (*line != -1 && here != *line) continue;
        *line = here;
        *word = YDebugWordRef{e->rule, at};
        return 1;
    }
    return 0;
}

namespace {
// Returns null unless the reference still names a YOP_BREAK word inside the rule's code, which is
// the case when the rule was deleted or recompiled.
YPcodeWord* debuglinesWord(const YDebugWordRef& word) {
    const YRuleObject* r = debuglinesRule(word.rule);
    YRuleCompiled* c = r ? r->rule.code : nullptr;
    if (!c || word.at >= c->count || YPcodeOp(c->words[word.at]) != YOP_BREAK) return nullptr;
    return &c->words[word.at];
}
} // namespace

int YDebugRaise(const YDebugWordRef& word) {
    YPcodeWord* w = debuglinesWord(word);
    if (!w) return 0;
    // A count of 255 is refused. Otherwise, adding 0x100 counts one more breakpoint on the
    // statement, and YDebugLower takes it back.
    if (YPcodeOperand(*w) == 255) {
        YDebugEmit(YDC_ERROR, "Too many breakpoints on one statement\n");
        return 0;
    }
    *w = static_cast<YPcodeWord>(*w + 0x100);
    return 1;
}

void YDebugLower(const YDebugWordRef& word) {
    YPcodeWord* w = debuglinesWord(word);
    if (!w) return; // the rule is gone or was compiled again
    // Lowering a word that was never raised would take the count below zero.
    Y_ASSERT(YPcodeOperand(*w) > 0, kModule);
    *w = static_cast<YPcodeWord>(*w - 0x100);
}

int YDebugDepth() {
    // Frames are numbered 1 to the interpreter's level; with no interpreter the depth is 0, so
    // every frame lookup fails.
    return YDebug.interp ? YDebug.interp->level : 0;
}

PK_ID YDebugFrameRule(int frame) {
    // A frame outside 1..depth gives rule 0.
    if (frame < 1 || frame > YDebugDepth()) return 0;
    return YDebug.interp->frames[frame]->rule;
}

long YDebugFrameLine(int frame) {
    if (frame < 1 || frame > YDebugDepth()) return 0;
    const YPcodeFrame* f = YDebug.interp->frames[frame];
    // The line comes from the frame's current position, going through YDebugLineAt, which prints
    // the rule again.
    return YDebugLineAt(f->rule, f->pc);
}
