// The portable window-system logic of menus: the type and state bits of a native menu entry
// from what its object says, what a chosen command does to an item's check mark and which
// events it queues, the text an entry shows, and an entry's position among the realized
// children of its menu. The native side (wsimsw/controls/imenu.cpp) makes the calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "pk.h"

// Type and state bits of a native menu entry.
enum : uint32_t {
    YI_MFT_RADIOCHECK = 0x200,
    YI_MFT_SEPARATOR = 0x800,
    YI_MFT_RIGHTJUSTIFY = 0x4000,
    YI_MFS_GRAYED = 0x3, // greyed and disabled
    YI_MFS_CHECKED = 0x8,
    YI_MFS_DEFAULT = 0x1000,
};

// Menu item styles.
enum : uint8_t { YI_MENU_PLAIN = 0, YI_MENU_RADIO = 1, YI_MENU_CHECK = 2 };

// What an entry's object says.
struct YiMenuFacts {
    bool enabled;   // sensitive, in a really sensitive parent
    uint8_t style;  // an item's
    bool checked;   // an item's `.active`
    bool defbutton; // an item's
    bool helpmenu;  // a menubox's, standing in a window's menu bar
};
uint32_t YiMenuItemType(const YiMenuFacts& f);
uint32_t YiMenuItemState(const YiMenuFacts& f); // a plain item never shows a check mark
uint32_t YiMenuboxType(const YiMenuFacts& f);
uint32_t YiMenuboxState(const YiMenuFacts& f);

// What choosing an item does: the event bits it queues, whether it is checked afterwards and
// whether the other radio items of its group are to be cleared first.
struct YiMenuChoice {
    uint32_t bits;
    bool checked;
    bool clearGroup;
};
YiMenuChoice YiMenuChoose(uint8_t style, bool checked);

// The text an entry shows: its own (mnemonic marker kept), then, for an item in a pop-up with
// a text, a tab and the key text of its accelerator. Cut to `out` and terminated; the key text
// is left out when it does not fit whole. The length written.
size_t YiMenuItemText(std::string_view text, std::string_view keyText, bool inPopup,
                      std::span<char> out);

// The position of `child` in its menu: how many children before it are realized (all of them
// when `child` is not among them).
int YiMenuIndex(std::span<const PK_ID> children, PK_ID child, bool (*realized)(PK_ID));

// The replay of a menu item's recorded select; 0 for an event the operable handler takes.
struct YiTask;
int YiMenuitemReplay(YiTask* task);
