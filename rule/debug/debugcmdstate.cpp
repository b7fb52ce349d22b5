// `state` and `execute`: the breakpoints and displays as command lines that `execute` reads
// back, shown or saved to a file, and command files pushed on the debugger's input.
#include <cstring>

#include "file/ffao.h"
#include "file/file.h"
#include "rule/debug/debugcmd.h"

void YDebugQuoteWord(YStream* out, const char* word) {
    bool quoted = false;
    for (const char* p = word; *p; ++p) {
        if (*p == '"') {
            quoted = !quoted;
        } else if (quoted) {
            // a backslash inside quotes travels with the character after it
            if (*p == '\\' && p[1]) YStreamPutc(out, *p++);
        } else if (*p == ' ' || *p == '\t' || *p == '\\') {
            YStreamPutc(out, '\\');
        }
        YStreamPutc(out, *p);
    }
}

void YDebugWriteState(YStream* out) {
    for (const YDebugBreakpoint* bp = YDebug.breakpoints; bp; bp = bp->next) {
        YStreamPrintf(out, "break r%ld %ld", bp->rule, bp->line);
        if (!bp->enabled) YStreamPuts(out, " disabled");
        if (bp->condition) {
            YStreamPuts(out, " if ");
            YDebugQuoteWord(out, bp->condition);
        }
        YStreamPutc(out, '\n');
    }
    for (const YDebugDisplay* d = YDebug.displays; d; d = d->next) {
        YStreamPuts(out, "display ");
        YDebugQuoteWord(out, d->text);
        YStreamPrintf(out, " r%ld\n", d->rule);
    }
}

void YDebugCmdState(int argc, char** argv, const YDebugCommandEntry* self) {
    if (argc > 2) return YDebugUsage(self);
    if (argc == 2) {
        YStream* file = YFileOpenOut(argv[1], YSM_TEXT, 0);
        if (!file) return YDebugSay(YDC_ERROR, "Could not open file `%s'\n", argv[1]);
        YDebugWriteState(file);
        bool failed = file->error != 0;
        // The stream is closed even after a write error, and either failure gives the same
        // message.
        failed |= !YStreamClose(file);
        if (failed) return YDebugSay(YDC_ERROR, "Could not open file `%s'\n", argv[1]);
        return YDebugSay(YDC_CONFIRM, "State saved to file `%s'\n", argv[1]);
    }
    YStream* buffer = YStreamOpenString(nullptr, 0, YSM_TEXT);
    if (!buffer) return YDebugEmit(YDC_ERROR, "Could not create buffer file\n");
    YDebugWriteState(buffer);
    // The text belongs to the buffer, so it is emitted before the buffer is closed.
    const char* text = YStreamStringText(buffer, nullptr);
    if (text)
        YDebugEmit(YDC_STATE, text);
    else
        YDebugEmit(YDC_ERROR, "Could not create buffer file\n");
    YStreamClose(buffer);
}

void YDebugCmdExecute(int argc, char** argv, const YDebugCommandEntry* self) {
    if (argc != 2) return YDebugUsage(self);
    YStream* in = YFileOpenIn(argv[1], YSM_TEXT, nullptr, nullptr);
    if (!in) return YDebugSay(YDC_ERROR, "Could not open file `%s' for reading.\n", argv[1]);
    // The file goes on top of the input stack, and YDebugPrompt reads from it until it ends, then
    // pops it.
    YDebugPushInput(in); // a full stack is refused there, the stream closed
}
