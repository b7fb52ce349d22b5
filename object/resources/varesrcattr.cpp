// Index, value and entry helpers shared by the attribute handlers of colours, fonts, tiles
// and the other resources with variants.
#include "object/resources/varesrcattr.h"

#include <cstring>

#include "file/error.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/core/types.h"
#include "wsi/wsi.h"

// The error is raised only when the index is not void. The check then yields the raise's result in
// place of true.
bool yresattr::noIndex(const YMessage* msg) {
    return msg->index.type == DT_void || Y_RAISE(YE_IndexType, 0);
}

bool yresattr::enumIndex(const YMessage* msg, unsigned first, unsigned last, unsigned* which) {
    if (msg->index.type != DT_enum) return Y_RAISE(YE_IndexType, 0);
    *which = msg->index.v.u;
    // The range is inclusive at both ends: first..last.
    return (*which >= first && *which <= last) || Y_RAISE(YE_IndexRange, 0);
}

bool yresattr::intValue(const YMessage* msg, int low, int high, int* value) {
    if (msg->value.type != DT_integer) return Y_RAISE(YE_TypeClash, 0);
    *value = msg->value.v.i;
    return (*value >= low && *value <= high) || Y_RAISE(YE_BadValue, 0);
}

bool yresattr::enumValue(const YMessage* msg, unsigned first, unsigned last, unsigned* which) {
    if (msg->value.type != DT_enum) return Y_RAISE(YE_TypeClash, 0);
    *which = msg->value.v.u;
    return (*which >= first && *which <= last) || Y_RAISE(YE_BadValue, 0);
}

// Accepts a string, where a null string counts as empty, or a live object of the text class. The
// limit applies to the length without the terminator. The pointer returned belongs to the message
// value or the text object.
const char* yresattr::textValue(const YMessage* msg, unsigned max) {
    const YValue& v = msg->value;
    const char* text = nullptr;
    if (v.type == DT_string) {
        text = v.v.s ? v.v.s : "";
    } else if (v.type == DT_text) {
        if (!v.v.id || !YObjectIsLive(v.v.id) || YObjectClass(v.v.id) != &YTextClassRec) {
            Y_RAISE(YE_NotClassText, 0);
            return nullptr;
        }
        text = YTextGetString(v.v.id);
    } else {
        Y_RAISE(YE_TypeClash, 0);
        return nullptr;
    }
    if (std::strlen(text) > max) {
        Y_RAISE(YE_BadValue, 0);
        return nullptr;
    }
    return text;
}

// Prefers the entry of the kind's current key and falls back to the key-0 entry.
const YVaresrcEntry* yresattr::current(void* object, YVariantKind kind) {
    return YVaresrcFindEntryIn(object, YVariantKey(kind), 0);
}

bool yresattr::storeCurrent(void* object, YVariantKind kind, const YVaresrcEntry* entry) {
    // The entry's data are copied, since `out` is null. A failure adds CannotAssign on top of the
    // error YVaresrcSetEntry raised.
    if (YVaresrcSetEntry(object, YVariantKey(kind), entry, nullptr)) return true;
    Y_RAISE(YE_CannotAssign, 1);
    return false;
}

int yresattr::answerInt(YMessage* msg, int value, PK_Type type) {
    msg->value = YValueInt(value, type);
    return 1;
}

int yresattr::answerText(YMessage* msg, const char* text) {
    msg->value = YValueStr(text);
    return 1;
}

int yresattr::unavailable() {
    return Y_RAISE(YE_ValueUnavail, 0);
}

int yresattr::passOn(YMessage* msg, const YClassRecord& cls, PK_Attribute listAttr) {
    // Only an unindexed get of the parent attribute is answered here, with the list attribute
    // typed as an attribute. Everything else goes to the parent class.
    if (msg->number == YM_GETVAL && msg->attribute == YA_parentattr && msg->index.type == DT_void)
        return answerInt(msg, static_cast<int>(listAttr), DT_attribute);
    return cls.parent->classfunc(msg);
}

intptr_t yresattr::queryPassOn(void* object, PK_Attribute query, intptr_t arg,
                               const YClassRecord& cls, PK_Attribute listVec) {
    // The same pass-on logic for queries: the parent-vector query is answered with listVec.
    if (query == YA_ParentVecAttr) return listVec;
    return cls.parent->queryfunc(object, query, arg);
}

// Forwards the change to the window-system side of the resource.
void YVaresrcChanged(void* object) {
    YiResourceChanged(object);
}
