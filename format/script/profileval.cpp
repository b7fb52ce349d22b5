// Profiles: the values and indexes of a statement. Numbers, strings, booleans, null and
// nothing, class, attribute, method, event, enumeration and datatype names, objects named by
// labels of the dialog (with child steps), and the two-part index "[n, m]".
#include <cstdint>

#include "format/script/profile_int.h"
#include "format/script/scan.h"
#include "object/core/class.h"
#include "object/core/label.h"
#include "object/core/slot.h"

namespace {
constexpr uint32_t kProfilevalIndexMax = 65535;

// The class keywords, which the scanner returns as keywords rather than class names.
struct KeywordClass {
    int token;
    char a, b;
};
constexpr KeywordClass kClassWords[] = {
    {YTOK_VARIABLE, 'V', 'A'},    {YTOK_FUNCTION, 'F', 'U'},    {YTOK_TEXT, 'T', 'X'},
    {YTOK_COLOR, 'C', 'O'},       {YTOK_FONT, 'F', 'O'},        {YTOK_FORMAT, 'F', 'M'},
    {YTOK_TILE, 'T', 'L'},        {YTOK_CURSOR, 'C', 'U'},      {YTOK_MESSAGE, 'M', 'E'},
    {YTOK_APPLICATION, 'A', 'P'}, {YTOK_ACCELERATOR, 'A', 'C'},
};

bool profilevalWord(YValue* out, PK_Type type, uint32_t payload) {
    YValueSetWord(out, type, payload);
    return true;
}

// A label of the dialog for an attribute or method name, made when it has none yet.
bool profilevalLabelValue(YProfileReader* r, YValue* out, PK_Type type, const char* message) {
    PK_ID label = YLabelDefine(r->module, r->text.c_str(), 0, 0);
    if (!label) return YProfileFail(r, message);
    return profilevalWord(out, type, label);
}

// The one-token values; the current token stays.
bool simpleValue(YProfileReader* r, YValue* out, std::string* keep) {
    switch (r->token) {
    case YTOK_STRINGLIT:
        *keep = r->text;
        *out = YValueStr(keep->c_str());
        return true;
    case YTOK_BOOLEAN: return profilevalWord(out, DT_boolean, r->number ? 1 : 0);
    case YTOK_NULL: return profilevalWord(out, DT_instance, 0);
    case YTOK_NOTHING: *out = YValue{}; return true;
    case YTOK_CLASSNAME:
        if (r->cls) return profilevalWord(out, DT_class, r->cls->code);
        break;
    case YTOK_ATTRNAME: return profilevalWord(out, DT_attribute, static_cast<uint32_t>(r->number));
    case YTOK_DOTIDENT:
        return profilevalLabelValue(r, out, DT_attribute, "cannot find attribute value");
    case YTOK_METHODNAME: return profilevalWord(out, DT_method, static_cast<uint32_t>(r->number));
    case YTOK_COLONIDENT:
        return profilevalLabelValue(r, out, DT_method, "cannot find method value");
    case YTOK_EVENTNAME:
    case YTOK_KEYEVENT:
    case YTOK_CHANGEDEVENT:
    case YTOK_EXTEVENT: return profilevalWord(out, DT_event, static_cast<uint32_t>(r->number));
    case YTOK_ENUMNAME: return profilevalWord(out, DT_enum, static_cast<uint32_t>(r->number));
    case YTOK_DATATYPENAME: return profilevalWord(out, DT_type, static_cast<uint32_t>(r->number));
    default: break;
    }
    for (const KeywordClass& k : kClassWords)
        if (k.token == r->token) return profilevalWord(out, DT_class, YCode(k.a, k.b));
    return YProfileFail(r, "illegal value");
}

// An object named by a label, then "." IDENT and DOTIDENT steps to its children.
bool profilevalObjectValue(YProfileReader* r, PK_ID* out) {
    if (!(*out = YProfileResolve(r, r->text))) return YProfileFail(r, "cannot find value object");
    for (YProfileNext(r);; YProfileNext(r)) {
        if (r->token == '.') {
            YProfileNext(r);
            if (r->token != YTOK_IDENT) return YProfileFail(r, "expecting value object");
        } else if (r->token != YTOK_DOTIDENT) {
            return true;
        }
        PK_ID child = YProfileChild(r, *out, r->text, nullptr);
        if (!child) return YProfileFail(r, "cannot find value object");
        *out = child;
    }
}

// '-' NUMBER (the current token is '-').
bool negative(YProfileReader* r, YValue* out) {
    YProfileNext(r);
    if (r->token != YTOK_NUMBER) return YProfileFail(r, "expecting integer value");
    *out = YValueInt(static_cast<int32_t>(0u - static_cast<uint32_t>(r->number)));
    YProfileNext(r);
    return true;
}

// The second number of a pair (the current token): both must fit 16 bits.
bool pair(YProfileReader* r, int32_t first, YValue* out) {
    if (r->token != YTOK_NUMBER) return YProfileFail(r, "expecting integer value");
    auto a = static_cast<uint32_t>(first), b = static_cast<uint32_t>(r->number);
    if (a > kProfilevalIndexMax || b > kProfilevalIndexMax)
        return YProfileFail(r, "bad index values (out of range)");
    *out = YValue{};
    out->type = DT_index;
    out->v.idx = YIndex{static_cast<int16_t>(a), static_cast<int16_t>(b)};
    YProfileNext(r);
    return true;
}

// "[" NUMBER "," NUMBER "]" as a value (the current token is "[").
bool pairValue(YProfileReader* r, YValue* out) {
    YProfileNext(r);
    if (r->token != YTOK_NUMBER) return YProfileFail(r, "expecting integer value");
    int32_t first = r->number;
    YProfileNext(r);
    if (r->token != ',') return YProfileFail(r, "expecting ','");
    YProfileNext(r);
    if (!pair(r, first, out)) return false;
    if (r->token != ']') return YProfileFail(r, "expecting ']'");
    YProfileNext(r);
    return true;
}

// A number index: alone, or the first of a pair.
bool numberIndex(YProfileReader* r, YValue* out) {
    int32_t first = r->number;
    YProfileNext(r);
    if (r->token != ',') {
        *out = YValueInt(first);
        return true;
    }
    YProfileNext(r);
    return pair(r, first, out);
}
} // namespace

bool YProfileIndex(YProfileReader* r, YValue* out) {
    YProfileNext(r);
    bool ok;
    if (r->token == YTOK_IDENT) {
        PK_ID id = 0;
        if (!profilevalObjectValue(r, &id)) return false;
        if (r->token != ']') return YProfileFail(r, "expecting ']'");
        *out = YValueId(id, DT_instance);
        YProfileNext(r);
        return true;
    }
    if (r->token == YTOK_NUMBER) {
        ok = numberIndex(r, out);
    } else if (r->token == '-') {
        ok = negative(r, out);
    } else {
        ok = simpleValue(r, out, &r->indexText);
        if (ok) YProfileNext(r);
    }
    if (!ok) return false;
    if (r->token != ']') return YProfileFail(r, "missing index terminator");
    YProfileNext(r);
    return true;
}

bool YProfileValue(YProfileReader* r, YValue* out) {
    switch (r->token) {
    case YTOK_NUMBER:
        *out = YValueInt(r->number);
        YProfileNext(r);
        return true;
    case '-': return negative(r, out);
    case '[': return pairValue(r, out);
    case YTOK_IDENT: {
        PK_ID id = 0;
        if (!profilevalObjectValue(r, &id)) return false;
        *out = YValueId(id, YObjectDatatype(id));
        return true;
    }
    default:
        if (!simpleValue(r, out, &r->valueText)) return false;
        YProfileNext(r);
        return true;
    }
}
