// The attribute tables of class parts. A part of a visible class begins with a 32-bit flags
// word that holds one inherited bit per stored attribute (set: the value follows the model or
// the class defaults) and the values of its boolean attributes. One row per attribute says
// where and how it is stored; the kit then answers set, setvoid, get, propagation, copy and
// the walks over the part's references for every such class in the same way, in the order
// of checks the classes share: index, datatype, range, inherited bit, equality, store.
//
// The same rows describe the part's 32-bit image in binary dialog files (YKitFields builds
// the class's field table from them) and its printed attribute lines (each row's place among
// them; format/print walks them in that order), so a class declares each attribute once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/types.h" // the attribute ids of the rows
#include "pk.h"

enum class YKitKind : uint8_t {
    Bool,   // a value bit in the flags word (or in the 32-bit word at `offset`)
    Int8,   // signed 8-bit field
    UInt8,  // unsigned 8-bit field
    Int16,  // signed 16-bit field
    UInt16, // unsigned 16-bit field
    Int32,  // signed 32-bit field
    Ref,    // a counted PK_ID, stored by an assignment service
    Field,  // no attribute: a field of the image only (a flags word, a child the class keeps)
};

// Stores a value into a reference slot, or raises its own error and returns 0.
using YKitAssign = int (*)(PK_ID* slot, const YValue* value, PK_ID owner);

struct YKitRow {
    uint16_t attribute;
    YKitKind kind;
    uint16_t offset;  // of the field from the start of the part (Bool: of the value's word)
    uint32_t inherit; // the inherited bit in the flags word
    uint32_t value;   // Bool: the value bit in the flags word
    int32_t min, max; // integers: the accepted range
    uint8_t datatype; // of the answer; integers and booleans also take only this datatype
    YKitAssign assign = nullptr;
    uint16_t update = 0;   // the attribute queued for the window system (0: this one,
                           // YKIT_NOUPDATE: none, the window system does not show it)
    uint16_t resource = 0; // Ref: the resource kind whose change re-queues it (YA_color ...)
    // The field in the 32-bit image: its name (null: none; a Bool lives in its word's field),
    // its offset from the start of the part's image, its width and kind.
    const char* field = nullptr;
    uint16_t image = 0;
    uint8_t width = 0;
    YFieldKind form = YFieldKind::Int;
    // The row's place among the printed lines of the class (1 first; 0: the class prints it
    // itself, or not at all), and whether it is printed for a part under the print flags
    // (null: always).
    uint8_t line = 0;
    bool (*printIf)(const void* part, unsigned flags) = nullptr;

    // The image field of an attribute, its width and kind by the row's kind.
    constexpr YKitRow Image(const char* name, uint16_t at) const {
        YKitRow r = *this;
        r.field = name;
        r.image = at;
        r.width = kind == YKitKind::Int8 || kind == YKitKind::UInt8     ? 1
                  : kind == YKitKind::Int16 || kind == YKitKind::UInt16 ? 2
                                                                        : 4;
        r.form = kind == YKitKind::Ref ? YFieldKind::Id : YFieldKind::Int;
        return r;
    }
    // The row answering in another datatype than integer.
    constexpr YKitRow Typed(uint8_t type) const {
        YKitRow r = *this;
        r.datatype = type;
        return r;
    }
    constexpr YKitRow Line(uint8_t place, bool (*when)(const void*, unsigned) = nullptr) const {
        YKitRow r = *this;
        r.line = place;
        r.printIf = when;
        return r;
    }
};

struct YKitPart {
    const char* module;   // tag of the errors raised
    uint16_t offset;      // of the part in the object record
    uint16_t size;        // bytes of the part
    const void* defaults; // the class defaults, laid out as the part
    const YKitRow* rows;
    uint16_t count;
};

// The `update` of a row whose attribute is never queued for the window system.
constexpr uint16_t YKIT_NOUPDATE = 0xFFFF;

// Row constructors for the tables.
constexpr YKitRow YKitBool(uint16_t attribute, uint32_t inherit, uint32_t value,
                           uint16_t update = 0) {
    return {attribute, YKitKind::Bool, 0, inherit, value, 0, 1, DT_boolean, nullptr, update, 0};
}
// A boolean whose value bit lies in another 32-bit word of the part than the inherited bit.
constexpr YKitRow YKitBoolIn(uint16_t attribute, uint16_t word, uint32_t inherit, uint32_t value,
                             uint16_t update = 0) {
    return {attribute, YKitKind::Bool, word, inherit, value, 0, 1, DT_boolean, nullptr, update, 0};
}
constexpr YKitRow YKitInt(uint16_t attribute, YKitKind kind, uint16_t offset, uint32_t inherit,
                          int32_t min, int32_t max, uint16_t update = 0) {
    return {attribute, kind, offset, inherit, 0, min, max, DT_integer, nullptr, update, 0};
}
// An integer field whose values are enumeration values of [min, max]: it answers them as
// such and a set takes only such.
constexpr YKitRow YKitEnum(uint16_t attribute, YKitKind kind, uint16_t offset, uint32_t inherit,
                           int32_t min, int32_t max, uint16_t update = 0) {
    return {attribute, kind, offset, inherit, 0, min, max, DT_enum, nullptr, update, 0};
}
constexpr YKitRow YKitRef(uint16_t attribute, uint16_t offset, uint32_t inherit, uint8_t datatype,
                          YKitAssign assign, uint16_t resource, uint16_t update = 0) {
    return {attribute, YKitKind::Ref, offset, inherit, 0, 0, 0, datatype, assign, update, resource};
}

// A field of the image that is no attribute: `offset` in the part, `at` in its image.
constexpr YKitRow YKitField(const char* name, uint16_t offset, uint16_t at, uint8_t width,
                            YFieldKind form = YFieldKind::Int) {
    YKitRow r = {0, YKitKind::Field, offset, 0, 0, 0, 0, DT_void};
    r.field = name;
    r.image = at;
    r.width = width;
    r.form = form;
    return r;
}

// The number of image fields among the rows.
template <size_t N>
constexpr size_t YKitFieldCount(const YKitRow (&rows)[N]) {
    size_t n = 0;
    for (const YKitRow& r : rows) n += r.field != nullptr;
    return n;
}
// The field table of a class's image, in the order of the image, from the rows of its
// parts; `record` is the offset of a part in the object record. A class with one part per
// flags word gives each part's rows with its offset.
template <size_t N>
constexpr void YKitFieldsAdd(YFieldDesc* fields, size_t& n, const YKitRow (&rows)[N],
                             uint16_t record) {
    for (const YKitRow& r : rows) {
        if (!r.field) continue;
        YFieldDesc d = {r.field, static_cast<uint16_t>(record + r.offset), r.image, r.width,
                        r.form};
        size_t k = n++;
        for (; k > 0 && fields[k - 1].fileOffset > d.fileOffset; --k) fields[k] = fields[k - 1];
        fields[k] = d;
    }
}
template <size_t M, size_t N>
constexpr std::array<YFieldDesc, M> YKitFields(const YKitRow (&rows)[N], uint16_t record) {
    std::array<YFieldDesc, M> fields{};
    size_t n = 0;
    YKitFieldsAdd(fields.data(), n, rows, record);
    return fields;
}
template <size_t M, size_t N1, size_t N2>
constexpr std::array<YFieldDesc, M> YKitFields(const YKitRow (&rows1)[N1], uint16_t record1,
                                               const YKitRow (&rows2)[N2], uint16_t record2) {
    std::array<YFieldDesc, M> fields{};
    size_t n = 0;
    YKitFieldsAdd(fields.data(), n, rows1, record1);
    YKitFieldsAdd(fields.data(), n, rows2, record2);
    return fields;
}

// An entry of `.options` a part keeps in its flags word: its enumeration value (the index of
// `.options`), its inherited bit and its value bit. A class lists its options once; its rules
// and its printer walk the same table.
struct YKitOption {
    uint32_t option, inherit, value;
};

// `.options` for the options of a part's table: set, setvoid and get of one entry (the
// index an enumeration value), -1 for an option of another class. A set takes a boolean, or
// also an integer's lowest bit when `integers`; a change is queued as the option.
int YKitOptions(const YKitPart& part, std::span<const YKitOption> options, YMessage* msg,
                bool integers = false);
// When the propagation level is above 1, every inherited option takes the model's value.
void YKitPropagateOptions(const YKitPart& part, std::span<const YKitOption> options, YMessage* msg);

// The row of an attribute, or null.
const YKitRow* YKitFind(const YKitPart& part, PK_Attribute attribute);

// Each returns -1 when the message's attribute is no row of the part, else the message's
// result (1, or 0 after an error raised with the part's tag).
int YKitSet(const YKitPart& part, YMessage* msg);
int YKitSetVoid(const YKitPart& part, YMessage* msg);
int YKitGet(const YKitPart& part, YMessage* msg);

// A set of one row after the index and datatype checks the caller made: range, inherited
// bit, equality, store, changed bit and update. For classes whose own rules come first.
int YKitStore(const YKitPart& part, const YKitRow& row, YMessage* msg);

// A setvoid of one row after the index check the caller made, its value taken from a part
// image the caller prepared (a class that adjusts the inherited value).
int YKitReset(const YKitPart& part, const YKitRow& row, YMessage* msg, const void* source);

// What a class does itself in place of the kit: its own attribute rules (set, setvoid and
// get; -1 sends the message on to the parent class) and its own propagation from models.
struct YKitOwn {
    int (*attribute)(YMessage*) = nullptr;
    void (*propagate)(YMessage*) = nullptr;
};

// The class function of a class whose part the kit keeps: create, set, setvoid, get, copy,
// propagation and the messages about the references the part holds, by the kit unless `own`
// says otherwise; every other message, and attributes of no row, go to `parentFunc` (the
// parent class's class function).
int YKitClassFunc(const YKitPart& part, int (*parentFunc)(YMessage*), YMessage* msg,
                  const YKitOwn& own = {});

// The class defaults into a new object's part, unless it is created as a copy.
void YKitCreate(const YKitPart& part, YMessage* msg);
// The part of the locked source object (msg->source) copied, references counted.
void YKitCopy(const YKitPart& part, YMessage* msg);
// When the propagation level is above 1, every inherited value that differs from the
// model's (or the defaults') is taken over and queued, without a changed bit.
void YKitPropagate(const YKitPart& part, YMessage* msg);
// The same from a part image the caller prepared (a class that adjusts its model's values).
void YKitPropagateFrom(const YKitPart& part, YMessage* msg, const void* source);
// The same row by row, without first comparing the whole part (the full path of the two).
void YKitPropagateRows(const YKitPart& part, YMessage* msg, const void* source);
// The part image inherited values come from: the model's when the message carries one, else
// the class defaults.
const void* YKitSource(const YKitPart& part, const YMessage* msg);

// The walks over the part's references.
void YKitRemap(const YKitPart& part, YMessage* msg);
void YKitReleaseRefs(const YKitPart& part, YMessage* msg);
void YKitRebase(const YKitPart& part, YMessage* msg);
void YKitRebind(const YKitPart& part, YMessage* msg);
void YKitMarkImports(const YKitPart& part, YMessage* msg);
void YKitDropForeign(const YKitPart& part, YMessage* msg);
void YKitResource(const YKitPart& part, YMessage* msg);

// The value of a row in the object's part (a reference as its identifier), and whether the
// row's inherited bit is set.
int32_t YKitValue(const YKitPart& part, const YKitRow& row, const void* object);
bool YKitInherited(const YKitPart& part, const YKitRow& row, const void* object);

// The flags word of a part, and a field of it.
uint32_t* YKitFlags(const YKitPart& part, void* object);
PK_ID* YKitSlot(const YKitPart& part, const YKitRow& row, void* object);
