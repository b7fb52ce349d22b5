// The numeric format kind ("%" format strings). Not built yet: its format texts fail to parse.
#include "object/formkind.h"

const YFormatKind YFormatKindScanf = {
    .name = "scanf",
    .prefix = "%",
    .prefixLength = 1,
    .index = YFORMAT_KIND_SCANF,
};
