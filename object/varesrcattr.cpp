// Index, value and entry helpers shared by the attribute handlers of colours, fonts, tiles
// and the other resources with variants.
#include "object/varesrcattr.h"

#include <cstring>

#include "file/error.h"
#include "object/slot.h"
#include "object/text.h"
#include "object/types.h"
#include "wsi/wsi.h"

namespace {
constexpr const char* kModule = "object/varesrc";
}

// Answering 0 lets each check read `condition || fail(...)`, which yields false once the error is
// raised.
int yresattr::fail(unsigned index, unsigned line) {
    YErrorRaiseCode(YErrorCode(index, YSEV_E), kModule, line, 0);
    return 0;
}

bool yresattr::noIndex(const YMessage* msg) {
    // Only an absent index, of type void, passes.
    return msg->index.type == DT_void || fail(YE_IndexType, __LINE__);
}

bool yresattr::enumIndex(const YMessage* msg, unsigned first, unsigned last, unsigned* which) {
    // The type is checked before the range.
    if (msg->index.type != DT_enum) return fail(YE_IndexType, __LINE__);
    *which = msg->index.v.u;
    // Bounds are inclusive. With first 1 and last 3, index 4 raises IndexRange, though *which
    // already holds 4.
    return (*which >= first && *which <= last) || fail(YE_IndexRange, __LINE__);
}

bool yresattr::intValue(const YMessage* msg, int low, int high, int* value) {
    if (msg->value.type != DT_integer) return fail(YE_TypeClash, __LINE__);
    *value = msg->value.v.i;
    // With low 0 and high 100, the value -1 raises BadValue after *value has been written.
    return (*value >= low && *value <= high) || fail(YE_BadValue, __LINE__);
}

bool yresattr::enumValue(const YMessage* msg, unsigned first, unsigned last, unsigned* which) {
    if (msg->value.type != DT_enum) return fail(YE_TypeClash, __LINE__);
    *which = msg->value.v.u;
    // Here a wrong type is a TypeClash and an out-of-range value a BadValue, unlike the index
    // errors above.
    return (*which >= first && *which <= last) || fail(YE_BadValue, __LINE__);
}

const char* yresattr::textValue(const YMessage* msg, unsigned max) {
    const YValue& v = msg->value;
    const char* text = nullptr;
    if (v.type == DT_string) {
        // A null string pointer counts as the empty string.
        text = v.v.s ? v.v.s : "";
    } else if (v.type == DT_text) {
        // An id of 0, a dead object and an object of another class all give NotClassText.
        if (!v.v.id || !YObjectIsLive(v.v.id) || YObjectClass(v.v.id) != &YTextClassRec) {
            fail(YE_NotClassText, __LINE__);
            return nullptr;
        }
        text = YTextGetString(v.v.id);
    } else {
        fail(YE_TypeClash, __LINE__);
        return nullptr;
    }
    // The limit counts bytes. With max 0, only the empty string passes.
    if (std::strlen(text) > max) {
        fail(YE_BadValue, __LINE__);
        return nullptr;
    }
    return text;
}

const YVaresrcEntry* yresattr::current(void* object, YVariantKind kind) {
    // Key 0 is the fallback when the kind's current key has no entry.
    return YVaresrcFindEntryIn(object, YVariantKey(kind), 0);
}

bool yresattr::storeCurrent(void* object, YVariantKind kind, const YVaresrcEntry* entry) {
    if (YVaresrcSetEntry(object, YVariantKey(kind), entry, nullptr)) return true;
    YErrorRaiseCode(YErrorCode(YE_CannotAssign, YSEV_E), kModule, __LINE__, 1);
    return false;
}

int yresattr::answerInt(YMessage* msg, int value, PK_Type type) {
    // The answer replaces the message's value, and 1 reports success.
    msg->value = YValueInt(value, type);
    return 1;
}

int yresattr::answerText(YMessage* msg, const char* text) {
    msg->value = YValueStr(text);
    return 1;
}

int yresattr::unavailable() {
    return fail(YE_ValueUnavail, __LINE__);
}

void YVaresrcChanged(void* object) {
    YiResourceChanged(object);
}
