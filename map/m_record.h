// Record objects as one member text: "Xname~0~5~SmithNqty~2~3~120$".
#pragma once

#include "map/m_convrt.h"
#include "pk.h"

constexpr size_t kMapRecordText = 30720; // the text a GET builds, its zero included

// attr "@" (every member) or a member name; index selects one element. out is a string in
// the pk_alloc_tmp block.
int rec_getValue(PK_ID record, const char* attr, int index, PK_Value* out);
// attr must be "@" and value a member text; each item names one member element.
int rec_setValue(PK_ID record, const char* attr, int index, const map_value& value);
