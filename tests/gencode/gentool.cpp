// Writes the binding code of a dialog script: gentool DIALOG OUTDIR writes OUTDIR/bind.h,
// bind.c, glue.h and glue.c. Exit status 0, or 1 with the engine's log on standard error.
#include <cstdio>
#include <string>

#include "file/error.h"
#include "file/file.h"
#include "file/stream.h"
#include "format/script/parser.h"
#include "object/core/class.h"
#include "object/decl/funcgen.h"
#include "wsiheadless/headless.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gentool DIALOG OUTDIR\n");
        return 2;
    }
    YStream* log = YStreamOpenString(nullptr, 0, YSM_TEXT);
    YLogStream = YErrWinStream = log;
    YClassInit();
    YiHeadlessReset();
    int kind = 0;
    YStream* in = YFileOpenIn(argv[1], YSM_TEXT, &kind, nullptr);
    const PK_ID dialog = in ? YParseStream(in, argv[1], 0, 0, 0, YPARSE_DIALOG) : 0;
    if (in) YStreamClose(in);
    const std::string out = argv[2];
    const bool ok = dialog && YFuncGenBinding(dialog, (out + "/bind").c_str()) &&
                    YFuncGenRecordGlue(dialog, (out + "/glue").c_str(), 0);
    if (!ok) {
        size_t length = 0;
        const char* text = YStreamStringText(log, &length);
        std::fprintf(stderr, "gentool: failed\n%.*s\n", int(length), text ? text : "");
    }
    return ok ? 0 : 1;
}
