// The texts of text objects as the window system shows them.
#pragma once

#include <cstddef>

#include "pk.h"

// A text object's text in the active code page (the internal one copied when none is active),
// cut to `capacity` - 1 bytes and terminated. `marker` 0 takes the mnemonic marker out, '&'
// keeps it; the mnemonic character comes back through `mnemonic` when asked (255 for none).
// The length written; 0 with an empty text for none, a dead object or a failed conversion.
size_t YiTextShown(PK_ID text, char* out, size_t capacity, char marker = 0,
                   int* mnemonic = nullptr);
