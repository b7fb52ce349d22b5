// Operations on single values that depend on no object: bringing two values to a common
// datatype, comparing, copying and clearing them, and copies whose text another module owns.
#include <cstring>

#include "file/alloc.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "object/core/label.h"
#include "object/core/text.h"
#include "object/core/types.h"
#include "object/core/util.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#endif

namespace {
YStream* scratchText = nullptr; // YValueToString's text, kept until the next call

bool isPointerLike(PK_Type type) {
    return type == DT_pointer || type == DT_attribute || type == DT_method;
}

// The string pointer from YTextGetString is stored as it is, without duplicating it.
void utilvalueTextToString(YValue* value) {
    const char* s = YTextGetString(value->v.id, -1);
    value->type = DT_string;
    value->v = YPayload{};
    value->v.s = const_cast<char*>(s);
}

// Texts become strings first. If both sides are then one type, the call succeeds. If neither side
// is a string, it fails: an integer and a real give 0. Otherwise the non-string side is printed,
// so 5 against "a" becomes "5".
int unifyAsText(YValue* a, YValue* b) {
    if (a->type == DT_text) utilvalueTextToString(a);
    if (b->type == DT_text) utilvalueTextToString(b);
    if (a->type == b->type) return 1;
    if (a->type != DT_string && b->type != DT_string) return 0;
    YValueToString(a->type == DT_string ? b : a);
    return 1;
}

// Any two object types both become DT_instance. A null object against a pointer, attribute or
// method takes that side's type, so a null instance against a DT_method becomes DT_method.
int unifyRefs(YValue* a, YValue* b) {
    if (YTypeIsObject(a->type) && YTypeIsObject(b->type)) {
        a->type = b->type = DT_instance;
        return 1;
    }
    if (isPointerLike(a->type) && YTypeIsObject(b->type) && b->v.p == nullptr) {
        b->type = a->type;
        return 1;
    }
    if (isPointerLike(b->type) && YTypeIsObject(a->type) && a->v.p == nullptr) {
        a->type = b->type;
        return 1;
    }
    return 0;
}

// A type of 0 counts as void too.
bool isVoid(PK_Type type) {
    return type == 0 || type == DT_void;
}

// Attributes and methods that two modules define for themselves are the same when their
// names are.
bool sameMember(uint32_t a, uint32_t b) {
    // Two user members are compared by label name only when these bits of their codes differ. If
    // either name is missing, they count as different.
    if (YAttrIsUser(a) && YAttrIsUser(b) && (a & 0x0FFF0000) != (b & 0x0FFF0000)) {
        const char* na = YLabelName(a);
        const char* nb = YLabelName(b);
        return na && nb && std::strcmp(na, nb) == 0;
    }
    return a == b;
}

// A copy of the text in memory the caller frees: the heap, or global memory.
char* dupText(const char* text, bool global) {
    const char* s = text ? text : "";
    if (!global) return YMemStrdup(s);
    size_t n = std::strlen(s) + 1;
#ifdef _WIN32
    auto* copy = static_cast<char*>(GlobalAlloc(GMEM_FIXED, n));
#else
    auto* copy = static_cast<char*>(std::malloc(n));
#endif
    if (copy) std::memcpy(copy, s, n);
    return copy;
}

// It returns 0 both for a non-string copy and for a failed duplication. In the failed case, dst is
// left untouched.
int utilvalueCopyValue(YValue* dst, const YValue* src, bool global) {
    if (src->type != DT_string) {
        *dst = *src;
        return 0;
    }
    char* copy = dupText(src->v.s, global);
    if (!copy) return 0;
    *dst = *src;
    dst->v.s = copy;
    return 1;
}
} // namespace

int YValueUnify(YValue* a, YValue* b, int toText) {
    if (a->type == b->type) return 1;
    if (toText) return unifyAsText(a, b);
    if ((a->type == DT_text && b->type == DT_string) ||
        (a->type == DT_string && b->type == DT_text)) {
        utilvalueTextToString(a->type == DT_text ? a : b);
        return 1;
    }
    return unifyRefs(a, b);
}

// Unification works on copies, so the caller's values keep their types. When only one side is
// void, the types usually stay apart and the result is 0.
int YValueEqual(const YValue* a0, const YValue* b0) {
    YValue a = *a0, b = *b0;
    if (isVoid(a.type) && isVoid(b.type)) return 1;
    YValueUnify(&a, &b, 0);
    if (a.type != b.type) return 0;
    switch (a.type) {
    case DT_scope:
    case DT_boolean:
    case DT_integer:
    case DT_class:
    case DT_event:
    case DT_type:
    case DT_enum: return a.v.u == b.v.u;
    case DT_pointer: return a.v.p == b.v.p;
    case DT_string:
        // Two null strings are equal; a null string and a non-null one are not.
        if (a.v.s && b.v.s) return std::strcmp(a.v.s, b.v.s) == 0;
        return a.v.s == b.v.s;
    case DT_attribute:
    case DT_method: return sameMember(a.v.u, b.v.u);
    case DT_index: return a.v.idx.first == b.v.idx.first && a.v.idx.second == b.v.idx.second;
    // Any type not listed, such as an object, is equal only when it is an object type and the ids
    // match.
    default: return YTypeIsObject(a.type) && a.v.id == b.v.id;
    }
}

const char* YValueToString(YValue* value) {
    // Closing the previous stream invalidates the string the last call returned.
    YStreamClose(scratchText);
    scratchText = YStreamOpenString(nullptr, 0, YSM_TEXT);
    const char* text = "";
    if (scratchText) {
        YStreamPrintf(scratchText, "$#2V", value);
        text = YStreamStringText(scratchText, nullptr);
    }
    // The value now points into scratchText's text, so that string belongs to the stream, not to
    // the value.
    value->type = DT_string;
    value->v = YPayload{};
    value->v.s = const_cast<char*>(text ? text : "");
    return value->v.s;
}

int YValueCopy(YValue* dst, const YValue* src) {
    return utilvalueCopyValue(dst, src, false);
}

void YValueClear(YValue* value) {
    // Only a string owned through YValueCopy may be cleared here, since its pointer goes to
    // YMemFree.
    if (value->type == DT_string) YMemFree(value->v.s);
    value->type = DT_void;
    value->v = YPayload{};
}

void YValueForgetId(YValue* value, PK_ID id) {
    // Only the payload is cleared; the value keeps its object type.
    if (YTypeIsObject(value->type) && value->v.id == id) value->v = YPayload{};
}

int YValueCopyGlobal(YValue* dst, const YValue* src) {
    return utilvalueCopyValue(dst, src, true);
}

void YValueClearGlobal(YValue* value) {
#ifdef _WIN32
    // On Windows a null string is skipped. Elsewhere std::free ignores null.
    if (value->type == DT_string && value->v.s) GlobalFree(value->v.s);
#else
    if (value->type == DT_string) std::free(value->v.s);
#endif
    value->type = DT_void;
    value->v = YPayload{};
}
