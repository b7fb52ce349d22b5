// The texts of text objects as the window system shows them (see wsi/core/itext.h).
#include "wsi/core/itext.h"

#include <algorithm>
#include <cstring>

#include "file/alloc.h"
#include "object/core/codepage.h"
#include "object/core/slot.h"
#include "object/core/text.h"

size_t YiTextShown(PK_ID text, char* out, size_t capacity, char marker, int* mnemonic) {
    if (mnemonic) *mnemonic = 255;
    if (!capacity) return 0;
    out[0] = '\0';
    if (!text || !YObjectIsLive(text)) return 0;
    const int page = YCodePageActive() ? YCodePageActive() : 2;
    int position = 0, character = 255;
    // Straight into the caller's buffer; only a text too long for it takes a heap copy to cut.
    if (YTextGetConverted(text, -1, out, capacity, page, &position, &character, marker, 0)) {
        if (mnemonic) *mnemonic = character;
        return std::strlen(out);
    }
    char* converted =
        YTextGetConverted(text, -1, nullptr, 0, page, &position, &character, marker, 0);
    if (!converted) {
        out[0] = '\0';
        return 0;
    }
    const size_t length = std::min(std::strlen(converted), capacity - 1);
    std::memcpy(out, converted, length);
    out[length] = '\0';
    YMemFree(converted);
    if (mnemonic) *mnemonic = character;
    return length;
}
