// Conversion of typed values to text and integer form, for the rules' format builtin and
// the ini reader, and of names to values. Both ways go through the formatter's name hooks,
// which the owners of the name tables install (the object store also answers the label
// names of objects and the strings of texts there, which this layer cannot ask itself). Also the
// engine's bounded copies, its case-insensitive comparison and its doubly linked list.
#include "file/strings.h"

#include <cctype>
#include <cstring>

#include "file/error.h"
#include "file/ffao.h"

namespace {
constexpr const char* kModule = "file/strings";

bool isUser(uint32_t n) {
    return (n & 0x0FFF0000u) != 0;
}

// The name of a boolean, class, event, attribute, datatype, enum or method value; null
// when it has none (number 0 has none).
const char* valueName(const YValue& v) {
    const YFormatNames& names = YFormatGetNames();
    if (v.type != DT_boolean && v.type != DT_class && v.v.u == 0) return nullptr;
    switch (v.type) {
    case DT_boolean: return v.v.i == 1 ? "true" : v.v.i == 0 ? "false" : nullptr;
    case DT_class: return names.classCode(v.v.u);
    case DT_event: return names.event(v.v.u);
    case DT_type: return names.datatype(v.v.u);
    case DT_enum: return names.enumValue(v.v.u);
    case DT_attribute: return isUser(v.v.u) ? names.label(v.v.u) : names.attribute(v.v.u);
    case DT_method: return isUser(v.v.u) ? names.label(v.v.u) : names.method(v.v.u);
    default: return nullptr;
    }
}

} // namespace

bool YValueNamedKind(PK_Type type) {
    switch (type) {
    case DT_boolean:
    case DT_class:
    case DT_event:
    case DT_attribute:
    case DT_type:
    case DT_enum:
    case DT_method: return true;
    default: return false;
    }
}

const char* YValueName(const YValue* value) {
    return value ? valueName(*value) : nullptr;
}

namespace {
int stringsToInteger(const YValue& v, YValue* out) {
    if (v.type == DT_string || v.type == DT_pointer) return 0;
    if (v.type == DT_index)
        out->v.u = static_cast<uint32_t>(static_cast<uint16_t>(v.v.idx.first)) << 16 |
                   static_cast<uint16_t>(v.v.idx.second);
    else
        out->v.u = v.v.u;
    return 1;
}

int stringsSetText(YValue* out, const char* text, int result) {
    out->v.s = const_cast<char*>(text);
    return result;
}

int stringsToString(const YValue& v, YValue* out) {
    switch (v.type) {
    case DT_scope:
        // The text is set, but a scope does not count as converted.
        if (v.v.i < 1 || v.v.i > 3) YInternalError(kModule, __LINE__, nullptr);
        return stringsSetText(out, v.v.i == 1 ? "default" : v.v.i == 2 ? "model" : "", 0);
    case DT_string: return stringsSetText(out, v.v.s ? v.v.s : "", 1);
    case DT_index: return 0;
    default: break;
    }
    if (YValueNamedKind(v.type)) {
        if (const char* name = valueName(v)) return stringsSetText(out, name, 1);
        Y_RAISE(YE_IndexRange, 0);
        return 0;
    }
    // Kinds without a text of their own, and the symbolic references beyond the object kinds.
    if (!YTypeIsObject(v.type)) return stringsSetText(out, "", 1);
    if (v.v.id == 0) return stringsSetText(out, v.type == DT_text ? "" : "null", 1);
    // A text's string or an object's label name, through the object store's hook.
    const char* text = YFormatGetNames().objectText(v.v.id, v.type);
    if (!text) return Y_RAISE(YE_InvObjID, 0);
    return stringsSetText(out, text, 1);
}
} // namespace

int YValueToText(const YValue* value, YValue* out) {
    if (!value || !out) return 0;
    if (out->type == DT_integer) return stringsToInteger(*value, out);
    if (out->type == DT_string) return stringsToString(*value, out);
    YInternalError(kModule, __LINE__, nullptr);
}

int YValueFromText(const char* name, YValue* out) {
    if (!name || !out) return 0;
    if (YFormatGetNames().valueOfName(name, out)) return 1;
    if (std::strcmp(name, "true") == 0) return YValueSetWord(out, DT_boolean, 1);
    if (std::strcmp(name, "false") == 0) return YValueSetWord(out, DT_boolean, 0);
    return 0;
}

void YStrCopyPad(const char* source, char* destination, size_t n, char fill) {
    size_t k = 0;
    for (; source && k < n && source[k]; ++k) destination[k] = source[k];
    std::memset(destination + k, fill, n - k);
    destination[n] = '\0';
}

size_t YStrCopyUntil(const char* source, char* destination, size_t n, char stop, bool trim) {
    size_t k = 0;
    for (; source && k < n && source[k] && source[k] != stop; ++k) destination[k] = source[k];
    while (trim && k > 0 && (destination[k - 1] == ' ' || destination[k - 1] == '\t')) --k;
    destination[k] = '\0';
    return k;
}

namespace {
int stringsUpper(const char* s, size_t k) {
    return std::toupper(static_cast<unsigned char>(s[k]));
}
} // namespace

int YStrNCaseCmp(const char* a, const char* b, size_t n) {
    if (!a) a = "";
    if (!b) b = "";
    for (size_t k = 0; k < n; ++k) {
        int d = stringsUpper(a, k) - stringsUpper(b, k);
        if (d != 0 || a[k] == '\0') return d;
    }
    return 0;
}

int YStrCaseCmp(const char* a, const char* b) {
    return YStrNCaseCmp(a, b, static_cast<size_t>(-1));
}

void YListInsertAfter(YListNode* at, YListNode* node) {
    node->prev = at;
    node->next = at->next;
    if (at->next) at->next->prev = node;
    at->next = node;
}

void YListUnlink(YListNode* node) {
    if (node->prev) node->prev->next = node->next;
    if (node->next) node->next->prev = node->prev;
    node->next = node->prev = nullptr;
}
