// The interface-file reader's function and rule declarations: the signature is read and
// checked for form (language, kind, at most eight parameters with sizes and directions);
// the stub records only the name and the class.
#include "format/script/iface_int.h"
#include "object/core/class.h"
#include "object/core/types.h"

namespace {
constexpr long kSizeMax = 65535;

// Sets sig.language only when a language keyword is present: 2 for C, 3 for Pascal, 4 for Fortran
// and 5 for COBOL, with "cobol cancel" giving 6. Without a keyword, the value from the reset in
// YIfFunction stays.
void language(YIfReader* r) {
    switch (YIfPeek(r)) {
    case YTOK_C: r->sig.language = 2; break;
    case YTOK_PASCAL: r->sig.language = 3; break;
    case YTOK_FORTRAN: r->sig.language = 4; break;
    case YTOK_COBOL: r->sig.language = 5; break;
    default: return;
    }
    YIfNext(r);
    if (r->sig.language == 5 && YIfTake(r, YTOK_CANCEL)) r->sig.language = 6;
}

// A kind keyword sets sig.kind to 2 through 6. A datatype name instead sets the result type from
// the token's number and leaves sig.kind as it was reset. At most one of the two is read.
void kind(YIfReader* r) {
    switch (YIfPeek(r)) {
    case YTOK_CALLBACK: r->sig.kind = 2; break;
    case YTOK_CANVASFUNC: r->sig.kind = 3; break;
    case YTOK_FORMATFUNC: r->sig.kind = 4; break;
    case YTOK_CONTENTFUNC: r->sig.kind = 5; break;
    case YTOK_SPINFUNC: r->sig.kind = 6; break;
    case YTOK_DATATYPENAME: r->sig.result = r->value.tok.number; break;
    default: return;
    }
    YIfNext(r);
}

// "input", "output", both in either order, or none (both).
uint8_t direction(YIfReader* r) {
    // Returns 1 for input, 2 for output and 3 for both. "output input" also gives 3, and no
    // direction word gives 3.
    if (YIfTake(r, YTOK_INPUT)) return YIfTake(r, YTOK_OUTPUT) ? 3 : 1;
    if (YIfTake(r, YTOK_OUTPUT)) return YIfTake(r, YTOK_INPUT) ? 3 : 2;
    return 3;
}

// DATATYPENAME ["[" NUMBER "]"] [IDENT], or "record" and the record's path; then a direction.
bool parameter(YIfReader* r) {
    int32_t type = 0, size = 0;
    const int token = YIfPeek(r);
    // record is the only class name accepted for a parameter; any other class is reported by name.
    if (token == YTOK_CLASSNAME && r->value.tok.classRec != &YRecordClassRec)
        return YIfError(r, "Only class 'record' allowed: found '$C'", r->value.tok.classRec);
    // "record" names the class and the datatype alike.
    if (token == YTOK_CLASSNAME ||
        (token == YTOK_DATATYPENAME && r->value.tok.number == DT_record)) {
        YIfNext(r);
        const char* last = nullptr;
        // The record's path is read relative to the import; the last segment it finds is not kept.
        if (!YIfPath(r, r->import, &last)) return false;
        type = DT_record;
    } else {
        if (YIfPeek(r) != YTOK_DATATYPENAME) return YIfFail(r);
        type = r->value.tok.number;
        YIfNext(r);
        if (YIfTake(r, '[')) {
            if (YIfPeek(r) != YTOK_NUMBER) return YIfError(r, "Illegal index type");
            long n = r->value.tok.number;
            YIfNext(r);
            // Sizes run from 1 to 65535: "[0]" and "[70000]" are rejected, and "[80]" gives size
            // 80.
            if (n < 1 || n > kSizeMax) return YIfError(r, "Illegal index '%ld'", n);
            size = static_cast<int32_t>(n);
            if (!YIfExpect(r, ']')) return false;
        }
        // A parameter name is optional and is discarded.
        YIfTake(r, YTOK_IDENT);
    }
    uint8_t dir = direction(r);
    YIfSignature& sig = r->sig;
    // Parameters beyond YIF_PARAMS are not stored. count stops at YIF_PARAMS + 1, so the warning
    // comes once, when the first extra parameter arrives, and not for later ones.
    if (sig.count == YIF_PARAMS) YScanWarn(r->scanner, 0, "Too many arguments to function");
    if (sig.count < YIF_PARAMS) sig.params[sig.count] = {type, size, dir};
    if (sig.count <= YIF_PARAMS) ++sig.count;
    return true;
}

bool parameters(YIfReader* r) {
    if (!YIfExpect(r, '(')) return false;
    if (YIfTake(r, ')')) return true;
    // An empty "()" is allowed for every kind. A non-empty list is allowed only while sig.kind is
    // 1, so any kind keyword that set 2 through 6 rejects parameters.
    if (r->sig.kind != 1) return YIfError(r, "Illegal to specify parameters for this function");
    do {
        if (!parameter(r)) return false;
    } while (YIfTake(r, ','));
    return YIfExpect(r, ')');
}

bool eventWord(YIfReader* r) {
    switch (YIfPeek(r)) {
    case YTOK_EVENTNAME:
    case YTOK_KEYEVENT:
    case YTOK_CHANGEDEVENT:
    case YTOK_EXTEVENT: YIfNext(r); return true;
    default: return YIfFail(r);
    }
}

// A rule parameter: DATATYPENAME IDENT [direction].
bool ruleParameter(YIfReader* r) {
    if (!YIfExpect(r, YTOK_DATATYPENAME) || !YIfExpect(r, YTOK_IDENT)) return false;
    // A rule parameter's direction is read and not kept.
    direction(r);
    return true;
}
} // namespace

bool YIfFunction(YIfReader* r) {
    // The signature is reset for each function, because language, kind and parameters are all
    // written into r->sig.
    r->sig = YIfSignature{};
    language(r);
    kind(r);
    if (YIfPeek(r) != YTOK_IDENT) return YIfFail(r);
    const char* name = r->value.ident;
    YIfNext(r);
    if (!parameters(r)) return false;
    // "for" introduces a comma-separated list of event words, which are checked and then dropped.
    if (YIfTake(r, YTOK_FOR)) {
        do {
            if (!eventWord(r)) return false;
        } while (YIfTake(r, ','));
    }
    if (!YIfExpect(r, ';')) return false;
    // The stub is made only after the closing ';', so a declaration that fails anywhere creates no
    // stub.
    return YIfStub(r, name, 3, YFunctionClassRec.code, 0, false) != 0;
}

bool YIfRule(YIfReader* r) {
    // An optional result datatype comes first. Unlike a function, a rule may leave out the
    // parameter list entirely.
    YIfTake(r, YTOK_DATATYPENAME);
    if (YIfPeek(r) != YTOK_IDENT) return YIfFail(r);
    const char* name = r->value.ident;
    YIfNext(r);
    if (YIfTake(r, '(')) {
        do {
            if (!ruleParameter(r)) return false;
        } while (YIfTake(r, ','));
        if (!YIfExpect(r, ')')) return false;
    }
    if (!YIfExpect(r, ';')) return false;
    return YIfStub(r, name, 3, YRuleClassRec.code, 0, false) != 0;
}
