// The `accelerator` resource: one key per variant key: modifiers and the mnemonic of the
// owner's text, a character, a key number (F1..F99 and the named keys) or an unknown key
// name kept as text. Key numbers 100..133 name the keys of a static table.
// Halves: object/resources/accel*.cpp, wsi/core/iaccel.cpp, format/print/resprintval.cpp,
// format/bile/bileresent.cpp.
#pragma once

#include <cstdint>

#include "object/resources/varesrc.h"

enum : uint8_t {
    YACCEL_MNEMONIC = 1, // "&": the mnemonic of the owner's text
    YACCEL_CHAR = 2,
    YACCEL_KEY = 3,    // a key number
    YACCEL_STRING = 4, // a key name the table does not know
    YACCEL_NAME = 5,   // parser only: a key name, resolved when stored
};
enum : uint8_t { YACCEL_ALT = 1, YACCEL_CONTROL = 2, YACCEL_SHIFT = 4 };
constexpr unsigned YACCEL_NAME_MAX = 31;
constexpr unsigned YACCEL_KEY_FIRST = 100, YACCEL_KEY_LAST = 133;

struct YAccelDesc {
    uint8_t kind = YACCEL_CHAR;
    uint8_t modifiers = 0;
    uint8_t key = 0;            // YACCEL_CHAR: the character; YACCEL_KEY: the key number
    const char* name = nullptr; // YACCEL_STRING, YACCEL_NAME
};

enum : unsigned { YACCEL_OFF_KIND = 4, YACCEL_OFF_MODIFIERS = 5, YACCEL_OFF_KEY = 6 };

int YAccelSetVariant(PK_ID accel, void* locked, unsigned variant, const YAccelDesc* desc);
int YAccelEntryRead(const YVaresrcEntry* entry, YAccelDesc* desc);
// Turns a YACCEL_NAME descriptor into YACCEL_KEY ("F1".."F99" or a table name, compared
// case-sensitively) or YACCEL_STRING.
void YAccelResolveName(YAccelDesc* desc);
// "F7", a table name or "<BadKey>"; the function-key answer is in a static buffer.
const char* YAccelKeyName(unsigned key);
// The Windows virtual key of a key number; 0 when there is none.
unsigned YAccelKeyToVk(unsigned key);

int YAccelClassFunc(YMessage* msg);
intptr_t YAccelQuery(void* object, PK_Attribute query, intptr_t arg);
