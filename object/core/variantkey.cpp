// The current variant key of each resource kind. The text kind's key is the text class's
// language.
#include "object/core/variantkey.h"

#include <cstdint>

#include "object/core/text.h"

namespace {
uint16_t variantkeyKeys[YVK_COUNT];
}

unsigned YVariantKey(YVariantKind kind) {
    if (kind == YVK_TEXT) return static_cast<unsigned>(YTextLanguage());
    return kind < YVK_COUNT ? variantkeyKeys[kind] : 0;
}

void YVariantSetKey(YVariantKind kind, unsigned key) {
    if (kind == YVK_TEXT)
        YTextSetLanguage(static_cast<int>(key));
    else if (kind < YVK_COUNT)
        variantkeyKeys[kind] = static_cast<uint16_t>(key);
}
