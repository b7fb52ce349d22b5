// The interface-file reader's stubs and object declarations: defaults, models and objects
// named by class or by the path of an object already declared, with their children blocks.
#include "file/error.h"
#include "format/script/iface_int.h"
#include "object/core/dispatch.h"
#include "object/core/import.h"
#include "object/core/label.h"
#include "object/core/link.h"
#include "object/core/pending.h"
#include "object/core/slot.h"
#include "object/core/types.h"

int YIfCreateStub(PK_ID link, PK_ID model, uint16_t classCode, PK_ID useParent, PK_ID import) {
    if (!classCode || !import) YInternalError(kParseModule, __LINE__, "stub without class");
    const YValue none;
    auto set = [&](PK_Attribute attr, YValue value) {
        return YObjectSetValue(link, attr, nullptr, &none, &value, YMODE_NOUPDATE, 0, 0) != 0;
    };
    return set(YA_model, YValueId(model)) && set(YA_LinkClass, YValueInt(classCode, DT_class)) &&
                   set(YA_Interface, YValueId(import)) &&
                   (!useParent || set(YA_UseParent, YValueId(useParent)))
               ? 1
               : 0;
}

uint16_t YIfClassOf(PK_ID object) {
    YObjectLockGuard held(object);
    if (!held.object()) return 0;
    YClassRecord* cls = YHeader(held.object())->cls;
    return cls == &YLinkClassRec ? YLinkPartOf(held.object())->classCode : cls->code;
}

PK_ID YIfParent(const YIfReader* r) {
    return r->parents[r->depth - 1];
}

PK_ID YIfStub(YIfReader* r, const char* name, int32_t scope, uint16_t code, PK_ID model,
              bool reportLink) {
    PK_ID parent = YIfParent(r);
    // A window declared inside a window is shown inside it.
    const uint16_t window = YWindowClassRec.code;
    PK_ID useParent = code == window && r->depth > 1 && YIfClassOf(parent) == window ? parent : 0;
    YCreateArgs args;
    args.cls = &YLinkClassRec;
    args.module = r->module;
    args.parent = parent;
    args.name = name && *name ? name : nullptr;
    args.scope = scope;
    PK_ID id = YObjectCreate(&args);
    if (!id) {
        YErrorRaiseIndex(YE_CreateFailed, kParseModule, __LINE__, 0);
        if (reportLink && !r->failed) YScanReport(r->scanner, 1, "Failed to create link");
        YIfFail(r);
        return 0;
    }
    if (!YIfCreateStub(id, model, code, useParent, r->import)) {
        YObjectDelete(id, 0, 1, 0, 1); // half a stub: no class or no import to connect
        YIfFail(r);
        return 0;
    }
    return id;
}

namespace {
constexpr long kIfdeclIndexMax = 65535;

// An optional "[" NUMBER "]" after a path step.
bool ifdeclStepIndex(YIfReader* r, int* out) {
    *out = 0;
    if (!YIfTake(r, '[')) return true;
    if (YIfPeek(r) != YTOK_NUMBER) return YIfError(r, "Illegal index type");
    long n = r->value.tok.number;
    YIfNext(r);
    if (n < 0 || n > kIfdeclIndexMax) return YIfError(r, "Illegal index '%ld'", n);
    *out = static_cast<int>(n);
    return YIfExpect(r, ']');
}

// The steps of a path onto a quiet pending path of the import.
bool pathSteps(YIfReader* r, uint32_t handle, const char** last) {
    for (bool first = true;; first = false) {
        int token = YIfPeek(r);
        if (token != YTOK_DOTIDENT && !(first && token == YTOK_IDENT)) return true;
        const char* name = r->value.ident;
        YIfNext(r);
        PK_ID label = YLabelDefine(r->module, name, 0, 0);
        if (!label) return YIfError(r, "cannot create label '%s'", name);
        int index = 0;
        if (!ifdeclStepIndex(r, &index)) return false;
        if (!YPendingAppend(r->import, handle, label, index)) return YIfFail(r);
        *last = name;
    }
}

// The model a stub was declared with (0: none or not a stub).
PK_ID stubModel(PK_ID stub) {
    YObjectLockGuard held(stub);
    if (!held.object() || YHeader(held.object())->cls != &YLinkClassRec) return 0;
    return YLinkPartOf(held.object())->model;
}

// An optional ":[" NUMBER "]": the object number the module gave the object.
bool objectNumber(YIfReader* r) {
    if (!YIfTake(r, YTOK_COLONBRACKET)) return true;
    if (YIfPeek(r) != YTOK_NUMBER) return YIfError(r, "Illegal index type");
    long n = r->value.tok.number;
    YIfNext(r);
    if (n < 0 || n > kIfdeclIndexMax) return YIfError(r, "Illegal index '%ld'", n);
    return YIfExpect(r, ']');
}

// An optional name: IDENT, or DOTIDENT when no path came before.
const char* optionalName(YIfReader* r, bool dotted) {
    int token = YIfPeek(r);
    if (token != YTOK_IDENT && !(dotted && token == YTOK_DOTIDENT)) return nullptr;
    const char* name = r->value.ident;
    YIfNext(r);
    return name;
}

bool ifdeclChildren(YIfReader* r);

// ";" or a children block under the stub.
bool declarationEnd(YIfReader* r, PK_ID stub) {
    if (YIfTake(r, ';')) return true;
    if (!YIfExpect(r, '{')) return false;
    if (r->depth >= YIF_PARENT_DEPTH) return YIfError(r, "Objects nested deeper than %u", r->depth);
    r->parents[r->depth++] = stub;
    bool ok = ifdeclChildren(r);
    --r->depth;
    return ok;
}

// One declaration inside "{" "}": "child" or "menu" and an object, an object that begins
// with a DOTIDENT path into the enclosing object's model, or the object's own exported rules
// and functions, which the printers declare inside its block.
bool childDeclaration(YIfReader* r) {
    if (YIfTake(r, YTOK_CHILD) || YIfTake(r, YTOK_MENU)) return YIfObject(r, 3, false);
    if (YIfTake(r, YTOK_RULE)) return YIfRule(r);
    if (YIfTake(r, YTOK_FUNCTION)) return YIfFunction(r);
    return YIfPeek(r) == YTOK_DOTIDENT ? YIfObject(r, 3, true) : YIfFail(r);
}

bool ifdeclChildren(YIfReader* r) {
    while (!YIfTake(r, '}')) {
        if (YIfTake(r, YTOK_COMMENT)) continue;
        if (!childDeclaration(r)) return false;
    }
    return true;
}

// Every default declaration marks the import to be loaded at once; the first of a file loads
// the implementation.
bool defaultDone(YIfReader* r) {
    if (!r->defaultLoaded) {
        r->defaultLoaded = true;
        if (!YIfLoadImplementation(r)) return false;
    }
    const YValue none;
    YValue on = YValueInt(1, DT_boolean);
    if (!YObjectSetValue(r->import, YA_LoadImmediate, nullptr, &none, &on, YMODE_NOUPDATE, 0, 0))
        return YIfFail(r);
    return true;
}
} // namespace

PK_ID YIfPath(YIfReader* r, PK_ID start, const char** last) {
    uint32_t handle = YPendingNew(r->import, 1);
    if (!handle) {
        YIfFail(r);
        return 0;
    }
    *last = nullptr;
    bool ok = pathSteps(r, handle, last);
    PK_ID found = ok && *last ? YPendingResolve(r->import, handle, start, 0) : 0;
    YPendingDrop(r->import, handle);
    if (ok && !found) YIfError(r, "Object not found");
    return found;
}

bool YIfObject(YIfReader* r, int32_t scope, bool fromModel) {
    uint16_t code = 0;
    PK_ID model = 0;
    const char* name = nullptr;
    if (YIfPeek(r) == YTOK_CLASSNAME) {
        const YClassRecord* cls = r->value.tok.classRec;
        code = cls->code;
        YIfNext(r);
        name = optionalName(r, true);
        if (scope == 1 && !name) name = cls->keyword ? cls->keyword : cls->name;
        if (scope == 2 && !name) return YIfFail(r);
    } else if (scope != 1 && (YIfPeek(r) == YTOK_IDENT || YIfPeek(r) == YTOK_DOTIDENT)) {
        PK_ID start = fromModel ? stubModel(YIfParent(r)) : 0;
        const char* last = nullptr;
        if (!(model = YIfPath(r, start ? start : r->import, &last))) return false;
        if (!(code = YIfClassOf(model))) return YIfFail(r);
        name = optionalName(r, false);
        if (!name && scope == 2) return YIfFail(r);
        if (!name) name = last;
    } else {
        return YIfFail(r);
    }
    if (scope == 3 && !objectNumber(r)) return false;
    PK_ID stub = YIfStub(r, name, scope, code, model, true);
    if (!stub || !declarationEnd(r, stub)) return false;
    return scope != 1 || defaultDone(r);
}
