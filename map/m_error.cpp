// The mapping layer's error report: one failure line with the place that raised it, then
// the engine's own error list, both to the engine's trace and to the server's log.
#include "map/m_error.h"

#include <cstdarg>
#include <cstdio>

#include "pk.h"
#include "server/driver/drvlog.h"

namespace {
constexpr int kEngineErrors = 32;

void reportLine(const char* line) {
    PK_TraceMessage(line, 0);
    drv_log(1, "%s", line);
}
} // namespace

int map_error(const char* module, int line, int code, const char* format, ...) {
    char message[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);

    char text[1200];
    std::snprintf(text, sizeof text, "ERROR %d: %s, (%s:%d)", code, message, module, line);
    reportLine(text);

    // The texts are asked for after all codes are read: asking clears the engine's stack.
    PK_ErrorCode codes[kEngineErrors];
    const int n = PK_QueryError(codes, kEngineErrors, 0);
    for (int i = 0; i < n; ++i) {
        const char* what = PK_ErrMsgText_1(codes[i], 0);
        std::snprintf(text, sizeof text, "> %s", what ? what : "");
        reportLine(text);
    }
    return code;
}
