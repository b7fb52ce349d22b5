// The `link` class: an object of another module as one module sees it before (and while)
// that module is loaded. It knows the name, class and scope of the object it stands for and
// the import it came from; while the import is connected the header's partner word holds the
// real object and stored references to the link are rebound to it.
// Halves: object/core/link*.cpp, format/bile/bileimport.cpp (its record),
// format/print/oprintimp.cpp (its printer).
#pragma once

#include <cstdint>

#include "object/core/idvec.h"
#include "object/core/thing.h"
#include "pk.h"

// Scope of a link (`.scope`).
enum : uint8_t {
    YLS_DEFAULT = 1,
    YLS_MODEL = 2,
    YLS_INSTANCE = 3,
};

struct YLinkPart {
    PK_ID label;     // in the own module, bound on creation
    PK_ID parent;    // the object that holds the link
    PK_ID useParent; // `.UseParent`; while swapped, the real object's saved parent word
    PK_ID model;
    uint32_t swapped;   // 1 while the using parent is exchanged with the real object's parent
    uint16_t classCode; // the class the link stands for (`.LinkClass`)
    uint8_t scope;      // YLS_*
    PK_ID import;       // `.Interface`
    YIdVector links;    // links of the object's own exported children
    YIdVector rules;    // rules written under the link
};

struct YLinkObject {
    YObjectHeader header;
    YLinkPart link;
};

inline YLinkPart* YLinkPartOf(void* object) {
    return &static_cast<YLinkObject*>(object)->link;
}

struct YCreateArgs;
struct YMessage;
struct YStream;
// The class slots.
void* YLinkCreate(YCreateArgs* args);
int YLinkClassFunc(YMessage* msg);
int YLinkPrintId(void* object, unsigned flags, YStream* s, PK_ID rule);
intptr_t YLinkQuery(void* object, PK_Attribute query, intptr_t arg);
int YLinkAccept(void* parent, PK_ID child, int* position, intptr_t arg);

// Rebinds one stored ID (YM_REBIND): `msgObject`, `import` and `connect` are the message's
// arguments; with `moveRefs` the owner's reference moves with the ID, with `removeUse` the
// owner leaves the real object's users on disconnect. 1 when the caller is to pass YM_REBIND
// on into the object in the slot; 0 when the slot now holds the counterpart or the object is
// the import's own implementation module.
int YLinkRebind(PK_ID* slot, PK_ID owner, PK_ID msgObject, PK_ID import, int connect, int moveRefs,
                int removeUse);
// The same with YM_REBIND's arguments and the two flags.
int YLinkRebind(PK_ID* slot, PK_ID owner, const YMessage* msg, int moveRefs, int removeUse);
// The same with YM_REBIND's arguments (arg1 the message object, arg2 the import, arg3 the
// connect flag), for counted references: the reference moves with the ID.
int YLinkRebind(PK_ID* slot, PK_ID owner, const YMessage* msg);
// Marks the import behind a link as wanted at start (YM_MARKIMPORTS); 1 for a link, 0 otherwise.
int YLinkMarkImport(PK_ID id);
// Connects the import behind a link (its `.Interface`): 1 when the link now has a partner.
// What every user of a link calls before following it.
int YLinkConnect(PK_ID link);
// The object a link stands for, its import connected first when the link has no partner
// yet: 0 when it cannot be. Any other ID (and 0) as it is.
PK_ID YLinkTarget(PK_ID id);
// `.label` of a link: defined (unique) in the own module and bound; 1 on success.
int YLinkSetLabel(PK_ID link, const char* name, YMessage* msg);

// A flag of the child search record (YChildSearch): a link searched must not load its
// module to look among the children of the object it stands for.
constexpr uint32_t YCS_NOLOAD = 0x10;
// The link part in the 32-bit image of binary dialog files (43 bytes; with the header a
// link's image is 67 bytes).
#define YLN_OFF(f) static_cast<uint16_t>(offsetof(YLinkObject, link.f))
constexpr uint16_t YLINK_FIELDS = 14;
inline constexpr YFieldDesc YLinkFields[YLINK_FIELDS] = {
    {"label", YLN_OFF(label), 0, 4, YFieldKind::Id},
    {"parent", YLN_OFF(parent), 4, 4, YFieldKind::Id},
    {"useparent", YLN_OFF(useParent), 8, 4, YFieldKind::Id},
    {"linkmodel", YLN_OFF(model), 12, 4, YFieldKind::Id},
    {"swapped", YLN_OFF(swapped), 16, 4, YFieldKind::Int},
    {"linkclass", YLN_OFF(classCode), 20, 2, YFieldKind::Int},
    {"scope", YLN_OFF(scope), 22, 1, YFieldKind::Int},
    {"import", YLN_OFF(import), 23, 4, YFieldKind::Id},
    {"links", YLN_OFF(links.data), 27, 4, YFieldKind::Pointer},
    {"links.cap", YLN_OFF(links.capacity), 31, 2, YFieldKind::Int},
    {"links.count", YLN_OFF(links.count), 33, 2, YFieldKind::Int},
    {"rules", YLN_OFF(rules.data), 35, 4, YFieldKind::Pointer},
    {"rules.cap", YLN_OFF(rules.capacity), 39, 2, YFieldKind::Int},
    {"rules.count", YLN_OFF(rules.count), 41, 2, YFieldKind::Int},
};
#undef YLN_OFF
static_assert(YFieldImageSize(YThingFields, YTHING_FIELDS) +
                  YFieldImageSize(YLinkFields, YLINK_FIELDS) ==
              67);
