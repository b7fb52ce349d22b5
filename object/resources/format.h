// Format objects at work: the requests of the fields that edit through a format, the texts a
// format makes of values, and the variants that change what a format does.
// Halves: object/resources/form*.cpp, format/print/resprintval.cpp, format/bile/bileresent.cpp.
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
// How the entry of an application format function is called with its six record pointers:
// the function-call layer puts in a call in the convention the function was declared with;
// until then a plain C call.
struct YFuncPart;
using YFormatEntryCaller = uintptr_t (*)(const YFuncPart* function, const uintptr_t words[6]);
extern YFormatEntryCaller YFormatEntryCall;

// The built-in procedure, behind PK_FmtDefaultProc.
int YFormatDefaultProc(PK_FmtRequest* request, PK_FmtFormat* format, void** handle,
                       PK_FmtContent* content, void** state, PK_FmtDisplay* display);

// The display text of `value` through a format object or format function (0: the format
// text alone says how), or null when it cannot be formatted. The text lives until the next
// call.
const char* YFormatApply(PK_ID format, const char* formatText, const char* value);

// --- the format class's window-system part and the request machinery ---------------------

struct YFormatKind;

// Shared by all users of one format object: the users with a live state, the format's own
// record and the parsed format (null until the first user asks for a state).
struct YFormatWsi {
    uint32_t flags; // the flag word every window-system part begins with
    int16_t users;
    PK_FmtFormat format;
    void* handle;
};

// A request for a user of a locked format object: request 11 parses the format first when
// it is not parsed yet; the user count follows 11 and 12. `function` (0: the built-in
// procedure) and `formatText` are those of the variant in use.
int YFormatUserRequest(PK_FmtRequest* request, PK_ID format, YFormatWsi* wsi, PK_ID function,
                       const char* formatText, PK_FmtContent* content, void** state,
                       PK_FmtDisplay* display);
// Hands the six records to a format function (0: YFormatDefaultProc); 0 when it cannot be
// called.
int YFormatCallProc(PK_ID function, PK_FmtRequest* request, PK_FmtFormat* format, void** handle,
                    PK_FmtContent* content, void** state, PK_FmtDisplay* display);
// The kind a format text names: a leading "S" sets the fill character (the next character,
// or '*'), then a kind's prefix is consumed. `*text` is left after what was consumed.
const YFormatKind& YFormatChooseKind(const char** text, uint8_t* fill);
// Shows every display character as the format's fill character, when it has one.
void YFormatMaskDisplay(const PK_FmtFormat* format, PK_FmtDisplay* display);
// Frees the parsed format of a locked format object (its users rebuild their states).
void YFormatDropParsed(void* object);
