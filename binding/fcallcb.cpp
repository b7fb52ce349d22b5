// Callback and content functions, called from the event delivery with their argument
// records; and the entries through which the event delivery and the rule interpreter reach
// this layer.
#include "binding/fcall.h"

#include "file/error.h"
#include "file/file.h"
#include "file/trace.h"
#include "object/controls/canvas.h"
#include "object/core/dispatch.h"
#include "object/core/evservices.h"
#include "object/core/types.h"
#include "object/decl/func.h"
#include "object/resources/format.h"
#include "rule/event/event.h"

namespace {
constexpr const char* kModule = "binding/fcall";
// The callback trace names events for bits 0 to 27 of evbits only, bit k standing for event k+1;
// any higher bit shows in the hex word but not in the list.
constexpr unsigned kFcallcbEvents = 28; // event codes 1..28

// What both call paths need of a function, gathered once. The guard keeps the function object
// locked for the whole call, including while its entry runs. An empty guard leaves callable false,
// so both callers answer 0.
struct FcallcbTarget {
    YObjectLockGuard fn;
    bool callable = false; // bound to an entry that may be called
    bool remote = false;   // its application is remote
    unsigned language = 0;
};

// A function with no parent, or whose parent is not an application, counts as local. The language
// is the masked YFF_LANGUAGE field of the function's flags.
FcallcbTarget targetOf(PK_ID function) {
    FcallcbTarget t{YFcallLock(function)};
    if (!t.fn) return t;
    const YFuncObject* o = t.fn.as<YFuncObject>();
    t.callable = YFcallCallable(o->func.entry);
    t.language = o->func.flags & YFF_LANGUAGE;
    const PK_ID parent = o->resrc.parent;
    t.remote = parent && YObjectDatatype(parent) == DT_application && YFcallIsRemote(parent);
    return t;
}

// The entry with the record's address; its 32-bit answer.
uint32_t callWithRecord(const FcallcbTarget& t, void* record) {
    const uintptr_t word = reinterpret_cast<uintptr_t>(record);
    // Language 3 takes the pascal convention and every other language the C one. Where there is
    // only one convention, YFcallThunk ignores the choice.
    const YFcallConv conv = t.language == 3 ? YFcallConv::Pascal : YFcallConv::C;
    const PK_EntryFunc entry = t.fn.as<YFuncObject>()->func.entry;
    // The record's address is the single parameter word. Only the low 32 bits of the answer word
    // are kept.
    return static_cast<uint32_t>(YFcallThunk(entry, &word, sizeof word, conv));
}

void traceCallBackArgs(const PK_CallBackArgs* a) {
    YTrace(YT_FA | YT_OPEN, "evbits = %08lX ", static_cast<unsigned long>(a->evbits));
    // The open parenthesis goes before the first set event and a space before each later one. With
    // evbits 0x5, bits 0 and 2 give events 1 and 3, traced as "(E1 E3)". With no bits set the line
    // just closes with ")".
    char separator = '(';
    for (unsigned event = 1; event <= kFcallcbEvents; ++event) {
        if (!(a->evbits & 1u << (event - 1))) continue;
        YTrace(YT_CONT, "%c$E", separator, static_cast<int>(event));
        separator = ' ';
    }
    YTrace(YT_CONT | YT_CLOSE, ")");
    YTrace(YT_FA, "object = $I", a->object);
    YTrace(YT_FA, "accel = $I", a->accel);
    YTrace(YT_FA, "index = %d", static_cast<int>(a->index));
    YTrace(YT_FA, "skeyno = %d", static_cast<int>(a->skeyno));
}

void traceContentArgs(const PK_ContentArgs* a) {
    YTrace(YT_FA, "object = $I", a->object);
    YTrace(YT_FA, "reason = %d", static_cast<int>(a->reason));
    YTrace(YT_FA, "vis = [%d..%d]", static_cast<int>(a->visFirst), static_cast<int>(a->visLast));
    YTrace(YT_FA, "load = [%d..%d]", static_cast<int>(a->loadFirst), static_cast<int>(a->loadLast));
    YTrace(YT_FA, "count = %d", static_cast<int>(a->count));
    YTrace(YT_FA, "header = %d", static_cast<int>(a->header));
}

// Reports the unknown language value and raises BadType. What the raise returns becomes the
// caller's called flag.
int refuseLanguage(const FcallcbTarget& t) {
    YReport('E', "$T: unknown language %d", t.fn.object(), static_cast<int>(t.language));
    return Y_RAISE(YE_BadType, 0);
}

} // namespace

// Unbound functions, and functions without a callable entry, answer 0 with nothing traced. Remote
// functions go wholly to the network hook, which does its own tracing, and answer 0 when no
// network binding has registered.
int YFcallCallBack(PK_ID function, int* answer, PK_CallBackArgs* args) {
    const FcallcbTarget t = targetOf(function);
    if (!t.callable) return 0;
    if (t.remote) return YNetHook.callback ? YNetHook.callback(function, answer, args) : 0;
    YTrace(YT_FC, "$T (CallBackArgs)", t.fn.object());
    traceCallBackArgs(args);
    int called = 0;
    // Local dispatch by language: 4 goes to the FORTRAN hook and 5 or 6 to the COBOL hook.
    // Languages 1 to 3 call the entry directly with the record's address. Any other value is
    // refused. A missing hook answers 0.
    if (t.language == 4)
        called = YFortranBinding.callback ? YFortranBinding.callback(function, answer, args) : 0;
    else if (t.language == 5 || t.language == 6)
        called = YCobolBinding.callback ? YCobolBinding.callback(function, answer, args) : 0;
    else if (t.language >= 1 && t.language <= 3)
        *answer = static_cast<int>(callWithRecord(t, args)), called = 1;
    else
        called = refuseLanguage(t);
    YTrace(YT_FR, "$T = $B (returned $B)", t.fn.object(), called, *answer);
    return called;
}

// Follows the same order as the callback path. Language 4 has no content hook, so it answers 0
// without a report. A directly called entry's answer is dropped.
int YFcallContent(PK_ID function, PK_ContentArgs* args) {
    const FcallcbTarget t = targetOf(function);
    if (!t.callable) return 0;
    if (t.remote) return YNetHook.content ? YNetHook.content(function, args) : 0;
    YTrace(YT_FC, "$T (ContentArgs)", t.fn.object());
    traceContentArgs(args);
    int called = 0;
    if (t.language == 5 || t.language == 6)
        called = YCobolBinding.content ? YCobolBinding.content(function, args) : 0;
    else if (t.language >= 1 && t.language <= 3)
        callWithRecord(t, args), called = 1;
    else if (t.language != 4) // no FORTRAN content functions
        called = refuseLanguage(t);
    YTrace(YT_FR, "$T = $B", t.fn.object(), called);
    return called;
}

// --- the event delivery's entries ---------------------------------------------------------------

namespace {

// The object's class names the functions for the event and fills their records.
int setupArgs(const YEventRecord* record, YEventArgs* args) {
    // A zero or dead object yields no functions, and the event gets neither call.
    if (!record->id || !YObjectIsLive(record->id)) return 0;
    // The request carries the addresses of four fields of args, so the object's class fills them
    // in place through the query.
    YSetupEventRequest request{record, &args->callback, &args->content, &args->callbackRecord,
                               &args->contentRecord};
    YObjectQuery(record->id, YA_SetupEvent, reinterpret_cast<intptr_t>(&request));
    // Answers 1 when either a callback or a content function was named; the records may still be
    // null.
    return args->callback || args->content ? 1 : 0;
}

int callBack(PK_ID function, int* cont, void* record) {
    // A null record becomes an all-zero record on this stack frame, valid only for this call, so
    // the callee always gets an address.
    PK_CallBackArgs none{};
    return YFcallCallBack(function, cont, record ? static_cast<PK_CallBackArgs*>(record) : &none);
}

int content(PK_ID function, void* record) {
    PK_ContentArgs none{};
    return YFcallContent(function, record ? static_cast<PK_ContentArgs*>(record) : &none);
}

// 0 when the function is not live, or has no simulation rule.
PK_ID simulationRule(PK_ID function) {
    const YObjectLockGuard fn = YFcallLock(function);
    return fn ? fn.as<YFuncObject>()->func.simrule : 0;
}

// A format function's entry with its six record pointers, in its declared convention.
uintptr_t fcallcbFormatEntry(const YFuncPart* f, const uintptr_t words[6]) {
    // Six words make 48 bytes on 64-bit platforms, within the thunk's limit of eight words.
    const YFcallConv conv = (f->flags & YFF_LANGUAGE) == 3 ? YFcallConv::Pascal : YFcallConv::C;
    return YFcallThunk(f->entry, words, 6 * sizeof(uintptr_t), conv);
}

// A canvas function's entry with its record's address, in its declared convention.
int fcallcbCanvasEntry(const YFuncPart* f, PK_CanvasUserArgs* args) {
    const uintptr_t word = reinterpret_cast<uintptr_t>(args);
    const YFcallConv conv = (f->flags & YFF_LANGUAGE) == 3 ? YFcallConv::Pascal : YFcallConv::C;
    // The answer word is cut to its low 32 bits before it becomes an int.
    return static_cast<int>(static_cast<uint32_t>(YFcallThunk(f->entry, &word, sizeof word, conv)));
}
} // namespace

// Runs at boot, before the event delivery uses YFunctionEntry, with the interpreter's part put in
// first. The initializer's order is setup, content, callback, simulation rule. Changing the field
// order of that struct without changing this list would hand the wrong functions over.
void YFcallInstall() {
    YFcallInstallRules();
    YFormatEntryCall = fcallcbFormatEntry;
    YCanvasEntryCall = fcallcbCanvasEntry;
    YFunctionEntry = {setupArgs, content, callBack, simulationRule};
}
