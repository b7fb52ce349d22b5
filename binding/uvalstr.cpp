// Strings that cross the programming interface: input strings converted from the interface
// code page for the length of one call, returned strings copied into the interface string
// arena (released as a whole on the next hand-out that asks for it).
#include <cstring>

#include "binding/frame.h"
#include "binding/uvalue.h"
#include "file/alloc.h"
#include "file/error.h"
#include "file/runenv.h"
#include "file/trace.h"
#include "object/core/codepage.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/core/types.h"

namespace {

YArena* handOutArena = nullptr; // never freed
uint32_t baseMark = 0;
bool releasePending = false;

// Converts between the engine's code page and the interface's into a buffer of twice the
// length plus one bytes taken from the arena.
char* convertInto(YArena** arena, const char* string, int from, int to) {
    size_t length = std::strlen(string);
    if (length > (SIZE_MAX - 1) / 2) return nullptr;
    size_t capacity = 2 * length + 1;
    auto* buffer = static_cast<char*>(YArenaAlloc(arena, capacity));
    if (!buffer) return nullptr;
    YCodePageJob job;
    job.source = string;
    job.buffer = buffer;
    job.capacity = capacity;
    job.from = static_cast<uint8_t>(from);
    job.to = static_cast<uint8_t>(to);
    return YCodePageConvert(&job) ? buffer : nullptr;
}
} // namespace

void YApiStringsPending(unsigned options) {
    if (!(options & YAPI_KEEPSTRINGS)) releasePending = true;
}

char* YApiCopyTo(YArena** arena, const char* string) {
    if (!*arena && !(*arena = YArenaNew(1, 2048))) return nullptr;
    int page = YCodePageActive();
    if (page) {
        YTrace(YT_IV, "Codepage conversion from %d to %d", 0, page);
        return convertInto(arena, string, 0, page);
    }
    size_t size = std::strlen(string) + 1;
    auto* copy = static_cast<char*>(YArenaAlloc(arena, size));
    if (copy) std::memcpy(copy, string, size);
    return copy;
}

char* YApiHandOut(const char* string) {
    static char empty[1] = "";
    if (!string) return empty;
    if (!handOutArena) {
        if (!(handOutArena = YArenaNew(1, 2048))) return nullptr;
        baseMark = YArenaMark(handOutArena);
        releasePending = false;
    }
    if (releasePending) {
        YArenaRelease(handOutArena, baseMark);
        releasePending = false;
    }
    return YApiCopyTo(&handOutArena, string);
}

const char* YApiTakeString(const char* string) {
    const char* s = string ? string : "";
    int page = YCodePageActive();
    if (!page) return s;
    const char* converted = convertInto(&YScratchArena, s, page, 0);
    if (converted) YTrace(YT_IA, "TransString: %S", converted);
    return converted;
}

void YApiTextToString(YValue* value, unsigned options) {
    if (value->type != DT_text || !(options & (YAPI_TEXTLANG0 | YAPI_TEXTCUR))) return;
    PK_ID text = value->v.id;
    const char* s = text ? YTextGetString(text, (options & YAPI_TEXTLANG0) ? 0 : -1) : nullptr;
    value->type = DT_string;
    value->v = YPayload{};
    value->v.s = const_cast<char*>(s);
}
