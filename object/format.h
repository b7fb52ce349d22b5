// Format objects at work: the requests of the fields that edit through a format, the texts a
// format makes of values, and the variants that change what a format does.
#pragma once

#include "pk.h"

// Runs one request for a user of `format` (a format object or a link to one): the current
// variant's format function, or the built-in procedure, gets it. `state` is the user's slot;
// `display` may be null where the request needs none. 1 on success, 0 on refusal.
int YFormatRequest(PK_FmtRequest* request, PK_ID format, PK_FmtContent* content, void** state,
                   PK_FmtDisplay* display);
// The display text of `text` through `format` (cut to `maxChars` when not 0), left in
// `display`, which the caller frees. 1 when a state could be made.
int YFormatValueText(PK_ID format, const char* text, int maxChars, PK_FmtDisplay* display);
// A user drops its format: the state (when there is one) is freed with `caller` as caller word.
void YFormatEnd(PK_ID format, uint32_t caller, PK_FmtContent* content, void** state);
// The built-in procedure, behind PK_FmtDefaultProc.
int YFormatDefaultProc(PK_FmtRequest* request, PK_FmtFormat* format, void** handle,
                       PK_FmtContent* content, void** state, PK_FmtDisplay* display);

// The display text of `value` through a format object or format function (0: the format
// text alone says how), or null when it cannot be formatted. The text lives until the next
// call.
const char* YFormatApply(PK_ID format, const char* formatText, const char* value);
