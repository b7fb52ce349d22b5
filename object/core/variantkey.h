// The current variant key of each resource kind: one process-wide key per kind, all 0 at
// start, set from the start options and the setup object. Readers of a resource with
// variants (object/resources/varesrc.h) take the entry of the current key, else of key 0.
#pragma once

enum YVariantKind : unsigned {
    YVK_TEXT, // the current language (the text class keeps it)
    YVK_ACCEL,
    YVK_COLOR,
    YVK_CURSOR,
    YVK_FONT,
    YVK_FORMAT,
    YVK_TILE,
    YVK_SOURCE,
    YVK_TARGET,
    YVK_COUNT,
};
unsigned YVariantKey(YVariantKind kind);
void YVariantSetKey(YVariantKind kind, unsigned key);
