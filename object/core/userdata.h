// The `userdata` part: the typed value of an object's own, its lists of records, rules,
// named rules and functions, the item order string and the table of user-defined
// attributes ("members") with their three storage forms (indexed, shadow, keyed), and how
// a member is found on an object or on its models.
// Halves: object/core/user*.cpp, format/print/oprintuser.cpp, format/bile/bileuser.cpp,
// format/bile/bilemember.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file/count.h"
#include "file/value.h"
#include "object/core/class.h"
#include "object/core/idvec.h"
#include "object/core/thing.h"
#include "pk.h"

// Flags of the userdata part.
enum : uint32_t {
    YUD_FOLLOWS = 0x1, // `.userdata` follows the model (not set on this object)
};

// Member flags.
enum : uint32_t {
    YUA_MODIFIABLE = 0x1, // modifiable in the repository sense
    YUA_FOLLOWS = 0x2,    // definition and unset values come from the model's member
    YUA_LOCALCOPY = 0x4,  // local copy of a model's member (listed through the model)
};

// Member shapes (bits 0-1 of the shape word).
enum : uint32_t {
    YUA_INDEXED = 1,
    YUA_SHADOW = 2,
    YUA_KEYED = 3,
    YUA_SHAPEMASK = 3,
};

// Extras of a member: `.repos_id`, `.convformat` (both owned) and `.size`.
struct YUserAttrExtras {
    char* reposId;
    char* convFormat;
    uint16_t size;
};

// Shadow descriptor flags.
enum : uint32_t {
    YSH_INHERITED = 0x1, // shadow settings not made on this object
    YSH_RELATIVE = 0x2,  // `.shadowinstance`: named relative to the instance
    YSH_BUSY = 0x4,      // recursion guard
};

// The storage of a shadow member: the attribute of another object that it stands for.
struct YShadowDesc {
    uint32_t flags;
    PK_Type objectType; // DT_instance, or DT_pending while the label is pending
    PK_Type indexType;  // datatype of the shadow index
    YPayload object;    // the shadow object (a reference held), or a pending handle
    YPayload index;     // the shadow index payload
    PK_Attribute attribute;
    PK_ID resolved; // the resolved object of a relative shadow (a reference held)
};

// Key entry flags.
enum : uint32_t {
    YKEY_INMODEL = 0x1, // the key is also present in the model
};

struct YKeyEntry {
    uint32_t flags;
    PK_Type keyType;
    PK_Type valueType;
    YPayload key;
    YPayload value;
};

// The storage of a keyed member: the default value and the sorted key array.
struct YKeyedHeader {
    PK_Type keyType;
    PK_Type defaultType; // DT_void while the default is unset
    uint16_t capacity;
    YPayload defaultValue;
    YKeyEntry* keys;
};

struct YUserAttrEntry {
    uint32_t flags;
    PK_Type datatype; // DT_anyvalue takes any datatype
    uint8_t inlined;  // `storage` is `single` (in memory only: files never show it)
    uint16_t count;   // indexed: `.count` + 1; keyed: number of keys; shadow: 1
    uint32_t shape;
    PK_Attribute attribute; // label ID of the member's name in the object's own module
    YUserAttrExtras* extras;
    // Indexed: YTypedSlot[count] (DT_void = unset), `single` when there is one element;
    // shadow: YShadowDesc; keyed: YKeyedHeader.
    void* storage;
    YTypedSlot single; // the element of a one-element indexed member, in no block of its own
};

struct YUserdataPart {
    uint32_t flags;
    PK_Type userdataType; // datatype of `.userdata`
    // What the two blocks below hold, in memory only (files never show it): `members`
    // memberRoom entries (0: memberCapacity of them); the item order 1 << orderRoom bytes
    // (0: its text and no more), in a block of its own, or with `orderInMembers` in the
    // member block after its entries (so that most objects have one block for both). All
    // three fit where the record had padding.
    uint8_t orderRoom : 7;
    uint8_t orderInMembers : 1;
    uint16_t memberRoom;
    YIdVector records;
    YIdVector rules;
    YIdVector namedRules;
    YIdVector functions;
    uint16_t memberCapacity; // as growth by 8 entries gives it (files show it)
    uint16_t memberCount;
    YUserAttrEntry* members;
    char* itemOrder; // 'A' per member, 'R' per record; or null
    YPayload userdata;
};

static_assert(offsetof(YUserdataPart, records) == 8, "the room fields fit the padding");

struct YUserdataObject {
    YObjectHeader header;
    YUserdataPart userdata;
};

// Flags of a member search result.
enum : uint32_t {
    YUS_HERE = 0x1,    // found on the object itself
    YUS_ONMODEL = 0x2, // found on a model
    YUS_FOUND = 0x4,
};

struct YUserAttrSearch {
    uint32_t flags;
    int position; // of the entry in its owner's array
    PK_ID owner;  // the object whose array holds it
};

// The part's fields in the 32-bit image (53 bytes). Memory offsets are offsets in the
// object record; image offsets count from the start of the part.
#define YUD_OFF(f) static_cast<uint16_t>(offsetof(YUserdataObject, userdata.f))
constexpr uint16_t YUSERDATA_FIELDS = 19;
inline constexpr YFieldDesc YUserdataFields[YUSERDATA_FIELDS] = {
    {"flags", YUD_OFF(flags), 0, 4, YFieldKind::Int},
    {"udtype", YUD_OFF(userdataType), 4, 1, YFieldKind::Int},
    {"records", YUD_OFF(records.data), 5, 4, YFieldKind::Pointer},
    {"records.cap", YUD_OFF(records.capacity), 9, 2, YFieldKind::Int},
    {"records.count", YUD_OFF(records.count), 11, 2, YFieldKind::Int},
    {"rules", YUD_OFF(rules.data), 13, 4, YFieldKind::Pointer},
    {"rules.cap", YUD_OFF(rules.capacity), 17, 2, YFieldKind::Int},
    {"rules.count", YUD_OFF(rules.count), 19, 2, YFieldKind::Int},
    {"namedrules", YUD_OFF(namedRules.data), 21, 4, YFieldKind::Pointer},
    {"namedrules.cap", YUD_OFF(namedRules.capacity), 25, 2, YFieldKind::Int},
    {"namedrules.count", YUD_OFF(namedRules.count), 27, 2, YFieldKind::Int},
    {"functions", YUD_OFF(functions.data), 29, 4, YFieldKind::Pointer},
    {"functions.cap", YUD_OFF(functions.capacity), 33, 2, YFieldKind::Int},
    {"functions.count", YUD_OFF(functions.count), 35, 2, YFieldKind::Int},
    {"members.cap", YUD_OFF(memberCapacity), 37, 2, YFieldKind::Int},
    {"members.count", YUD_OFF(memberCount), 39, 2, YFieldKind::Int},
    {"members", YUD_OFF(members), 41, 4, YFieldKind::Pointer},
    {"itemorder", YUD_OFF(itemOrder), 45, 4, YFieldKind::Pointer},
    // The payload of `.userdata`; its datatype is the "udtype" field.
    {"userdata", YUD_OFF(userdata), 49, 4, YFieldKind::Int},
};
static_assert(YFieldImageSize(YUserdataFields, YUSERDATA_FIELDS) == 53);
#undef YUD_OFF

// A member, its shadow descriptor, its keyed header and a key entry in the 32-bit image
// (23, 22, 12 and 14 bytes); offsets are those of the structure.
#define YF(T, f, at, w, k)                                                                         \
    { #f, static_cast < uint16_t>(offsetof(T, f)), at, w, YFieldKind::k }
inline constexpr YFieldDesc YUserAttrEntryFields[] = {
    YF(YUserAttrEntry, flags, 0, 4, Int),        YF(YUserAttrEntry, datatype, 4, 1, Int),
    YF(YUserAttrEntry, count, 5, 2, Int),        YF(YUserAttrEntry, shape, 7, 4, Int),
    YF(YUserAttrEntry, attribute, 11, 4, Id),    YF(YUserAttrEntry, extras, 15, 4, Pointer),
    YF(YUserAttrEntry, storage, 19, 4, Pointer),
};
inline constexpr YFieldDesc YShadowDescFields[] = {
    YF(YShadowDesc, flags, 0, 4, Int),     YF(YShadowDesc, objectType, 4, 1, Int),
    YF(YShadowDesc, indexType, 5, 1, Int), YF(YShadowDesc, object, 6, 4, Int),
    YF(YShadowDesc, index, 10, 4, Int),    YF(YShadowDesc, attribute, 14, 4, Int),
    YF(YShadowDesc, resolved, 18, 4, Id),
};
inline constexpr YFieldDesc YKeyedHeaderFields[] = {
    YF(YKeyedHeader, keyType, 0, 1, Int),  YF(YKeyedHeader, defaultType, 1, 1, Int),
    YF(YKeyedHeader, capacity, 2, 2, Int), YF(YKeyedHeader, defaultValue, 4, 4, Int),
    YF(YKeyedHeader, keys, 8, 4, Pointer),
};
inline constexpr YFieldDesc YKeyEntryFields[] = {
    YF(YKeyEntry, flags, 0, 4, Int),     YF(YKeyEntry, keyType, 4, 1, Int),
    YF(YKeyEntry, valueType, 5, 1, Int), YF(YKeyEntry, key, 6, 4, Int),
    YF(YKeyEntry, value, 10, 4, Int),
};
#undef YF
static_assert(YFieldImageSize(YUserAttrEntryFields, YCount(YUserAttrEntryFields)) == 23);
static_assert(YFieldImageSize(YShadowDescFields, YCount(YShadowDescFields)) == 22);
static_assert(YFieldImageSize(YKeyedHeaderFields, YCount(YKeyedHeaderFields)) == 12);
static_assert(YFieldImageSize(YKeyEntryFields, YCount(YKeyEntryFields)) == 14);

// The argument of the `.VectorLen` query: a member and an index range; a void bound is
// written back as the integer it stands for, and the element datatype is answered.
struct YVectorLenArgs {
    PK_Attribute attribute;
    YValue first;
    YValue last;
    PK_Type itemType = DT_void; // out
};

// One access record of `YUserExpandAttr`: an attribute of an object and how it is indexed.
enum : uint32_t {
    YXA_FIXED = 0x100, // the index is the shadow's own: the record takes no index
};
struct YUserAccess {
    PK_ID object;
    PK_Attribute attribute;
    PK_Type indexType; // DT_void (no index), DT_integer, DT_index, or a key datatype
    uint16_t count;    // elements of an indexed member, keys of a keyed one
    uint32_t flags;    // bits 0-3 from a predefined attribute's declaration; YXA_FIXED
};
// Expands one attribute of an object into at most `room` access records (a shadow member
// stands for the attribute it shadows). The number of records, 0 after an error.
int YUserExpandAttr(PK_ID object, PK_Attribute attr, YUserAccess* records, int room);

// Class slots of `userdata`.
// Resolves a pending (or deferred) name held as a typed value into a referenced object;
// false when it names none (the value is then void). Other values are left as they are.
bool YValueFinish(PK_ID owner, PK_Type* type, YPayload* payload);

int YUserdataClassFunc(YMessage* msg);
intptr_t YUserdataQuery(void* object, PK_Attribute query, intptr_t arg);
void* YUserdataValueRef(void* object); // the address of the rules list
// Takes a child into its list by the datatype of its class (a record, a rule with or
// without label, a function); position -1 takes it out of the list that holds it. Other
// children go to `thing`, which refuses them.
int YUserdataAccept(void* object, PK_ID child, int* position, intptr_t arg);
// YM_ACTIVATE for the object's records: each takes its model again (the partner's record at
// its place, when the message names a partner) and is activated (useractivate.cpp).
void YUserActivateRecords(YMessage* msg);

// Places a child in a list that holds one counted reference per entry: inserts it at a
// position (0 front, 0x7fff end, 1..count+1), moves it there when the list holds it
// already, or takes it out with position -1. 1, or 0 after an error (nothing changed).
int YChildListUpdate(YIdVector* vec, PK_ID owner, PK_ID child, int* position);
// The list attributes of a locked object (`.rule`[i], `.record`[i], `.childcount` ...):
// 1 answered, 0 failed, -1 not one of them.
int YUserListGet(YMessage* msg);
// `.ChildIndex` and `.ChildObjIdx` over the lists.
intptr_t YUserChildIndex(void* object, const YChildPlace* place);
intptr_t YUserChildObjIdx(void* object, YChildPlace* place);

// Member lookup on a locked object. A member found only on a model is answered as the
// model's entry unless `makeLocal` asks for a local copy on the object.
YUserAttrEntry* YUserAttrFind(void* object, PK_Attribute attr, YUserAttrSearch* search,
                              int makeLocal);
YUserAttrEntry* YUserAttrFindName(void* object, const char* name, YUserAttrSearch* search,
                                  int makeLocal);
// The member named by an index value (a name, a text or a user attribute); with `create`
// a member the object lacks is added. Null after an error.
YUserAttrEntry* YUserAttrLookup(void* object, const YValue* index, YUserAttrSearch* search,
                                int create, int makeLocal);
// The n-th listed member (models' members first); `position` is 0-based.
YUserAttrEntry* YUserAttrAt(void* object, int* position, YUserAttrSearch* search);
int YUserAttrCount(void* object);

// Values of a member found by YUserAttrFind (search: where it was found). 1 or 0.
int YUserAttrGet(void* object, YUserAttrEntry* entry, const YValue* index, YValue* result,
                 const YUserAttrSearch* search, int quiet);
int YUserAttrSet(void* object, YUserAttrEntry* entry, const YValue* index, YValue* value,
                 uint32_t flags);
int YUserAttrReset(void* object, YUserAttrEntry* entry, PK_Attribute attr, const YValue* index,
                   int* changed);
// The range form (messages YM_SETVECTOR and YM_GETVECTOR): values[0 .. last - first].
// Payloads of the member's datatype, or whole values for an anyvalue member.
int YUserAttrVectorSet(void* object, PK_Attribute attr, int first, int last, YValue* values,
                       uint32_t flags);
int YUserAttrVectorGet(void* object, PK_Attribute attr, int first, int last, YValue* values,
                       uint32_t flags);
