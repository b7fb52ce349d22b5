// Profiles: the loader and the statement reader, a small state machine over the script
// scanner. A statement names an object by a label of the dialog and steps to children
// (".Child" or ". Child"), optionally ends at a user-defined attribute with an index, and
// gives a value after ":="; ";" applies it. A fault is reported at its token, the rest of
// its statement skipped, and reading goes on with the next.
#include "format/script/profile.h"

#include <cstring>

#include "file/error.h"
#include "file/file.h"
#include "file/stream.h"
#include "format/script/profile_int.h"
#include "format/script/scan.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/types.h"

namespace {
constexpr const char* kModule = "file/profile";

// What a statement sets.
struct ProfileTarget {
    PK_ID object = 0;
    // Without a user-defined attribute, a statement sets YA_value of the object its path ends at.
    PK_Attribute attribute = YA_value;
    bool member = false; // the attribute is a user-defined one
    bool indexed = false;
    YValue index;
};

bool expectAssign(YProfileReader* r, const char* message) {
    // The check does not advance the token. The caller passes ":=" itself.
    return r->token == YTOK_ASSIGN || YProfileFail(r, message);
}

// The object and attribute before ":=" (or before "[" of an attribute's index).
bool readTarget(YProfileReader* r, ProfileTarget* t) {
    if (r->token != YTOK_IDENT) return YProfileFail(r, "expecting object");
    // The first identifier is a label of the module, resolved to the object it names.
    if (!(t->object = YProfileResolve(r, r->text))) return YProfileFail(r, "cannot find object");
    // Each turn advances by one token. A "." must be followed by an identifier naming a child. A
    // dot-identifier is tried as a child first and as a user-defined attribute otherwise.
    for (YProfileNext(r);; YProfileNext(r)) {
        if (r->token == '.') {
            YProfileNext(r);
            if (r->token != YTOK_IDENT) return YProfileFail(r, "expecting object");
            PK_ID child = YProfileChild(r, t->object, r->text, nullptr);
            if (!child) return YProfileFail(r, "cannot find object");
            t->object = child;
        } else if (r->token == YTOK_DOTIDENT) {
            PK_ID label = 0;
            PK_ID child = YProfileChild(r, t->object, r->text, &label);
            if (child) {
                t->object = child;
                continue;
            }
            // A zero label means the name matched neither a child nor a completed attribute
            // search.
            if (!label) return YProfileFail(r, "cannot find object or attribute");
            t->attribute = static_cast<PK_Attribute>(label);
            t->member = true;
            // The token after the attribute is left for profileStatement, which looks for "[" or
            // ":=".
            YProfileNext(r);
            return true;
        } else {
            // Any other token ends the path. For example, "Win.Ok := 5;" sets YA_value of the
            // child Ok.
            return expectAssign(r, "expecting ':='");
        }
    }
}

// One statement from its first token; ";" is passed when it was applied.
bool profileStatement(YProfileReader* r) {
    ProfileTarget t;
    if (!readTarget(r, &t)) return false;
    // Only a user-defined attribute may take an index. For the other paths, readTarget has already
    // required ":=".
    if (t.member) {
        if (r->token == '[') {
            if (!YProfileIndex(r, &t.index)) return false;
            t.indexed = true;
            if (!expectAssign(r, "expecting ':='")) return false;
        } else if (!expectAssign(r, "expecting ':=' or index")) {
            return false;
        }
    }
    // This check comes before the value is read, so on failure the value's tokens are left for
    // skipStatement.
    if (!YObjectQuery(t.object, YA_configurable, 0))
        return YProfileFail(r, "object is not configurable");
    YProfileNext(r);
    // A ";" right after ":=" is an empty statement: it succeeds and sets nothing.
    if (r->token == ';') { // nothing to set
        YProfileNext(r);
        return true;
    }
    YValue value;
    if (!YProfileValue(r, &value)) return false;
    if (r->token != ';') return YProfileFail(r, "expecting ';'");
    // The index is passed only when one was read.
    if (!YObjectSetValue(t.object, t.attribute, nullptr, t.indexed ? &t.index : nullptr, &value, 0,
                         0, 1))
        return YProfileFail(r, "couldn't set value");
    YProfileNext(r);
    return true;
}

void skipStatement(YProfileReader* r) {
    while (r->token != ';' && r->token != YTOK_END) YProfileNext(r);
    if (r->token == ';') YProfileNext(r);
}

bool profileOwnsLabels(PK_ID id) {
    // The id must be nonzero and live before its class is read. Only classes flagged YCF_LABELS
    // are accepted.
    const YClassRecord* cls = id && YObjectIsLive(id) ? YObjectClassRaw(id) : nullptr;
    return cls && (cls->flags & YCF_LABELS);
}
} // namespace

void YProfileNext(YProfileReader* r) {
    // Comment tokens are never returned to the reader.
    do {
        r->token = YScanToken(r->scanner);
    } while (r->token == YTOK_COMMENT);
    r->text.clear();
    r->number = YScanValue.number;
    r->cls = nullptr;
    switch (r->token) {
    case YTOK_IDENT:
    case YTOK_DOTIDENT:
    case YTOK_COLONIDENT:
        // Identifier text is capped at 31 characters. The scanner's slot is freed because the
        // reader now holds its own copy.
        if (YScanValue.text) r->text.assign(YScanValue.text, strnlen(YScanValue.text, 31));
        if (YScanValue.slot >= 1 && YScanValue.slot <= 2)
            r->scanner->identBusy[YScanValue.slot - 1] = 0;
        break;
    case YTOK_STRINGLIT:
        if (YScanValue.text) r->text = YScanValue.text;
        // The literal is copied before the scanner's string buffer is released.
        r->scanner->stringBusy = 0;
        break;
    case YTOK_CLASSNAME: r->cls = YScanValue.classRec; break;
    default: break;
    }
}

bool YProfileFail(YProfileReader* r, const char* message) {
    // At end of input, the fixed message replaces the given one.
    YScanSyntaxMessage(r->scanner, r->token == YTOK_END ? "unexpected end of file" : message);
    return false;
}

PK_ID YProfileResolve(const YProfileReader* r, const std::string& name) {
    PK_ID label = YLabelLookup(r->module, name.c_str());
    return label ? YLabelResolve(label, 0) : 0;
}

PK_ID YProfileChild(const YProfileReader* r, PK_ID parent, const std::string& name,
                    PK_ID* memberLabel) {
    // The label is cleared first, so callers see 0 on every path that finds no attribute.
    if (memberLabel) *memberLabel = 0;
    PK_ID label = YLabelLookup(r->module, name.c_str());
    if (!label || !YObjectIsLive(parent)) return 0;
    YChildSearch search;
    PK_ID child = YObjectFindChild(parent, label, 0, 0, 0, &search, 0, 0);
    // The label counts as a user-defined attribute only when no child was found and the search
    // completed.
    if (!child && memberLabel && (search.flags & YCS_DONE)) *memberLabel = label;
    // A child that is not live counts as not found and leaves memberLabel at 0.
    return child && YObjectIsLive(child) ? child : 0;
}

int YProfileParse(PK_ID object, YScanner* scanner) {
    if (!profileOwnsLabels(object) || !scanner) return 0;
    YProfileReader r;
    r.scanner = scanner;
    // Labels are looked up in the object's module.
    r.module = YIdModuleObject(object);
    int ok = 1;
    // A failed statement clears ok, and reading goes on after skipStatement finds the next
    // statement.
    for (YProfileNext(&r); r.token != YTOK_END;) {
        if (profileStatement(&r)) continue;
        ok = 0;
        skipStatement(&r);
    }
    return ok;
}

int YProfileLoad(PK_ID object, const char* fileName) {
    if (!profileOwnsLabels(object) || !fileName) return 0;
    YFileSetReferencePath(reinterpret_cast<const char*>(YObjectQuery(object, YA_FileLocation, 0)));
    YStream* stream = YFileOpenIn(fileName, YSM_TEXT, nullptr, nullptr);
    if (!stream) return Y_RAISE(YE_CannotOpen, 0);
    YScanner* scanner = YScanOpen(stream, fileName, 0);
    if (!scanner) {
        // The stream is closed here because no scanner took it. On success the scanner is closed
        // before its stream.
        YStreamClose(stream);
        return Y_RAISE(YE_ParseError, 0);
    }
    int ok = YProfileParse(object, scanner);
    YScanClose(scanner);
    YStreamClose(stream);
    return ok;
}
