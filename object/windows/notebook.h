// The classes `notebook` and `notepage`. A notebook is a container whose children are note
// pages; each page is a group box that carries a tab (a title, a text and a picture), and at
// most one page of a notebook is the active (shown) one. The notebook's attributes describe
// the tabs and the binding; the pages take their geometry from the notebook, so a page
// refuses the position attributes of `plain`.
// Halves: object/windows/notebook.cpp, object/windows/notepage*.cpp, wsi/windows/inotebook.*,
// wsimsw/windows/inotebook.*, wsimsw/windows/inotepage.cpp, format/print/bookprint.cpp,
// format/bile/bilenote.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file/count.h"
#include "object/core/assign.h"
#include "object/core/enums.h"
#include "object/core/types.h"
#include "object/visual/aggreg.h"
#include "object/visual/partkit.h"
#include "object/windows/groupbox.h"
#include "pk.h"

struct YStream;

// `notebook` flags: one inherited bit per attribute (bit 0 `.multiline`'s), the value of
// `.multiline` in bit 13.
enum : uint32_t {
    YNB_MULTILINE = 0x1,
    YNB_DIRECTION = 0x2,
    YNB_ALIGNMENT = 0x4,
    YNB_TABALIGNMENT = 0x8,
    YNB_BACKPAGE = 0x10,
    YNB_BINDING = 0x20,
    YNB_TABSHAPE = 0x40,
    YNB_MAJORTABWIDTH = 0x80,
    YNB_MAJORTABHEIGHT = 0x100,
    YNB_MINORTABWIDTH = 0x200,
    YNB_MINORTABHEIGHT = 0x400,
    YNB_PICWIDTH = 0x800,
    YNB_PICHEIGHT = 0x1000,
    YNB_MULTILINE_VALUE = 0x2000,
    YNB_INHERITED = 0x1FFF,
};

struct YNotebookPart {
    uint32_t flags;
    uint8_t direction;      // 1..2
    int16_t alignment;      // -1..1
    int16_t tabAlignment;   // -1..1
    uint16_t backpage;      // bp_bottomright .. bp_topleft
    uint16_t binding;       // bind_solid .. bind_organizer
    uint16_t tabshape;      // shape_square .. shape_chamfered
    uint16_t majorTabWidth; // raster units; 0: sized from the titles
    uint16_t majorTabHeight;
    uint16_t minorTabWidth;
    uint16_t minorTabHeight;
    uint16_t picWidth; // 0..32767: the size of the tab images
    uint16_t picHeight;
};

struct YNotebookRecord {
    YAggregObject aggreg;
    YNotebookPart notebook;
};

// `notepage` flags: the inherited bits of its four attributes. The checked (shown) state is
// `operable`'s `.active`.
enum : uint32_t {
    YNP_TEXT = 0x1,
    YNP_TITLE = 0x2,
    YNP_TABTYPE = 0x4,
    YNP_PICTURE = 0x8,
    YNP_INHERITED = 0xF,
};

struct YNotepagePart {
    uint32_t flags;
    PK_ID text;       // text object, referenced
    PK_ID title;      // text object, referenced; none when the tab shows only its picture
    uint16_t tabtype; // tab_major, tab_minor
    PK_ID picture;    // tile object, referenced
};

struct YNotepageRecord {
    YGroupboxRecord groupbox;
    YNotepagePart notepage;
};

extern const YNotebookPart YNotebookDefaults;
extern const YNotepagePart YNotepageDefaults;

// The notebook's attributes, all in one flags word; the printed order is the row's line.
#define YNB_AT(f) static_cast<uint16_t>(offsetof(YNotebookPart, f))
inline constexpr YKitRow YNotebookRows[] = {
    YKitField("flags", YNB_AT(flags), 0, 4),
    YKitInt(YA_direction, YKitKind::UInt8, YNB_AT(direction), YNB_DIRECTION, 1, 2)
        .Image("direction", 4)
        .Line(1),
    YKitInt(YA_alignment, YKitKind::Int16, YNB_AT(alignment), YNB_ALIGNMENT, -1, 1)
        .Image("alignment", 5)
        .Line(2),
    YKitInt(YA_tabalignment, YKitKind::Int16, YNB_AT(tabAlignment), YNB_TABALIGNMENT, -1, 1)
        .Image("tabalignment", 7)
        .Line(3),
    YKitEnum(YA_backpage, YKitKind::UInt16, YNB_AT(backpage), YNB_BACKPAGE, YEN_bp_bottomright,
             YEN_bp_topleft)
        .Image("backpage", 9)
        .Line(4),
    YKitEnum(YA_binding, YKitKind::UInt16, YNB_AT(binding), YNB_BINDING, YEN_bind_solid,
             YEN_bind_organizer)
        .Image("binding", 11)
        .Line(5),
    YKitEnum(YA_tabshape, YKitKind::UInt16, YNB_AT(tabshape), YNB_TABSHAPE, YEN_shape_square,
             YEN_shape_chamfered)
        .Image("tabshape", 13)
        .Line(6),
    YKitInt(YA_majortabwidth, YKitKind::UInt16, YNB_AT(majorTabWidth), YNB_MAJORTABWIDTH, 0, 65535)
        .Image("majortabwidth", 15)
        .Line(7),
    YKitInt(YA_majortabheight, YKitKind::UInt16, YNB_AT(majorTabHeight), YNB_MAJORTABHEIGHT, 0,
            65535)
        .Image("majortabheight", 17)
        .Line(8),
    YKitInt(YA_minortabwidth, YKitKind::UInt16, YNB_AT(minorTabWidth), YNB_MINORTABWIDTH, 0, 65535)
        .Image("minortabwidth", 19)
        .Line(9),
    YKitInt(YA_minortabheight, YKitKind::UInt16, YNB_AT(minorTabHeight), YNB_MINORTABHEIGHT, 0,
            65535)
        .Image("minortabheight", 21)
        .Line(10),
    YKitBool(YA_multiline, YNB_MULTILINE, YNB_MULTILINE_VALUE).Line(11),
    YKitInt(YA_picwidth, YKitKind::UInt16, YNB_AT(picWidth), YNB_PICWIDTH, 0, 32767)
        .Image("picwidth", 23)
        .Line(12),
    YKitInt(YA_picheight, YKitKind::UInt16, YNB_AT(picHeight), YNB_PICHEIGHT, 0, 32767)
        .Image("picheight", 25)
        .Line(13),
};
#undef YNB_AT
inline constexpr YKitPart YNotebookKit = {
    "object/notebook",     offsetof(YNotebookRecord, notebook),
    sizeof(YNotebookPart), &YNotebookDefaults,
    YNotebookRows,         YCount(YNotebookRows)};
inline constexpr auto YNotebookFields =
    YKitFields<YKitFieldCount(YNotebookRows)>(YNotebookRows, offsetof(YNotebookRecord, notebook));
constexpr size_t YNOTEBOOK_IMAGE =
    YAGGREG_IMAGE + YFieldImageSize(YNotebookFields.data(), YNotebookFields.size());

// `.title` takes a text (or a string); `.picture` a tile.
int YNotepageAssignTitle(PK_ID* slot, const YValue* value, PK_ID owner);
int YNotepageAssignPicture(PK_ID* slot, const YValue* value, PK_ID owner);

// The page's attributes; `.title` and `.picture` have rules of their own (a tile given as a
// title becomes the picture) before the kit stores them.
#define YNP_AT(f) static_cast<uint16_t>(offsetof(YNotepagePart, f))
inline constexpr YKitRow YNotepageRows[] = {
    YKitField("flags", YNP_AT(flags), 0, 4),
    YKitRef(YA_title, YNP_AT(title), YNP_TITLE, DT_text, YNotepageAssignTitle, YA_text)
        .Image("title", 8)
        .Line(1),
    YKitRef(YA_text, YNP_AT(text), YNP_TEXT, DT_text, YAssignObject, YA_text)
        .Image("text", 4)
        .Line(2),
    YKitRef(YA_picture, YNP_AT(picture), YNP_PICTURE, DT_tile, YNotepageAssignPicture, YA_tile)
        .Image("picture", 14)
        .Line(3),
    YKitEnum(YA_tabtype, YKitKind::UInt16, YNP_AT(tabtype), YNP_TABTYPE, YEN_tab_major,
             YEN_tab_minor)
        .Image("tabtype", 12)
        .Line(4),
};
#undef YNP_AT
inline constexpr YKitPart YNotepageKit = {
    "object/notepage",     offsetof(YNotepageRecord, notepage),
    sizeof(YNotepagePart), &YNotepageDefaults,
    YNotepageRows,         YCount(YNotepageRows)};
inline constexpr auto YNotepageFields =
    YKitFields<YKitFieldCount(YNotepageRows)>(YNotepageRows, offsetof(YNotepageRecord, notepage));
constexpr size_t YNOTEPAGE_IMAGE =
    YGROUPBOX_IMAGE + YFieldImageSize(YNotepageFields.data(), YNotepageFields.size());

// Class slots.
int YNotebookClassFunc(YMessage* msg);
intptr_t YNotebookQuery(void* object, PK_Attribute query, intptr_t arg);
int YNotepageClassFunc(YMessage* msg);
intptr_t YNotepageQuery(void* object, PK_Attribute query, intptr_t arg);
int YNotepageParent(void* object, PK_ID parent, int* position, intptr_t arg);
int YPrintNotebook(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
int YPrintNotepage(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);

// The parts of a locked notebook and note page.
inline YNotebookPart* YNotebookPartOf(void* object) {
    return &static_cast<YNotebookRecord*>(object)->notebook;
}
inline YNotepagePart* YNotepagePartOf(void* object) {
    return &static_cast<YNotepageRecord*>(object)->notepage;
}
// Whether a locked note page is its notebook's active (shown) page.
bool YNotepageIsActive(void* page);

// Activates or deactivates a locked note page. Activating deactivates every other note page
// of its parent; `fromUser`: the user's tab change, whose deactivated page raises a
// deactivate event, while a rule's set queues the update and posts an attribute change. Only
// a page whose state really changes is queued and posted. Answers the identifier of the last
// page that it deactivated (the page itself when it deactivates itself; 0: nothing changed).
PK_ID YNotepageSetActive(void* page, bool active, bool fromUser);

// Whether a loaded image holds what a set could have stored (values inside their ranges and
// enumerations, no unknown flag bits).
bool YNotebookImageSound(const void* record);
bool YNotepageImageSound(const void* record);
