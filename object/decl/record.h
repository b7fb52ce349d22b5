// The `record` class: structured data items of a dialog. Its members are the user attributes
// of its userdata part and its child records, in the order of `.itemorder`; records follow
// models, can be parameter records (exchanged as a whole with the application) and are
// read and written by applications as C structures described by `PK_RecordInfo` arrays.
// The `form` class behaves as its parent `record`.
// Halves: object/decl/record*.cpp, format/print/recordprint.*, format/bile/bilerecord.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/core/inherit.h"
#include "pk.h"

// Flags of the record part.
enum : uint32_t {
    YRF_CONFIG_VOID = 0x1, // `.configurable` is taken from the model
    YRF_CONFIGURABLE = 0x2,
    YRF_PARAMETER = 0x4, // a parameter record
    YRF_GENERATED = 0x8, // its code was written in this generator pass
};

struct YRecordPart {
    uint32_t flags; // YRF_*; class defaults YRF_CONFIG_VOID
    // The generator's state (record code): structures written, occurrences counted in this
    // pass and the pass of the last copy-book entry.
    uint16_t structCount;
    uint16_t occurrence;
    uint16_t genPass;
    PK_ID parent; // the object that holds the record
};

struct YRecordObject {
    YObjectHeader header;
    YUserdataPart userdata;
    YInheritPart inherit;
    YRecordPart record;
};

inline YRecordPart* YRecordPartOf(void* object) {
    return &static_cast<YRecordObject*>(object)->record;
}

// The part in the 32-bit image of binary dialog files: 14 bytes, the three generator counters
// as 16-bit words.
#define YRE_OFF(f) static_cast<uint16_t>(offsetof(YRecordObject, record.f))
constexpr uint16_t YRECORD_FIELDS = 5;
inline constexpr YFieldDesc YRecordFields[YRECORD_FIELDS] = {
    {"flags", YRE_OFF(flags), 0, 4, YFieldKind::Int},
    {"structcount", YRE_OFF(structCount), 4, 2, YFieldKind::Int},
    {"occurrence", YRE_OFF(occurrence), 6, 2, YFieldKind::Int},
    {"genpass", YRE_OFF(genPass), 8, 2, YFieldKind::Int},
    {"parent", YRE_OFF(parent), 10, 4, YFieldKind::Id},
};
#undef YRE_OFF
static_assert(YFieldImageSize(YRecordFields, YRECORD_FIELDS) == 14);

struct YCreateArgs;
struct YMessage;
// The class slots.
void* YRecordCreate(YCreateArgs* args);
int YRecordClassFunc(YMessage* msg);
intptr_t YRecordQuery(void* object, PK_Attribute query, intptr_t arg);
int YRecordAccept(void* parent, PK_ID child, int* position, intptr_t arg);
int YRecordSetParent(void* object, PK_ID parent, int* position, intptr_t arg);
// Whether a locked record may be switched on (`on`) or off as a parameter record: 1, or 0
// with SetNotAllowed.
int YRecordCanBeParameter(void* object, int on);

// Options of YRecordGet and YRecordSet beside those of the value calls they make.
enum : unsigned {
    YREC_COMPACT = 0x40, // strings in fixed fields of the entry's length, classes in 2 bytes
};
// Reads a record's members into an application structure described by `count` entries of
// `info` (resolving their member attributes), or writes them from it. 1 when every member
// was transferred; 0 otherwise, the members transferred so far staying transferred.
int YRecordGet(PK_ID record, void* structure, PK_RecordInfo* info, int count, unsigned flags);
int YRecordSet(PK_ID record, const void* structure, PK_RecordInfo* info, int count, unsigned flags);
