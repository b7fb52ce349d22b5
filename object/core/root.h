// The root object: the one static record above every dialog and module without a parent.
// It is no entry of the object store (no ID, no module, never created or destroyed) and
// keeps two lists, the top-level dialogs and the top-level modules; label searches and
// position queries for top-level names start at its dialogs.
// Halves: object/core/root*.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/core/class.h"
#include "object/core/idvec.h"
#include "pk.h"

struct YStream;

struct YRootObject {
    void* wsi;         // always null: the root has no window-system part
    YClassRecord* cls; // the `root` class
    uint32_t flags;
    YIdVector dialogs; // top-level `dialog` objects
    YIdVector modules; // top-level `module` objects
};
extern YRootObject YRoot;

// The record in the 32-bit image (28 bytes).
constexpr uint16_t YROOT_FIELDS = 9;
inline constexpr YFieldDesc YRootFields[YROOT_FIELDS] = {
    {"wsi", offsetof(YRootObject, wsi), 0, 4, YFieldKind::Pointer},
    {"class", offsetof(YRootObject, cls), 4, 4, YFieldKind::Pointer},
    {"flags", offsetof(YRootObject, flags), 8, 4, YFieldKind::Int},
    {"dialogs", offsetof(YRootObject, dialogs.data), 12, 4, YFieldKind::Pointer},
    {"dialogs.cap", offsetof(YRootObject, dialogs.capacity), 16, 2, YFieldKind::Int},
    {"dialogs.count", offsetof(YRootObject, dialogs.count), 18, 2, YFieldKind::Int},
    {"modules", offsetof(YRootObject, modules.data), 20, 4, YFieldKind::Pointer},
    {"modules.cap", offsetof(YRootObject, modules.capacity), 24, 2, YFieldKind::Int},
    {"modules.count", offsetof(YRootObject, modules.count), 26, 2, YFieldKind::Int},
};
static_assert(YFieldImageSize(YRootFields, YROOT_FIELDS) == 28);

// Enters a dialog or module into its list at a position (0 front, 0x7fff end; -1 takes it
// out). The list holds a reference to each entry. 0 for an object of another class.
int YRootListModule(YRootObject* root, PK_ID id, int position);
// Takes a dialog or module out of its list; 0 when it is not listed.
int YRootUnlistModule(YRootObject* root, PK_ID id);

// The count of `.ChildIndex`: among the entries bound to the child's label, those whose label
// is taken from a model are numbered in order; `position` is the child's number (0 when it is
// not among them) and `ownLabel` tells that an entry has the label as its own.
struct YLabelCount {
    PK_ID child;
    PK_ID label;
    int matches = 0;
    int position = 0;
    bool ownLabel = false;
};
// Starts a count for a child (its label asked of it).
YLabelCount YLabelCountFor(PK_ID child);
void YLabelCountList(const YIdVector* vec, YLabelCount* count);

// Class slots of `root`.
int YRootClassFunc(YMessage* msg);
int YRootPrintId(void* object, unsigned flags, YStream* s, PK_ID rule);
intptr_t YRootQuery(void* object, PK_Attribute query, intptr_t arg);

// The top-level dialogs (the list the root's queries search) and modules.
const YIdVector* YRootTopObjects();
const YIdVector* YRootModules();
