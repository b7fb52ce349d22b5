// The built-in format procedure: the table of format kinds, the choice of a kind by the
// prefix of a format text, and the dispatch of a request to the kind's operation with the
// checks of what each request needs.
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "object/resources/format.h"
#include "object/resources/formkind.h"

namespace {
constexpr const char* kModule = "object/format";

// Format texts that choose no kind fail to parse.
const YFormatKind kInvalid = {.name = "invalid", .prefix = "", .prefixLength = 0, .index = 0};

// Slots 0, 1, 5 and 6 hold the invalid kind. formprocKindOf reads a handle's first byte as a slot
// number here, and YFormatChooseKind scans the slots in order for a prefix match.
constexpr unsigned kFormprocKinds = 7;
const YFormatKind* const kTable[kFormprocKinds] = {
    &kInvalid, &kInvalid, &YFormatKindScanf, &YFormatKindPattern, &YFormatKindStandard,
    &kInvalid, &kInvalid,
};

bool isPatternLetter(char c) {
    // strchr also finds the terminating null, so the trailing test keeps a zero character from
    // counting as a pattern letter.
    return std::strchr("9ACHNUX", c) != nullptr && c;
}

bool isPunctOrBlank(char c) {
    const auto u = static_cast<unsigned char>(c);
    // OR-ing 0x20 folds upper case onto lower case, so one range test covers both cases of a
    // letter.
    const bool alnum = (u >= '0' && u <= '9') || ((u | 0x20) >= 'a' && (u | 0x20) <= 'z');
    // Blank means space or tab; any other printable ASCII character that is not a digit or letter
    // also counts.
    return c == ' ' || c == '\t' || (u > 0x20 && u < 0x7F && !alnum);
}

// A handle made by a kind's parse starts with that kind's slot number as one byte. A byte past the
// table raises an internal error instead of being used as an index.
const YFormatKind& formprocKindOf(void* handle) {
    const uint8_t index = *static_cast<const uint8_t*>(handle);
    if (index >= kFormprocKinds) YInternalError(kModule, __LINE__, "format handle of no kind");
    return *kTable[index];
}

// Does nothing without a state. Otherwise the kind's own freer or a plain free runs and the slot
// is cleared, so a second call finds null and returns.
void formprocFreeState(const YFormatKind& kind, void** state, PK_FmtContent* content) {
    if (!*state) return;
    if (kind.freeState)
        kind.freeState(*state, content);
    else
        YMemFree(*state);
    *state = nullptr;
}

int formprocParse(PK_FmtRequest* request, PK_FmtFormat* format, void** handle) {
    const char* text = request->u.text.text ? request->u.text.text : "";
    uint8_t fill = 0;
    const YFormatKind& kind = YFormatChooseKind(&text, &fill);
    format->fill = fill;
    // A kind with no parse, such as the invalid kind, fails the request and leaves the handle
    // untouched; the fill is stored in the format even then.
    if (!kind.parse) return 0;
    int errorPos = -1;
    *handle = kind.parse(format, text, &errorPos);
    return *handle != nullptr;
}

int formprocDispatch(PK_FmtRequest* request, PK_FmtFormat* format, void** handle,
                     PK_FmtContent* content, void** state, PK_FmtDisplay* display) {
    // Every request after a failed parse, or after FreeFormat, finds a null handle and fails here.
    if (!*handle) return 0;
    const YFormatKind& kind = formprocKindOf(*handle);
    const uint8_t code = request->code;
    switch (code) {
    case PKFMT_FreeFormat:
        if (kind.freeFormat)
            kind.freeFormat(*handle);
        else
            YMemFree(*handle);
        *handle = nullptr;
        return 1;
    case PKFMT_CreateState:
        if (!state || !content) YInternalError(kModule, __LINE__, "no state or content");
        // Any earlier state is released first; a kind without createState then leaves it null and
        // the request fails.
        formprocFreeState(kind, state, content);
        if (kind.createState) *state = kind.createState(format, *handle, content);
        return *state != nullptr;
    case PKFMT_FreeState:
        if (!state) YInternalError(kModule, __LINE__, "no state");
        formprocFreeState(kind, state, content);
        return 1;
    default: break;
    }
    YFormatOp op = nullptr;
    switch (code) {
    case PKFMT_SetContent: op = kind.setContent; break;
    case PKFMT_SetSelection: op = kind.setSelection; break;
    case PKFMT_SetMaximum: op = kind.setMaximum; break;
    case PKFMT_BuildDisplay: op = kind.display; break;
    case PKFMT_FocusIn: op = kind.focusIn; break;
    case PKFMT_FocusOut: op = kind.focusOut; break;
    case PKFMT_Modify: op = kind.modify; break;
    case PKFMT_CursorKey: op = kind.cursorKey; break;
    case PKFMT_Select: op = kind.select; break;
    default: YInternalError(kModule, __LINE__, "unknown format request");
    }
    if (!state || !*state || !content) YInternalError(kModule, __LINE__, "no format state");
    // Codes numbered at or above PKFMT_BuildDisplay need a display record; lower codes may pass
    // null.
    if (code >= PKFMT_BuildDisplay && !display) YInternalError(kModule, __LINE__, "no display");
    // A missing operation succeeds for the selection, maximum and focus requests and fails for
    // content, display, modify, cursor-key and select requests.
    if (!op) {
        const bool optional = code == PKFMT_SetSelection || code == PKFMT_SetMaximum ||
                              code == PKFMT_FocusIn || code == PKFMT_FocusOut;
        return optional ? 1 : 0;
    }
    return op(request, format, *handle, content, *state, display);
}
} // namespace

const YFormatKind& YFormatChooseKind(const char** text, uint8_t* fill) {
    const char* t = *text ? *text : "";
    // A leading S takes the next character as the fill used to mask displays, or '*' when the text
    // ends there; e.g. "S#abc" gives fill '#' and leaves "abc" to be classified.
    if (*t == 'S') {
        ++t;
        *fill = *t ? static_cast<uint8_t>(*t++) : static_cast<uint8_t>('*');
    }
    const YFormatKind* chosen = &kInvalid;
    // Empty text after the fill prefix chooses the standard kind, so both "" and "S" do.
    if (!*t) {
        chosen = &YFormatKindStandard;
    } else if (isPatternLetter(*t)) {
        chosen = &YFormatKindPattern;
    } else {
        for (const YFormatKind* kind : kTable) {
            // Kinds with an empty prefix, here the invalid and standard ones, are skipped; the
            // first matching prefix wins and is stripped from the text.
            if (!kind->prefixLength || std::strncmp(t, kind->prefix, kind->prefixLength) != 0)
                continue;
            chosen = kind;
            t += kind->prefixLength;
            break;
        }
        // Text starting with a blank or punctuation but no known prefix is still taken as a
        // pattern, with a warning; anything else stays invalid.
        if (chosen == &kInvalid && isPunctOrBlank(*t)) {
            YReport('W', "please use prefix '=' for pattern format string %S", t);
            chosen = &YFormatKindPattern;
        }
    }
    *text = t;
    return *chosen;
}

void YFormatMaskDisplay(const PK_FmtFormat* format, PK_FmtDisplay* display) {
    // Each shown character is overwritten with the fill and the terminator at display->length
    // stays; a zero fill leaves the display as built.
    if (!format->fill || !display->text) return;
    std::memset(display->text, format->fill, display->length);
}

int YFormatDefaultProc(PK_FmtRequest* request, PK_FmtFormat* format, void** handle,
                       PK_FmtContent* content, void** state, PK_FmtDisplay* display) {
    if (!request || !format || !handle) YInternalError(kModule, __LINE__, "no format request");
    // Parse is accepted only on a fresh call: no handle yet and no content, state or display.
    if (request->code == PKFMT_Parse) {
        if (*handle || content || state || display)
            YInternalError(kModule, __LINE__, "parse of a parsed format");
        return formprocParse(request, format, handle);
    }
    const int ok = formprocDispatch(request, format, handle, content, state, display);
    // Masking follows every request that carries a display, whether it succeeded or not.
    if (display) YFormatMaskDisplay(format, display);
    return ok;
}
