// Inside the rule debugger: the lists it keeps, its state, and the services the command
// handlers use from the link and the command loop.
#pragma once

#include <cstdint>
#include <string>

#include "file/stream.h"
#include "file/value.h"
#include "pk.h"
#include "rule/debug/debug.h"
#include "rule/interp.h"

// A stop word in a rule's compiled code: the rule and the word's index in its code.
struct YDebugWordRef {
    PK_ID rule = 0;
    uint32_t at = 0;
};

struct YDebugDisplay {
    YDebugDisplay* next = nullptr;     // global list, creation order
    YDebugDisplay* ruleNext = nullptr; // the chain of its rule entry
    long id = 0;
    char* text = nullptr;
    PK_ID evalRule = 0; // the compiled `anyvalue` evaluation rule
    long rule = 0;      // rule number
};

struct YDebugRuleEntry {
    YDebugRuleEntry* next = nullptr;
    long number = 0;
    PK_ID rule = 0;
    long module = 0; // module number
    char* title = nullptr;
    YDebugDisplay* displays = nullptr;
};

struct YDebugModuleEntry {
    YDebugModuleEntry* next = nullptr;
    long number = 0;
    PK_ID module = 0;
};

struct YDebugBreakpoint {
    YDebugBreakpoint* next = nullptr;
    long id = 0;
    long rule = 0; // rule number
    long line = 0;
    bool enabled = true;
    YDebugWordRef word;
    char* condition = nullptr; // the condition's text, or null
    PK_ID conditionRule = 0;   // its `boolean` evaluation rule, or 0
};

// Resume modes set by the commands and applied when the command loop ends.
enum : int { YDR_NONE = 0, YDR_CONTINUE = 1, YDR_STEP = 2, YDR_NEXT = 3, YDR_FINISH = 4 };

// Output categories of the framed channel.
enum : int {
    YDC_MORE = 0,
    YDC_CONFIRM = 1,
    YDC_ERROR = 2,
    YDC_PROMPT = 3,
    YDC_DISPLAYS = 4,
    YDC_LISTING = 5,
    YDC_HELP = 6,
    YDC_MODULES = 7,
    YDC_VALUE = 8,
    YDC_RULES = 9,
    YDC_STACK = 10,
    YDC_STATE = 11,
    YDC_BREAKPOINTS = 12,
    YDC_DISPLAYLIST = 13,
    YDC_USAGE = 14,
    YDC_LOCATION = 16,
    YDC_END = 17,
    YDC_MODSTART = 18,
    YDC_MODSTOP = 19,
    YDC_RETURN = 20,
};

struct YDebugState {
    int connection = 0; // 0 untried, 1 connected, -1 failed
    YStream* out = nullptr;
    YDebugModuleEntry* modules = nullptr;
    YDebugRuleEntry* rules = nullptr;
    YDebugBreakpoint* breakpoints = nullptr;
    YDebugDisplay* displays = nullptr;
    long lastModule = 0, lastRule = 0, lastBreakpoint = 0, lastDisplay = 0;
    // the pending run-to target
    bool runToPending = false;
    long runToRule = 0, runToLine = 0;
    YDebugWordRef runToWord;
    // the stopped interpreter, the selected frame (1 outermost .. depth innermost)
    YPcodeState* interp = nullptr;
    int frame = 0;
    bool showLocation = false;
    int resume = YDR_NONE;
};
extern YDebugState YDebug;

// --- output (link) ---
void YDebugEmit(int category, const char* text);
// Formats with the engine formatter ($-directives work), then emits.
void YDebugSay(int category, const char* format, ...);

// --- the command loop (link) ---
// Runs commands until one sets a resume mode; the mode.
int YDebugPrompt();
// Splits a line into words and runs its command.
void YDebugExecLine(const char* line);
// The first command whose name begins with the word, or null.
struct YDebugCommandEntry;
const YDebugCommandEntry* YDebugFindCommand(const char* word);
// Pushes a command file on the input stack (its lines run without prompts until its end);
// 0 when the stack is full (reported in category 2; the stream is then closed).
int YDebugPushInput(YStream* in);

// --- words (link) ---
// "r" + digits, or a rule title (or its part after a '.'): 1 and the rule number.
int YDebugParseRule(const char* word, long* number);
// Plain decimal digits: 1 and the value.
int YDebugParseNumber(const char* word, long* value);

// --- rules, frames, lines (link) ---
YDebugRuleEntry* YDebugFindRule(long number);
// The entry of a rule ID (collecting all modules once more before giving up), or null.
YDebugRuleEntry* YDebugEntryOf(PK_ID rule);
// The title of a rule number, or null.
const char* YDebugRuleTitle(long number);
// The rule as script text, in a string stream the caller closes; null when the buffer cannot
// be made.
YStream* YDebugRuleText(PK_ID rule);
// The interpreter's depth (0 without a stopped interpreter), a frame's rule and its current
// line (0 no current statement, -1 the line table cannot be built).
int YDebugDepth();
PK_ID YDebugFrameRule(int frame);
long YDebugFrameLine(int frame);
// The statement's stop word at a line of a rule (-1: the first statement; *line becomes
// its line); 0 when none.
int YDebugFindStatement(long rule, long* line, YDebugWordRef* word);
// Raises / lowers a stop word's count of reasons. Raising refuses (0, reported in category 2)
// when the word already counts 255.
int YDebugRaise(const YDebugWordRef& word);
void YDebugLower(const YDebugWordRef& word);

// --- breakpoints (link) ---
// Adds a breakpoint at a rule's line (-1: its first statement); takes the condition text and
// rule (deleted on failure). The new breakpoint, or null (nothing reported).
YDebugBreakpoint* YDebugAddBreakpoint(long rule, long line, bool enabled, char* condition,
                                      PK_ID conditionRule);
// 1 done; 0 no breakpoint with that id (nothing reported).
int YDebugDeleteBreakpoint(long id);
int YDebugSetEnabled(long id, bool enabled);

// --- evaluation (link) ---
// Compiles text as an evaluation rule in the rule's module (result datatype 1 statements,
// 2 expressions, 4 conditions); the rule or 0.
PK_ID YDebugCompile(PK_ID rule, const char* text, PK_Type result);
// Runs an evaluation rule on a frame's locals and arguments; 1 success.
int YDebugEvalRule(PK_ID evalRule, int frame, YValue* value, PK_Type result);
// Compiles, runs and deletes: 0 success, 1 syntax error, 2 evaluation error.
int YDebugRun(int frame, const char* text, YValue* value, PK_Type result);
// Deletes an evaluation rule (0 is ignored).
void YDebugDeleteRule(PK_ID evalRule);

// --- commands (commands) ---
using YDebugHandler = void (*)(int argc, char** argv, const YDebugCommandEntry* self);
struct YDebugCommandEntry {
    const char* name;
    const char* usage;
    YDebugHandler handler;
};
extern const YDebugCommandEntry YDebugCommand[]; // 25 entries, then a null one
// Writes a word so that the line splitter gives it back.
void YDebugQuoteWord(YStream* out, const char* word);
// Writes the state text (breakpoints, then displays) that `execute` reads back.
void YDebugWriteState(YStream* out);
// Removes a display from both lists and deletes its evaluation rule.
void YDebugRemoveDisplay(YDebugDisplay* display);
