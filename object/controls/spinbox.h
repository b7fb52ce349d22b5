// The class `spinbox`: a container with one text child (an edit text or a static text) and a
// pair of arrows. In style integer it steps `.curvalue` between `.minvalue` and `.maxvalue`,
// in style string through an item list like the pop-up text's; its value and the child's
// text are kept in step both ways. Its part follows `aggreg`'s.
// Halves: object/controls/spin*.cpp, object/visual/spinchild.h, object/visual/pop*.cpp (the
// item list), wsi/controls/ispinbox.*, wsimsw/controls/ispinbox.*,
// format/print/spinprint.cpp, format/bile/bilespin.cpp, format/bile/bileitems.cpp (the item
// list).
#pragma once

#include <cstddef>
#include <cstdint>

#include "file/count.h"
#include "object/core/assign.h"
#include "object/core/types.h"
#include "object/visual/aggreg.h"
#include "object/visual/partkit.h"
#include "object/visual/popitems.h"
#include "pk.h"

struct YStream;

// Inherited bits of the flags word.
enum : uint32_t {
    YSP_STYLE = 0x1,
    YSP_CURVALUE = 0x2,
    YSP_MINVALUE = 0x4,
    YSP_MAXVALUE = 0x8,
    YSP_DELTAVALUE = 0x10,
    YSP_SPINFUNC = 0x20,
    YSP_WRAP = 0x40,
    YSP_DIRECTION = 0x80,
    YSP_ITEMS = 0x100, // the item list follows the model
    YSP_ACTIVEITEM = 0x200,
    YSP_INHERITED = 0x3FF,
};

// `.style`: the datatype the box spins through.
enum : int16_t {
    YSP_STYLE_VOID = DT_void,
    YSP_STYLE_STRING = DT_string,
    YSP_STYLE_INTEGER = DT_integer,
};

struct YSpinboxPart {
    uint32_t flags;
    int32_t wrap; // `.wrap` in bit 0
    int16_t style;
    int16_t direction; // 1 vertical arrows, 2 horizontal
    uint16_t count;
    uint16_t active;
    uint16_t capacity;
    int32_t curvalue, minvalue, maxvalue, deltavalue;
    PK_ID spinfunc;      // function object, referenced; kept, never called by the engine
    YPoptextItem* items; // `count` items
};

struct YSpinboxRecord {
    YAggregObject aggreg;
    YSpinboxPart spinbox;
};

extern const YSpinboxPart YSpinboxDefaults;

// The scalar attributes through the kit, in the order a propagation takes them; the item
// list keeps its own rules (object/visual/popitems.h). `.style` and `.curvalue` check their
// values themselves first (object/controls/spinbox.cpp).
#define YSP_AT(f) static_cast<uint16_t>(offsetof(YSpinboxPart, f))
inline constexpr YKitRow YSpinboxRows[] = {
    YKitField("flags", YSP_AT(flags), 0, 4),
    YKitInt(YA_minvalue, YKitKind::Int32, YSP_AT(minvalue), YSP_MINVALUE, INT32_MIN, INT32_MAX)
        .Image("minvalue", 22)
        .Line(2),
    YKitInt(YA_maxvalue, YKitKind::Int32, YSP_AT(maxvalue), YSP_MAXVALUE, INT32_MIN, INT32_MAX)
        .Image("maxvalue", 26)
        .Line(3),
    YKitInt(YA_deltavalue, YKitKind::Int32, YSP_AT(deltavalue), YSP_DELTAVALUE, INT32_MIN,
            INT32_MAX)
        .Image("deltavalue", 30)
        .Line(5),
    YKitBoolIn(YA_wrap, YSP_AT(wrap), YSP_WRAP, 1).Line(6),
    YKitField("wrap", YSP_AT(wrap), 4, 4),
    YKitInt(YA_direction, YKitKind::Int16, YSP_AT(direction), YSP_DIRECTION, 1, 2)
        .Image("direction", 10)
        .Line(7),
    YKitInt(YA_curvalue, YKitKind::Int32, YSP_AT(curvalue), YSP_CURVALUE, INT32_MIN, INT32_MAX)
        .Image("curvalue", 18)
        .Line(4),
    YKitInt(YA_style, YKitKind::Int16, YSP_AT(style), YSP_STYLE, 1, 6)
        .Typed(DT_type)
        .Image("style", 8), // printed as a datatype name (format/print/spinprint.cpp)
    YKitRef(YA_spinfunc, YSP_AT(spinfunc), YSP_SPINFUNC, DT_function, YAssignFunction, 0)
        .Image("spinfunc", 34)
        .Line(8),
    YKitField("itemcount", YSP_AT(count), 12, 2),
    YKitField("activeitem", YSP_AT(active), 14, 2),
    YKitField("itemcap", YSP_AT(capacity), 16, 2),
    YKitField("items", YSP_AT(items), 38, 4, YFieldKind::Pointer),
};
#undef YSP_AT
inline constexpr YKitPart YSpinboxKit = {"object/spinbox",     offsetof(YSpinboxRecord, spinbox),
                                         sizeof(YSpinboxPart), &YSpinboxDefaults,
                                         YSpinboxRows,         YCount(YSpinboxRows)};
inline constexpr auto YSpinboxFields =
    YKitFields<YKitFieldCount(YSpinboxRows)>(YSpinboxRows, offsetof(YSpinboxRecord, spinbox));
constexpr size_t YSPINBOX_IMAGE =
    YAGGREG_IMAGE + YFieldImageSize(YSpinboxFields.data(), YSpinboxFields.size());
static_assert(YSPINBOX_IMAGE == YAGGREG_IMAGE + 42);

// The item list's view of a spin box part, and the spin box's differences.
YPoptextList YSpinboxList(YSpinboxPart* p);
extern const YPoptextOps YSpinboxItemOps;

int YSpinboxClassFunc(YMessage* msg);
intptr_t YSpinboxQuery(void* object, PK_Attribute query, intptr_t arg);
int YSpinboxAcceptChild(void* object, PK_ID child, int* position, intptr_t arg);

// Writes the spin box's value into its child after `attribute` changed: 1 when there is
// nothing to write, else the result of the child's set.
int YSpinboxWriteChild(PK_ID spinbox, PK_Attribute attribute);
// The locked spin box's child (0 none).
PK_ID YSpinboxChild(void* object);

// Whether a loaded image holds what a set could have stored.
bool YSpinboxImageSound(const void* record);
int YPrintSpinbox(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
// The binary records of the items: '.I', the 13-byte items, and '.i' per string userdata.
int YBileSpinboxWrite(void* object, PK_ID id, int pass);
PK_ID YBileSpinboxRead(YClassRecord* cls, PK_ID parent);
