// Format requests of the users of format objects: the variant in use, the parse on the first
// state, the user count, the call of an application format function, the code pages of the
// display around a request, and the texts a format makes of values.
#include "object/resources/format.h"
#include "object/core/link.h"

#include <cstring>
#include <string>

#include "file/alloc.h"
#include "file/error.h"
#include "file/ffao.h"
#include "file/file.h"
#include "file/runenv.h"
#include "file/trace.h"
#include "object/core/class.h"
#include "object/core/import.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/decl/func.h"
#include "object/resources/varesrc.h"

namespace {
constexpr const char* kModule = "object/format";
// formatCallFunction calls only functions whose kind field equals this value.
constexpr unsigned kFormatFuncKind = 4;

using YFormatFunc = PK_Boolean (*)(PK_FmtRequest*, PK_FmtFormat*, void**, PK_FmtContent*, void**,
                                   PK_FmtDisplay*);

// Without the function-call layer: a plain C call.
uintptr_t formatCallDirect(const YFuncPart* f, const uintptr_t words[6]) {
    // The default YFormatEntryCall. It reinterprets the function's entry as the six-argument
    // format signature and passes the words in the order request, format, handle, content, state,
    // display.
    const auto call = reinterpret_cast<YFormatFunc>(f->entry);
    return static_cast<uintptr_t>(
        call(reinterpret_cast<PK_FmtRequest*>(words[0]), reinterpret_cast<PK_FmtFormat*>(words[1]),
             reinterpret_cast<void**>(words[2]), reinterpret_cast<PK_FmtContent*>(words[3]),
             reinterpret_cast<void**>(words[4]), reinterpret_cast<PK_FmtDisplay*>(words[5])));
}

// The object behind a link (its import loaded when needed); any other ID as it is.
PK_ID behindLink(PK_ID id) {
    // A zero or dead ID comes back unchanged, so the later ifLive check fails on it.
    if (!id || !YObjectIsLive(id)) return id;
    return YLinkTarget(id);
}

YFormatWsi* formatWsiOf(void* object) {
    return static_cast<YFormatWsi*>(YWsiPart(object));
}

// The function of a variant: 0 for the built-in procedure (also while a name is pending).
PK_ID formatFunctionOf(const YFormatEntry* entry) {
    // Both DT_void and DT_pending give 0, which sends requests to YFormatDefaultProc.
    return entry && entry->procedure.type != DT_void && entry->procedure.type != DT_pending
               ? entry->procedure.v.id
               : 0;
}

const YFormatEntry* formatEntryInUse(PK_ID format) {
    return YFormatFindEntry(format, YVariantKey(YVK_FORMAT), 0);
}

// An application format function; false when it has no entry that may be called.
bool formatCallFunction(const YObjectLockGuard& fn, PK_FmtRequest* request, PK_FmtFormat* format,
                        void** handle, PK_FmtContent* content, void** state, PK_FmtDisplay* display,
                        int* result) {
    const YFuncPart& f = fn.as<YFuncObject>()->func;
    const auto word = reinterpret_cast<uintptr_t>(f.entry);
    // An entry word of 0, of all ones, or of 32-bit all ones counts as unbound; the caller then
    // logs the function instead of calling it.
    const bool bound = word && word != ~uintptr_t{0} && word != uintptr_t{0xFFFFFFFFu};
    if (!bound || (f.flags & YFF_KIND) >> YFF_KINDSHIFT != kFormatFuncKind) return false;
    // The run state is restored afterwards only when the function left it at PK_RS_FormatFunction,
    // so a state the function set itself is kept.
    const unsigned before = YApiSetRunState(PK_RS_FormatFunction);
    YTrace(YT_FC, "$T (FormatArgs)", fn.object());
    const uintptr_t words[6] = {
        reinterpret_cast<uintptr_t>(request), reinterpret_cast<uintptr_t>(format),
        reinterpret_cast<uintptr_t>(handle),  reinterpret_cast<uintptr_t>(content),
        reinterpret_cast<uintptr_t>(state),   reinterpret_cast<uintptr_t>(display)};
    *result = static_cast<PK_Boolean>(YFormatEntryCall(&f, words)) ? 1 : 0;
    YTrace(YT_FR, "$T = $B", fn.object(), *result);
    if (YApiRunState() == PK_RS_FormatFunction) YApiSetRunState(before);
    return true;
}

// --- code pages around a request ------------------------------------------------------------

// Converts `size` characters in place when the conversion keeps the length.
bool convertInPlace(char* text, size_t size, int from, int to) {
    // YTextConvert returns a new allocation. It is copied back only when its length is the same,
    // since the caller's buffer cannot grow, and it is freed either way; on a mismatch the text
    // stays unchanged.
    char* converted = YTextConvert(text, nullptr, 0, from, to);
    const bool same = converted && std::strlen(converted) == size;
    if (same) std::memcpy(text, converted, size);
    YMemFree(converted);
    return same;
}

// Switches the caller's display and modify texts to the internal code page (0) for one request,
// and switches them back in the destructor. display->codePage is set to 0 while the procedure runs
// and restored afterwards; a converted modify text is an owned copy that takes the place of the
// caller's pointer until then.
struct CodePageScope {
    PK_FmtRequest* request;
    PK_FmtDisplay* display;
    uint8_t callerPage = 0;
    uint8_t page = 0; // 0 once a conversion has failed
    const char* callerModify = nullptr;
    char* modify = nullptr;

    CodePageScope(PK_FmtRequest* r, PK_FmtDisplay* d) : request(r), display(d) {
        if (!display || !display->codePage) return;
        callerPage = page = display->codePage;
        display->codePage = 0;
        if (display->text && display->length &&
            !convertInPlace(display->text, display->length, page, 0)) {
            YReport('W',
                    "formatter couldn't convert display string from codepage %d into "
                    "internal codepage",
                    static_cast<int>(page));
            // Page 0 stops both the modify conversion and the conversion back in the destructor,
            // but the caller's code page is still restored.
            page = 0;
        }
        if (page && request->code == PKFMT_Modify) convertModify();
    }
    void convertModify() {
        auto& m = request->u.modify;
        callerModify = m.text;
        if (!m.text || m.length <= 0) return;
        // The length bounds the scan because the modify text need not be terminated; the
        // std::string adds the terminator that YTextConvert reads.
        const size_t size = strnlen(m.text, static_cast<size_t>(m.length));
        const std::string typed(m.text, size);
        modify = YTextConvert(typed.c_str(), nullptr, 0, page, 0);
        // On a length mismatch the caller's text stays in place; the unused copy is freed in the
        // destructor.
        if (modify && std::strlen(modify) == size) {
            m.text = modify;
            return;
        }
        YReport('W',
                "formatter couldn't convert modify string from codepage %d into internal "
                "codepage",
                static_cast<int>(page));
    }
    ~CodePageScope() {
        // callerPage 0 means the constructor changed nothing, so there is nothing to undo.
        if (!display || !callerPage) return;
        if (page && display->text && display->length &&
            !convertInPlace(display->text, display->length, 0, page))
            YReport('W',
                    "formatter couldn't convert display string from internal codepage into "
                    "codepage %d",
                    static_cast<int>(page));
        display->codePage = callerPage;
        // The caller's pointer goes back before the converted copy is freed, so the request never
        // points at freed memory.
        if (request->code == PKFMT_Modify && modify) request->u.modify.text = callerModify;
        YMemFree(modify);
    }
    CodePageScope(const CodePageScope&) = delete;
    CodePageScope& operator=(const CodePageScope&) = delete;
};

// The process-wide record of YFormatApply.
PK_FmtDisplay gApplied;

// A user that lives for one text: the format `how` (a function or 0) parses `formatText`.
int applyTransient(PK_ID how, const char* formatText, const char* value) {
    // A format user with no object, living on the stack. CreateState through YFormatUserRequest
    // parses formatText because the handle is empty, SetContent writes into gApplied, and then the
    // state and the parsed format are freed in that order.
    YFormatWsi transient{};
    PK_FmtContent content{};
    void* state = nullptr;
    PK_FmtRequest request{};
    request.code = PKFMT_CreateState;
    YFormatUserRequest(&request, 0, &transient, how, formatText, &content, &state, nullptr);
    int ok = 0;
    // No state means the parse or the create failed; a handle from a parse that succeeded is still
    // freed below.
    if (state) {
        request = PK_FmtRequest{};
        request.code = PKFMT_SetContent;
        request.u.text.text = value;
        ok = YFormatCallProc(how, &request, &transient.format, &transient.handle, &content, &state,
                             &gApplied);
        request = PK_FmtRequest{};
        request.code = PKFMT_FreeState;
        YFormatCallProc(how, &request, &transient.format, &transient.handle, &content, &state,
                        nullptr);
    }
    if (transient.handle) {
        request = PK_FmtRequest{};
        request.code = PKFMT_FreeFormat;
        YFormatCallProc(how, &request, &transient.format, &transient.handle, nullptr, nullptr,
                        nullptr);
    }
    YMemFree(content.text);
    return ok;
}
} // namespace

YFormatEntryCaller YFormatEntryCall = formatCallDirect;

// Function 0 uses the built-in procedure. Any other ID, after link resolution, must be a live
// object of the function class, else NotClassFunc is raised. An unbound function or one of another
// kind is only logged and gives 0.
int YFormatCallProc(PK_ID function, PK_FmtRequest* request, PK_FmtFormat* format, void** handle,
                    PK_FmtContent* content, void** state, PK_FmtDisplay* display) {
    if (!function) return YFormatDefaultProc(request, format, handle, content, state, display);
    const PK_ID behind = behindLink(function);
    YObjectLockGuard fn = YObjectLockGuard::ifLive(behind);
    if (!fn || YHeader(fn.object())->cls != &YFunctionClassRec) return Y_RAISE(YE_NotClassFunc, 0);
    int result = 0;
    if (formatCallFunction(fn, request, format, handle, content, state, display, &result))
        return result;
    YStreamPrintf(YLogStream, "$T would be called\n", fn.object());
    return 0;
}

// On CreateState with no parsed format yet, the format text is parsed first, and there must be no
// users then. Without a handle every request fails. users counts states: it rises when a create
// succeeds into an empty state and falls when a free of an existing state succeeds, so two creates
// into fresh states give 2.
int YFormatUserRequest(PK_FmtRequest* request, PK_ID, YFormatWsi* wsi, PK_ID function,
                       const char* formatText, PK_FmtContent* content, void** state,
                       PK_FmtDisplay* display) {
    if (request->code == PKFMT_Parse) YInternalError(kModule, __LINE__, "parse from a user");
    if (request->code == PKFMT_CreateState && !wsi->handle) {
        Y_ASSERT(wsi->users == 0, kModule);
        PK_FmtRequest parse{};
        parse.code = PKFMT_Parse;
        parse.u.text.text = formatText;
        parse.caller = request->caller;
        YFormatCallProc(function, &parse, &wsi->format, &wsi->handle, nullptr, nullptr, nullptr);
    }
    if (!wsi->handle) return 0;
    const bool hadState = state && *state;
    const int ok =
        YFormatCallProc(function, request, &wsi->format, &wsi->handle, content, state, display);
    if (ok && request->code == PKFMT_CreateState && !hadState) ++wsi->users;
    if (ok && request->code == PKFMT_FreeState && hadState && wsi->users > 0) --wsi->users;
    return ok;
}

int YFormatRequest(PK_FmtRequest* request, PK_ID format, PK_FmtContent* content, void** state,
                   PK_FmtDisplay* display) {
    const PK_ID id = behindLink(format);
    YObjectLockGuard held = YObjectLockGuard::ifLive(id);
    if (!held || YHeader(held.object())->cls != &YFormatClassRec) return Y_RAISE(YE_BadValue, 0);
    const YFormatEntry* entry = formatEntryInUse(id);
    const char* text = entry ? entry->format : "";
    const PK_ID function = formatFunctionOf(entry);
    // Built after the entry lookup and destroyed on return, so the texts are converted back only
    // after the request has run.
    const CodePageScope pages(request, display);
    return YFormatUserRequest(request, id, formatWsiOf(held.object()), function, text, content,
                              state, display);
}

// Returns 1 once a state was created. The results of SetMaximum and SetContent are not checked,
// and maxChars is narrowed to 16 bits.
int YFormatValueText(PK_ID format, const char* text, int maxChars, PK_FmtDisplay* display) {
    PK_FmtContent content{};
    void* state = nullptr;
    PK_FmtRequest request{};
    request.code = PKFMT_CreateState;
    if (!YFormatRequest(&request, format, &content, &state, nullptr)) return 0;
    if (maxChars) {
        request = PK_FmtRequest{};
        request.code = PKFMT_SetMaximum;
        request.u.maximum.chars = static_cast<int16_t>(maxChars);
        YFormatRequest(&request, format, &content, &state, display);
    }
    request = PK_FmtRequest{};
    request.code = PKFMT_SetContent;
    request.u.text.text = text;
    YFormatRequest(&request, format, &content, &state, display);
    YFormatEnd(format, 0, &content, &state);
    YMemFree(content.text); // a format function may leave it
    return 1;
}

void YFormatEnd(PK_ID format, uint32_t caller, PK_FmtContent* content, void** state) {
    // Without a state there is nothing to free, and no request is sent.
    if (!state || !*state) return;
    PK_FmtRequest request{};
    request.code = PKFMT_FreeState;
    request.caller = caller;
    YFormatRequest(&request, format, content, state, nullptr);
}

// Resets the shared gApplied record and returns its text. That text is overwritten by the next
// call, and null is returned on failure or when there is no text.
const char* YFormatApply(PK_ID format, const char* formatText, const char* value) {
    gApplied.length = gApplied.cursor = gApplied.anchor = 0;
    if (gApplied.text) gApplied.text[0] = 0;
    const PK_ID how = behindLink(format);
    // A zero or dead ID counts as DT_instance and goes to applyTransient; with 0 the built-in
    // procedure parses formatText.
    const PK_Type type =
        how && YObjectIsLive(how) ? YObjectDatatype(how) : static_cast<PK_Type>(DT_instance);
    int ok = 0;
    if (type == DT_format)
        ok = YFormatValueText(how, value, 0, &gApplied);
    else if (type == DT_function || type == DT_instance)
        ok = applyTransient(how, formatText, value);
    return ok && gApplied.text ? gApplied.text : nullptr;
}
