// The abstract class `aggreg`: a visible object that holds an ordered list of child objects
// (group boxes, windows, status bars ...). It keeps the children with a counted reference
// each, answers the child attributes and queries, passes the store's walks (propagation,
// remapping, release, start and stop, rebasing, links and imports) on to its children, and
// takes a child when its own class answers `.AcceptAsChild` for the child's class.
// Halves: object/visual/agg*.cpp, wsi/visual/iaggreg.*, wsimsw/visual/iaggreg.*,
// object/print/oprintagg.cpp, file/bile/bilemod.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "object/core/class.h"
#include "object/core/idvec.h"
#include "object/visual/plain.h"
#include "pk.h"

// Inherited bits of the flags word (set: the value follows the model or the defaults).
enum : uint32_t {
    YAG_BORDERWIDTH = 0x1,
    YAG_XRASTER = 0x2,
    YAG_YRASTER = 0x4,
    YAG_BORDERCOLOR = 0x8,
    YAG_REFFONT = 0x10,
};

struct YAggregPart {
    uint32_t flags;
    uint8_t borderWidth;
    uint8_t xraster;
    uint8_t yraster;
    PK_ID borderColor; // colour object, referenced
    PK_ID refFont;     // font object, referenced
    YIdVector children;
};

struct YAggregObject {
    YPlainRecord plain;
    YAggregPart aggreg;
};

#define YAG_OFF(f) static_cast<uint16_t>(offsetof(YAggregObject, aggreg.f))
constexpr uint16_t YAGGREG_FIELDS = 9;
inline constexpr YFieldDesc YAggregFields[YAGGREG_FIELDS] = {
    {"flags", YAG_OFF(flags), 0, 4, YFieldKind::Int},
    {"borderwidth", YAG_OFF(borderWidth), 4, 1, YFieldKind::Int},
    {"xraster", YAG_OFF(xraster), 5, 1, YFieldKind::Int},
    {"yraster", YAG_OFF(yraster), 6, 1, YFieldKind::Int},
    {"bordercolor", YAG_OFF(borderColor), 7, 4, YFieldKind::Id},
    {"reffont", YAG_OFF(refFont), 11, 4, YFieldKind::Id},
    {"children", YAG_OFF(children.data), 15, 4, YFieldKind::Pointer},
    {"children.cap", YAG_OFF(children.capacity), 19, 2, YFieldKind::Int},
    {"children.count", YAG_OFF(children.count), 21, 2, YFieldKind::Int},
};
#undef YAG_OFF
constexpr size_t YAGGREG_IMAGE = YPLAIN_IMAGE + YFieldImageSize(YAggregFields, YAGGREG_FIELDS);
static_assert(YAGGREG_IMAGE == 203);

extern const YAggregPart YAggregDefaults;

// Class slots of `aggreg`.
int YAggregClassFunc(YMessage* msg);
intptr_t YAggregQuery(void* object, PK_Attribute query, intptr_t arg);
// `.GetChildLabels` (adds each child's own label; false when the list cannot grow) and
// `.CheckChildLabels` (false when one is listed already) over a list of children.
bool YAggregChildLabels(std::span<const PK_ID> kids, PK_Attribute query, intptr_t arg);
int YAggregAccept(void* object, PK_ID child, int* position, intptr_t arg);
// The child list of a locked aggregate.
YIdVector* YAggregChildren(void* object);

// --- a list of children, shared by `aggreg` and the menu box ---------------------------------
// A class part that holds an ordered list of children with a counted reference each answers
// the child attributes and queries and passes the store's walks on to them through these.
struct YKitPart;

// `.child` [i], `.firstchild`, `.lastchild`, `.childcount` and `.count` [.child] (with `menus`
// also their `.menu` forms) over the list, errors tagged `module`: 1 answered, 0 failed, -1
// not one of them.
int YChildListGet(YMessage* msg, const YIdVector& list, bool menus, const char* module);
// The store's walks over the owner's own references (its kit table) and the list: destroy,
// copy, propagation (levels 3 and 4 reach every child), remapping, the two release stages,
// rebasing, links, partners, imports, foreign references and resource notices. `parent` is
// the parent class's class function. The message's result, or -1 for any other message.
int YChildListWalk(const YKitPart& kit, YIdVector& list, int (*parent)(YMessage*), YMessage* msg);
// The internal queries over the list (`.ChildVec`, the child search, a child's place reported
// as `attribute`, models and hierarchical children, labels, memory); others to `parent`.
intptr_t YChildListQuery(void* object, YIdVector& list, PK_Attribute attribute, YQueryFunc parent,
                         PK_Attribute query, intptr_t arg);
// A removal takes a listed child out; a child whose class `takes` accepts joins the list (or
// moves within it); everything else goes to `parent`.
int YChildListAccept(void* object, YIdVector& list, PK_ID child, int* position, intptr_t arg,
                     bool (*takes)(void* object, const YClassRecord* cls), YAcceptFunc parent);

// `queryfunc` of `groupbox` and of `statusbar`: their own identifier and which classes of
// children they take (`.AcceptAsChild`, argument: the child's class record).
intptr_t YGroupboxQuery(void* object, PK_Attribute query, intptr_t arg);
intptr_t YStatusbarQuery(void* object, PK_Attribute query, intptr_t arg);
