// The keys: the engine's own accelerator tables (one per window, one per dialog), filled from
// `accelerator` objects, the mnemonics of controls, the Return entry of a window and the help
// key of a dialog; the modifier byte of a key press; the key filter of the message loop, menu
// mnemonics and the key texts of menus; the insert mode of edit fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "pk.h"
#include "wsi/imonitor.h"
#include "wsi/itask.h"

// Modifier bits of a key press.
enum : uint8_t {
    YI_MOD_ALT = 0x1,
    YI_MOD_CTRL = 0x2,
    YI_MOD_SHIFTKEY = 0x4, // the Shift key is down
    YI_MOD_MNEMONIC = 0x8, // the lookup comes from a menu mnemonic
    YI_MOD_SHIFTED = 0x10,
};

// The modifier byte of the key press being handled: read from the keyboard, except that an
// auto-repeated key keeps the byte of its first press.
uint8_t YiAccelModifiers();
// The insert mode the Insert key toggles (1 insert, 0 overwrite); edit fields read it.
int YiAccelInsertMode();

// The accelerator of an entry: an `accelerator` object's ID, or one of these.
enum : uint32_t { YI_ACCEL_MNEMONIC = 0, YI_ACCEL_RETURN = 0xFFFF };

// One entry of a table. A match needs the key and (modifier byte | dontCare) == required.
#pragma pack(push, 1)
struct YiAccelEntry {
    uint32_t accelerator;
    PK_ID target; // 0 ends the table
    uint8_t key;  // virtual key
    uint8_t required;
    uint8_t dontCare; // also ORed into `required`
};
#pragma pack(pop)
static_assert(sizeof(YiAccelEntry) == 11);

// A table: room for 8 entries at first, growing by 8; one slot more than the capacity holds
// the ending entry. Mnemonic entries stand before the others.
struct YiAccelTable {
    uint16_t capacity = 0, count = 0;
    std::unique_ptr<YiAccelEntry[]> slots;
};

// The entry of the pair (accelerator, target), replaced in place, or inserted (a mnemonic
// before the first other entry, the others at the end) with its key still to build; null when
// the table cannot grow.
YiAccelEntry* YiAccelTableSet(YiAccelTable& table, uint32_t accelerator, PK_ID target);
void YiAccelTableRemove(YiAccelTable& table, uint32_t accelerator, PK_ID target);

// The builders of an entry's key: 1 when built; 0 after InvAscii or AccelErr (the caller
// drops the entry).
void YiAccelReturnEntry(YiAccelEntry* entry);
int YiAccelFromChar(YiAccelEntry* entry, uint8_t ch);
// An accelerator's key: kind (YACCEL_MNEMONIC, YACCEL_CHAR, YACCEL_KEY), its modifiers in the
// layout of the modifier byte, its character or key number, and the target's mnemonic.
int YiAccelFromKey(YiAccelEntry* entry, uint8_t kind, uint8_t modifiers, uint8_t key,
                   uint8_t targetMnemonic);

// The table of a window or dialog (null for none yet); the tables of an object go when it is
// destroyed.
const YiAccelTable* YiAccelTableOf(PK_ID owner);
// The table of a window or dialog, made empty when it has none.
YiAccelTable& YiAccelTableFor(PK_ID owner);
void YiAccelTableDrop(PK_ID owner);

// Registrations, `enter` 1 enters, 0 removes. YiAccelRegister with a menu text buffer of
// YI_MENU_TEXT_MAX bytes appends the key text to the text in it.
constexpr size_t YI_MENU_TEXT_MAX = 512;
void YiAccelRegister(PK_ID accelerator, void* object, int enter, char* menuText = nullptr);
void YiAccelRegisterMnemonic(void* object, int enter);
void YiAccelRegisterReturn(void* window, int enter);
void YiAccelRegisterHelp(void* dialog, int enter);
void YiAccelDialogEntry(void* accelerator, int enter);
// Removes every accelerator entry of the object (its mnemonic and Return entries stay).
void YiAccelForgetAccelerators(void* object);

// Start-up: the numeric-pad operators' keys and the Caps-Lock / Shift-Lock probe.
void YiAccelStart();

// A key message (msg->wParam the key) against one table: 1 when a target took it.
int YiAccelMatch(const YiAccelTable& table, YiMsg* msg, uint8_t modifiers);
// The lookup from an object outwards through its windows to its dialog: 1 when taken.
int YiAccelFind(PK_ID object, YiMsg* msg, uint8_t modifiers);
// WM_MENUCHAR: 0x10000 when a mnemonic matched, else 0.
intptr_t YiAccelMenuChar(YiMsg* msg);

// Appends a key text ("\tCtrl+O") to the text in `buffer`: the names of the modifiers (Shift
// only for a key without character), then the character upper-cased or the key's name.
// Nothing is appended when it does not fit. The length of the text after.
size_t YiAccelKeyText(uint8_t modifiers, char ch, uint8_t key, char* buffer, size_t capacity);

// The window-system half of the `accelerator` class.
int YiAcceleratorHandler(YiTask* task);
