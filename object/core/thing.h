// The root class `thing`: the part every object begins with, the attributes every object
// has, the answers to what no class handled, and the default class slots.
// Halves: object/core/thing*.cpp, format/print/oprint.*, format/bile/bileroot.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "pk.h"

// The first part of every object record.
struct YObjectHeader {
    // The window-system part; its first word is the flag word. Until something needs more
    // than the flag word, `wsi` points at `wsiWord` and no part is allocated (most objects are
    // never shown); null once the object released its data.
    void* wsi;
    YClassRecord* cls;
    uint32_t flags;   // bit 0: exported
    PK_ID partner;    // the object that a link stands for
    PK_ID id;         // own ID
    uint32_t wsiWord; // the flag word while no part is allocated (in memory only)
    char* reposId;    // repository id, owned, or null
};

enum : uint32_t {
    YOH_EXPORTED = 0x1,
    YOH_NOSTARTEVENT = 0x8, // a start of the dialog does not deliver its start event
};

// Flag word at the start of the window-system part.
enum : uint32_t {
    YWSI_REALIZED = 0x1, // the native peer exists
    YWSI_STARTED = 0x2,
    YWSI_RUNNING = 0x4,
    YWSI_CUTPENDING = 0x8,  // changes are refused while a cut is pending
    YWSI_CUTCHANGED = 0x10, // a pending cut was ended by `.cut_pending` := false
};

inline YObjectHeader* YHeader(void* object) {
    return static_cast<YObjectHeader*>(object);
}
inline uint32_t YWsiFlags(void* object) {
    void* wsi = YHeader(object)->wsi;
    return wsi ? *static_cast<uint32_t*>(wsi) : 0;
}

// The window-system part of a new object: the flag word alone for the objects that are
// shown (most never are), the whole part for the rest; false after AllocFail.
bool YWsiPartStart(YObjectHeader* h);
// Whether the object has its whole window-system part allocated.
inline bool YWsiPartMade(const YObjectHeader* h) {
    return h->wsi && h->wsi != &h->wsiWord;
}
// Allocates the whole part (the class's wsiSize bytes, zeroed but for the flag word it
// takes over); null after AllocFail, the flag word kept.
void* YWsiPartMake(void* object);
// The whole window-system part of an object, allocated on first use; null once the object
// released its data, or after AllocFail.
inline void* YWsiPart(void* object) {
    YObjectHeader* h = YHeader(object);
    return h->wsi == &h->wsiWord ? YWsiPartMake(object) : h->wsi;
}
// The whole part when it was allocated, else null: for readers that find nothing in a
// fresh part.
inline void* YWsiPartIfMade(void* object) {
    YObjectHeader* h = YHeader(object);
    return YWsiPartMade(h) ? h->wsi : nullptr;
}
// Frees the part (if allocated); the object has none afterwards.
void YWsiPartFree(YObjectHeader* h);
// A record that moved in memory (YObjectResize) points at its own flag word again.
inline void YWsiPartMoved(YObjectHeader* h, const void* oldRecord) {
    if (h->wsi == &static_cast<const YObjectHeader*>(oldRecord)->wsiWord) h->wsi = &h->wsiWord;
}

// The header's fields in the 32-bit image (24 bytes).
constexpr uint16_t YTHING_FIELDS = 6;
inline constexpr YFieldDesc YThingFields[YTHING_FIELDS] = {
    {"wsi", offsetof(YObjectHeader, wsi), 0, 4, YFieldKind::Pointer},
    {"class", offsetof(YObjectHeader, cls), 4, 4, YFieldKind::Pointer},
    {"flags", offsetof(YObjectHeader, flags), 8, 4, YFieldKind::Int},
    {"partner", offsetof(YObjectHeader, partner), 12, 4, YFieldKind::Id},
    {"id", offsetof(YObjectHeader, id), 16, 4, YFieldKind::Id},
    {"reposid", offsetof(YObjectHeader, reposId), 20, 4, YFieldKind::Pointer},
};
static_assert(YFieldImageSize(YThingFields, YTHING_FIELDS) == 24);

void* YThingCreate(YCreateArgs* args);
// The creation of the engine's standard objects: the root's, then one reference that the
// object holds on itself (it never dies by unlocking).
void* YThingCreateHeld(YCreateArgs* args);
int YThingClassFunc(YMessage* msg);
int YThingPrintId(void* object, unsigned flags, YStream* s, PK_ID rule);
intptr_t YThingQuery(void* object, PK_Attribute query, intptr_t arg);
int YThingAccept(void* parent, PK_ID child, int* position, intptr_t arg);
int YThingSetParent(void* object, PK_ID* slot, PK_ID parent, int* index);
int YThingExchange(YExchange* exchange);
int YThingMatchLabel(PK_ID child, YChildSearch* search);
// The dialog an object belongs to: its module object when that is a dialog, else what the
// module object answers; 0 for none.
PK_ID YThingDialog(void* object);
// Attributes every object has (answers of YM_GETVAL and YM_SETVAL).
int YThingGetAttr(YMessage* msg);
int YThingSetAttr(YMessage* msg);
// The unknown-attribute answer: a warning and UnkAttr unless the message is quiet.
int YThingUnknownAttr(YMessage* msg, const char* what);

// Default slots of the root class.
int YThingParentSlot(void* object, PK_ID parent, int* position, intptr_t arg);
void* YThingValueRef(void* object);
intptr_t YThingControl(void* object, int operation, intptr_t arg);

// The `.Memory` query adds an object's bytes to the counter its argument points to.
using YMemoryCounter = long;

// Window-system slots of the root class: they only report.
int YiThingHandler(YiTask* task);
intptr_t YiThingFilter(void* object, YiFilterArgs* args);
intptr_t YiThingInqval(void* object, uint32_t attribute, intptr_t arg);
// Shared slots that answer 0 and do nothing.
int YiNoHandler(YiTask* task);
intptr_t YiNoFilter(void* object, YiFilterArgs* args);
intptr_t YiNoInqval(void* object, uint32_t attribute, intptr_t arg);
