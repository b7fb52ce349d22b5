// What the windows, containers and controls ask of the keys: the modifier byte of a key press,
// the accelerator tables' registrations, menu mnemonics and the key filter of the loop.
#pragma once

#include <cstdint>

#include "pk.h"
#include "wsi/imonitor.h"

// Modifier bits of a key press.
enum : uint8_t {
    YI_MOD_ALT = 0x1,
    YI_MOD_CTRL = 0x2,
    YI_MOD_SHIFTKEY = 0x4, // the Shift key is down
    YI_MOD_MNEMONIC = 0x8, // the lookup comes from a menu mnemonic
    YI_MOD_SHIFTED = 0x10,
};

// The modifier byte of the key press being handled.
uint8_t YiAccelModifiers();

// Entries of the accelerator tables: `enter` 1 enters, 0 removes.
void YiAccelRegister(PK_ID accelerator, void* object, int enter, int withKeyText);
void YiAccelRegisterMnemonic(void* object, int enter);
void YiAccelRegisterReturn(void* window, int enter);
void YiAccelRegisterHelp(void* dialog, int enter);
void YiAccelDialogEntry(void* accelerator, int enter);
// Sets or removes an entry of a table kept by a window or a dialog.
struct YiAccelTable;
int YiAccelTableSet(YiAccelTable** table, PK_ID accelerator, PK_ID target);
void YiAccelTableRemove(YiAccelTable** table, PK_ID accelerator, PK_ID target);
// WM_MENUCHAR: 0x10000 when a mnemonic matched, else 0.
intptr_t YiAccelMenuChar(YiMsg* msg);

// One registration, as the tables will see it (for inspection until they are built).
struct YiAccelRegistration {
    const char* kind; // "accel", "mnemonic", "return", "help", "dialog"
    PK_ID accelerator, object;
    int enter;
};
const YiAccelRegistration* YiAccelRegistrations(unsigned* count);
void YiAccelRegistrationsClear();
