// Until the command table is in: the commands that resume, and a stand-in for the rest.
#include "file/stream.h"
#include "rule/debug/debug_int.h"

namespace {
// Picks the resume mode from the matched entry's first letter, so it relies on the names in the
// table below; any name not starting with c, s or n is taken as finish.
void pendingResume(int, char**, const YDebugCommandEntry* self) {
    const char* n = self->name;
    YDebug.resume = n[0] == 'c'   ? YDR_CONTINUE
                    : n[0] == 's' ? YDR_STEP
                    : n[0] == 'n' ? YDR_NEXT
                                  : YDR_FINISH;
}
void pendingQuit(int, char**, const YDebugCommandEntry*) {
    YDebugHost.exitNotice(false);
    YDebugHost.shutdown();
    YDebugHost.exit(0);
    YDebug.resume = YDR_CONTINUE;
}
// Exactly one word must follow the command; a wrong word count and a refused run both get the
// syntax-error reply.
void pendingPrint(int argc, char** argv, const YDebugCommandEntry*) {
    YValue v;
    if (argc == 2 && YDebugRun(YDebug.frame, argv[1], &v, DT_anyvalue) == 0)
        YDebugSay(YDC_VALUE, "$V\n", &v);
    else
        YDebugEmit(YDC_ERROR, "<Syntax error>\n");
}
} // namespace

const YDebugCommandEntry YDebugCommand[] = {
    {"continue", "", pendingResume},  {"finish", "", pendingResume}, {"next", "", pendingResume},
    {"print", " expr", pendingPrint}, {"quit", "", pendingQuit},     {"step", "", pendingResume},
    {nullptr, nullptr, nullptr},
};

// Writes the word as it stands, without any quoting.
void YDebugQuoteWord(YStream* out, const char* word) {
    YStreamPuts(out, word);
}
void YDebugWriteState(YStream*) {}
void YDebugRemoveDisplay(YDebugDisplay*) {}
