// The abstract class `aggreg`: a visible object that holds an ordered list of child objects
// (group boxes, windows, status bars ...). It keeps the children with a counted reference
// each, answers the child attributes and queries, passes the store's walks (propagation,
// remapping, release, start and stop, rebasing, links and imports) on to its children, and
// takes a child when its own class answers `.AcceptAsChild` for the child's class.
// Halves: object/visual/agg*.cpp, wsi/visual/iaggreg.*, wsimsw/visual/iaggreg.*,
// format/print/oprintagg.cpp, format/bile/bilemod.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "file/count.h"
#include "object/core/assign.h"
#include "object/core/class.h"
#include "object/core/idvec.h"
#include "object/core/types.h"
#include "object/visual/partkit.h"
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

extern const YAggregPart YAggregDefaults;

// The attributes of the part and the rest of its image; the child list after them is no
// attribute of the kit (a copy or a propagation never shares it).
#define YAG_AT(f) static_cast<uint16_t>(offsetof(YAggregPart, f))
inline constexpr YKitRow YAggregRows[] = {
    YKitField("flags", YAG_AT(flags), 0, 4),
    YKitInt(YA_borderwidth, YKitKind::UInt8, YAG_AT(borderWidth), YAG_BORDERWIDTH, 0, 255)
        .Image("borderwidth", 4)
        .Line(1),
    YKitInt(YA_xraster, YKitKind::UInt8, YAG_AT(xraster), YAG_XRASTER, 0, 255)
        .Image("xraster", 5)
        .Line(4),
    YKitInt(YA_yraster, YKitKind::UInt8, YAG_AT(yraster), YAG_YRASTER, 0, 255)
        .Image("yraster", 6)
        .Line(5),
    YKitRef(YA_bordercolor, YAG_AT(borderColor), YAG_BORDERCOLOR, DT_color, YAssignColor, YA_color)
        .Image("bordercolor", 7)
        .Line(2),
    YKitRef(YA_reffont, YAG_AT(refFont), YAG_REFFONT, DT_font, YAssignFont, YA_font)
        .Image("reffont", 11)
        .Line(3),
    YKitField("children", YAG_AT(children.data), 15, 4, YFieldKind::Pointer),
    YKitField("children.cap", YAG_AT(children.capacity), 19, 2),
    YKitField("children.count", YAG_AT(children.count), 21, 2),
};
#undef YAG_AT
inline constexpr YKitPart YAggregKit = {"object/aggreg",
                                        offsetof(YAggregObject, aggreg),
                                        offsetof(YAggregPart, children),
                                        &YAggregDefaults,
                                        YAggregRows,
                                        YCount(YAggregRows)};
inline constexpr auto YAggregFields =
    YKitFields<YKitFieldCount(YAggregRows)>(YAggregRows, offsetof(YAggregObject, aggreg));
constexpr size_t YAGGREG_IMAGE =
    YPLAIN_IMAGE + YFieldImageSize(YAggregFields.data(), YAggregFields.size());
static_assert(YAGGREG_IMAGE == 203);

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
