// The class `poptext`: a text field with a list of items that drops down for choosing one, in
// three looks (`.style`): a drop-down whose text is the active item's, a drop-down with a free
// edit field, or a list that stays open. The text, its format and its selection are
// `editable`'s; the items are the shared item list's (object/visual/popitems.h). Its part
// follows `editable`'s.
// Halves: object/controls/poptext*.cpp, object/visual/pop*.cpp (the item list),
// wsi/controls/ipoptext.*, wsimsw/controls/ipop*, format/print/popprint.cpp,
// format/bile/bilepop.cpp, format/bile/bileitems.cpp (the item list).
#pragma once

#include <cstddef>
#include <cstdint>

#include "file/count.h"
#include "object/controls/editable.h"
#include "object/core/enums.h"
#include "object/visual/partkit.h"
#include "object/visual/popitems.h"
#include "pk.h"

struct YStream;

// Flags word: inherited bits, then the value of `.options`[opt_mnemonic].
enum : uint32_t {
    YPT_ACTIVEITEM = 0x1,
    YPT_ALIGNMENT = 0x2,
    YPT_ITEMS = 0x4, // the item list (count and items) follows the model
    YPT_STYLE = 0x8,
    YPT_SHOWITEM = 0x10,
    YPT_MNEMONIC = 0x20,
    YPT_MNEMONIC_VALUE = 0x40,
    YPT_FLAGS = 0x7F, // every bit the part knows; also the defaults
};

// `.style`: the class code of the look.
enum : uint32_t {
    YPT_STYLE_PT = 0x5054, // drop-down, the text is the active item's
    YPT_STYLE_ET = 0x4554, // drop-down with a free edit field
    YPT_STYLE_LB = 0x4C42, // a list that stays open
};

struct YPoptextPart {
    uint32_t flags;
    uint16_t active; // `.activeitem`, 1-based; 1 for an empty list
    int16_t alignment;
    uint32_t style;
    uint16_t showitem; // `.showitem` 0..65535
    uint16_t count;
    uint16_t capacity;
    YPoptextItem* items; // `count` items, owned
};

struct YPoptextRecord {
    YEditableRecord editable;
    YPoptextPart poptext;
};

// The window-system record: `editable`'s and 8 bytes of the window half, zero at creation.
constexpr size_t YPOPTEXT_WSI_SIZE = sizeof(YiEditableData) + 8;

extern const YPoptextPart YPoptextDefaults;

// The scalar attributes through the kit, in the order a propagation takes them; the item
// list keeps its own rules (object/visual/popitems.h). `.style` checks its class code itself
// first (object/controls/poptext.cpp).
#define YPT_AT(f) static_cast<uint16_t>(offsetof(YPoptextPart, f))
inline constexpr YKitRow YPoptextRows[] = {
    YKitField("flags", YPT_AT(flags), 0, 4),
    YKitField("activeitem", YPT_AT(active), 4, 2),
    YKitInt(YA_showitem, YKitKind::UInt16, YPT_AT(showitem), YPT_SHOWITEM, 0, 65535)
        .Image("showitem", 12),
    YKitInt(YA_alignment, YKitKind::Int16, YPT_AT(alignment), YPT_ALIGNMENT, -32767, 32767)
        .Image("alignment", 6)
        .Line(1),
    YKitInt(YA_style, YKitKind::Int32, YPT_AT(style), YPT_STYLE, 0, 0xFFFF)
        .Typed(DT_class)
        .Image("style", 8), // printed as a class name
    YKitField("itemcount", YPT_AT(count), 14, 2),
    YKitField("itemcap", YPT_AT(capacity), 16, 2),
    YKitField("items", YPT_AT(items), 18, 4, YFieldKind::Pointer),
};
#undef YPT_AT
inline constexpr YKitPart YPoptextKit = {"object/poptext",     offsetof(YPoptextRecord, poptext),
                                         sizeof(YPoptextPart), &YPoptextDefaults,
                                         YPoptextRows,         YCount(YPoptextRows)};
inline constexpr auto YPoptextFields =
    YKitFields<YKitFieldCount(YPoptextRows)>(YPoptextRows, offsetof(YPoptextRecord, poptext));
constexpr size_t YPOPTEXT_IMAGE =
    YEDITABLE_IMAGE + YFieldImageSize(YPoptextFields.data(), YPoptextFields.size());
static_assert(YPOPTEXT_IMAGE == YEDITABLE_IMAGE + 22);

// `.options` the part keeps: opt_mnemonic.
inline constexpr YKitOption YPoptextOptions[] = {
    {YEN_opt_mnemonic, YPT_MNEMONIC, YPT_MNEMONIC_VALUE},
};

// The predefined attributes: identifier, datatype, access flags.
constexpr uint16_t YPOPTEXT_ATTRS = 8;
extern const YTypedAttr YPoptextAttrs[YPOPTEXT_ATTRS];

// The item list's view of a pop-up text part, and the pop-up text's differences.
YPoptextList YPoptextListOf(YPoptextPart* p);
extern const YPoptextOps YPoptextItemOps;
// The part of a locked pop-up text.
YPoptextPart* YPoptextPartOf(void* object);

int YPoptextClassFunc(YMessage* msg);
intptr_t YPoptextQuery(void* object, PK_Attribute query, intptr_t arg);

// Whether a loaded image holds what a set could have stored.
bool YPoptextImageSound(const void* record);
int YPrintPoptext(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
// The binary records of the items: '.I', the 13-byte items, and '.i' per string userdata.
int YBilePoptextWrite(void* object, PK_ID id, int pass);
PK_ID YBilePoptextRead(YClassRecord* cls, PK_ID parent);
