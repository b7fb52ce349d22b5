// Records as application structures: YRecordGet reads a record's members into a C structure
// that an array of PK_RecordInfo entries describes, YRecordSet writes them from it. Member
// attributes are resolved through `.label`, single values go in one multi-value call, arrays
// in one vector call each, nested records recursively, each level after it has finished
// with the shared request array.
#include <cstring>
#include <string>
#include <vector>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/link.h"
#include "object/decl/record_int.h"

using namespace yrecord;

namespace {
constexpr unsigned kKeepStrings = 0x8; // PKF_DontFreeLastStrings

// The multi-value requests, shared by all calls: grown to the largest entry count asked
// for, kept allocated. A level is done with it before it reads or writes a nested record.
PK_MultiValue* requests = nullptr;
int requestRoom = 0;

PK_MultiValue* requestArray(int count) {
    if (count <= requestRoom) return requests;
    void* grown = YMemRealloc(requests, static_cast<size_t>(count) * sizeof(PK_MultiValue));
    if (!grown) return nullptr;
    requests = static_cast<PK_MultiValue*>(grown);
    requestRoom = count;
    return requests;
}

// Vectors whose strings a structure points into: kept until the next read.
std::vector<PK_VectorValue*> heldVectors;

void releaseHeld() {
    for (PK_VectorValue* vec : heldVectors) PK_FreeVectorValue(vec, 0);
    heldVectors.clear();
}

bool isArray(const PK_RecordInfo& e) {
    return e.count > 0 && e.datatype != DT_record;
}
bool isSingle(const PK_RecordInfo& e) {
    return e.count == 0 && e.datatype != DT_record;
}
bool pointerType(uint32_t type) {
    return type == DT_string || type == DT_pointer;
}
bool recordcopyObjectType(uint32_t type) {
    return type >= DT_instance && type <= DT_lastobject;
}

// The bytes a value of the entry takes in the structure; 0 for a datatype that cannot be
// carried. The compact layout keeps strings in fixed fields and the 16-bit kinds in 2 bytes.
size_t recordcopyWidthOf(uint32_t type, bool compact, uint16_t length) {
    switch (type) {
    case DT_anyvalue: return compact ? 0 : sizeof(PK_Value);
    case DT_string: return compact ? length : sizeof(char*);
    case DT_pointer: return compact ? 0 : sizeof(void*);
    case DT_type: return compact ? 2 : sizeof(PK_Type); // a structure declares it `PK_Type`
    case DT_scope:
    case DT_class:
    case DT_event:
    case DT_enum: return compact ? 2 : 4;
    case DT_boolean:
    case DT_integer:
    case DT_attribute:
    case DT_index:
    case DT_method: return 4;
    default: return recordcopyObjectType(type) ? 4 : 0;
    }
}

// A member of a datatype the structure cannot carry: TypeClash, and false.
bool refuseType() {
    Y_RAISE(YE_TypeClash, 1);
    return false;
}

// The options of the value calls: the record's own bits taken off.
unsigned callFlags(unsigned flags) {
    return flags & ~unsigned{YREC_COMPACT};
}

// A text into a fixed field: cut to the field and always terminated.
void putFixed(char* field, size_t length, const char* text) {
    if (!length) return;
    size_t n = text ? strnlen(text, length - 1) : 0;
    std::memcpy(field, text ? text : "", n);
    field[n] = '\0';
}

// One payload into the structure at `at`.
void putPayload(uint8_t* at, uint32_t type, size_t width, const PK_Payload& v) {
    if (pointerType(type) && width == sizeof(void*)) {
        std::memcpy(at, &v.p, sizeof(void*));
    } else if (width == 2) {
        auto half = static_cast<uint16_t>(v.u);
        std::memcpy(at, &half, 2);
    } else if (width == 1) {
        *at = static_cast<uint8_t>(v.u);
    } else {
        std::memcpy(at, &v.u, 4);
    }
}

PK_Payload takePayload(const uint8_t* at, uint32_t type, size_t width) {
    PK_Payload v{};
    if (pointerType(type) && width == sizeof(void*)) {
        std::memcpy(&v.p, at, sizeof(void*));
    } else if (width == 2) {
        uint16_t half = 0;
        std::memcpy(&half, at, 2);
        v.u = half;
    } else if (width == 1) {
        v.u = *at;
    } else {
        std::memcpy(&v.u, at, 4);
    }
    return v;
}

// A record the caller names: a link stands for the record behind it.
PK_ID recordOf(PK_ID id) {
    if (id && YObjectIsLive(id) && YObjectClassRaw(id) == &YLinkClassRec) id = YLinkTarget(id);
    if (isRecord(id)) return id;
    Y_RAISE(YE_InvObjID, 1);
    return 0;
}

bool needsResolving(const PK_RecordInfo& e) {
    if (e.datatype == DT_record) return false;
    return !e.memberAttr || !YObjectIsLive(YIdModuleObject(e.memberAttr));
}

// Whether any entry needs its member attribute (again): not known yet, or known in a module
// that is gone. The members of one table mostly share a module: it is looked at once.
bool anyStale(const PK_RecordInfo* info, int count) {
    PK_ID module = 0;
    for (int k = 0; k < count; ++k) {
        const PK_RecordInfo& e = info[k];
        if (e.datatype == DT_record) continue;
        if (!e.memberAttr) return true;
        if (YIdModuleObject(e.memberAttr) == module) continue;
        module = YIdModuleObject(e.memberAttr);
        if (!YObjectIsLive(module)) return true;
    }
    return false;
}

// Member attributes that are not known yet: `.label` of each name, in one multi-value call.
bool recordcopyResolve(PK_ID record, PK_RecordInfo* info, int count, unsigned flags) {
    if (!anyStale(info, count)) return true;
    int n = 0;
    for (int k = 0; k < count; ++k) n += needsResolving(info[k]);
    PK_MultiValue* items = requestArray(n);
    if (!items) return false;
    int* which = static_cast<int*>(YMemAlloc(static_cast<size_t>(n) * sizeof(int)));
    if (!which) return false;
    n = 0;
    for (int k = 0; k < count; ++k) {
        if (!needsResolving(info[k])) continue;
        info[k].memberAttr = 0;
        which[n] = k;
        items[n++] = PK_MultiValue{
            record, YA_label, {0, DT_string, {}}, {}, callFlags(flags) | kKeepStrings};
        items[n - 1].index.v.s = const_cast<char*>(info[k].name ? info[k].name : "");
    }
    PK_GetMultiValue(items, n, 0, nullptr, callFlags(flags) | kKeepStrings);
    bool ok = true;
    for (int k = 0; k < n; ++k) {
        if (items[k].value.type == DT_attribute)
            info[which[k]].memberAttr = items[k].value.v.u;
        else
            ok = false;
    }
    YMemFree(which);
    return ok;
}

// The nested record an entry names (`.label` of its name); 0 when it names none.
PK_ID nestedRecord(PK_ID record, const PK_RecordInfo& e, unsigned flags) {
    PK_Value index{0, DT_string, {}};
    index.v.s = const_cast<char*>(e.name ? e.name : "");
    PK_Value value{};
    if (!PK_GetValueIndex(record, YA_label, &index, &value, callFlags(flags) | kKeepStrings))
        return 0;
    if (recordcopyObjectType(value.type) && isRecord(value.v.id)) return value.v.id;
    Y_RAISE(YE_TypeClash, 1);
    return 0;
}

// --- reading --------------------------------------------------------------------------------

bool getSingles(PK_ID record, uint8_t* out, PK_RecordInfo* info, int count, unsigned flags) {
    bool compact = flags & YREC_COMPACT, ok = true;
    int n = 0;
    for (int k = 0; k < count; ++k) n += isSingle(info[k]) && info[k].memberAttr;
    if (!n) return true;
    PK_MultiValue* items = requestArray(n);
    if (!items) return false;
    n = 0;
    for (int k = 0; k < count; ++k)
        if (isSingle(info[k]) && info[k].memberAttr)
            items[n++] =
                PK_MultiValue{record, info[k].memberAttr, {0, DT_void, {}}, {}, callFlags(flags)};
    if (!PK_GetMultiValue(items, n, 0, nullptr, callFlags(flags) | kKeepStrings)) ok = false;
    n = 0;
    for (int k = 0; k < count; ++k) {
        const PK_RecordInfo& e = info[k];
        if (!isSingle(e) || !e.memberAttr) continue;
        const PK_Value& v = items[n++].value;
        size_t width = recordcopyWidthOf(e.datatype, compact, e.length);
        if (!width) {
            ok = refuseType();
        } else if (e.datatype == DT_anyvalue) {
            std::memcpy(out + e.offset, &v, sizeof(PK_Value));
        } else if (e.datatype == DT_string && compact) {
            putFixed(reinterpret_cast<char*>(out + e.offset), e.length,
                     v.type == DT_string ? v.v.s : nullptr);
        } else {
            putPayload(out + e.offset, e.datatype, width, v.v);
        }
    }
    return ok;
}

bool sameKind(uint32_t entry, uint32_t vector) {
    return entry == vector || (recordcopyObjectType(entry) && recordcopyObjectType(vector));
}

bool getArray(PK_ID record, uint8_t* out, const PK_RecordInfo& e, unsigned flags) {
    size_t width = recordcopyWidthOf(e.datatype, false, 0);
    if (!width) return refuseType();
    PK_Value first{0, DT_integer, {}}, last{0, DT_integer, {}};
    first.v.i = 1;
    last.v.i = e.count;
    PK_VectorValue* vec = nullptr;
    if (!PK_GetVectorValue(record, e.memberAttr, &first, &last, &vec,
                           callFlags(flags) | kKeepStrings))
        return false;
    bool ok = sameKind(e.datatype, vec->type & 0xFF) || refuseType();
    for (uint32_t k = 0; ok && k < vec->count && k < e.count; ++k) {
        uint8_t* at = out + e.offset + k * width;
        if (e.datatype == DT_anyvalue)
            std::memcpy(at, &static_cast<const PK_Value*>(vec->items)[k], sizeof(PK_Value));
        else
            putPayload(at, e.datatype, width, static_cast<const PK_Payload*>(vec->items)[k]);
    }
    // The structure points at the strings of a string vector: it stays until the next read.
    if (ok && (e.datatype == DT_string || e.datatype == DT_anyvalue))
        heldVectors.push_back(vec);
    else
        PK_FreeVectorValue(vec, 0);
    return ok;
}

int recordcopyGetRecord(PK_ID id, uint8_t* out, PK_RecordInfo* info, int count, unsigned flags) {
    PK_ID record = recordOf(id);
    if (!record) return 0;
    bool ok = recordcopyResolve(record, info, count, flags);
    ok = getSingles(record, out, info, count, flags) && ok;
    for (int k = 0; k < count; ++k)
        if (isArray(info[k]) && info[k].memberAttr)
            ok = getArray(record, out, info[k], flags) && ok;
    for (int k = 0; k < count; ++k) {
        const PK_RecordInfo& e = info[k];
        if (e.datatype != DT_record) continue;
        PK_ID nested = nestedRecord(record, e, flags);
        ok = nested && e.nested &&
             recordcopyGetRecord(nested, out + e.offset, e.nested, e.length, flags) && ok;
    }
    return ok ? 1 : 0;
}

// --- writing --------------------------------------------------------------------------------

bool setSingles(PK_ID record, const uint8_t* in, PK_RecordInfo* info, int count, unsigned flags) {
    bool compact = flags & YREC_COMPACT, ok = true;
    int n = 0;
    for (int k = 0; k < count; ++k) n += isSingle(info[k]) && info[k].memberAttr;
    if (!n) return true;
    PK_MultiValue* items = requestArray(n);
    if (!items) return false;
    std::vector<std::string> texts; // fixed fields as strings, for the call's time
    texts.reserve(static_cast<size_t>(n));
    n = 0;
    for (int k = 0; k < count; ++k) {
        const PK_RecordInfo& e = info[k];
        if (!isSingle(e) || !e.memberAttr) continue;
        size_t width = recordcopyWidthOf(e.datatype, compact, e.length);
        if (!width) {
            ok = refuseType();
            continue;
        }
        PK_MultiValue& item = items[n++];
        item = PK_MultiValue{record, e.memberAttr, {0, DT_void, {}}, {}, callFlags(flags)};
        const uint8_t* at = in + e.offset;
        if (e.datatype == DT_anyvalue) {
            std::memcpy(&item.value, at, sizeof(PK_Value));
            continue;
        }
        item.value.type = static_cast<PK_Type>(e.datatype);
        if (e.datatype == DT_string && compact) {
            auto* field = reinterpret_cast<const char*>(at);
            texts.emplace_back(field, strnlen(field, e.length));
            item.value.v.s = texts.back().data();
        } else {
            item.value.v = takePayload(at, e.datatype, width);
        }
    }
    if (n && !PK_SetMultiValue(items, n, 0, nullptr, callFlags(flags))) ok = false;
    return ok;
}

bool setArray(PK_ID record, const uint8_t* in, const PK_RecordInfo& e, unsigned flags) {
    size_t width = recordcopyWidthOf(e.datatype, false, 0);
    if (!width) return refuseType();
    bool whole = e.datatype == DT_anyvalue;
    size_t itemSize = whole ? sizeof(PK_Value) : sizeof(PK_Payload);
    void* items = YMemCalloc(e.count * itemSize);
    if (!items) return false;
    for (uint32_t k = 0; k < e.count; ++k) {
        const uint8_t* at = in + e.offset + k * width;
        if (whole)
            std::memcpy(&static_cast<PK_Value*>(items)[k], at, sizeof(PK_Value));
        else
            static_cast<PK_Payload*>(items)[k] = takePayload(at, e.datatype, width);
    }
    PK_VectorValue vec{e.datatype, e.count, items};
    PK_Value first{0, DT_integer, {}}, last{0, DT_integer, {}};
    first.v.i = 1;
    last.v.i = e.count;
    bool ok = PK_SetVectorValue(record, e.memberAttr, &first, &last, &vec, callFlags(flags)) != 0;
    YMemFree(items);
    return ok;
}

int recordcopySetRecord(PK_ID id, const uint8_t* in, PK_RecordInfo* info, int count,
                        unsigned flags) {
    PK_ID record = recordOf(id);
    if (!record) return 0;
    bool ok = recordcopyResolve(record, info, count, flags);
    ok = setSingles(record, in, info, count, flags) && ok;
    for (int k = 0; k < count; ++k)
        if (isArray(info[k]) && info[k].memberAttr) ok = setArray(record, in, info[k], flags) && ok;
    for (int k = 0; k < count; ++k) {
        const PK_RecordInfo& e = info[k];
        if (e.datatype != DT_record) continue;
        PK_ID nested = nestedRecord(record, e, flags);
        ok = nested && e.nested &&
             recordcopySetRecord(nested, in + e.offset, e.nested, e.length, flags) && ok;
    }
    return ok ? 1 : 0;
}

bool validArgs(const void* structure, const PK_RecordInfo* info, int count) {
    if (structure && count >= 0 && (info || count == 0)) return true;
    Y_RAISE(YE_BadValue, 1);
    return false;
}
} // namespace

int YRecordGet(PK_ID record, void* structure, PK_RecordInfo* info, int count, unsigned flags) {
    if (!recordOf(record) || !validArgs(structure, info, count)) return 0;
    releaseHeld();
    return recordcopyGetRecord(record, static_cast<uint8_t*>(structure), info, count, flags);
}

int YRecordSet(PK_ID record, const void* structure, PK_RecordInfo* info, int count,
               unsigned flags) {
    if (!recordOf(record) || !validArgs(structure, info, count)) return 0;
    return recordcopySetRecord(record, static_cast<const uint8_t*>(structure), info, count, flags);
}
