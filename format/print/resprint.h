// Printing resources with variant values as dialog script declarations: the declaration of
// a resource (header, then one value or a braced list of numbered variants), the value
// printers of each resource class, and the declaration of a message's parameter list. What
// they print reads back into the same variants.
#pragma once

#include "pk.h"

struct YStream;
struct YVaresrcEntry;

// printfunc of `varesrc` and of `message`.
int YPrintVaresrc(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
int YPrintMessage(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);

// varprintfuncs: one variant value, without the variant number and the ";".
int YPrintColorValue(void* object, const YVaresrcEntry* entry, YStream* s, unsigned flags);
int YPrintFontValue(void* object, const YVaresrcEntry* entry, YStream* s, unsigned flags);
int YPrintPicture(void* object, const YVaresrcEntry* entry, YStream* s, unsigned flags);
int YPrintTileValue(void* object, const YVaresrcEntry* entry, YStream* s, unsigned flags);
int YPrintAccelValue(void* object, const YVaresrcEntry* entry, YStream* s, unsigned flags);
int YPrintFormatValue(void* object, const YVaresrcEntry* entry, YStream* s, unsigned flags);
int YPrintDataexchValue(void* object, const YVaresrcEntry* entry, YStream* s, unsigned flags);
