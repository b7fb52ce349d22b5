// The command loop: the input stack (the front end's stream at the bottom, command files
// above it), the prompt with the location of the stop, reading a line, and splitting it
// into the words of a command.
#include <cstring>
#include <string>
#include <vector>

#include "file/stream.h"
#include "object/decl/rule.h"
#include "rule/debug/debug_int.h"
#include "rule/debug/debuglink.h"

namespace {
constexpr size_t kLineMax = 999;    // characters of a line, its newline included
constexpr size_t kInputDepth = 16;  // command files nested at most, above the front end
constexpr size_t kWordBytes = 1000; // the last command's words
constexpr size_t kWordsMax = 500;

struct DebugloopInput {
    YStream* stream;
    bool ended;
};
std::vector<DebugloopInput> debugloopInputs;

char debugloopWordBuffer[kWordBytes];
char* debugloopWords[kWordsMax];
int debugloopWordCount = 0;

// Reads up to kLineMax characters, through a newline; false at the end of the input.
bool debugloopRead(DebugloopInput& in, std::string* line) {
    line->clear();
    while (line->size() < kLineMax) {
        const int c = YStreamGetc(in.stream);
        if (c < 0) {
            in.ended = true;
            return !line->empty();
        }
        *line += static_cast<char>(c);
        if (c == '\n') break;
    }
    return true;
}

// The rest of an overlong line goes unread, up to and including its newline.
void debugloopDiscardLine(DebugloopInput& in) {
    for (int c = YStreamGetc(in.stream); c != '\n'; c = YStreamGetc(in.stream))
        if (c < 0) {
            in.ended = true;
            return;
        }
}

// Splits a line into the word buffer: a blank outside double quotes ends a word; quotes
// stay in the word; inside quotes a backslash stays with the next character, outside it
// is dropped and the next character taken as it is.
void debugloopSplit(const char* p) {
    char* to = debugloopWordBuffer;
    char* const end = debugloopWordBuffer + kWordBytes - 1;
    debugloopWordCount = 0;
    bool quoted = false;
    while (*p && to < end && debugloopWordCount < static_cast<int>(kWordsMax)) {
        debugloopWords[debugloopWordCount++] = to;
        while (*p && (quoted || *p != ' ') && to < end) {
            if (*p == '"') {
                quoted = !quoted;
                *to++ = *p++;
            } else if (*p == '\\') {
                if (quoted) *to++ = *p;
                if (*++p && to < end) *to++ = *p++;
            } else {
                *to++ = *p++;
            }
        }
        *to++ = '\0'; // `end` keeps room for the last word's end
        while (*p == ' ' || *p == '\t') ++p;
    }
}

void debugloopRun() {
    const YDebugCommandEntry* c = YDebugFindCommand(debugloopWords[0]);
    if (!c) {
        YDebugSay(YDC_ERROR, "Unknown command: %s\n", debugloopWords[0]);
        return;
    }
    c->handler(debugloopWordCount, debugloopWords, c);
}

// The text of one line of a rule's listing ("" past its end).
std::string debugloopLineText(PK_ID rule, long line) {
    YStream* s = YDebugRuleText(rule);
    if (!s) return std::string();
    size_t length = 0;
    const char* text = YStreamStringText(s, &length);
    std::string all = text ? std::string(text, length) : std::string();
    YStreamClose(s);
    size_t at = 0;
    for (long k = 1; k < line && at != std::string::npos; ++k) {
        at = all.find('\n', at);
        if (at != std::string::npos) ++at;
    }
    if (at == std::string::npos || at >= all.size()) return std::string();
    return all.substr(at, all.find('\n', at) - at);
}

// The value a stopped frame returns: set already, or about to be returned.
YValue debugloopReturnValue(const YPcodeFrame* f) {
    if (f->resultSet && f->result) return *f->result;
    const unsigned next = f->pc + 1u;
    if (f->valueDepth && next < f->locked->rule.code->count &&
        YPcodeOp(f->words[next]) == YOP_RETURN)
        return f->values[f->valueDepth - 1];
    return YValue{};
}

// Where the selected frame stands: its displays, its line, and what it returns there.
void debugloopShowLocation() {
    const int frame = YDebug.frame;
    const PK_ID rule = YDebugFrameRule(frame);
    const YDebugRuleEntry* e = YDebugEntryOf(rule);
    if (!e) return;
    bool first = true;
    for (YDebugDisplay* d = e->displays; d; d = d->ruleNext) {
        YValue v;
        const int ok = YDebugEvalRule(d->evalRule, frame, &v, DT_anyvalue);
        const int category = first ? YDC_DISPLAYS : YDC_MORE;
        first = false;
        if (ok)
            YDebugSay(category, "%ld: %s = $V\n", d->id, d->text, &v);
        else
            YDebugSay(category, "%ld: %s = <error during evaluation>\n", d->id, d->text);
    }
    const long line = YDebugFrameLine(frame);
    YDebugSay(YDC_LOCATION, "m%ld.r%ld:%8ld %s\n", e->module, e->number, line,
              debugloopLineText(rule, line).c_str());
    const YPcodeFrame* f = YDebug.interp->frames[frame];
    if (line > 0 && line == YDebugLastLine(rule) && f->locked->rule.type != DT_void) {
        const YValue v = debugloopReturnValue(f);
        YDebugSay(YDC_RETURN, "%s returning: $V\n", e->title ? e->title : "", &v);
    }
}
} // namespace

void YDebugSetBottomInput(YStream* in) {
    YDebugDropInput();
    debugloopInputs.push_back({in, false});
}

void YDebugDropInput() {
    for (DebugloopInput& in : debugloopInputs) YStreamClose(in.stream);
    debugloopInputs.clear();
    debugloopWordCount = 0;
}

int YDebugPushInput(YStream* in) {
    if (debugloopInputs.size() > kInputDepth) {
        YDebugEmit(YDC_ERROR, "Too many command files open at once\n");
        YStreamClose(in);
        return 0;
    }
    debugloopInputs.push_back({in, false});
    return 1;
}

const YDebugCommandEntry* YDebugFindCommand(const char* word) {
    const size_t n = word ? std::strlen(word) : 0;
    if (!n) return nullptr;
    for (const YDebugCommandEntry* c = YDebugCommand; c->name; ++c)
        if (std::strncmp(c->name, word, n) == 0) return c;
    return nullptr;
}

void YDebugExecLine(const char* line) {
    if (!line || line[0] == '#') return;
    while (*line == ' ' || *line == '\t') ++line;
    if (!*line) {
        if (debugloopWordCount) debugloopRun();
        return;
    }
    debugloopSplit(line);
    debugloopRun();
}

int YDebugPrompt() {
    YDebug.showLocation = true;
    if (!YDebug.rules) YDebugEntryOf(0);
    YDebug.resume = YDR_NONE;
    std::string line;
    while (YDebug.resume == YDR_NONE) {
        while (debugloopInputs.size() > 1 && debugloopInputs.back().ended) {
            YStreamClose(debugloopInputs.back().stream);
            debugloopInputs.pop_back();
        }
        if (debugloopInputs.empty()) return YDR_CONTINUE;
        if (debugloopInputs.size() == 1) {
            if (YDebugDepth() && YDebug.showLocation) {
                YDebug.showLocation = false;
                debugloopShowLocation();
            }
            YDebugEmit(YDC_PROMPT, ">");
            if (YDebug.resume != YDR_NONE) break; // the front end is gone
        }
        DebugloopInput& in = debugloopInputs.back();
        const bool bottom = debugloopInputs.size() == 1;
        if (!debugloopRead(in, &line)) {
            if (bottom) YDebugStop(); // the front end sent nothing: it is gone
            continue;
        }
        if (line.size() == kLineMax && line.back() != '\n') {
            YDebugEmit(YDC_ERROR, "Input line too long\n");
            debugloopDiscardLine(in);
            continue;
        }
        if (!line.empty() && line.back() == '\n') line.pop_back();
        YDebugExecLine(line.c_str());
    }
    return YDebug.resume;
}
