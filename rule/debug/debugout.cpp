// The framed output channel to the front end: each message opens with ":" and its category
// on a line of its own, and each of its lines starts with "-"; a message of category 0
// continues the open line.
#include <cstdarg>
#include <string>

#include "file/error.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "rule/debug/debug_int.h"
#include "rule/debug/debuglink.h"

namespace {
bool debugoutAtLineStart = true;
} // namespace

void YDebugEmit(int category, const char* text) {
    YStream* out = YDebug.out;
    if (!out) return;
    std::string framed;
    if (category > 0) {
        if (!debugoutAtLineStart) framed += '\n';
        framed += ':' + std::to_string(category) + '\n';
        debugoutAtLineStart = true;
    }
    for (const char* c = text ? text : ""; *c; ++c) {
        if (debugoutAtLineStart) framed += '-';
        framed += *c;
        debugoutAtLineStart = *c == '\n';
    }
    if (category == YDC_PROMPT && !debugoutAtLineStart) {
        framed += '\n';
        debugoutAtLineStart = true;
    }
    if (!framed.empty()) YStreamWrite(out, framed.data(), framed.size());
    YStreamFlush(out, 0);
    if (out->error) {
        YReport('E', "Lost connection to debugger user interface.");
        YDebugStop();
    }
}

void YDebugSay(int category, const char* format, ...) {
    YStream* buffer = YStreamOpenString(nullptr, 0, YSM_TEXT);
    if (!buffer) {
        YReport('E', "Could not open buffer file.");
        return;
    }
    va_list args;
    va_start(args, format);
    YStreamVPrintf(buffer, format, args);
    va_end(args);
    size_t length = 0;
    const char* made = YStreamStringText(buffer, &length);
    const std::string text = made ? std::string(made, length) : std::string();
    YStreamClose(buffer);
    YDebugEmit(category, text.c_str());
}

void YDebugResetOutput() {
    debugoutAtLineStart = true;
}
